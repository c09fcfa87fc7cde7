// Snapping of dragged parts and of single points onto nearby snap points and the floor grid.
import { Box3, Vector3, type Object3D } from 'three';
import { draggedPointsOf } from './draggedSnapPoints';
import {
  GRID_FLOOR_ID,
  cachedBoxBounds,
  cachedOrientedBox,
  isMeshShown,
  meshSnapPoints,
  objectIdOf,
  storeSnapWorld,
  type SnapWorld,
} from './snapWorld';
import { enlargeOrientedBox, objectSizeOf, orientedBoxesIntersect, type OrientedBox } from './orientedBox';
import { SnapTargets } from './snapTargets';

export const MOVE_SNAP_FACTOR = 0.008;
export const MOVE_SNAP_CAP_M = 0.02;
export const RESIZE_SNAP_FACTOR = 0.015;
export const RESIZE_SNAP_CAP_M = 0.05;
export const MAX_SNAP_DRAGGED = 20;
export const TIE_TOLERANCE = 1e-10;

export interface MoveSnapResult {
  srcVertices: Vector3[];
  dstVertices: Vector3[];
  offset: Vector3;
}

export interface GridSnap {
  pitchM: number;
  subDiv: number;
}

export function snapRadius(cameraDistance: number, factor = MOVE_SNAP_FACTOR, cap = MOVE_SNAP_CAP_M): number {
  return Math.min(factor * cameraDistance, cap);
}

/** The four grid corners around each floor-level point, at height 0, each once. */
export function gridSnapPoints(points: readonly Vector3[], grid: GridSnap, r: number): Vector3[] {
  const cell = grid.pitchM / grid.subDiv;
  if (!(cell > 0) || !Number.isFinite(cell)) return [];
  const seen = new Set<string>();
  // Points in a cell already taken have its four corners taken: the text keys are skipped.
  const cellsTaken = new Set<number>();
  const out: Vector3[] = [];
  for (const p of points) {
    if (Math.abs(p.y) > r) continue;
    const ix = Math.floor(p.x / cell);
    const iz = Math.floor(p.z / cell);
    const cellKey = Math.abs(ix) < 2 ** 24 && Math.abs(iz) < 2 ** 24 ? ix * 2 ** 25 + iz : NaN;
    if (!Number.isNaN(cellKey)) {
      if (cellsTaken.has(cellKey)) continue;
      cellsTaken.add(cellKey);
    }
    const x0 = ix * cell;
    const z0 = iz * cell;
    for (const x of [x0, x0 + cell]) {
      for (const z of [z0, z0 + cell]) {
        const key = `${x.toFixed(4)},${z.toFixed(4)}`;
        if (seen.has(key)) continue;
        seen.add(key);
        out.push(new Vector3(x, 0, z));
      }
    }
  }
  return out;
}

/** Meshes other than `skip` whose boxes, enlarged by r, meet one of the given (already enlarged) boxes. */
export function nearbyMeshes(
  boxes: readonly OrientedBox[],
  meshes: Iterable<Object3D>,
  r: number,
  skip: (mesh: Object3D, id: string) => boolean,
  world: SnapWorld,
): Object3D[] {
  if (boxes.length === 0) return [];
  const reach = new Box3();
  for (const box of boxes) {
    const e = box.rotation.elements;
    const h = box.halfSize;
    const extent = new Vector3(
      Math.abs(e[0]) * h.x + Math.abs(e[3]) * h.y + Math.abs(e[6]) * h.z,
      Math.abs(e[1]) * h.x + Math.abs(e[4]) * h.y + Math.abs(e[7]) * h.z,
      Math.abs(e[2]) * h.x + Math.abs(e[5]) * h.y + Math.abs(e[8]) * h.z,
    ).addScalar(r);
    reach.expandByPoint(box.center.clone().sub(extent));
    reach.expandByPoint(box.center.clone().add(extent));
  }
  const out: Object3D[] = [];
  for (const mesh of meshes) {
    const id = objectIdOf(mesh);
    if (!id || !mesh.visible || skip(mesh, id)) continue;
    if (!reach.intersectsBox(cachedBoxBounds(mesh, world))) continue;
    const box = enlargeOrientedBox(cachedOrientedBox(mesh, world), r);
    if (boxes.some((b) => orientedBoxesIntersect(b, box))) out.push(mesh);
  }
  return out;
}

