// A bare scene that builds, renders, rebuilds and frees part meshes, for the browser tests.
import { PMREMGenerator, Vector3, type Material, type Mesh } from 'three';
import { RoomEnvironment } from 'three/addons/environments/RoomEnvironment.js';
import type { ModelPlain } from '../../web/document/recordTypes';
import {
  createBoard,
  createCylinder,
  createExtrude,
  createLumber,
  createSteelProfile,
  createTube,
  createWaveBoard,
  createWireMesh,
} from '../../web/document/records';
import { syncFacelessEdges } from '../../web/geometry/meshes/common';
import { disposeObjectMesh } from '../../web/geometry/meshes/disposeMesh';
import { samplePartRecords } from '../../web/geometry/meshes/fixtures';
import { PART_MESH_BUILDERS, type PartMeshType } from '../../web/geometry/meshes/partMeshes';
import { STEEL_SHAPES } from '../../web/geometry/profiles';
import { setTextureAnisotropy } from '../../web/geometry/textures';
import { DrawingText } from '../../web/geometry/drawing/DrawingText';
import { FontManager } from '../../web/geometry/drawing/FontManager';
import { createExtrudeMesh, rebuildExtrudeTextFallbacksOnFont } from '../../web/geometry/meshes/extrudeMesh';
import { PRESET_DIY_CATALOG } from '../../web/materials/paints';
import { usePaintStore } from '../../web/materials/paintStore';
import { createTestScene, frameObjects } from './testScene';

const { renderer, scene, camera } = createTestScene({ ambient: 1.2, sun: 2.2 });
renderer.shadowMap.enabled = true;
setTextureAnisotropy(renderer.capabilities.getMaxAnisotropy());
// Metals need something to reflect.
scene.environment = new PMREMGenerator(renderer).fromScene(new RoomEnvironment(), 0.04).texture;
scene.environmentIntensity = 0.5;

const build = (plain: ModelPlain): Mesh => PART_MESH_BUILDERS[plain.type as PartMeshType](plain);
let shown: Mesh[] = [];

function clear(): void {
  shown.forEach(disposeObjectMesh);
  shown = [];
}

function frame(): void {
  frameObjects(camera, shown, new Vector3(0.9, 0.75, 1.2));
}

function put(plain: ModelPlain, x: number, y = 0, z = 0): Mesh {
  const mesh = build({ ...plain, position: { x, y, z } } as ModelPlain);
  scene.add(mesh);
  shown.push(mesh);
  return mesh;
}

const mm = (v: number): number => v / 1000;
const paintOf = (name: string) => PRESET_DIY_CATALOG.paints.find((p) => p.name === name)!;

