// The orientation of a dimension line between two points. A pure function.
import * as THREE from 'three';
import type { Quat, Vec3 } from '../../document/recordTypes';

const ZERO = 1e-10;
const X = new THREE.Vector3(1, 0, 0);
const Y = new THREE.Vector3(0, 1, 0);
const Z = new THREE.Vector3(0, 0, 1);
const safeAcos = (v: number): number => Math.acos(Math.min(1, Math.max(-1, v)));
const about = (axis: THREE.Vector3, angle: number): THREE.Quaternion =>
  new THREE.Quaternion().setFromAxisAngle(axis, angle);

/** The orientation of a dimension line from a to b. */
export function computeDimensionQuaternion(a: Vec3, b: Vec3): Quat {
  const n = new THREE.Vector3(b.x - a.x, b.y - a.y, b.z - a.z);
  const zero = (v: number): boolean => Math.abs(v) < ZERO;
  let q: THREE.Quaternion;
  if (zero(n.x) && zero(n.y)) {
    q = new THREE.Quaternion();
  } else {
    const zeroZ = zero(n.z);
    const zeroY = zero(n.y);
    const zeroX = zero(n.x);
    n.normalize();
    if (zeroZ) {
      if (n.x < 0) n.negate();
      q = about(X, Math.PI / 2).multiply(about(Y, Math.PI - safeAcos(Y.dot(n))));
    } else if (zeroY) {
      if (n.x < 0) n.negate();
      q = about(Y, safeAcos(Z.dot(n)));
    } else if (zeroX) {
      if (n.y > 0) n.negate();
      q = about(Z, Math.PI / 2).multiply(about(Y, Math.PI - safeAcos(Z.dot(n))));
    } else {
      const h = new THREE.Vector3(n.x, 0, n.z).normalize();
      if (h.x < 0) h.negate();
      const i = about(Y, safeAcos(Z.dot(h)));
      const turned = Z.clone().applyQuaternion(i);
      if (n.y > 0) n.negate();
      q = i.clone().multiply(about(X, safeAcos(n.dot(turned))));
    }
  }
  q.normalize();
  return { x: q.x, y: q.y, z: q.z, w: q.w };
}
