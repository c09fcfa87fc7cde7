// @vitest-environment happy-dom
import {
  Box3,
  DoubleSide,
  FrontSide,
  Group,
  Matrix4,
  Vector3,
  type BufferGeometry,
  type Mesh,
  type MeshStandardMaterial,
  type Object3D,
} from 'three';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { modelFromPlain } from '../document/modelFromPlain';
import { createBoard, createLumber } from '../document/records';
import type { SceneModel } from '../document/SceneModel';
import { useSettingsStore } from '../state/settingsStore';
import { CutListBase, CutListParts } from './CutListItems';
import { cutListDiagramMesh } from './cutListDiagramMesh';
import { CutListManager } from './CutListManager';
import { setDiagramSharing, sharedDiagramShapes, solidNodes } from './cutListMeshCache';
import { useCutListSettingsStore, type PackingMode } from './cutListSettingsStore';
import { convexHull } from './hull';
import { makeParts, type Corpus } from '../../bench/cutlist/workload';

const BAR = { x: 0.038, y: 0.089, z: 1.82 };
const SHEET = { x: 0.91, y: 0.012, z: 1.82 };
const bar = (id: string, z: number, cutAngles?: number[]) =>
  modelFromPlain(
    createLumber({ id, name: '2x4', partName: id, size: { ...BAR, z }, legacyStandardSize: BAR, cutAngles }),
  )!;
const ply = (id: string, x: number, z: number) =>
  modelFromPlain(createBoard({ id, name: 'ply', size: { ...SHEET, x, z }, legacyStandardSize: SHEET }))!;

const geometryOf = (part: CutListParts): BufferGeometry => solidNodes(part.PartsMesh)[0].geometry;
const materialsOf = (part: CutListParts): MeshStandardMaterial[] =>
  [solidNodes(part.PartsMesh)[0].material].flat() as MeshStandardMaterial[];
const disposed = (g: BufferGeometry) => {
  const seen = { value: false };
  g.addEventListener('dispose', () => (seen.value = true));
  return seen;
};

beforeAll(() => useSettingsStore.setState({ lengthUnit: 'metric' }));
afterEach(() => {
  setDiagramSharing(true);
  CutListManager.getInstance().Reset();
});

describe('parts of one shape', () => {
  it('share a geometry that stays drawable until the last of them goes', () => {
    const start = sharedDiagramShapes().held;
    const a = new CutListParts(bar('a', 0.6));
    const b = new CutListParts(bar('b', 0.6));
    const c = new CutListParts(bar('c', 0.7));
    expect(geometryOf(b)).toBe(geometryOf(a));
    expect(geometryOf(c)).not.toBe(geometryOf(a));
    expect(b.PartsMesh).not.toBe(a.PartsMesh);
    // Drawn where a mesh of its own would be drawn.
    const own = cutListDiagramMesh(b.PartsObject);
    expect(new Box3().setFromObject(b.PartsMesh)).toEqual(new Box3().setFromObject(own));
    const shared = geometryOf(a);
    const freed = disposed(shared);
    a.Dispose();
    expect(freed.value).toBe(false);
    expect(geometryOf(b).getAttribute('position').count).toBeGreaterThan(0);
    expect(b.getFootprint(b.Objects).length).toBe(4);
    b.Dispose();
    c.Dispose();
    expect(freed.value).toBe(true);
    expect(sharedDiagramShapes().held).toBe(start);
  });

  it('keep their own looks: selecting or mirroring one leaves the other as it was', () => {
    const a = new CutListParts(bar('a', 0.6));
    const b = new CutListParts(bar('b', 0.6));
    const plain = materialsOf(b)[0].color.getHex();
    a.SetSelected(true);
    expect(materialsOf(a)[0].color.getHex()).toBe(0xffbbbb);
    expect(materialsOf(a)[0].opacity).toBe(0.5);
    expect(materialsOf(b)[0].color.getHex()).toBe(plain);
    expect(materialsOf(b)[0].transparent).toBe(false);
    a.SetSelected(false);
    expect(materialsOf(a)[0]).toBe(materialsOf(b)[0]);
    a.ToggleReverseTB();
    expect(materialsOf(a)[0].side).toBe(DoubleSide);
    // Paints change the shader (desaturation); copies drawn two-sided or selected keep it.
    const program = materialsOf(b)[0].customProgramCacheKey();
    expect(materialsOf(a)[0].customProgramCacheKey()).toBe(program);
    a.SetSelected(true);
    expect(materialsOf(a)[0].customProgramCacheKey()).toBe(program);
    expect(materialsOf(a)[0].onBeforeCompile).toBe(materialsOf(b)[0].onBeforeCompile);
    a.SetSelected(false);
    expect(materialsOf(b)[0].side).toBe(FrontSide);
    a.ToggleReverseLR();
    expect(materialsOf(a)[0].side).toBe(FrontSide);
    a.Dispose();
    b.Dispose();
  });

  it('take a new shape of their own when their object changes', () => {
    const a = new CutListParts(bar('a', 0.6));
    const b = new CutListParts(bar('b', 0.6));
    b.setObject(bar('b', 0.5));
    expect(geometryOf(b)).not.toBe(geometryOf(a));
    expect(b.Length).toBe(0.5);
    expect(geometryOf(a).getAttribute('position').count).toBeGreaterThan(0);
    a.Dispose();
    b.Dispose();
  });

  it('stock pieces of one standard share one shape; a custom length gets its own', () => {
    const one = new CutListBase(ply('p', 0.3, 0.4), 0.003);
    const two = new CutListBase(ply('q', 0.5, 0.6), 0.003);
    const mesh = (b: CutListBase) => solidNodes(b.StockMesh as Mesh)[0];
    expect(mesh(two).geometry).toBe(mesh(one).geometry);
    expect(mesh(two).material).toBe(mesh(one).material);
    two.SetCustomBaseLength(1200);
    expect(mesh(two).geometry).not.toBe(mesh(one).geometry);
    one.Dispose();
    expect(mesh(two).geometry.getAttribute('position').count).toBeGreaterThan(0);
    two.Dispose();
  });
});