interface PointIndex {
  bounds: Box3;
  /** The points' indices sorted by x, and their x values in that order. */
  byX: Uint32Array;
  xs: Float64Array;
  /** x, y, z of each point in the list's order. */
  flat: Float64Array;
}

const pointIndexes = new WeakMap<readonly Vector3[], PointIndex>();

/** A mesh's snap points by x, kept with the list (a moved or changed mesh gets a new one). */
function pointIndexOf(points: readonly Vector3[]): PointIndex {
  let index = pointIndexes.get(points);
  if (!index) {
    const byX = Uint32Array.from(points.keys()).sort((a, b) => points[a].x - points[b].x);
    index = {
      bounds: new Box3().setFromPoints(points as Vector3[]),
      byX,
      xs: Float64Array.from(byX, (i) => points[i].x),
      flat: Float64Array.from({ length: points.length * 3 }, (_, k) => {
        const p = points[Math.floor(k / 3)];
        return k % 3 === 0 ? p.x : k % 3 === 1 ? p.y : p.z;
      }),
    };
    pointIndexes.set(points, index);
  }
  return index;
}

/** The indices of the points inside any of the boxes, in the order of the list. */
function pointsWithin(points: readonly Vector3[], index: PointIndex, boxes: readonly Box3[]): number[] {
  const kept: number[] = [];
  const { byX, xs } = index;
  for (const b of boxes) {
    // The first point at or right of the box, by halving.
    let lo = 0;
    let hi = xs.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (xs[mid] < b.min.x) lo = mid + 1;
      else hi = mid;
    }
    for (let k = lo; k < xs.length && xs[k] <= b.max.x; k += 1) {
      const p = points[byX[k]];
      if (p.y >= b.min.y && p.y <= b.max.y && p.z >= b.min.z && p.z <= b.max.z) kept.push(byX[k]);
    }
  }
  kept.sort((a, b) => a - b);
  // A point inside two boxes is kept once.
  return boxes.length > 1 ? kept.filter((v, i) => i === 0 || kept[i - 1] !== v) : kept;
}

/** Every point a pairing looks at, sources first: x, y, z and the part each belongs to. */
let xs = new Float64Array(1024);
let ys = new Float64Array(1024);
let zs = new Float64Array(1024);
let count = 0;

function addPoint(x: number, y: number, z: number): void {
  if (count === xs.length) {
    const grow = (a: Float64Array) => {
      const b = new Float64Array(a.length * 2);
      b.set(a);
      return b;
    };
    xs = grow(xs);
    ys = grow(ys);
    zs = grow(zs);
  }
  xs[count] = x;
  ys[count] = y;
  zs[count] = z;
  count += 1;
}

/** By x, then by place in the list. */
const byX = (a: number, b: number): number => xs[a] - xs[b] || a - b;

/** One dragged part's points among the sources. */
interface SourceRun {
  start: number;
  end: number;
  owner: string;
  /** The points' bounds grown past the radius: no point outside pairs with one of them. */
  reach: Box3;
  /** The axis the points spread most along (0 x, 1 y, 2 z), the points in order along it (from `start`) and their places. */
  axis: number;
  order: Uint32Array;
  keys: Float64Array;
}

/** Destinations of one part (or the floor grid), tried against the sources of `runs` alone. */
interface DestinationRun {
  start: number;
  end: number;
  owner: string;
  runs: SourceRun[];
}

/**
 * Pairs (source, destination) of the points listed, within r of each other: the nearest with its
 * ties, in the order of a sweep over all the points sorted by x (at equal x in the order listed).
 * A destination is tried only against the parts whose reach holds it, and there only against the
 * points within r of it along that part's long axis.
 */
