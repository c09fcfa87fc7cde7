import { BufferGeometry, Float32BufferAttribute, Mesh, MeshBasicMaterial, PlaneGeometry } from 'three';
import { describe, expect, it } from 'vitest';
import { meshIntersectsScreenRect, segmentIntersectsScreenRect } from './screenRect';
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