const scenes: Record<string, () => void> = {
  lumber: () => {
    const size = { x: mm(89), y: mm(38), z: mm(400) };
    put(
      createLumber({
        size,
        edgeCuts: Array.from({ length: 12 }, (_, i) => ({
          edgeIndex: i,
          mode: 'round' as const,
          faceADist: mm(6),
          faceBDist: mm(6),
        })),
      }),
      -0.07,
    );
    put(
      createLumber({
        size,
        edgeCuts: [8, 9, 10, 11].map((i) => ({
          edgeIndex: i,
          mode: 'chamfer45' as const,
          faceADist: mm(8),
          faceBDist: mm(8),
        })),
      }),
      0.07,
    );
    put(
      createLumber({
        size: { x: mm(89), y: mm(38), z: mm(300) },
        cutAngles: [30, 0, 0, 0, 0, 0, 0, 0],
        edgeCuts: [{ edgeIndex: 10, mode: 'round', faceADist: mm(3), faceBDist: mm(3) }],
      }),
      0.2,
    );
  },
  dowel: () => {
    put(
      createCylinder({
        size: { x: mm(30), y: mm(30), z: mm(400) },
        textureId: 1,
        roundEdgeCuts: [{ edgeIndex: 0, mode: 'round', faceADist: mm(5), faceBDist: mm(5) }],
      }),
      0,
    );
    put(
      createCylinder({
        size: { x: mm(60), y: mm(60), z: mm(250) },
        textureId: 2,
        roundEdgeCuts: [{ edgeIndex: 1, mode: 'chamfer45', faceADist: mm(6), faceBDist: mm(6) }],
      }),
      0.08,
    );
  },
  steel: () => {
    STEEL_SHAPES.forEach((shape, i) =>
      put(
        createSteelProfile({
          shape,
          size: { x: mm(60), y: mm(40), z: mm(300) },
          thickness: mm(5),
          material: i % 2 ? 'alumi' : 'steel',
          color: { r: 0.35, g: 0.37, b: 0.42 },
        }),
        (i - 3) * 0.085,
      ),
    );
  },
  wave: () => {
    put(createWaveBoard({ size: { x: 0.4, y: 0.02, z: 0.6 } }), -0.22);
    put(
      createWaveBoard({
        subType: 'trapezoidal',
        size: { x: 0.4, y: 0.02, z: 0.6 },
        color: { r: 0.3, g: 0.45, b: 0.6 },
        slantCuts: [{ end: 0, axis: 'y', angleDeg: 20 }],
      }),
      0.22,
    );
  },
  wire: () => {
    put(createWireMesh({ size: { x: 0.45, y: 0.001, z: 0.6 } }), -0.25);
    put(
      createWireMesh({
        subType: 'square',
        size: { x: 0.45, y: 0.001, z: 0.6 },
        color: { r: 0.2, g: 0.2, b: 0.2 },
        slantCuts: [{ end: 2, axis: 'y', angleDeg: 25 }],
      }),
      0.25,
    );
  },
  faceless: () => {
    put(
      createSteelProfile({ shape: 'hBeam', size: { x: mm(60), y: mm(60), z: 0.5 }, thickness: mm(6) }),
      -0.15,
    );
    put(
      createTube({
        size: { x: mm(48.6), y: mm(48.6), z: 0.5 },
        slantCuts: [{ end: 0, axis: 'y', angleDeg: 30 }],
      }),
      0,
    );
    put(
      createWireMesh({
        size: { x: 0.2, y: 0.001, z: 0.5 },
        slantCuts: [{ end: 0, axis: 'y', angleDeg: 20 }],
      }),
      0.2,
    );
  },
  painted: () => {
    const stain = paintOf('ウォルナット'),
      milk = paintOf('ディキシーブルー'),
      iron = paintOf('アイアンブラック');
    usePaintStore.getState().restoreSnapshot({ ...PRESET_DIY_CATALOG, paints: [stain, milk, iron] });
    put(
      createBoard({
        size: { x: 0.3, y: mm(18), z: 0.5 },
        textureId: 1,
        defaultPaintId: stain.id,
        faceOverrides: { '+Y': milk.id },
      }),
      -0.17,
    );
    put(createBoard({ size: { x: 0.3, y: mm(18), z: 0.5 }, textureId: 1, defaultPaintId: stain.id }), 0.17);
    put(
      createSteelProfile({
        shape: 'squareTube',
        size: { x: mm(40), y: mm(40), z: 0.5 },
        defaultPaintId: iron.id,
      }),
      0.4,
    );
  },
};

function memory(): { geometries: number; textures: number; programs: number } {
  return {
    geometries: renderer.info.memory.geometries,
    textures: renderer.info.memory.textures,
    programs: renderer.info.programs?.length ?? 0,
  };
}

declare global {
  interface Window {
    geomPage: typeof api;
  }
}

