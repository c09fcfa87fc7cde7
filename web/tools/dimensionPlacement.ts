// The two dimension lines of a whole-face dimension. Pure functions.
import * as THREE from 'three';
import type { Vec3 } from '../document/recordTypes';
import type { PosedBox } from './facePlacement';

export { computeDimensionQuaternion } from '../geometry/annotations/dimensionOrientation';

export type DimensionFace = 'yPlus' | 'yMinus' | 'xPlus' | 'xMinus' | 'zPlus' | 'zMinus';
export type DimensionPattern = 'default' | 'pattern2' | 'pattern3' | 'pattern4';

export interface DimensionLine {
  start: THREE.Vector3;
  end: THREE.Vector3;
  quaternion: THREE.Quaternion;
}

type AxisIndex = 0 | 1 | 2;

const FACES: Record<DimensionFace, { normal: AxisIndex; sign: 1 | -1; first: AxisIndex; second: AxisIndex }> =
  {
    yPlus: { normal: 1, sign: 1, first: 0, second: 2 },
    yMinus: { normal: 1, sign: -1, first: 0, second: 2 },
    xPlus: { normal: 0, sign: 1, first: 1, second: 2 },
    xMinus: { normal: 0, sign: -1, first: 1, second: 2 },
    zPlus: { normal: 2, sign: 1, first: 1, second: 0 },
    zMinus: { normal: 2, sign: -1, first: 1, second: 0 },
  };

const PATTERNS: Record<
  DimensionPattern,
  { side1: 1 | -1; side2: 1 | -1; reversed1: boolean; reversed2: boolean }
> = {
  default: { side1: 1, side2: 1, reversed1: true, reversed2: false },
  pattern2: { side1: 1, side2: -1, reversed1: true, reversed2: true },
  pattern3: { side1: -1, side2: -1, reversed1: false, reversed2: true },
  pattern4: { side1: -1, side2: 1, reversed1: false, reversed2: false },
};

const PATTERN_ORDER: readonly DimensionPattern[] = ['default', 'pattern2', 'pattern3', 'pattern4'];

export function nextDimensionPattern(pattern: DimensionPattern): DimensionPattern {
  return PATTERN_ORDER[(PATTERN_ORDER.indexOf(pattern) + 1) % PATTERN_ORDER.length];
}

const sizeOn = (size: Vec3, axis: AxisIndex): number => (axis === 0 ? size.x : axis === 1 ? size.y : size.z);

function axisVector(axis: AxisIndex, length = 1): THREE.Vector3 {
  return new THREE.Vector3().setComponent(axis, length);
}

function faceLine(
  object: PosedBox,
  face: (typeof FACES)[DimensionFace],
  along: AxisIndex,
  offset: AxisIndex,
  side: 1 | -1,
  reversed: boolean,
): DimensionLine {
  const q = new THREE.Quaternion(
    object.quaternion.x,
    object.quaternion.y,
    object.quaternion.z,
    object.quaternion.w,
  );
  const p = new THREE.Vector3(object.position.x, object.position.y, object.position.z);
  const base = axisVector(face.normal, (face.sign * sizeOn(object.size, face.normal)) / 2).add(
    axisVector(offset, (side * sizeOn(object.size, offset)) / 2),
  );
  const half = axisVector(along, sizeOn(object.size, along) / 2);
  let start = base.clone().sub(half);
  let end = base.clone().add(half);
  if (reversed) [start, end] = [end, start];
  start.applyQuaternion(q).add(p);
  end.applyQuaternion(q).add(p);
  const z = end.clone().sub(start).normalize();
  const x = axisVector(offset, side).applyQuaternion(q);
  x.addScaledVector(z, -x.dot(z)).normalize();
  const y = z.clone().cross(x);
  const quaternion = new THREE.Quaternion().setFromRotationMatrix(new THREE.Matrix4().makeBasis(x, y, z));
  return { start, end, quaternion };
}

export function computeFaceDimensions(
  object: PosedBox,
  faceName: DimensionFace,
  pattern: DimensionPattern,
): { dim1: DimensionLine; dim2: DimensionLine } {
  const face = FACES[faceName];
  const look = PATTERNS[pattern];
  return {
    dim1: faceLine(object, face, face.first, face.second, look.side1, look.reversed1),
    dim2: faceLine(object, face, face.second, face.first, look.side2, look.reversed2),
  };
}
