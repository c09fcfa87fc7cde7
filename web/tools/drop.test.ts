import { afterEach, describe, expect, it, vi } from 'vitest';
import * as THREE from 'three';
import { liveSolidCount } from '../geometry/csg/solidBridge';
import { boxDropDistance, dropDistance, liveDropSolidCount, rayDropDistance } from './drop';

/** A box part: a mesh of its size at its centre, carrying `objectSize` as part meshes do. */
function part(x: number, y: number, z: number, sx: number, sy: number, sz: number): THREE.Mesh {
  const mesh = new THREE.Mesh(new THREE.BoxGeometry(sx, sy, sz), new THREE.MeshBasicMaterial());
  mesh.position.set(x, y, z);
  mesh.userData.objectSize = new THREE.Vector3(sx, sy, sz);
  mesh.updateMatrixWorld(true);
  return mesh;
}

/** A 0.1 m cube whose bottom is at the given height. */
const cube = (bottom: number, x = 0) => part(x, bottom + 0.05, 0, 0.1, 0.1, 0.1);
/** A board 0.02 m thick whose top is at the given height. */
const board = (top: number) => part(0, top - 0.01, 0, 0.6, 0.02, 0.6);

afterEach(() => {
  expect(liveDropSolidCount()).toBe(0);
  expect(liveSolidCount()).toBe(0);
});

describe('dropDistance', () => {
  it.each([
    ['resting on the floor', [cube(0.00005)], [board(-1)], 0, 1e-12],
    ['0.3 m above an empty floor', [cube(0.3)], [], 0.3, 1e-9],
    ['0.2 m above a board', [cube(0.5)], [board(0.3)], 0.2, 1e-4],
    ['overlapping its support', [cube(0.29)], [board(0.3)], 0, 1e-12],
    ['resting on its support', [cube(0.3)], [board(0.3)], 0, 1e-4],
    ['with nothing below it, beside a board', [cube(0.4, 2)], [board(0.3)], 0.4, 1e-9],
  ])('a cube %s', async (_, sources, supports, expected, tolerance) => {
    const d = await dropDistance(sources, supports);
    expect(Math.abs(d - expected)).toBeLessThanOrEqual(tolerance);
    // Never into the support.
    expect(d).toBeLessThanOrEqual(expected + 1e-9);
  });

  it('a shelf snug between two uprights falls onto the board below them', async () => {
    const shelf = part(0, 0.6, 0, 0.4, 0.02, 0.3);
    const left = part(-0.21, 0.5, 0, 0.02, 1, 0.3);
    const right = part(0.21, 0.5, 0, 0.02, 1, 0.3);
    const floorBoard = part(0, 0.1, 0, 0.6, 0.02, 0.6);
    const d = await dropDistance([shelf], [left, right, floorBoard]);
    // From its bottom at 0.59 onto the board's top at 0.11.
    expect(d).toBeGreaterThan(0.48 - 1e-4);
    expect(d).toBeLessThanOrEqual(0.48 + 1e-9);
  });

  it('a source that cannot become a solid is still stopped by the support box', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const flat = new THREE.Mesh(
      new THREE.PlaneGeometry(0.1, 0.1).rotateX(-Math.PI / 2),
      new THREE.MeshBasicMaterial(),
    );
    flat.position.set(0, 0.5, 0);
    flat.userData.objectSize = new THREE.Vector3(0.1, 0.001, 0.1);
    flat.updateMatrixWorld(true);
    const d = await dropDistance([flat], [board(0.3)]);
    expect(warn).toHaveBeenCalledWith('dropDistance: src manifold convert failed, AABB-only for this mesh');
    expect(d).toBeGreaterThan(0.2 - 0.0006 - 1e-4);
    expect(d).toBeLessThanOrEqual(0.2);
    warn.mockRestore();
  });
});

describe('boxDropDistance alone', () => {
  it('steps down to the first contact within 0.1 mm', () => {
    const d = boxDropDistance([cube(0.5)], [board(0.3)], 0.5);
    expect(d).toBeGreaterThan(0.2 - 1e-4);
    expect(d).toBeLessThanOrEqual(0.2 + 1e-9);
  });

  it('boxes that only touch are apart', () => {
    expect(boxDropDistance([cube(0.3)], [part(0.1, 0.35, 0, 0.1, 0.1, 0.1)], 0.3)).toBeCloseTo(0.3, 9);
  });
});

describe('rayDropDistance', () => {
  const support = () => [part(0, 0.25, 0, 0.2, 0.5, 0.2)];
  it.each([
    ['above the box', new THREE.Vector3(0, 0.8, 0), 0.3],
    ['inside the box', new THREE.Vector3(0, 0.3, 0), 0],
    ['on top of the box', new THREE.Vector3(0.05, 0.5, 0), 0],
    ['beside the box', new THREE.Vector3(0.5, 0.8, 0), 0.8],
  ])('a point %s', (_, point, expected) => {
    expect(rayDropDistance([point], support(), point.y)).toBeCloseTo(expected, 9);
  });

  it('without points or supports the largest drop', () => {
    expect(rayDropDistance([], support(), 0.4)).toBe(0.4);
    expect(rayDropDistance([new THREE.Vector3(0, 1, 0)], [], -0.2)).toBe(0);
  });
});
