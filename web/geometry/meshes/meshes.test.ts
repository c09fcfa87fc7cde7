import type { Mesh } from 'three';
import { Vector3, type LineSegments, type Material, type MeshStandardMaterial, type Object3D } from 'three';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ModelPlain } from '../../document/recordTypes';
import {
  createLumber,
  createPolygonObject,
  createTube,
  createWaveBoard,
  createWireMesh,
} from '../../document/records';
import { PRESET_DIY_CATALOG, type Paint } from '../../materials/paints';
import { usePaintStore } from '../../materials/paintStore';
import { edgeLineMaterial, syncFacelessEdges } from './common';
import { createMeshFromPlain } from './createMeshFromPlain';
import { disposeObjectMesh } from './disposeMesh';
import { samplePartRecords } from './fixtures';
import { createExtrudeMesh } from './extrudeMesh';
import { createLumberMaterials } from './lumberMesh';
import { createMovableGroupMarker } from './movableMarker';
import { PART_MESH_BUILDERS, type PartMeshType } from './partMeshes';
import { createCylinderMesh, createRoundBoardMesh } from './roundMesh';
import { waveProfileParams, waveProfilePoints, buildWireSheetGeometry } from './sheetMeshes';
import { createSteelProfileMesh } from './steelProfileMesh';
import { createTubeMesh } from './tubeMesh';

const initialPaints = usePaintStore.getState();
afterEach(() => usePaintStore.setState(initialPaints, true));

const lines = (root: Object3D, tag: string): LineSegments[] =>
  root.children.filter((c) => c.userData[tag]) as LineSegments[];

const tagTable: {
  type: PartMeshType;
  container: boolean;
  shownEdges: string;
  hiddenBoxEdges: boolean;
  facelessEdges: boolean;
  hiddenEdgeLines?: number;
}[] = [
  { type: 'lumber', container: false, shownEdges: 'isEdgeLine', hiddenBoxEdges: false, facelessEdges: false },
  { type: 'board', container: false, shownEdges: 'isEdgeLine', hiddenBoxEdges: false, facelessEdges: false },
  {
    type: 'cylinder',
    container: false,
    shownEdges: 'isEdgeLine',
    hiddenBoxEdges: false,
    facelessEdges: false,
  },
  {
    type: 'roundBoard',
    container: false,
    shownEdges: 'isEdgeLine',
    hiddenBoxEdges: false,
    facelessEdges: false,
  },
  {
    type: 'tube',
    container: true,
    shownEdges: '',
    hiddenBoxEdges: false,
    facelessEdges: false,
    hiddenEdgeLines: 1,
  },
  {
    type: 'waveBoard',
    container: true,
    shownEdges: 'isWaveProfileEdge',
    hiddenBoxEdges: true,
    facelessEdges: false,
  },
  { type: 'wireMesh', container: true, shownEdges: '', hiddenBoxEdges: true, facelessEdges: true },
  { type: 'steelProfile', container: true, shownEdges: '', hiddenBoxEdges: true, facelessEdges: true },
  {
    type: 'polygon',
    container: false,
    shownEdges: 'isEdgeLine',
    hiddenBoxEdges: false,
    facelessEdges: false,
  },
  {
    type: 'boolean',
    container: false,
    shownEdges: 'isEdgeLine',
    hiddenBoxEdges: false,
    facelessEdges: false,
  },
  { type: 'merged', container: false, shownEdges: 'isEdgeLine', hiddenBoxEdges: false, facelessEdges: false },
  {
    type: 'extrude',
    container: false,
    shownEdges: 'isEdgeLine',
    hiddenBoxEdges: false,
    facelessEdges: false,
  },
];

describe.each(tagTable)(
  '$type mesh tags',
  ({ type, container, shownEdges, hiddenBoxEdges, facelessEdges, hiddenEdgeLines = 0 }) => {
    const plain = { ...samplePartRecords()[type], position: { x: 1, y: 2, z: 3 } } as ModelPlain;
    const mesh = PART_MESH_BUILDERS[type](plain);

    it('carries the object id, size, pose and shadows', () => {
      expect(mesh.userData.objectId).toBe(plain.id);
      expect(mesh.userData.objectSize).toEqual(new Vector3(plain.size.x, plain.size.y, plain.size.z));
      expect(mesh.position.toArray()).toEqual([1, 2, 3]);
      expect(mesh.castShadow && mesh.receiveShadow).toBe(true);
    });

    it('has its edge drawings', () => {
      const shown = mesh.children.filter((c) => c.visible && c.userData.isEdgeLine);
      if (shownEdges) expect(shown.length).toBeGreaterThan(0);
      else expect(shown).toEqual([]);
      for (const line of shown) expect(line.userData[shownEdges]).toBe(true);
      const boxEdges = lines(mesh, 'isAabbEdge');
      expect(boxEdges.length).toBe(hiddenBoxEdges ? 1 : 0);
      boxEdges.forEach((l) => expect(l.visible).toBe(false));
      const hidden = mesh.children.filter(
        (c) => !c.visible && c.userData.isEdgeLine && !c.userData.isAabbEdge,
      );
      expect(hidden.length).toBe(hiddenEdgeLines);
      const faceless = lines(mesh, 'isFacelessEdge');
      expect(faceless.length).toBe(facelessEdges ? 1 : 0);
      for (const l of faceless) {
        expect(l.visible).toBe(false);
        expect(l.userData.isEdgeLine).toBeUndefined();
        expect(l.geometry.getAttribute('position').count).toBeGreaterThan(0);
      }
    });

    it(
      container ? 'is rooted in an invisible box that names the geometry to outline' : 'is its own surface',
      () => {
        expect(!!mesh.userData.isAabbContainer).toBe(container);
        if (container) {
          expect((mesh.material as Material).visible).toBe(false);
          expect(mesh.userData.outlineGeometry).toBeDefined();
          const faces = mesh.children.filter((c) => (c as Mesh).isMesh);
          expect(faces.length).toBeGreaterThan(0);
          faces.forEach((f) => expect(f.castShadow && f.receiveShadow).toBe(true));
        }
      },
    );
  },
);

