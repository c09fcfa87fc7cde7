// @vitest-environment happy-dom
// @vitest-environment-options {"settings":{"fetch":{"virtualServers":[{"url":"http://localhost:3000/","directory":"icons/public"}]}}}
import type { BufferGeometry, Object3D } from 'three';
import { beforeEach, describe, expect, it } from 'vitest';
import { quietTextLibrary } from '../geometry/annotations/testing';
import { createMeshFromPlain } from '../geometry/meshes/createMeshFromPlain';
import { disposeObjectMesh } from '../geometry/meshes/disposeMesh';
import { createScrew, createWaveBoard } from './records';
import type { ModelPlain } from './recordTypes';

beforeEach(quietTextLibrary);

const vertexCount = (root: Object3D): number => {
  let n = 0;
  root.traverse((o) => {
    n += (o as { geometry?: BufferGeometry }).geometry?.getAttribute('position')?.count ?? 0;
  });
  return n;
};

// Numbers a hand-edited or damaged design file can carry: the mesh built from them stays of a
// drawable size, and the record keeps the number it was given.
describe('a record with a huge number builds a bounded mesh', () => {
  const wide = (x: number) => ({ x, y: 0.02, z: 1 });
  it.each<[string, ModelPlain]>([
    ['sine wave board 1e9 m wide', createWaveBoard({ size: wide(1e9) })],
    ['sine wave board 1e15 m wide', createWaveBoard({ size: wide(1e15) })],
    ['trapezoidal wave board 1e9 m wide', createWaveBoard({ subType: 'trapezoidal', size: wide(1e9) })],
    ['trapezoidal wave board 1e15 m wide', createWaveBoard({ subType: 'trapezoidal', size: wide(1e15) })],
    ['screw 1e9 m long', createScrew({ screwLength: 1e9 })],
    ['screw 1e15 m long', createScrew({ screwLength: 1e15 })],
  ])('%s', (_name, plain) => {
    const stored = structuredClone(plain);
    const mesh = createMeshFromPlain(plain)!;
    const vertices = vertexCount(mesh);
    expect(vertices).toBeGreaterThan(0);
    expect(vertices).toBeLessThan(2_000_000);
    expect(plain).toEqual(stored);
    disposeObjectMesh(mesh);
  });
});
