// @vitest-environment happy-dom
import { Group, Object3D, OrthographicCamera, PerspectiveCamera, Quaternion, Vector3 } from 'three';
import { describe, expect, it } from 'vitest';
import { modelFromPlain } from '../document/modelFromPlain';
import {
  createBoard,
  createBooleanObject,
  createDimension,
  createLumber,
  createPolygonObject,
  createProtractor,
  createScrew,
  createTube,
} from '../document/records';
import type { ModelPlain, Vec3 } from '../document/recordTypes';
import type { SceneModel } from '../document/SceneModel';
import { mulberry32 } from '../geometry/textures';
import { dmeshAssets } from '../library/dmeshAssets';
import { findMoveSnap, type GridSnap } from './moveSnap';
import { findResizeSnap } from './resizeSnap';
import { ResizeDirection } from './ResizeGizmo';
import { findScreenSnap, type ScreenSnapOptions } from './screenSnap';
import { plainMoveSnap, plainResizeSnap, plainScreenSnap, plainSnapPoints } from './snapReference';
import { SnapTargets } from './snapTargets';
import { objectIdOf, type SnapModel, type SnapWorld } from './snapWorld';
import '../viewport/EditorViewport'; // the engine the store actions reach

/** Vectors as numbers (a zero's sign aside) and objects by identity, so results compare by value. */
function comparable(value: unknown): unknown {
  if (value instanceof Vector3) return [value.x + 0, value.y + 0, value.z + 0];
  if (value instanceof Object3D) return `object ${value.uuid}`;
  if (Array.isArray(value)) return value.map(comparable);
  if (value && typeof value === 'object')
    return Object.fromEntries(Object.entries(value).map(([k, v]) => [k, comparable(v)]));
  return value;
}

const CUBE_FACES = [
  [0, 1, 3, 2],
  [4, 6, 7, 5],
  [0, 4, 5, 1],
  [2, 3, 7, 6],
  [0, 2, 6, 4],
  [1, 5, 7, 3],
].map((indices) => ({ indices }));

function cubeVertices(h: number): Vec3[] {
  const out: Vec3[] = [];
  for (const x of [-h, h]) for (const y of [-h, h]) for (const z of [-h, h]) out.push({ x, y, z });
  return out;
}

/**
 * A seeded crowd of every kind with its own snap points, packed on a 50 mm lattice so that parts
 * come within the snap radius of each other: some turned, tilted, locked, hidden, resting on the
 * floor, and a few inside a moved and turned group.
 */
function design(seed: number) {
  const random = mulberry32(seed);
  const assets = [...dmeshAssets().values()].slice(0, 4);
  const plains: ModelPlain[] = [];
  const lattice = () => Math.round(random() * 40 - 20) * 0.05 + (random() - 0.5) * 0.03;
  for (let i = 0; i < 140; i += 1) {
    const pick = random();
    const position = { x: lattice(), y: random() < 0.3 ? 0 : Math.round(random() * 12) * 0.05, z: lattice() };
    const common = { id: `s${seed}-${i}`, position, displayId: i + 1, locked: random() < 0.08 };
    let plain: ModelPlain;
    if (pick < 0.3) plain = createLumber({ ...common, size: { x: 0.089, y: 0.038, z: 0.3 + random() } });
    else if (pick < 0.4)
      plain = createLumber({
        ...common,
        size: { x: 0.089, y: 0.089, z: 0.3 + random() },
        edgeCuts: [{ edgeIndex: 8, mode: 'round', faceADist: 0.01, faceBDist: 0.01 }],
      });
    else if (pick < 0.55)
      plain = createBoard({
        ...common,
        size: { x: 0.2 + random() * 0.4, y: 0.012, z: 0.2 + random() * 0.4 },
      });
    else if (pick < 0.65) plain = createTube({ ...common, size: { x: 0.03, y: 0.03, z: 0.3 + random() } });
    else if (pick < 0.72) plain = createScrew(common);
    else if (pick < 0.8) {
      const data = assets[Math.floor(random() * assets.length)];
      plain = createPolygonObject('model', data.vertices, data.faces, {
        ...common,
        size: data.size ?? { x: 0.1, y: 0.1, z: 0.1 },
        snapVertices: [{ x: 1, y: 2, z: 3 }],
      });
    } else if (pick < 0.86) plain = createBooleanObject(cubeVertices(0.05), CUBE_FACES, [], common);
    else if (pick < 0.92) {
      const a = { x: position.x, y: position.y, z: position.z };
      plain = createDimension(a, { ...a, z: a.z + 0.2 + random() * 0.5 }, { id: common.id });
    } else
      plain = createProtractor({ ...common, size: { x: 0.3, y: 0, z: 0.3 }, angle: 30 + random() * 120 });
    if (plain.type !== 'dimension' && random() < 0.3) {
      const turn = new Quaternion().setFromAxisAngle(
        new Vector3(0, 1, 0),
        random() < 0.5 ? Math.PI / 2 : random() * Math.PI,
      );
      if (random() < 0.2) turn.multiply(new Quaternion().setFromAxisAngle(new Vector3(1, 0, 0), 0.4));
      plain = { ...plain, quaternion: { x: turn.x, y: turn.y, z: turn.z, w: turn.w } };
    }
    plains.push(plain);
  }
  const models = new Map<string, SceneModel>();
  const meshes = plains.map((p) => {
    const model = modelFromPlain(p)!;
    models.set(model.id, model);
    const mesh = model.createMesh();
    model.attachMesh(mesh);
    return mesh as Object3D;
  });
  const group = new Group();
  group.position.set(0.3, 0.1, -0.2);
  group.quaternion.setFromAxisAngle(new Vector3(0, 1, 0), 0.3);
  meshes.forEach((mesh, i) => {
    if (i % 17 === 5) group.add(mesh);
    if (i % 23 === 7) mesh.visible = false;
  });
  group.updateMatrixWorld(true);
  for (const mesh of meshes) mesh.updateMatrixWorld(true);
  const world: SnapWorld & { revision: unknown } = {
    revision: {},
    modelOf: (id) => models.get(id) as unknown as SnapModel | undefined,
    isLocked: (m) => m.locked,
    groupMembers: () => [],
  };
  /** A part's record becomes another of a new size, as a store write makes it (its mesh told or not yet). */
  const resized = (mesh: Object3D, size: Vec3, meshToo = true) => {
    const id = objectIdOf(mesh)!;
    const next = modelFromPlain({ ...models.get(id)!.toPlain(), size })!;
    models.set(id, next);
    if (meshToo) mesh.userData.objectSize = new Vector3(size.x, size.y, size.z);
    world.revision = {};
  };
  return { meshes, world, random, resized };
}