describe('part meshes', () => {
  it('gives a default lumber six materials with untextured end faces', () => {
    const materials = createLumberMaterials(createLumber()) as MeshStandardMaterial[];
    expect(materials).toHaveLength(6);
    // Without an image loaded the texture exists; only the end faces go without it.
    expect(materials.map((m) => !!m.map)).toEqual([true, true, true, true, false, false]);
  });

  it('paints the faces through resolvePaint, face overrides first', () => {
    const [stain, white] = [PRESET_DIY_CATALOG.paints[0], PRESET_DIY_CATALOG.paints[28]];
    usePaintStore.getState().restoreSnapshot({ ...PRESET_DIY_CATALOG, paints: [stain, white] });
    const m = createLumberMaterials(
      createLumber({ defaultPaintId: stain.id, faceOverrides: { '+Y': white.id } }),
    ) as MeshStandardMaterial[];
    expect(m[2].roughness).toBe(0.85);
    expect(m[2].map).toBeNull(); // a flat paint hides the grain
    expect(m[0].map).not.toBeNull(); // a wood stain keeps it
  });

  it('draws every part naming a paint a design held without a colour as unpainted, without throwing', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    usePaintStore.getState().restoreSnapshot({
      ...PRESET_DIY_CATALOG,
      paints: [{ id: 'bad', name: 'No colour', finish: 'flat', specs: [] } as unknown as Paint],
    });
    warn.mockRestore();
    const colours = (plain: ModelPlain) =>
      (
        ([] as Material[]).concat(
          PART_MESH_BUILDERS[plain.type as PartMeshType](plain).material,
        ) as MeshStandardMaterial[]
      ).map((m) => m.color.getHexString());
    for (const [type, plain] of Object.entries(samplePartRecords())) {
      const painted = { ...plain, defaultPaintId: 'bad', faceOverrides: { '+Y': 'bad' } } as ModelPlain;
      expect(colours(painted), type).toEqual(colours(plain));
    }
  });

  it('tags noOutline part models and draws no edges for them', () => {
    const plain = { ...samplePartRecords().polygon, noOutline: true } as ModelPlain;
    const mesh = PART_MESH_BUILDERS.polygon(plain);
    expect(mesh.userData.skipOutline).toBe(true);
    expect(mesh.children).toEqual([]);
  });

  it('gives zero UVs to faces without UVs when another face has them', () => {
    const v = [
      { x: 0, y: 0, z: 0 },
      { x: 10, y: 0, z: 0 },
      { x: 0, y: 10, z: 0 },
      { x: 0, y: 0, z: 10 },
    ];
    const plain = createPolygonObject('a.dmesh', v, [
      { indices: [0, 1, 2] },
      {
        indices: [0, 1, 3],
        uvs: [
          { u: 0.1, v: 0.2 },
          { u: 0.3, v: 0.4 },
          { u: 0.5, v: 0.6 },
        ],
      },
    ]);
    const uv = PART_MESH_BUILDERS.polygon(plain).geometry.getAttribute('uv');
    expect(uv.count).toBe(6);
    expect(Array.from(uv.array).slice(0, 6)).toEqual([0, 0, 0, 0, 0, 0]);
    expect(uv.getX(4)).toBeCloseTo(0.3, 6);
  });

  it.each([
    { builder: createCylinderMesh, name: 'createCylinderMesh', expected: 'cylinder' },
    { builder: createRoundBoardMesh, name: 'createRoundBoardMesh', expected: 'roundBoard' },
    { builder: createTubeMesh, name: 'createTubeMesh', expected: 'tube' },
    { builder: createSteelProfileMesh, name: 'createSteelProfileMesh', expected: 'steelProfile' },
  ])('$name refuses a record of another kind', ({ builder, name, expected }) => {
    expect(() => builder(createLumber())).toThrow(`${name}: expected type='${expected}', got 'lumber'`);
  });

  it('draws a tube whose wall is as thick as its radius solid', () => {
    const mesh = createTubeMesh(createTube({ thickness: 0.0243 }));
    expect(mesh.children.filter((c) => (c as Mesh).isMesh)).toHaveLength(1);
    expect(createTubeMesh(createTube()).children.filter((c) => (c as Mesh).isMesh)).toHaveLength(4);
  });

  it('lays the corrugation profiles out point by point', () => {
    expect(waveProfilePoints(0.5, waveProfileParams('sineSmall'))).toHaveLength(1001);
    const trap = waveProfilePoints(0.3, waveProfileParams('trapezoidal', 0.02));
    expect(trap).toHaveLength(11);
    expect(trap[10].x).toBeCloseTo(0.15, 12);
    expect(trap[0].y).toBe(0.01);
  });

  it('draws a wire mesh cut below a triangle as the full rectangle', () => {
    const size = createWireMesh().size;
    const g = buildWireSheetGeometry(size, [
      { end: 0, axis: 'y', angleDeg: 88 },
      { end: 1, axis: 'y', angleDeg: 88 },
    ]);
    expect(g.getAttribute('position').count).toBeGreaterThanOrEqual(6);
  });

  it('shows the faceless edges only where faces are hidden', () => {
    const mesh = createSteelProfileMesh(samplePartRecords().steelProfile);
    syncFacelessEdges(mesh, false);
    expect(lines(mesh, 'isFacelessEdge')[0].visible).toBe(true);
    syncFacelessEdges(mesh, true);
    expect(lines(mesh, 'isFacelessEdge')[0].visible).toBe(false);
  });

  it('darkens edge lines by luminance', () => {
    expect(edgeLineMaterial({ r: 1, g: 1, b: 1 }).color.getHexString()).toBe('525252'); // grey 0.32, read as sRGB
    expect(edgeLineMaterial({ r: 1, g: 0, b: 0 }).color.getHexString()).toBe('800000'); // 0.55 − 0.23 × 0.2126 of red
  });

  it('marks an extruded text built without a font as a box fallback with no aspect ratio', () => {
    const mesh = createExtrudeMesh({
      ...samplePartRecords().extrude,
      extrudeShape: 'text',
      text: 'あ',
    } as ModelPlain);
    expect(mesh.userData.isExtrudeTextFallback).toBe(true);
    expect(mesh.userData.textAspectRatio).toBeUndefined();
  });

  it('builds movable markers with and without a sector', () => {
    const base = { id: 'g', axisPosition: { x: 0, y: 0, z: 0 }, axisQuaternion: { x: 0, y: 0, z: 0, w: 1 } };
    expect(createMovableGroupMarker({ ...base, kind: 'rotate', rotateMax: 0 }).children).toHaveLength(1);
    const full = createMovableGroupMarker({ ...base, kind: 'rotate', rotateMax: 90 });
    expect(full.children).toHaveLength(3);
    expect(full.children[2].userData.isMovableStartBar).toBe(true);
    expect(full.userData).toMatchObject({ isMovableMarker: true, movableGroupId: 'g' });
  });

  it('frees every geometry and material of a mesh, cloned textures included', () => {
    const mesh = PART_MESH_BUILDERS.lumber(createLumber());
    const disposed: string[] = [];
    mesh.traverse((o) => {
      (o as Mesh).geometry?.addEventListener('dispose', () => disposed.push('geometry'));
      const ms = (o as Mesh).material;
      for (const m of Array.isArray(ms) ? ms : ms ? [ms] : [])
        m.addEventListener('dispose', () => disposed.push('material'));
    });
    const map = (mesh.material as MeshStandardMaterial[])[0].map!;
    map.addEventListener('dispose', () => disposed.push('texture'));
    disposeObjectMesh(mesh);
    expect(disposed.filter((d) => d === 'geometry')).toHaveLength(2);
    expect(disposed.filter((d) => d === 'material')).toHaveLength(7);
    expect(disposed).toContain('texture');
  });

  it('keeps the untextured wave board and wire mesh records of the defaults drawable', () => {
    expect(PART_MESH_BUILDERS.waveBoard(createWaveBoard()).children.length).toBeGreaterThan(1);
    expect(PART_MESH_BUILDERS.wireMesh(createWireMesh()).children.length).toBeGreaterThan(1);
  });
});

describe('createMeshFromPlain', () => {
  it('builds through the object classes with the same tags as the builders', () => {
    const plain = samplePartRecords().steelProfile;
    const mesh = createMeshFromPlain(plain)!;
    expect(mesh.userData.objectId).toBe(plain.id);
    expect(mesh.userData.isAabbContainer).toBe(true);
  });
});
