// Oriented boxes of part meshes, for the "near each other" tests of snapping and dropping.
import { Matrix3, Matrix4, Vector3, type Object3D } from 'three';
import { OBB } from 'three/examples/jsm/math/OBB.js';
import { SNAP_FRACTIONS } from '../document/SceneModel';

export type OrientedBox = OBB;

/** 26 points of a unit box centred at the origin: corners, edge midpoints, face centres. */
export const BOX_SAMPLE_POINTS: readonly Readonly<Vector3>[] = SNAP_FRACTIONS.map(([x, y, z]) =>
  Object.freeze(new Vector3(x, y, z)),
);

const BOX_TOLERANCE = 1e-6;
const UNKNOWN_HALF_SIZE = 0.05;
const rotation = new Matrix4();

/** The mesh's `objectSize`, when it carries a usable one. */
export function objectSizeOf(mesh: Object3D): Vector3 | null {
  const size = mesh.userData.objectSize as { x: number; y: number; z: number } | undefined;
  if (!size || !Number.isFinite(size.x) || !Number.isFinite(size.y) || !Number.isFinite(size.z)) return null;
  return new Vector3(size.x, size.y, size.z);
}

/** Centred at the mesh's position, half its `objectSize` (a 0.1 m cube when unknown), turned as the mesh is. */
export function meshOrientedBox(mesh: Object3D): OrientedBox {
  mesh.updateWorldMatrix(true, false);
  const size = objectSizeOf(mesh);
  const half = size
    ? size.multiplyScalar(0.5)
    : new Vector3(UNKNOWN_HALF_SIZE, UNKNOWN_HALF_SIZE, UNKNOWN_HALF_SIZE);
  const centre = new Vector3().setFromMatrixPosition(mesh.matrixWorld);
  rotation.extractRotation(mesh.matrixWorld);
  return new OBB(centre, half, new Matrix3().setFromMatrix4(rotation));
}

export function orientedBoxesIntersect(a: OrientedBox, b: OrientedBox): boolean {
  return a.intersectsOBB(b, BOX_TOLERANCE);
}

export function enlargeOrientedBox(box: OrientedBox, margin: number): OrientedBox {
  const out = box.clone();
  out.halfSize.addScalar(margin);
  return out;
}