function closestPairs(destinations: readonly DestinationRun[], r: number): [number, number][] {
  const r2 = r * r;
  const slack = r * (1 + 1e-9) + 1e-12;
  const near: { d2: number; first: number; second: number; source: number; destination: number }[] = [];
  for (const group of destinations) {
    for (const run of group.runs) {
      if (run.owner === group.owner) continue;
      const { min, max } = run.reach;
      const { order, keys, start } = run;
      const axis = run.axis === 0 ? xs : run.axis === 1 ? ys : zs;
      for (let b = group.start; b < group.end; b += 1) {
        const bx = xs[b];
        const by = ys[b];
        const bz = zs[b];
        if (bx < min.x || bx > max.x || by < min.y || by > max.y || bz < min.z || bz > max.z) continue;
        const from = axis[b] - slack;
        const to = axis[b] + slack;
        let lo = 0;
        let hi = keys.length;
        while (lo < hi) {
          const mid = (lo + hi) >> 1;
          if (keys[mid] < from) lo = mid + 1;
          else hi = mid;
        }
        for (let k = lo; k < keys.length && keys[k] <= to; k += 1) {
          const a = start + order[k];
          // The same tests, on the two in the same order, as the sweep over all points makes.
          const aFirst = byX(a, b) <= 0;
          const first = aFirst ? a : b;
          const second = aFirst ? b : a;
          const dx = xs[second] - xs[first];
          if (dx > r) continue;
          const dy = ys[second] - ys[first];
          const dz = zs[second] - zs[first];
          if (Math.abs(dy) > r || Math.abs(dz) > r) continue;
          const d2 = dx * dx + dy * dy + dz * dz;
          if (d2 > r2) continue;
          near.push({ d2, first, second, source: a, destination: b });
        }
      }
    }
  }
  near.sort((u, v) => byX(u.first, v.first) || byX(u.second, v.second));
  let best = Infinity;
  let pairs: [number, number][] = [];
  for (const { d2, source, destination } of near) {
    if (d2 < best - TIE_TOLERANCE) {
      best = d2;
      pairs = [[source, destination]];
    } else if (d2 <= best + TIE_TOLERANCE) {
      pairs.push([source, destination]);
    }
  }
  return pairs;
}

const pointAt = (i: number) => new Vector3(xs[i], ys[i], zs[i]);

let reachNumbers = new Float64Array(6 * MAX_SNAP_DRAGGED);
/** Where in `reachNumbers` the reaches meeting one nearby part start. */
const nearAt: number[] = [];

/**
 * The snap of dragged parts onto the others: `meshes` is every part, or the targets a drag
 * gathered at its start (then their world is the one used).
 */
