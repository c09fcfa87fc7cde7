// The layer between three.js triangle geometry and the manifold solids: conversions both ways,
// the three operations, and the preparations that make touching or coplanar operands behave.
import { BufferAttribute, BufferGeometry, Vector3, type Box3 } from 'three';
import type { Manifold } from 'manifold-3d';
import type { ManifoldModule } from './manifoldLoader';

/** Metres: how far subtracted operands and pushed faces reach; four times it counts as touching. */
export const CSG_EPSILON = 1e-5;
const MERGE_TOLERANCE = 1e-6;
export const RESULT_CREASE_DEG = 30;

export type BooleanOp = 'union' | 'difference' | 'intersection';

export interface TouchingFace {
  /** Index of the box in the given list. */
  unit: number;
  axis: 0 | 1 | 2;
  /** +1: the box's maximum face, -1: its minimum face. */
  dir: 1 | -1;
}

// The library does not collect its objects: every solid made here is remembered until it is
// deleted, so a test can tell that none was left behind.
const madeSolids = new Set<Manifold>();

// Every handle of the library's bindings answers this; its typings leave it out.
const isDeleted = (solid: Manifold): boolean => (solid as Manifold & { isDeleted(): boolean }).isDeleted();

function tracked(solid: Manifold): Manifold {
  madeSolids.add(solid);
  return solid;
}

/** Solids made through this layer and not yet deleted. */
export function liveSolidCount(): number {
  for (const solid of madeSolids) if (isDeleted(solid)) madeSolids.delete(solid);
  return madeSolids.size;
}

/** Deletes each solid that is still alive. */
export function releaseSolids(solids: Iterable<Manifold | null | undefined>): void {
  for (const solid of solids) {
    if (solid && !isDeleted(solid)) solid.delete();
    if (solid) madeSolids.delete(solid);
  }
}

/**
 * Corners that fall in the same cell of a grid of the given spacing become one vertex; the
 * triangles keep their corners in order. Cells are found through nested maps of whole numbers,
 * which keeps the weld several times faster than hashing strings.
 */
export function weldPositions(
  position: { count: number; getX(i: number): number; getY(i: number): number; getZ(i: number): number },
  corners: ArrayLike<number> | null,
  tolerance: number,
): { vertices: Float32Array; index: Uint32Array } {
  const cells = new Map<number, Map<number, Map<number, number>>>();
  const remap = new Int32Array(position.count).fill(-1);
  const kept: number[] = [];
  for (let i = 0; i < position.count; i++) {
    const x = position.getX(i),
      y = position.getY(i),
      z = position.getZ(i);
    const qx = Math.round(x / tolerance),
      qy = Math.round(y / tolerance),
      qz = Math.round(z / tolerance);
    let byY = cells.get(qx);
    if (!byY) cells.set(qx, (byY = new Map()));
    let byZ = byY.get(qy);
    if (!byZ) byY.set(qy, (byZ = new Map()));
    let at = byZ.get(qz);
    if (at === undefined) {
      at = kept.length / 3;
      byZ.set(qz, at);
      kept.push(x, y, z);
    }
    remap[i] = at;
  }
  const count = corners ? corners.length : position.count;
  const index = new Uint32Array(count);
  for (let c = 0; c < count; c++) index[c] = remap[corners ? corners[c] : c];
  return { vertices: new Float32Array(kept), index };
}

/** An indexed copy of the positions alone, welded; without positions, an empty geometry. */
function welded(geometry: BufferGeometry): BufferGeometry {
  const out = new BufferGeometry();
  const position = geometry.getAttribute('position');
  // Left without positions, so that the conversion names what is missing.
  if (!position) return out;
  const index = geometry.getIndex();
  const { vertices, index: corners } = weldPositions(
    position,
    index ? (index.array as ArrayLike<number>) : null,
    MERGE_TOLERANCE,
  );
  out.setAttribute('position', new BufferAttribute(vertices, 3));
  out.setIndex(new BufferAttribute(corners, 1));
  return out;
}