const api = {
  kinds: Object.keys(PART_MESH_BUILDERS),
  memory,
  render: (): void => renderer.render(scene, camera),
  show(name: string, edgeOnly = false): void {
    clear();
    scenes[name]();
    // As the viewport's edge-only mode does: faces hidden, edge lines shown, box edges left alone.
    if (edgeOnly)
      for (const m of shown) {
        const holders = m.userData.isAabbContainer ? m.children.filter((c) => (c as Mesh).isMesh) : [m];
        for (const h of holders) {
          const ms: Material | Material[] = (h as Mesh).material;
          (Array.isArray(ms) ? ms : [ms]).forEach((x) => (x.visible = false));
        }
        for (const parent of [m, ...holders])
          for (const c of parent.children)
            if (c.userData.isEdgeLine && !c.userData.isAabbEdge) c.visible = true;
        syncFacelessEdges(m, false);
      }
    frame();
    renderer.render(scene, camera);
  },
  /** Builds, renders, rebuilds, renders and frees `count` meshes of one kind. */
  cycle(kind: string, count: number): void {
    const plain = samplePartRecords()[kind as PartMeshType];
    // One mesh of the kind stays while the others come and go: it keeps the kind's shader
    // programs, which software WebGL would otherwise compile anew whenever the last mesh using
    // them went. It goes last, so whatever the cycle leaves behind still shows in the counts.
    const resident = build({ ...plain, position: { x: -0.4, y: 0, z: 0 } } as ModelPlain);
    scene.add(resident);
    const meshes: Mesh[] = [];
    for (let i = 0; i < count; i++) {
      const m = build({
        ...plain,
        position: { x: (i % 20) * 0.2, y: 0, z: Math.floor(i / 20) * 0.2 },
      } as ModelPlain);
      scene.add(m);
      meshes.push(m);
    }
    frame();
    renderer.render(scene, camera);
    for (let i = 0; i < count; i++) {
      const old = meshes[i];
      const next = build({
        ...plain,
        position: { x: old.position.x, y: old.position.y, z: old.position.z },
        size: { ...plain.size, z: plain.size.z * 1.1 },
      } as ModelPlain);
      disposeObjectMesh(old);
      scene.add(next);
      meshes[i] = next;
    }
    renderer.render(scene, camera);
    meshes.forEach(disposeObjectMesh);
    renderer.render(scene, camera);
    disposeObjectMesh(resident);
    renderer.render(scene, camera);
  },
  /** An extruded text and a drawing text made before the Japanese font, then the font's arrival. */
  async fontArrival(): Promise<Record<string, unknown>> {
    const registry = new Map<string, Mesh>();
    const plain = createExtrude({ extrudeShape: 'text', text: 'Text', size: { x: 0.2, y: 0.05, z: 0.01 } });
    registry.set(plain.id, createExtrudeMesh(plain));
    const before = { ...registry.get(plain.id)!.userData };
    const drawing = new DrawingText();
    drawing.CreateText('450', 0x000000, 'JP');
    const drawingBefore = drawing.mesh.geometry.getAttribute('position')?.count ?? 0;
    const stop = rebuildExtrudeTextFallbacksOnFont(
      () => registry.values(),
      (id) => {
        disposeObjectMesh(registry.get(id)!);
        registry.set(id, createExtrudeMesh(plain));
      },
    );
    const fonts = FontManager.getInstance();
    await fonts.LoadJP();
    await fonts.LoadJP();
    stop();
    drawing.CreateText('450', 0x000000, 'JP');
    const after = registry.get(plain.id)!.userData;
    return {
      fallbackBefore: before.isExtrudeTextFallback === true,
      aspectBefore: before.textAspectRatio ?? null,
      fallbackAfter: after.isExtrudeTextFallback === true,
      aspectAfter: after.textAspectRatio ?? null,
      drawingBefore,
      drawingAfter: drawing.mesh.geometry.getAttribute('position')?.count ?? 0,
    };
  },
  /** Waits until every image asked for so far has arrived (or failed). */
  async settle(): Promise<void> {
    await new Promise((r) => setTimeout(r, 300));
  },
};
window.geomPage = api;
document.body.dataset.ready = 'true';
