// Snapping of a face being resized: it travels along its axis onto a snap point of a nearby part.
import { Quaternion, Vector3, type Object3D } from 'three';
import { MIN_EXTENT_M, RESIZE_DIRECTIONS, ResizeDirection } from './ResizeGizmo';
import { RESIZE_SNAP_CAP_M, RESIZE_SNAP_FACTOR, TIE_TOLERANCE, nearbyMeshes, snapRadius } from './moveSnap';
import { enlargeOrientedBox, objectSizeOf } from './orientedBox';
import { SnapTargets } from './snapTargets';
import { cachedOrientedBox, meshSnapPoints, objectIdOf, storeSnapWorld, type SnapWorld } from './snapWorld';

export interface ResizeSnapResult {
  srcVertices: Vector3[];
  dstVertices: Vector3[];
  newSize: Vector3;
  newPosition: Vector3;
}

/** The nine points of each moving face, as indices into the 26 box points. */
export const RESIZE_SOURCE_INDICES: Readonly<Record<number, readonly number[]>> = {
  [ResizeDirection.xPlus]: [0, 3, 4, 7, 11, 12, 14, 19, 24],
  [ResizeDirection.zPlus]: [0, 1, 2, 3, 8, 12, 13, 16, 20],
  [ResizeDirection.zMinus]: [4, 5, 6, 7, 10, 14, 15, 18, 21],
  [ResizeDirection.xMinus]: [1, 2, 5, 6, 9, 13, 15, 17, 25],
};

const COINCIDE_M = 1e-4;
const MIN_TRAVEL_M = 1e-6;

export function resizeSnapSources(mesh: Object3D, direction: number, world: SnapWorld): Vector3[] {
  const id = objectIdOf(mesh);
  const own = id ? world.modelOf(id)?.getResizeSnapSources(mesh, direction) : null;
  if (own) return own;
  const points = meshSnapPoints(mesh, world);
  const indices = RESIZE_SOURCE_INDICES[direction];
  if (!indices || points.length < 26) return [];
  return indices.map((i) => points[i]);
}

export function findResizeSnap(
  mesh: Object3D,
  meshes: Iterable<Object3D> | SnapTargets,
  direction: number,
  cameraDistance: number,
  symmetric: boolean,
  ignoreIds: Iterable<string> = [],
  world: SnapWorld = meshes instanceof SnapTargets ? meshes.world : storeSnapWorld(),
): ResizeSnapResult | null {
  const size = objectSizeOf(mesh);
  const id = objectIdOf(mesh);
  const info = RESIZE_DIRECTIONS[direction];
  if (!size || !id || !info) return null;
  const r = snapRadius(cameraDistance, RESIZE_SNAP_FACTOR, RESIZE_SNAP_CAP_M);
  const ignored = new Set(ignoreIds);
  const box = enlargeOrientedBox(cachedOrientedBox(mesh, world), r);
  const skip = (m: Object3D, other: string) => m === mesh || other === id || ignored.has(other);
  const candidates =
    meshes instanceof SnapTargets ? meshes.near([box], r, skip) : nearbyMeshes([box], meshes, r, skip, world);
  if (candidates.length === 0) return null;
  const sources = resizeSnapSources(mesh, direction, world);
  if (sources.length === 0) return null;

  const toLocal = mesh.getWorldQuaternion(new Quaternion()).invert();
  const d = new Vector3();
  let best = Infinity;
  let pairs: { src: Vector3; dst: Vector3; axial: number }[] = [];
  for (const candidate of candidates) {
    for (const dst of meshSnapPoints(candidate, world)) {
      for (const src of sources) {
        const axial = d.subVectors(dst, src).applyQuaternion(toLocal)[info.axis];
        if (Math.abs(axial) > r) continue;
        const a2 = axial * axial;
        if (a2 < best - TIE_TOLERANCE) {
          best = a2;
          pairs = [{ src, dst, axial }];
        } else if (a2 <= best + TIE_TOLERANCE) pairs.push({ src, dst, axial });
      }
    }
  }
  if (pairs.length === 0) return null;
  const travel = pairs[0].axial;
  if (Math.abs(travel) < MIN_TRAVEL_M) return null;

  const outward = info.dir.x + info.dir.z > 0 ? 1 : -1;
  let change = travel * outward;
  if (symmetric) change *= 2;
  const old = size[info.axis];
  const next = Math.max(MIN_EXTENT_M, old + change);
  const newSize = size.clone();
  newSize[info.axis] = next;
  const newPosition = mesh.getWorldPosition(new Vector3());
  const worldDir = info.dir.clone().applyQuaternion(mesh.getWorldQuaternion(new Quaternion()));
  // Half the change the extent really took, so a clamped extent keeps the opposite face in place.
  if (!symmetric) newPosition.addScaledVector(worldDir, (next - old) / 2);

  const axisWorld = new Vector3()
    .setComponent(info.axis === 'x' ? 0 : 2, 1)
    .applyQuaternion(mesh.getWorldQuaternion(new Quaternion()));
  const moved = new Vector3();
  const landed = pairs.filter(
    (p) => moved.copy(p.src).addScaledVector(axisWorld, travel).distanceTo(p.dst) <= COINCIDE_M,
  );
  const shown = landed.length > 0 ? landed : [pairs[0]];
  return {
    srcVertices: shown.map((p) => p.src.clone()),
    dstVertices: shown.map((p) => p.dst.clone()),
    newSize,
    newPosition,
  };
}