export function threeGeometryToManifold(geometry: BufferGeometry, module: ManifoldModule): Manifold {
  if (!geometry.getAttribute('position'))
    throw new Error('threeGeometryToManifold: geometry has no position attribute');
  const merged = welded(geometry);
  try {
    const index = merged.getIndex();
    if (!index) throw new Error('threeGeometryToManifold: mergeVertices did not produce an index');
    const position = merged.getAttribute('position');
    if (position.count === 0) throw new Error('threeGeometryToManifold: empty geometry (no vertices)');
    const kept: number[] = [];
    for (let t = 0; t + 2 < index.count; t += 3) {
      const a = index.getX(t),
        b = index.getX(t + 1),
        c = index.getX(t + 2);
      if (a !== b && b !== c && a !== c) kept.push(a, b, c);
    }
    if (kept.length === 0) throw new Error('threeGeometryToManifold: all triangles degenerate after merge');
    const vertProperties = new Float32Array(position.count * 3);
    for (let i = 0; i < position.count; i++) {
      vertProperties[i * 3] = position.getX(i);
      vertProperties[i * 3 + 1] = position.getY(i);
      vertProperties[i * 3 + 2] = position.getZ(i);
    }
    const mesh = new module.Mesh({ numProp: 3, vertProperties, triVerts: new Uint32Array(kept) });
    return tracked(new module.Manifold(mesh));
  } finally {
    merged.dispose();
  }
}

/** Face normals summed per corner over the neighbours within the crease angle; non-indexed out. */
export function creaseIndexedNormals(geometry: BufferGeometry, angleDeg: number): BufferGeometry {
  const index = geometry.getIndex();
  if (!index) {
    const copy = geometry.clone();
    copy.computeVertexNormals();
    return copy;
  }
  const position = geometry.getAttribute('position');
  const triangles = Math.floor(index.count / 3);
  const faceNormals = new Float32Array(triangles * 3);
  const byVertex: number[][] = Array.from({ length: position.count }, () => []);
  const p0 = new Vector3(),
    p1 = new Vector3(),
    p2 = new Vector3(),
    e = new Vector3();
  for (let t = 0; t < triangles; t++) {
    const [a, b, c] = [index.getX(3 * t), index.getX(3 * t + 1), index.getX(3 * t + 2)];
    p0.fromBufferAttribute(position, a);
    p1.fromBufferAttribute(position, b);
    p2.fromBufferAttribute(position, c);
    const n = p2.sub(p1).cross(e.subVectors(p0, p1)).normalize();
    faceNormals.set([n.x, n.y, n.z], 3 * t);
    byVertex[a].push(t);
    byVertex[b].push(t);
    byVertex[c].push(t);
  }
  const cos = Math.cos((angleDeg * Math.PI) / 180);
  const outPositions = new Float32Array(triangles * 9);
  const outNormals = new Float32Array(triangles * 9);
  for (let t = 0; t < triangles; t++) {
    const nx = faceNormals[3 * t],
      ny = faceNormals[3 * t + 1],
      nz = faceNormals[3 * t + 2];
    for (let k = 0; k < 3; k++) {
      const v = index.getX(3 * t + k);
      let sx = 0,
        sy = 0,
        sz = 0;
      for (const u of byVertex[v]) {
        const ux = faceNormals[3 * u],
          uy = faceNormals[3 * u + 1],
          uz = faceNormals[3 * u + 2];
        if (ux * nx + uy * ny + uz * nz > cos) {
          sx += ux;
          sy += uy;
          sz += uz;
        }
      }
      const length = Math.hypot(sx, sy, sz);
      const at = 9 * t + 3 * k;
      if (length < 1e-10) outNormals.set([nx, ny, nz], at);
      else outNormals.set([sx / length, sy / length, sz / length], at);
      outPositions.set([position.getX(v), position.getY(v), position.getZ(v)], at);
    }
  }
  const out = new BufferGeometry();
  out.setAttribute('position', new BufferAttribute(outPositions, 3));
  out.setAttribute('normal', new BufferAttribute(outNormals, 3));
  return out;
}

export function manifoldToThreeGeometry(solid: Manifold): BufferGeometry {
  const mesh = solid.getMesh();
  const numProp = mesh.numProp;
  if (numProp !== 3) console.warn('manifoldToThreeGeometry: numProp=' + numProp + ' (expected 3)');
  const vertexCount = Math.floor(mesh.vertProperties.length / numProp);
  const positions = new Float32Array(vertexCount * 3);
  for (let i = 0; i < vertexCount; i++) {
    positions[i * 3] = mesh.vertProperties[i * numProp];
    positions[i * 3 + 1] = mesh.vertProperties[i * numProp + 1];
    positions[i * 3 + 2] = mesh.vertProperties[i * numProp + 2];
  }
  const indexed = new BufferGeometry();
  indexed.setAttribute('position', new BufferAttribute(positions, 3));
  indexed.setIndex(new BufferAttribute(mesh.triVerts, 1));
  const merged = welded(indexed);
  const out = creaseIndexedNormals(merged, RESULT_CREASE_DEG);
  merged.dispose();
  return out;
}