describe('outlines of parts not drawn yet', () => {
  /** The outline as the drawn mesh gives it: every vertex of its solid meshes, in the frame. */
  function drawnOutline(part: CutListParts, frame: Object3D) {
    const drawn = part.PartsMesh;
    part.Objects.updateWorldMatrix(true, true);
    frame.updateWorldMatrix(true, false);
    const toFrame = frame.matrixWorld.clone().invert();
    const points: { x: number; z: number }[] = [];
    for (const mesh of solidNodes(drawn)) {
      const m = new Matrix4().multiplyMatrices(toFrame, mesh.matrixWorld);
      const position = mesh.geometry.getAttribute('position');
      for (let i = 0; i < position.count; i++) {
        const v = new Vector3().fromBufferAttribute(position, i).applyMatrix4(m);
        points.push({ x: v.x, z: v.z });
      }
    }
    return convexHull(points);
  }

  it.each([
    ['a mitred bar', bar('m', 0.7, [45, 0, 0, 0, -45, 0, 0, 0])],
    ['a bar cut at two angles', bar('s', 0.5, [30, 10, 0, 0, 0, 20, 0, 0])],
    [
      'a bar with a chamfered edge',
      modelFromPlain(
        createLumber({
          size: { ...BAR, z: 0.4 },
          legacyStandardSize: BAR,
          edgeCuts: [{ edgeIndex: 0, mode: 'chamfer45', faceADist: 0.01, faceBDist: 0.01 }],
        }),
      )!,
    ],
    ['a sheet part', ply('p', 0.3, 0.4)],
  ])('are measured on %s exactly as its drawn mesh', (_name, object) => {
    for (const [tb, lr] of [
      [false, false],
      [true, false],
      [true, true],
    ]) {
      const part = new CutListParts(object);
      part.setReverse(tb, lr);
      // On a stock piece moved down the list, seen from the stock's mesh as the packer sees it.
      const stock = new CutListBase(object, 0.003);
      stock.AddCutListPart(part, false);
      stock.Location = new Vector3(0.37, 0, 0);
      stock.UpdatePartsLocations();
      const frame = new Group();
      frame.position.set(0.2, 0, -0.45);
      stock.Objects.add(frame);
      const measured = part.getFootprint(frame);
      expect(part.BuiltMesh).toBeNull();
      expect(measured).toEqual(drawnOutline(part, frame));
      stock.Dispose();
    }
  });
});

describe('the item list with shared shapes', () => {
  const layoutOf = () =>
    CutListManager.getInstance().ItemList.map((item) =>
      item instanceof CutListBase
        ? item.PartsList.map((p) => [
            p.ID,
            p.RelativeLocation.x,
            p.RelativeLocation.y,
            p.ReverseTB,
            p.ReverseLR,
          ])
        : item.ID,
    );

  it.each<[Corpus, PackingMode]>([
    ['furniture', 'guillotine'],
    ['mitred', 'shelf'],
    ['uniform', 'adjacent'],
  ])('lays %s parts out in %s mode exactly as with a shape per part', (corpus, mode) => {
    useCutListSettingsStore.setState({ packingMode: mode, cutWidthMm: 3 });
    const parts = makeParts(corpus, 60);
    const manager = CutListManager.getInstance();
    setDiagramSharing(false);
    manager.CreateItemList(parts);
    const alone = layoutOf();
    setDiagramSharing(true);
    manager.CreateItemList(parts);
    expect(layoutOf()).toEqual(alone);
  });

  it('frees every shape once the list is rebuilt and reset', () => {
    const manager = CutListManager.getInstance();
    manager.Reset();
    const start = sharedDiagramShapes().held;
    const parts: SceneModel[] = [bar('a', 0.6), bar('b', 0.6), ply('c', 0.3, 0.3), ply('d', 0.3, 0.3)];
    for (let i = 0; i < 3; i++) {
      manager.CreateItemList(parts);
      // Handing the scene out draws every piece.
      expect(manager.Scene.getObjectsByProperty('isMesh', true).length).toBeGreaterThan(0);
    }
    // One bar shape, one sheet shape and one stock shape per standard.
    expect(sharedDiagramShapes().held).toBe(start + 4);
    manager.Reset();
    expect(sharedDiagramShapes().held).toBe(start);
  });
});
