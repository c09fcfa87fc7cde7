import * as THREE from 'three';
import { describe, expect, it } from 'vitest';
import { stayFrameCount, transitionFrameCount } from './recordSnapFlythrough';
import { turntableFrameCount, turntablePosition } from './recordTurntable';

describe('frame counts', () => {
  it.each([
    { name: 'plain stay', stay: 2, fps: 30, motion: 0, wait: false, frames: 60 },
    { name: 'a 3000 ms motion, waiting', stay: 2, fps: 30, motion: 3000, wait: true, frames: 105 },
    { name: 'a 3000 ms motion, not waiting', stay: 2, fps: 30, motion: 3000, wait: false, frames: 60 },
    { name: 'a short motion keeps the stay', stay: 2, fps: 30, motion: 500, wait: true, frames: 60 },
    { name: 'an endless motion keeps the stay', stay: 2, fps: 30, motion: Infinity, wait: true, frames: 60 },
    { name: 'at least one frame', stay: 0.001, fps: 30, motion: 0, wait: false, frames: 1 },
  ])('$name', ({ stay, fps, motion, wait, frames }) => {
    expect(stayFrameCount(stay, fps, motion, wait)).toBe(frames);
  });

  it('counts transitions and turntables', () => {
    expect([transitionFrameCount(1, 30), transitionFrameCount(0, 30), transitionFrameCount(0.5, 60)]).toEqual([30, 1, 30]);
    expect([turntableFrameCount(6, 60), turntableFrameCount(1, 30), turntableFrameCount(0.001, 30)]).toEqual([360, 30, 1]);
    expect(Math.round((1 * 1_000_000) / 60)).toBe(16667);
  });
});

describe('turntablePosition', () => {
  const target = new THREE.Vector3(1, 0.5, -2);
  const start = new THREE.Vector3(4, 2.5, 2);
  it.each([
    { n: 0, direction: 1 as const },
    { n: 15, direction: 1 as const },
    { n: 7, direction: -1 as const },
  ])('frame $n keeps height and distance', ({ n, direction }) => {
    const p = turntablePosition(start, target, n, 30, direction);
    expect(p.y).toBeCloseTo(start.y, 9);
    expect(p.distanceTo(target)).toBeCloseTo(start.distanceTo(target), 9);
  });

  it('starts where the camera is and turns the given way', () => {
    expect(turntablePosition(start, target, 0, 4, 1).distanceTo(start)).toBeLessThan(1e-9);
    const offset = start.clone().sub(target);
    const a0 = Math.atan2(offset.x, offset.z);
    const quarter = turntablePosition(start, target, 1, 4, 1).sub(target);
    const back = turntablePosition(start, target, 1, 4, -1).sub(target);
    expect(Math.atan2(quarter.x, quarter.z)).toBeCloseTo(a0 + Math.PI / 2 - (a0 + Math.PI / 2 > Math.PI ? 2 * Math.PI : 0), 9);
    expect(Math.atan2(back.x, back.z)).toBeCloseTo(a0 - Math.PI / 2, 9);
  });
});
