// Snapping of dragged parts and of single points onto nearby snap points and the floor grid.
import { Box3, Vector3, type Object3D } from 'three';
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

interface TaggedPoint {
  p: Vector3;
  mesh: string;
  source: boolean;
  /** Its place in the list given to the pairing. */
  order: number;
}

/** The four grid corners around each floor-level point, at height 0, each once. */
export function gridSnapPoints(points: readonly Vector3[], grid: GridSnap, r: number): Vector3[] {
  const cell = grid.pitchM / grid.subDiv;
  if (!(cell > 0) || !Number.isFinite(cell)) return [];
  const seen = new Set<string>();
  const out: Vector3[] = [];
  for (const p of points) {
    if (Math.abs(p.y) > r) continue;
    const x0 = Math.floor(p.x / cell) * cell;
    const z0 = Math.floor(p.z / cell) * cell;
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

/**
 * Pairs of a source and a destination within r of each other, the nearest with its ties, in the
 * order of a sweep over all the points sorted by x (at equal x in the order given). The
 * destinations lie in floor cells of size r, so each source looks only at the nine around it.
 */
function closestPairs(points: TaggedPoint[], r: number): [TaggedPoint, TaggedPoint][] {
  points.forEach((point, i) => (point.order = i));
  const byX = (a: TaggedPoint, b: TaggedPoint) => a.p.x - b.p.x || a.order - b.order;
  const cell = Math.max(r, 1e-6);
  const key = (ix: number, iz: number) => ix * 67_108_864 + iz;
  const cells = new Map<number, TaggedPoint[]>();
  for (const t of points) {
    if (t.source) continue;
    const k = key(Math.floor(t.p.x / cell), Math.floor(t.p.z / cell));
    const list = cells.get(k);
    if (list) list.push(t);
    else cells.set(k, [t]);
  }
  const r2 = r * r;
  const near: { d2: number; first: TaggedPoint; second: TaggedPoint; pair: [TaggedPoint, TaggedPoint] }[] =
    [];
  for (const a of points) {
    if (!a.source) continue;
    const ix = Math.floor(a.p.x / cell);
    const iz = Math.floor(a.p.z / cell);
    for (let i = ix - 1; i <= ix + 1; i += 1) {
      for (let k = iz - 1; k <= iz + 1; k += 1) {
        const list = cells.get(key(i, k));
        if (!list) continue;
        for (const b of list) {
          if (a.mesh === b.mesh) continue;
          // The same tests, on the two in the same order, as the sweep over all points makes.
          const [first, second] = byX(a, b) <= 0 ? [a, b] : [b, a];
          const dx = second.p.x - first.p.x;
          if (dx > r) continue;
          const dy = second.p.y - first.p.y;
          const dz = second.p.z - first.p.z;
          if (Math.abs(dy) > r || Math.abs(dz) > r) continue;
          const d2 = dx * dx + dy * dy + dz * dz;
          if (d2 > r2) continue;
          near.push({ d2, first, second, pair: [a, b] });
        }
      }
    }
  }
  near.sort((u, v) => byX(u.first, v.first) || byX(u.second, v.second));
  let best = Infinity;
  let pairs: [TaggedPoint, TaggedPoint][] = [];
  for (const { d2, pair } of near) {
    if (d2 < best - TIE_TOLERANCE) {
      best = d2;
      pairs = [pair];
    } else if (d2 <= best + TIE_TOLERANCE) {
      pairs.push(pair);
    }
  }
  return pairs;
}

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
  const boxes = dragged.map((m) => enlargeOrientedBox(cachedOrientedBox(m, world), r));
  const skip = (m: Object3D, id: string) => draggedSet.has(m) || draggedIds.has(id);
  const candidates =
    meshes instanceof SnapTargets ? meshes.near(boxes, r, skip) : nearbyMeshes(boxes, meshes, r, skip, world);
  if (candidates.length === 0 && !grid) return null;

  const points: TaggedPoint[] = [];
  const sources: Vector3[] = [];
  // Around each dragged part's points, the reach of the radius: a point outside every one of
  // them pairs with no source, so it is left out before the pairing (which keeps its order).
  const reaches: Box3[] = [];
  const slack = r * (1 + 1e-9) + 1e-12;
  dragged.forEach((mesh, i) => {
    const key = objectIdOf(mesh) ?? `#dragged${i}`;
    const own = meshSnapPoints(mesh, world);
    for (const p of own) {
      points.push({ p, mesh: key, source: true, order: 0 });
      sources.push(p);
    }
    if (own.length > 0) reaches.push(pointIndexOf(own).bounds.clone().expandByScalar(slack));
  });
  for (const mesh of candidates) {
    const key = objectIdOf(mesh)!;
    const theirs = meshSnapPoints(mesh, world);
    if (theirs.length === 0) continue;
    const index = pointIndexOf(theirs);
    const near = reaches.filter((b) => b.intersectsBox(index.bounds));
    if (near.length === 0) continue;
    for (const i of pointsWithin(theirs, index, near))
      points.push({ p: theirs[i], mesh: key, source: false, order: 0 });
  }
  if (grid)
    for (const p of gridSnapPoints(sources, grid, r))
      if (reaches.some((b) => b.containsPoint(p)))
        points.push({ p, mesh: GRID_FLOOR_ID, source: false, order: 0 });

  const pairs = closestPairs(points, r);
  if (pairs.length === 0) return null;
  return {
    srcVertices: pairs.map(([s]) => s.p.clone()),
    dstVertices: pairs.map(([, d]) => d.p.clone()),
    offset: pairs[0][1].p.clone().sub(pairs[0][0].p),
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