export function findMoveSnap(
  dragged: readonly Object3D[],
  meshes: Iterable<Object3D> | SnapTargets,
  cameraDistance: number,
  grid?: GridSnap | null,
  world: SnapWorld = meshes instanceof SnapTargets ? meshes.world : storeSnapWorld(),
): MoveSnapResult | null {
  if (dragged.length === 0 || dragged.length > MAX_SNAP_DRAGGED) return null;
  const r = snapRadius(cameraDistance);
  const draggedSet = new Set(dragged);
  const draggedIds = new Set(dragged.map(objectIdOf).filter((id): id is string => id !== null));
  const kept = dragged.map((m) => draggedPointsOf(m, world, r));
  const boxes = kept.map((k) => k.grown);
  const skip = (m: Object3D, id: string) => draggedSet.has(m) || draggedIds.has(id);
  const candidates =
    meshes instanceof SnapTargets ? meshes.near(boxes, r, skip) : nearbyMeshes(boxes, meshes, r, skip, world);
  if (candidates.length === 0 && !grid) return null;

  count = 0;
  // Around each dragged part's points, the reach of the radius: a point outside every one of
  // them pairs with no source, so it is left out before the pairing (which keeps its order).
  const runs: SourceRun[] = [];
  const slack = r * (1 + 1e-9) + 1e-12;
  const floorLevel: Vector3[] = [];
  dragged.forEach((mesh, i) => {
    const owner = objectIdOf(mesh) ?? `#dragged${i}`;
    const w = kept[i].world;
    const start = count;
    for (let k = 0; k < w.length; k += 3) {
      addPoint(w[k], w[k + 1], w[k + 2]);
      // Only these can have grid corners (the grid takes points within r of the floor).
      if (grid && !(Math.abs(w[k + 1]) > r)) floorLevel.push(new Vector3(w[k], w[k + 1], w[k + 2]));
    }
    if (w.length === 0) return;
    const { axis, order, keys, bounds } = kept[i];
    runs.push({
      start,
      end: count,
      owner,
      reach: bounds.clone().expandByScalar(slack),
      axis,
      order,
      keys,
    });
  });
  const reaches = runs.map((run) => run.reach);
  // The reaches as flat numbers (min x, y, z, max x, y, z): each nearby part meets them all.
  if (reachNumbers.length < 6 * runs.length) reachNumbers = new Float64Array(6 * runs.length);
  const R = reachNumbers;
  runs.forEach(({ reach: { min, max } }, j) => {
    R[6 * j] = min.x;
    R[6 * j + 1] = min.y;
    R[6 * j + 2] = min.z;
    R[6 * j + 3] = max.x;
    R[6 * j + 4] = max.y;
    R[6 * j + 5] = max.z;
  });
  const destinations: DestinationRun[] = [];
  for (const mesh of candidates) {
    const theirs = meshSnapPoints(mesh, world);
    const n = theirs.length;
    if (n === 0) continue;
    const index = pointIndexOf(theirs);
    const { min, max } = index.bounds;
    let near: SourceRun[] | null = null;
    nearAt.length = 0;
    for (let j = 0; j < runs.length; j += 1) {
      const at = 6 * j;
      // As Box3.intersectsBox asks it of the run's reach.
      if (
        max.x >= R[at] &&
        min.x <= R[at + 3] &&
        max.y >= R[at + 1] &&
        min.y <= R[at + 4] &&
        max.z >= R[at + 2] &&
        min.z <= R[at + 5]
      ) {
        (near ??= []).push(runs[j]);
        nearAt.push(6 * j);
      }
    }
    if (!near) continue;
    const start = count;
    if (n <= 64) {
      // A short list is quicker looked through in its order than halved and sorted back.
      const f = index.flat;
      for (let i = 0; i < n; i += 1) {
        const x = f[3 * i];
        const y = f[3 * i + 1];
        const z = f[3 * i + 2];
        for (const at of nearAt) {
          // As Box3.containsPoint asks it of the run's reach.
          if (
            x >= R[at] &&
            x <= R[at + 3] &&
            y >= R[at + 1] &&
            y <= R[at + 4] &&
            z >= R[at + 2] &&
            z <= R[at + 5]
          ) {
            addPoint(x, y, z);
            break;
          }
        }
      }
    } else {
      for (const i of pointsWithin(
        theirs,
        index,
        near.map((run) => run.reach),
      ))
        addPoint(theirs[i].x, theirs[i].y, theirs[i].z);
    }
    destinations.push({ start, end: count, owner: objectIdOf(mesh)!, runs: near });
  }
  if (grid) {
    const start = count;
    for (const p of gridSnapPoints(floorLevel, grid, r))
      if (reaches.some((b) => b.containsPoint(p))) addPoint(p.x, p.y, p.z);
    destinations.push({ start, end: count, owner: GRID_FLOOR_ID, runs });
  }

  const pairs = closestPairs(destinations, r);
  if (pairs.length === 0) return null;
  const [s0, d0] = pairs[0];
  return {
    srcVertices: pairs.map(([s]) => pointAt(s)),
    dstVertices: pairs.map(([, d]) => pointAt(d)),
    offset: pointAt(d0).sub(pointAt(s0)),
  };
}

export function findPointSnap(
  point: Vector3,
  meshes: Iterable<Object3D>,
  ignoreId: string | null,
  cameraDistance: number,
  world: SnapWorld = storeSnapWorld(),
): MoveSnapResult | null {
  const r = snapRadius(cameraDistance);
  const r2 = r * r;
  let best = Infinity;
  let found: Vector3[] = [];
  const centre = new Vector3();
  for (const mesh of meshes) {
    const id = objectIdOf(mesh);
    if (!id || id === ignoreId || !isMeshShown(mesh)) continue;
    const size = objectSizeOf(mesh);
    if (!size) continue;
    mesh.getWorldPosition(centre);
    const reach = size.length() / 2 + r;
    if (centre.distanceToSquared(point) > reach * reach) continue;
    for (const p of meshSnapPoints(mesh, world)) {
      const dx = p.x - point.x;
      const dy = p.y - point.y;
      const dz = p.z - point.z;
      if (Math.abs(dx) > r || Math.abs(dy) > r || Math.abs(dz) > r) continue;
      const d2 = dx * dx + dy * dy + dz * dz;
      if (d2 > r2) continue;
      if (d2 < best - TIE_TOLERANCE) {
        best = d2;
        found = [p];
      } else if (d2 <= best + TIE_TOLERANCE) found.push(p);
    }
  }
  if (found.length === 0) return null;
  return {
    srcVertices: found.map(() => point.clone()),
    dstVertices: found.map((p) => p.clone()),
    offset: found[0].clone().sub(point),
  };
}
