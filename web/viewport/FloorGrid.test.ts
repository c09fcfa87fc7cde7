import * as THREE from 'three';
import { describe, expect, it } from 'vitest';
import { FloorGrid } from './FloorGrid';

function lineExtent(grid: FloorGrid): number {
  const box = new THREE.Box3().setFromObject(grid.group);
  return box.max.x;
}

describe('FloorGrid', () => {
  it.each([
    [1, 5, 50, 10],
    [3, 4, 16, 12],
    [0.5, 2, 40, 10],
  ])(
    'pitch %s m with %s divisions gives %s minor cells per half and a half size of %s m',
    (pitch, div, cells, half) => {
      const grid = new FloorGrid();
      grid.rebuild(pitch, div);
      expect(grid.state).toEqual({ pitchM: pitch, subDiv: div, halfCells: cells });
      expect(lineExtent(grid)).toBeCloseTo(half, 9);
    },
  );

  it.each([
    [0, 5],
    [-1, 5],
    [1, 0],
    [1, 2.5],
  ])('ignores pitch %s with %s divisions', (pitch, div) => {
    const grid = new FloorGrid();
    grid.rebuild(1, 5);
    grid.rebuild(pitch, div);
    expect(grid.state).toEqual({ pitchM: 1, subDiv: 5, halfCells: 50 });
  });

  it('keeps main, sub and axis lines apart and the axis colours through a rebuild', () => {
    const grid = new FloorGrid();
    grid.setAxisColors([0.4, 0.08, 0.08], [0.08, 0.16, 0.4]);
    grid.rebuild(1, 5);
    const [sub, main, axis] = grid.group.children as THREE.LineSegments[];
    const pieces = (g: THREE.LineSegments) => g.geometry.getAttribute('position').count / 2;
    // 101 positions a direction: 1 axis, 20 main, 80 sub; each line in equal pieces.
    expect(pieces(main) / pieces(axis)).toBe(20);
    expect(pieces(sub) / pieces(axis)).toBe(80);
    const colors = axis.geometry.getAttribute('color');
    expect([colors.getX(0), colors.getY(0), colors.getZ(0)]).toEqual([0.08, 0.16, 0.4].map(Math.fround));
    const last = colors.count - 1;
    expect([colors.getX(last), colors.getY(last), colors.getZ(last)]).toEqual(
      [0.4, 0.08, 0.08].map(Math.fround),
    );
    // Every vertex of the axis line along Z has x = 0, and the one along X has z = 0.
    const positions = axis.geometry.getAttribute('position');
    for (let v = 0; v < positions.count; v++) {
      if (v < positions.count / 2) expect(positions.getX(v)).toBe(0);
      else expect(positions.getZ(v)).toBe(0);
    }
  });

  it('lifts the axis lines by the clamped scale and releases its geometry', () => {
    const grid = new FloorGrid();
    grid.rebuild(1, 5);
    const axis = grid.group.children[2];
    grid.setLiftScale(0.5);
    expect(axis.position.y).toBeCloseTo(FloorGrid.AXIS_LIFT_M / 2);
    grid.setLiftScale(3);
    expect(axis.position.y).toBeCloseTo(FloorGrid.AXIS_LIFT_M);
    grid.setLiftScale(-1);
    expect(axis.position.y).toBe(0);
    let disposed = 0;
    for (const child of grid.group.children)
      (child as THREE.LineSegments).geometry.addEventListener('dispose', () => disposed++);
    grid.dispose();
    expect(disposed).toBe(3);
  });
});
