// The twelve display patterns of placed fittings: four turns about Y over three base turns.
import * as THREE from 'three';

const X = new THREE.Vector3(1, 0, 0);
const Y = new THREE.Vector3(0, 1, 0);
const Z = new THREE.Vector3(0, 0, 1);

/** Pattern 1..12: a base turn (none, +90° about X, −90° about Z), then ((p − 1) mod 4) × 90° about Y. */
export function displayPatternQuaternion(pattern: number): THREE.Quaternion {
  const p = Math.min(12, Math.max(1, Math.trunc(pattern) || 1));
  const base = new THREE.Quaternion();
  if (p >= 5 && p <= 8) base.setFromAxisAngle(X, Math.PI / 2);
  else if (p >= 9) base.setFromAxisAngle(Z, -Math.PI / 2);
  const turn = new THREE.Quaternion().setFromAxisAngle(Y, ((p - 1) % 4) * (Math.PI / 2));
  return base.multiply(turn);
}

export function nextDisplayPattern(pattern: number): number {
  return pattern >= 12 ? 1 : pattern + 1;
}
