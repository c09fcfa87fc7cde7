// The snap points of dragged parts, kept in each part's own frame. A drag moves its parts rigidly,
// so each move carries the kept points by the part's new world matrix instead of asking its object
// again; they are made anew when its object, size or geometry changes.
import { Box3, Matrix4, Mesh, Vector3, type Object3D } from 'three';
import { BOX_SAMPLE_POINTS, meshOrientedBox, objectSizeOf, type OrientedBox } from './orientedBox';
import { meshSnapPoints, objectIdOf, sameObjectSize, type SnapModel, type SnapWorld } from './snapWorld';

export interface DraggedPoints {
  model: SnapModel | undefined;
  geometry: unknown;
  size: Vector3 | null;
  /** x, y, z of each point at the origin; null for an object whose points follow more than its matrix. */
  local: Float64Array | null;
  /** The world matrix `world` was carried by. */
  matrix: Float64Array;
  world: Float64Array;
  /** The world points' bounds. */
  bounds: Box3;
  /** The axis (0 x, 1 y, 2 z) the points spread most along, their order along it and their places. */
  axis: number;
  order: Uint32Array;
  keys: Float64Array;
  /** Half the part's box, and the box grown by the radius of the last call. */
  half: Vector3;
  grown: OrientedBox;
}

const kept = new WeakMap<Object3D, DraggedPoints>();
/** Asked for a part's points at the origin, unturned: the object sees this mesh in its place. */
const standIn = new Mesh();
const blankGeometry = standIn.geometry;
const rotation = new Matrix4();

function pointsAtOrigin(model: SnapModel, mesh: Object3D): Vector3[] {
  standIn.geometry = (mesh as Mesh).geometry ?? blankGeometry;
  standIn.userData = mesh.userData;
  try {
    return model.getSnapVertices(standIn);
  } finally {
    standIn.geometry = blankGeometry;
    standIn.userData = {};
  }
}

/** As Vector3.applyMatrix4 reckons it, so a carried point equals the one the object gives. */
function carry(local: Float64Array, e: ArrayLike<number>, out: Float64Array): void {
  for (let k = 0; k < local.length; k += 3) {
    const x = local[k];
    const y = local[k + 1];
    const z = local[k + 2];
    const w = 1 / (e[3] * x + e[7] * y + e[11] * z + e[15]);
    out[k] = (e[0] * x + e[4] * y + e[8] * z + e[12]) * w;
    out[k + 1] = (e[1] * x + e[5] * y + e[9] * z + e[13]) * w;
    out[k + 2] = (e[2] * x + e[6] * y + e[10] * z + e[14]) * w;
  }
}

function flatten(points: readonly Vector3[]): Float64Array {
  const out = new Float64Array(points.length * 3);
  points.forEach((p, i) => {
    out[3 * i] = p.x;
    out[3 * i + 1] = p.y;
    out[3 * i + 2] = p.z;
  });
  return out;
}

function start(mesh: Object3D, model: SnapModel | undefined): DraggedPoints {
  const size = objectSizeOf(mesh);
  let local: Float64Array | null;
  const own = model ? pointsAtOrigin(model, mesh) : [];
  if (own.length > 0) {
    local = flatten(own);
    // Checked once against the object's own answer where the part stands now.
    const given = model!.getSnapVertices(mesh);
    const carried = new Float64Array(local.length);
    carry(local, mesh.matrixWorld.elements, carried);
    const rigid =
      given.length === own.length &&
      given.every(
        (p, i) => p.x === carried[3 * i] && p.y === carried[3 * i + 1] && p.z === carried[3 * i + 2],
      );
    if (!rigid) local = null;
  } else {
    const s = size ?? new Vector3(0.1, 0.1, 0.1);
    local = flatten(BOX_SAMPLE_POINTS.map((p) => p.clone().multiply(s)));
  }
  const box = meshOrientedBox(mesh);
  const n = (local?.length ?? 0) / 3;
  return {
    model,
    geometry: (mesh as Mesh).geometry,
    size,
    local,
    matrix: new Float64Array(16).fill(NaN),
    world: new Float64Array(n * 3),
    bounds: new Box3(),
    axis: 0,
    order: Uint32Array.from({ length: n }, (_, i) => i),
    keys: new Float64Array(n),
    half: box.halfSize.clone(),
    grown: box,
  };
}

/** Brings the bounds, the axis and the order along it up to the world points. */
function place(d: DraggedPoints): void {
  const w = d.world;
  const { min, max } = d.bounds.makeEmpty();
  // As Box3.setFromPoints makes them.
  for (let k = 0; k < w.length; k += 3) {
    min.set(Math.min(min.x, w[k]), Math.min(min.y, w[k + 1]), Math.min(min.z, w[k + 2]));
    max.set(Math.max(max.x, w[k]), Math.max(max.y, w[k + 1]), Math.max(max.z, w[k + 2]));
  }
  const sx = max.x - min.x;
  const sy = max.y - min.y;
  const sz = max.z - min.z;
  const axis = sx >= sy && sx >= sz ? 0 : sy >= sz ? 1 : 2;
  const n = w.length / 3;
  if (d.order.length !== n) d.order = Uint32Array.from({ length: n }, (_, i) => i);
  if (d.keys.length !== n) d.keys = new Float64Array(n);
  const { order, keys } = d;
  let sorted = axis === d.axis;
  for (let k = 0; k < n; k += 1) {
    keys[k] = w[3 * order[k] + axis];
    if (k > 0 && keys[k] < keys[k - 1]) sorted = false;
  }
  // A move keeps the order along an axis; a turn may change it.
  if (!sorted) {
    d.axis = axis;
    order.sort((a, b) => w[3 * a + axis] - w[3 * b + axis]);
    for (let k = 0; k < n; k += 1) keys[k] = w[3 * order[k] + axis];
  }
}

/** The dragged part's points and grown box where it stands now (its world matrix brought up to date first). */
export function draggedPointsOf(mesh: Object3D, world: SnapWorld, r: number): DraggedPoints {
  mesh.updateWorldMatrix(true, false);
  const id = objectIdOf(mesh);
  const model = id ? world.modelOf(id) : undefined;
  let d = kept.get(mesh);
  if (!d || d.model !== model || d.geometry !== (mesh as Mesh).geometry || !sameObjectSize(d.size, mesh)) {
    d = start(mesh, model);
    kept.set(mesh, d);
  }
  const e = mesh.matrixWorld.elements;
  let moved = d.local === null;
  for (let i = 0; i < 16 && !moved; i += 1) moved = d.matrix[i] !== e[i];
  if (moved) {
    d.matrix.set(e);
    if (d.local) carry(d.local, e, d.world);
    else d.world = flatten(meshSnapPoints(mesh, world));
    place(d);
  }
  // As meshOrientedBox and enlargeOrientedBox make it.
  const box = d.grown;
  box.halfSize.copy(d.half).addScalar(r);
  box.center.setFromMatrixPosition(mesh.matrixWorld);
  rotation.extractRotation(mesh.matrixWorld);
  box.rotation.setFromMatrix4(rotation);
  return d;
}
