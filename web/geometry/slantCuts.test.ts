import { BufferGeometry, Float32BufferAttribute } from 'three';
import { describe, expect, it } from 'vitest';
import {
  applySlantCuts,
  clampSlantCuts,
  clipPolygonByHalfPlane,
  createSlantCutFaceGeometry,
  maxSlantAngleDeg,
  oppositeSlantEnd,
  slantCutBreakpointsX,
  slantCutLine,
  slantCutOutline,
  slantCutPlaneZ,
  slantCutsFromLegacyAngles,
  slantCutZRangeAtX,
} from './slantCuts';

const tan = (d: number): number => Math.tan((d * Math.PI) / 180);
const tube = { x: 0.05, y: 0.05, z: 1 };

describe('slant cut planes', () => {
  it('moves the +x side of the front end back and keeps the −x side', () => {
    const cut = { end: 0, axis: 'y' as const, angleDeg: 30 };
    expect(slantCutPlaneZ(0.025, 0, tube, cut)).toBeCloseTo(0.5 - 0.05 * tan(30), 12);
    expect(slantCutPlaneZ(-0.025, 0, tube, cut)).toBeCloseTo(0.5, 12);
  });

  it.each([
    {
      size: { x: 0.2, y: 0.05, z: 0.1 },
      axis: 'y' as const,
      expected: (Math.atan(0.5) * 180) / Math.PI - 0.01,
    },
    { size: { x: 0.0001, y: 0.05, z: 10 }, axis: 'y' as const, expected: 89 },
    { size: { x: 0, y: 0.05, z: 1 }, axis: 'y' as const, expected: 0 },
  ])('limits the angle of a part of size $size.x × $size.z', ({ size, axis, expected }) => {
    expect(maxSlantAngleDeg(size, axis, 1, null)).toBeCloseTo(expected, 9);
  });

  it('leaves room for the opposite cut and drops cuts that have none', () => {
    const size = { x: 0.1, y: 0.05, z: 0.1 };
    const clamped = clampSlantCuts(
      [
        { end: 0, axis: 'y', angleDeg: 30 },
        { end: 1, axis: 'y', angleDeg: 30 },
        { end: 1, axis: 'xz', angleDeg: 0 },
      ],
      size,
    );
    // Same sign on both ends: each limit counts the other's run-out across the width.
    const limit = (Math.atan((0.1 - 0.1 * tan(30)) / 0.1) * 180) / Math.PI - 0.01;
    expect(clamped.map((c) => c.angleDeg)).toEqual([limit, limit]);
    // An opposite cut whose run-out takes the whole length leaves no room at all.
    const steep = clampSlantCuts(
      [
        { end: 0, axis: 'y', angleDeg: 10 },
        { end: 1, axis: 'y', angleDeg: 60 },
      ],
      size,
    );
    expect(steep.map((c) => c.end)).toEqual([1]);
    expect(steep[0].angleDeg).toBeCloseTo((Math.atan((0.1 - 0.1 * tan(10)) / 0.1) * 180) / Math.PI - 0.01, 9);
    expect(clampSlantCuts(undefined, size)).toEqual([]);
    expect(oppositeSlantEnd(2)).toBe(3);
    expect(oppositeSlantEnd(9)).toBe(2);
  });

  it('reads older eight-angle arrays', () => {
    expect(slantCutsFromLegacyAngles([0, 15, 20, 0, 5, 0, 0, 0], true)).toEqual([
      { end: 0, axis: 'xz', angleDeg: 15 },
      { end: 1, axis: 'y', angleDeg: 20 },
      { end: 2, axis: 'y', angleDeg: 5 },
    ]);
    expect(slantCutsFromLegacyAngles([1, 2, 3])).toEqual([]);
  });

  it('moves only the end vertices of an extrusion', () => {
    const g = new BufferGeometry();
    g.setAttribute('position', new Float32BufferAttribute([0.025, 0, 0.5, 0.025, 0, -0.5, 0.025, 0, 0], 3));
    applySlantCuts(g, tube, [{ end: 0, axis: 'y', angleDeg: 30 }], false);
    const p = g.getAttribute('position');
    expect(p.getZ(0)).toBeCloseTo(0.5 - 0.05 * tan(30), 6);
    expect(p.getZ(1)).toBeCloseTo(-0.5, 6);
    expect(p.getZ(2)).toBe(0);
  });
});

describe('sheet outlines', () => {
  const sheet = { x: 0.4, y: 0.02, z: 0.6 };
  it('clips the rectangle by the front and width cuts', () => {
    const cuts = [
      { end: 0, axis: 'y' as const, angleDeg: 20 },
      { end: 2, axis: 'y' as const, angleDeg: 10 },
    ];
    const outline = slantCutOutline(sheet, cuts);
    expect(outline.length).toBeGreaterThanOrEqual(4);
    for (const p of outline)
      expect(p.z).toBeLessThanOrEqual(slantCutZRangeAtX(p.x, sheet, cuts).zFront + 1e-12);
    expect(slantCutBreakpointsX(sheet, cuts).every((x) => Math.abs(x) < 0.2)).toBe(true);
  });

  it('returns nothing when two cuts leave less than a triangle', () => {
    const size = { x: 1, y: 0.02, z: 0.05 };
    expect(
      slantCutOutline(size, [
        { end: 0, axis: 'y', angleDeg: 80 },
        { end: 1, axis: 'y', angleDeg: -80 },
      ]),
    ).toEqual([]);
    expect(
      slantCutLine(
        size,
        [
          { end: 0, axis: 'y', angleDeg: 80 },
          { end: 1, axis: 'y', angleDeg: -80 },
        ],
        0,
      ),
    ).toBeNull();
  });

  it('finds the cut line and a band along it', () => {
    const cuts = [{ end: 0, axis: 'y' as const, angleDeg: 20 }];
    const line = slantCutLine(sheet, cuts, 0)!;
    expect(line.a.x).toBeCloseTo(-0.2, 12);
    expect(line.b.x).toBeCloseTo(0.2, 12);
    expect(line.a.z - line.b.z).toBeCloseTo(0.4 * tan(20), 12);
    expect(createSlantCutFaceGeometry(sheet, cuts, 0).getAttribute('position').count).toBeGreaterThanOrEqual(
      6,
    );
  });

  it('clips a polygon by a half plane without repeating points', () => {
    const square = [
      { x: 0, z: 0 },
      { x: 1, z: 0 },
      { x: 1, z: 1 },
      { x: 0, z: 1 },
    ];
    expect(clipPolygonByHalfPlane(square, (p) => p.x - 0.5)).toEqual([
      { x: 0, z: 0 },
      { x: 0.5, z: 0 },
      { x: 0.5, z: 1 },
      { x: 0, z: 1 },
    ]);
    expect(clipPolygonByHalfPlane(square, (p) => p.x - 2)).toEqual(square);
  });
});
