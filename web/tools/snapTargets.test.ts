import { Vector3 } from 'three';
import { describe, expect, it } from 'vitest';
import { mulberry32 } from '../geometry/textures';
import { findMoveSnap, nearbyMeshes, snapRadius } from './moveSnap';
import { enlargeOrientedBox } from './orientedBox';
import { findResizeSnap } from './resizeSnap';
import { ResizeDirection } from './ResizeGizmo';
import { box, sheet, snapScene } from './snapFixture';
import { SnapTargets } from './snapTargets';
import { cachedOrientedBox, objectIdOf } from './snapWorld';
import '../viewport/EditorViewport'; // the engine the store actions reach

/**
 * Seeded parts packed closely around the origin (both signs, across cell borders), some turned,
 * plus a sheet larger than the grid takes and a long rail across many cells.
 */
function crowd() {
  const random = mulberry32(7);
  const plains = [];
  for (let i = 0; i < 120; i += 1) {
    const size = { x: 0.05 + random() * 0.1, y: 0.04, z: 0.2 + random() * 0.8 };
    const at = { x: random() * 4 - 2, y: random() * 0.2, z: random() * 4 - 2 };
    plains.push(box(at, size));
  }
  plains.push(sheet({ x: 0, y: -0.02, z: 0 }, { x: 9.5, y: 0.012, z: 9.5 }));
  plains.push(box({ x: 0.3, y: 0.25, z: -0.2 }, { x: 0.04, y: 0.04, z: 5 }));
  const scene = snapScene(plains);
  scene.meshes.forEach((mesh, i) => {
    if (i % 3 === 0) mesh.quaternion.setFromAxisAngle(new Vector3(0, 1, 0), i * 0.37);
    mesh.updateMatrixWorld(true);
  });
  return scene;
}

const idsOf = (list: readonly { userData: Record<string, unknown> }[]) =>
  list.map((m) => m.userData.objectId as string);

describe('SnapTargets', () => {
  const { meshes, world } = crowd();

  it.each([
    { dragged: [5], distance: 5 },
    { dragged: [0, 1], distance: 1 },
    { dragged: [3, 40, 77, 110], distance: 2.5 },
    { dragged: Array.from({ length: 20 }, (_, i) => i * 6), distance: 5 },
    // The large sheet and the long rail dragged themselves.
    { dragged: [120, 121], distance: 5 },
  ])(
    'finds the parts a pass over every mesh finds, in its order ($dragged.length dragged)',
    ({ dragged, distance }) => {
      const moving = dragged.map((i) => meshes[i]);
      const ids = new Set(idsOf(moving));
      const skip = (_m: unknown, id: string) => ids.has(id);
      const targets = new SnapTargets(meshes, world, skip);
      expect(targets.size).toBe(meshes.length - dragged.length);
      const r = snapRadius(distance);
      const boxes = moving.map((m) => enlargeOrientedBox(cachedOrientedBox(m, world), r));
      const everyMesh = nearbyMeshes(boxes, meshes, r, skip, world);
      expect(everyMesh.length).toBeGreaterThan(0);
      expect(idsOf(targets.near(boxes, r, skip))).toEqual(idsOf(everyMesh));
      // Asked twice (a second move), the same again.
      expect(idsOf(targets.near(boxes, r, skip))).toEqual(idsOf(everyMesh));
      const grid = { pitchM: 1, subDiv: 5 };
      expect(findMoveSnap(moving, targets, distance, grid)).toEqual(
        findMoveSnap(moving, meshes, distance, grid, world),
      );
    },
  );

  it('gives the resize snap a pass over every mesh gives', () => {
    const mesh = meshes[10];
    const targets = new SnapTargets(meshes, world, (_m, id) => id === objectIdOf(mesh));
    for (const direction of [ResizeDirection.xPlus, ResizeDirection.zPlus, ResizeDirection.zMinus]) {
      expect(findResizeSnap(mesh, targets, direction, 5, false)).toEqual(
        findResizeSnap(mesh, meshes, direction, 5, false, [], world),
      );
    }
  });

  it('still matches the design until one of its parts becomes another object', () => {
    const scene = crowd();
    const targets = new SnapTargets(scene.meshes, scene.world);
    expect(targets.matches(scene.world)).toBe(true);
    const models = new Map(scene.models.map((m) => [m.id, m]));
    const changed = scene.models[4];
    const other = {
      ...scene.world,
      modelOf: (id: string) => (id === changed.id ? undefined : (models.get(id) as never)),
    };
    expect(targets.matches(other)).toBe(false);
  });

  it('leaves out hidden parts', () => {
    const scene = crowd();
    scene.meshes[2].visible = false;
    const targets = new SnapTargets(scene.meshes, scene.world);
    expect(targets.size).toBe(scene.meshes.length - 1);
    const r = snapRadius(5);
    const boxes = [enlargeOrientedBox(cachedOrientedBox(scene.meshes[2], scene.world), r)];
    expect(idsOf(targets.near(boxes, r, () => false))).not.toContain(objectIdOf(scene.meshes[2]));
  });
});
