import { BufferGeometry, Float32BufferAttribute, Mesh, MeshBasicMaterial, PlaneGeometry } from 'three';
import { describe, expect, it } from 'vitest';
import {
  meshIntersectsScreenRect,
  nearTrianglesTouchRect,
  projectedTrianglesTouchRect,
  segmentIntersectsScreenRect,
  trianglesNearEnough,
} from './screenRect';
import { frontOrtho, perspectiveAt } from './testing';
import { Vector3 } from 'three';

describe('segmentIntersectsScreenRect', () => {
  const a = { x: 10, y: 10 };
  const b = { x: 20, y: 20 };
  it.each([
    { name: 'an end point inside', p: { x: 15, y: 15 }, q: { x: 50, y: 50 }, hit: true },
    { name: 'crossing through without an end inside', p: { x: 0, y: 15 }, q: { x: 30, y: 15 }, hit: true },
    { name: 'touching a corner', p: { x: 0, y: 0 }, q: { x: 10, y: 10 }, hit: true },
    { name: 'running along an edge outside', p: { x: 0, y: 9 }, q: { x: 30, y: 9 }, hit: false },
    { name: 'passing beside a corner', p: { x: 21, y: 0 }, q: { x: 31, y: 10 }, hit: false },
  ])('$name', ({ p, q, hit }) => {
    expect(segmentIntersectsScreenRect(p, q, a, b)).toBe(hit);
    // The rectangle's corners may come in any order.
    expect(segmentIntersectsScreenRect(p, q, b, a)).toBe(hit);
  });
});

describe('meshIntersectsScreenRect', () => {
  // A 1 m square facing the camera fills the middle half of a 200 px view (ortho −1..1).
  const square = new Mesh(new PlaneGeometry(1, 1), new MeshBasicMaterial());
  const camera = frontOrtho();
  it.each([
    { name: 'a rectangle over a corner', c1: { x: 40, y: 40 }, c2: { x: 60, y: 60 }, hit: true },
    { name: 'a rectangle crossing an edge only', c1: { x: 140, y: 90 }, c2: { x: 160, y: 110 }, hit: true },
    { name: 'a rectangle inside one triangle', c1: { x: 60, y: 60 }, c2: { x: 70, y: 70 }, hit: false },
    { name: 'a rectangle beside the square', c1: { x: 160, y: 10 }, c2: { x: 190, y: 40 }, hit: false },
  ])('$name', ({ c1, c2, hit }) => {
    expect(meshIntersectsScreenRect(square, c1, c2, camera, 200, 200)).toBe(hit);
  });

  it('skips triangles reaching behind the camera, indexed or not', () => {
    const soup = new BufferGeometry();
    // One triangle in front of the camera at z = 0, one with a vertex behind it (z = 20).
    soup.setAttribute(
      'position',
      new Float32BufferAttribute(
        [-0.5, -0.5, 0, 0.5, -0.5, 0, 0, 0.5, 0, -0.1, -0.1, 20, 0.1, -0.1, 0, 0, 0.1, 0],
        3,
      ),
    );
    const mesh = new Mesh(soup, new MeshBasicMaterial());
    const near = perspectiveAt(new Vector3(0, 0, 5));
    // Around the centre only the second triangle's projection would reach.
    expect(meshIntersectsScreenRect(mesh, { x: 0, y: 0 }, { x: 10, y: 10 }, near, 200, 200)).toBe(false);
    expect(meshIntersectsScreenRect(mesh, { x: 90, y: 120 }, { x: 110, y: 140 }, near, 200, 200)).toBe(true);
  });
});

describe('nearTrianglesTouchRect', () => {
  let seed = 12345;
  const random = () => ((seed = (seed * 16807) % 2147483647) - 1) / 2147483646;

  it('answers as projectedTrianglesTouchRect for triangles on whole and odd pixels, touching, collinear or skipped', () => {
    // Whole pixels make corners on the border, edges along it and collinear edges common.
    const pick = (whole: boolean, span = 16) => (whole ? Math.floor(random() * span) : random() * span);
    let touching = 0;
    for (let round = 0; round < 4000; round++) {
      const whole = round % 2 === 0;
      const triangles = new Float32Array(6 * (1 + Math.floor(random() * 3)));
      for (let i = 0; i < triangles.length; i++) triangles[i] = pick(whole);
      // Now and then a triangle left out (a corner past the depth range), or one flattened to a line.
      if (random() < 0.1) triangles[0] = triangles[1] = NaN;
      if (random() < 0.1)
        [triangles[4], triangles[5]] = [2 * triangles[2] - triangles[0], 2 * triangles[3] - triangles[1]];
      const c1 = { x: pick(whole) + 2, y: pick(whole) + 2 };
      const c2 = { x: c1.x + pick(whole, 6), y: c1.y + pick(whole, 6) };
      const rect = { minX: c1.x, minY: c1.y, maxX: c2.x, maxY: c2.y };
      const want = projectedTrianglesTouchRect(triangles, c2, c1);
      expect(nearTrianglesTouchRect(triangles, rect), `round ${round}`).toBe(want);
      if (want) touching += 1;
    }
    expect(touching).toBeGreaterThan(400);
    expect(touching).toBeLessThan(3600);
  });

  it.each([
    { name: 'pixels on the canvas', values: [1, 2, 300, 4, 5, 600], near: true },
    { name: 'a triangle skipped past the depth range', values: [NaN, NaN, 1, 2, 3, 4], near: true },
    { name: 'a corner far off the canvas', values: [1, 2, 3e9, 4, 5, 6], near: false },
    { name: 'a corner at infinity', values: [1, 2, 3, -Infinity, 5, 6], near: false },
    { name: 'a corner with no height', values: [1, NaN, 3, 4, 5, 6], near: false },
  ])('the quicker form is for $name: $near', ({ values, near }) => {
    expect(trianglesNearEnough(new Float32Array(values))).toBe(near);
  });
});
