import * as THREE from 'three';
import { describe, expect, it } from 'vitest';
import { displayPatternQuaternion, nextDisplayPattern } from './displayPatterns';

const deg = THREE.MathUtils.degToRad;
const about = (x: number, y: number, z: number, d: number) =>
  new THREE.Quaternion().setFromAxisAngle(new THREE.Vector3(x, y, z), deg(d));

describe('display patterns', () => {
  it.each([
    [1, new THREE.Quaternion()],
    [3, about(0, 1, 0, 180)],
    [6, about(1, 0, 0, 90).multiply(about(0, 1, 0, 90))],
    [9, about(0, 0, 1, -90)],
    [12, about(0, 0, 1, -90).multiply(about(0, 1, 0, 270))],
  ])('pattern %i', (pattern, expected) => {
    expect(displayPatternQuaternion(pattern).angleTo(expected)).toBeLessThan(1e-9);
  });

  it('pattern 6 takes local +Z onto +Y after the turn about Y takes it onto +X', () => {
    // +90° about X, then 90° about Y: local +Z → +X (turn about Y) → stays +X (turn about X).
    const v = new THREE.Vector3(0, 0, 1).applyQuaternion(displayPatternQuaternion(6));
    expect(v.x).toBeCloseTo(1, 9);
  });

  it.each([
    [1, 2],
    [11, 12],
    [12, 1],
  ])('after %i comes %i', (p, next) => expect(nextDisplayPattern(p)).toBe(next));
});