/** A new solid (the caller deletes it); an unknown operation gives none. */
export function applyBooleanOp(a: Manifold, b: Manifold, op: string): Manifold | null {
  switch (op) {
    case 'union':
      return tracked(a.add(b));
    case 'difference':
      return tracked(a.subtract(b));
    case 'intersection':
      return tracked(a.intersect(b));
    default:
      return null;
  }
}

/** A welded copy with every vertex moved by distance along its smooth normal. */
export function inflateGeometry(geometry: BufferGeometry, distance: number): BufferGeometry {
  const merged = welded(geometry);
  if (!merged.getAttribute('position')) return merged;
  merged.computeVertexNormals();
  const position = merged.getAttribute('position');
  const normal = merged.getAttribute('normal');
  for (let i = 0; i < position.count; i++) {
    position.setXYZ(
      i,
      position.getX(i) + normal.getX(i) * distance,
      position.getY(i) + normal.getY(i) * distance,
      position.getZ(i) + normal.getZ(i) * distance,
    );
  }
  position.needsUpdate = true;
  merged.computeBoundingBox();
  return merged;
}

export interface TouchingPair {
  /** The box whose maximum face meets the other's minimum face. */
  upper: number;
  lower: number;
  axis: 0 | 1 | 2;
}

const AXES = ['x', 'y', 'z'] as const;

/** Pairs of boxes where one's maximum face meets the other's minimum face while the two overlap by
 * more than the tolerance on both other axes (an edge or corner contact is no pair). */
export function findTouchingBoxPairs(boxes: readonly Box3[], tolerance: number): TouchingPair[] {
  const pairs: TouchingPair[] = [];
  for (let i = 0; i < boxes.length; i++) {
    for (let j = i + 1; j < boxes.length; j++) {
      for (const axis of [0, 1, 2] as const) {
        const k = AXES[axis];
        const overlapping = AXES.every(
          (o, n) =>
            n === axis ||
            Math.min(boxes[i].max[o], boxes[j].max[o]) - Math.max(boxes[i].min[o], boxes[j].min[o]) >
              tolerance,
        );
        if (!overlapping) continue;
        if (Math.abs(boxes[j].min[k] - boxes[i].max[k]) <= tolerance)
          pairs.push({ upper: i, lower: j, axis });
        else if (Math.abs(boxes[i].min[k] - boxes[j].max[k]) <= tolerance)
          pairs.push({ upper: j, lower: i, axis });
      }
    }
  }
  return pairs;
}

/** Both faces of every touching pair, each (unit, axis, dir) once, in the order found. */
export function findTouchingBoxFaces(boxes: readonly Box3[], tolerance: number): TouchingFace[] {
  const seen = new Set<string>();
  const faces: TouchingFace[] = [];
  const record = (face: TouchingFace): void => {
    const key = `${face.unit}:${face.axis}:${face.dir}`;
    if (seen.has(key)) return;
    seen.add(key);
    faces.push(face);
  };
  for (const { upper, lower, axis } of findTouchingBoxPairs(boxes, tolerance)) {
    record({ unit: upper, axis, dir: 1 });
    record({ unit: lower, axis, dir: -1 });
  }
  return faces;
}

/** Moves the vertices on the box face (axis, dir) by dir x distance along the axis, in place. */
export function pushBoxFace(geometry: BufferGeometry, axis: 0 | 1 | 2, dir: 1 | -1, distance: number): void {
  if (!geometry.getAttribute('position')) return;
  geometry.computeBoundingBox();
  const box = geometry.boundingBox as Box3;
  const k = AXES[axis];
  const face = dir > 0 ? box.max[k] : box.min[k];
  const near = Math.max(0.01 * (box.max[k] - box.min[k]), 1e-6);
  const position = geometry.getAttribute('position');
  for (let i = 0; i < position.count; i++) {
    const c = position.getComponent(i, axis);
    if (Math.abs(c - face) <= near) position.setComponent(i, axis, c + dir * distance);
  }
  position.needsUpdate = true;
  geometry.computeBoundingBox();
}