const SEEDS = [11, 12, 13, 14, 15, 16];
// The plain forms walk every point of every part for each query: a seed's screen snaps take
// 10-20 s of one core on a two-core machine that also builds and lints.
const HEAVY = { timeout: 120_000 };

describe.each(SEEDS)('snapping with every shortcut gives the plain results (seed %i)', (seed) => {
  it('move drags of 1 to 21 parts, moved, turned and given new records mid-drag', HEAVY, () => {
    const { meshes, world, random, resized } = design(seed);
    let snapped = 0;
    for (const [count, distance, grid] of [
      [1, 5, { pitchM: 1, subDiv: 5 }],
      [3, 2.5, null],
      [8, 1, { pitchM: 0.5, subDiv: 4 }],
      [20, 5, { pitchM: 1, subDiv: 5 }],
      [21, 5, null],
    ] as [number, number, GridSnap | null][]) {
      const dragged = Array.from(
        { length: count },
        () => meshes[Math.floor(random() * meshes.length)],
      ).filter((m, i, all) => all.indexOf(m) === i);
      const ids = new Set(dragged.map(objectIdOf));
      const targets = new SnapTargets(meshes, world, (_m, id) => ids.has(id));
      const start = dragged.map((m) => m.position.clone());
      for (let step = 0; step < 14; step += 1) {
        const delta = new Vector3((random() - 0.5) * 0.06, (random() - 0.5) * 0.02, (random() - 0.5) * 0.06);
        if (step === 3) delta.set(0, 0, 0);
        dragged.forEach((m, i) => m.position.copy(start[i]).add(delta));
        if (step === 6)
          dragged[0].quaternion.multiply(new Quaternion().setFromAxisAngle(new Vector3(0, 1, 0), 0.5));
        if (step === 9) resized(dragged[0], { x: 0.07, y: 0.05, z: 0.4 + random() * 0.3 });
        if (step === 11) resized(dragged[dragged.length - 1], { x: 0.12, y: 0.04, z: 0.3 }, false);
        const expected = comparable(plainMoveSnap(dragged, meshes, distance, grid, world));
        if (expected !== null) snapped += 1;
        expect(comparable(findMoveSnap(dragged, targets, distance, grid, world))).toEqual(expected);
        expect(comparable(findMoveSnap(dragged, meshes, distance, grid, world))).toEqual(expected);
      }
      dragged.forEach((m, i) => m.position.copy(start[i]));
      for (const m of dragged) m.updateMatrixWorld(true);
    }
    // Most moves land on something, ties and grid corners among them.
    expect(snapped).toBeGreaterThan(20);
  });

  it('resize snaps of each face while the part grows', HEAVY, () => {
    const { meshes, world, random, resized } = design(seed);
    let snapped = 0;
    for (let k = 0; k < 12; k += 1) {
      const mesh = meshes[Math.floor(random() * meshes.length)];
      const id = objectIdOf(mesh)!;
      const targets = new SnapTargets(meshes, world, (_m, other) => other === id);
      for (const direction of [
        ResizeDirection.xPlus,
        ResizeDirection.xMinus,
        ResizeDirection.zPlus,
        ResizeDirection.zMinus,
      ]) {
        for (const distance of [1, 3]) {
          const expected = comparable(
            plainResizeSnap(mesh, meshes, direction, distance, k % 2 === 0, [id], world),
          );
          if (expected !== null) snapped += 1;
          expect(
            comparable(findResizeSnap(mesh, targets, direction, distance, k % 2 === 0, [id], world)),
          ).toEqual(expected);
        }
      }
      const size = mesh.userData.objectSize as Vector3 | undefined;
      if (size) resized(mesh, { x: size.x + 0.01, y: size.y, z: size.z + 0.02 });
    }
    expect(snapped).toBeGreaterThan(5);
  });

  it('screen snaps near every kind of point, as the camera, the parts and the canvas change', HEAVY, () => {
    const { meshes, world, random, resized } = design(seed);
    const W = 900;
    const H = 600;
    const perspective = new PerspectiveCamera(40, W / H, 0.01, 100);
    const ortho = new OrthographicCamera(-1.6, 1.6, 1.1, -1.1, 0.1, 100);
    const aim = (camera: PerspectiveCamera | OrthographicCamera) => {
      const a = random() * Math.PI * 2;
      camera.position.set(
        Math.cos(a) * (1.5 + random() * 2),
        0.6 + random() * 2,
        Math.sin(a) * (1.5 + random() * 2),
      );
      camera.lookAt(random() - 0.5, 0.2, random() - 0.5);
      camera.updateMatrixWorld(true);
      camera.updateProjectionMatrix();
    };
    const ids = meshes.map((m) => objectIdOf(m)!);
    const variants: ScreenSnapOptions[] = [
      {},
      { includeEdges: true },
      { edgesOnly: true },
      { includeVertices: false, includeEdges: true, edgeObjectFilter: (id) => id.length % 2 === 0 },
      { includeEdges: true, ignoreObjectId: ids[Math.floor(random() * ids.length)] },
    ];
    const kinds = new Set<string>();
    const pass = (
      camera: PerspectiveCamera | OrthographicCamera,
      width: number,
      height: number,
      aimedAt: Object3D[] = [],
    ) => {
      // Pointers within a few pixels of snap points (of the parts aimed at first), and some anywhere.
      const pointers: { x: number; y: number }[] = [];
      for (let k = 0; k < 24; k += 1) {
        const mesh = aimedAt[k % 8] ?? meshes[Math.floor(random() * meshes.length)];
        const points = plainSnapPoints(mesh, world);
        const p = points[Math.floor(random() * points.length)].clone().project(camera);
        pointers.push({
          x: p.x + ((random() - 0.5) * 24) / width,
          y: p.y + ((random() - 0.5) * 24) / height,
        });
      }
      for (let k = 0; k < 6; k += 1) pointers.push({ x: random() * 2 - 1, y: random() * 2 - 1 });
      for (const pointer of pointers) {
        for (const options of variants) {
          const expected = plainScreenSnap(pointer, camera, width, height, meshes, options, world);
          if (expected) kinds.add(expected.kind);
          expect(comparable(findScreenSnap(pointer, camera, width, height, meshes, options, world))).toEqual(
            comparable(expected),
          );
        }
      }
    };
    for (const camera of [perspective, ortho]) {
      aim(camera);
      pass(camera, W, H);
      // The camera stays while parts move, hide and show again.
      for (let k = 0; k < 6; k += 1) {
        const mesh = meshes[Math.floor(random() * meshes.length)];
        mesh.position.x += (random() - 0.5) * 0.2;
        mesh.updateMatrixWorld(true);
      }
      const hidden = meshes[Math.floor(random() * meshes.length)];
      hidden.visible = !hidden.visible;
      pass(camera, W, H);
      hidden.visible = !hidden.visible;
      // Parts that grow where they stand: a new record, or (mid-drag) only the mesh's size told.
      const grown = meshes.filter((m) => m.userData.objectSize instanceof Vector3).slice(0, 2);
      const size = (m: Object3D) => m.userData.objectSize as Vector3;
      resized(grown[0], { x: size(grown[0]).x * 3, y: size(grown[0]).y, z: size(grown[0]).z * 2 });
      grown[1].userData.objectSize = size(grown[1]).clone().multiplyScalar(2.5);
      pass(camera, W, H, grown);
      // A part that leaves and comes back to the very same place.
      const away = meshes[Math.floor(random() * meshes.length)];
      const was = away.position.clone();
      away.position.y += 0.5;
      away.updateMatrixWorld(true);
      pass(camera, W, H, [away]);
      away.position.copy(was);
      away.updateMatrixWorld(true);
      pass(camera, W, H, [away]);
      // A resized canvas, then another view.
      pass(camera, W / 2, H);
      aim(camera);
      pass(camera, W, H);
    }
    expect([...kinds].sort()).toEqual(['edge', 'face', 'vertex']);
  });
});
