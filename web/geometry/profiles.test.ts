import { Box3 } from 'three';
import { describe, expect, it } from 'vitest';
import {
  buildExtrudeGeometry,
  buildSteelProfileGeometry,
  polygonArea,
  steelProfileOutline,
  STEEL_SHAPES,
  type Point2,
} from './profiles';
import { buildExtrudeTextGeometry, lengthCaption, resolveText3DFontUrl } from './textShapes';
import { useSettingsStore } from '../state/settingsStore';
import { fixtureFont } from './testing/fixtureFont';
import { inspectSolid } from './testing/solidChecks';

function segmentsCross(a: Point2, b: Point2, c: Point2, d: Point2): boolean {
  const o = (p: Point2, q: Point2, r: Point2): number =>
    Math.sign((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x));
  return o(a, b, c) * o(a, b, d) < 0 && o(c, d, a) * o(c, d, b) < 0;
}

function isSimple(poly: Point2[]): boolean {
  const n = poly.length;
  for (let i = 0; i < n; i++) {
    for (let j = i + 2; j < n; j++) {
      if (i === 0 && j === n - 1) continue;
      if (segmentsCross(poly[i], poly[(i + 1) % n], poly[j], poly[(j + 1) % n])) return false;
    }
  }
  const distinct = new Set(poly.map((p) => `${p.x},${p.y}`));
  return distinct.size === n;
}

const W = 0.1,
  H = 0.06,
  A = 0.005;
const areas: Record<string, number> = {
  lAngle: W * A + (H - A) * A,
  flatBar: W * H,
  squareTube: W * H - (W - 2 * A) * (H - 2 * A),
  channel: W * A + 2 * (H - A) * A,
  hBeam: 2 * W * A + (H - 2 * A) * A,
  cBeam: W * H - (W - 2 * A) * (H - 2 * A) - (W - (2 * W) / 3) * A,
  tBeam: W * A + (H - A) * A,
};

describe.each(STEEL_SHAPES.map((shape) => ({ shape })))('steel profile $shape', ({ shape }) => {
  const outline = steelProfileOutline(shape, W, H, A);
  it('is a simple polygon with the analytic area', () => {
    expect(isSimple(outline.outer)).toBe(true);
    for (const hole of outline.holes ?? []) expect(isSimple(hole)).toBe(true);
    const area =
      Math.abs(polygonArea(outline.outer)) -
      (outline.holes ?? []).reduce((s, h) => s + Math.abs(polygonArea(h)), 0);
    expect(area).toBeCloseTo(areas[shape], 12);
  });
  it('extrudes to a closed solid of area times length', () => {
    const g = buildSteelProfileGeometry(shape, { x: W, y: H, z: 0.5 }, A);
    const r = inspectSolid(g);
    expect(r.openEdges).toBe(0);
    expect(r.volume).toBeCloseTo(areas[shape] * 0.5, 9);
  });
});

describe('steel profile edge cases', () => {
  it('draws an unknown shape as a flat bar', () => {
    expect(steelProfileOutline('zBar', W, H, A)).toEqual(steelProfileOutline('flatBar', W, H, A));
  });
  it('keeps a 2e-6 wide hole in a square tube whose wall is too thick', () => {
    const hole = steelProfileOutline('squareTube', 0.02, 0.02, 0.5).holes![0];
    const xs = hole.map((p) => p.x);
    expect(Math.max(...xs) - Math.min(...xs)).toBeCloseTo(2e-6, 12);
  });
});

const box = (x: number, y: number, z: number): [number, number, number] => [x, y, z];
const S = { x: 0.04, y: 0.02, z: 0.1 };
const extrudeBoxes: {
  shape: string;
  size: typeof S;
  extent: [number, number, number];
  holeDiameter?: number;
  topDiameter?: number;
}[] = [
  { shape: 'square', size: S, extent: box(0.04, 0.02, 0.1) },
  { shape: 'panel', size: S, extent: box(0.04, 0.02, 0.1) },
  { shape: 'circle', size: S, extent: box(0.04, 0.02, 0.1) },
  { shape: 'cone', size: S, extent: box(0.04, 0.02, 0.1) },
  { shape: 'rightTriangle', size: S, extent: box(0.04, 0.02, 0.1) },
  { shape: 'quadrantCylinder', size: S, extent: box(0.04, 0.02, 0.1) },
  { shape: 'roundHole', size: S, extent: box(0.04, 0.02, 0.1) },
  { shape: 'hexagonalHole', size: S, extent: box(0.04, 0.02, 0.1) },
  { shape: 'pipe', size: S, extent: box(0.04, 0.02, 0.1) },
  // The frustum's base is size.x across in both directions, the sphere size.x in all three.
  { shape: 'frustum', size: S, extent: box(0.04, 0.04, 0.1), topDiameter: 0.01 },
  { shape: 'frustum', size: { x: 0.0002, y: 0.02, z: 0 }, extent: box(0.001, 0.001, 0.001), topDiameter: -1 },
  { shape: 'sphere', size: S, extent: box(0.04, 0.04, 0.04) },
];

describe.each(extrudeBoxes)(
  'extrude $shape of size $size.x × $size.y × $size.z',
  ({ shape, size, extent, holeDiameter, topDiameter }) => {
    it('fills the box its shape defines, centred on the origin', () => {
      const g = buildExtrudeGeometry(shape, size, holeDiameter, topDiameter);
      const b = new Box3().setFromBufferAttribute(g.getAttribute('position') as never);
      const got = [b.max.x - b.min.x, b.max.y - b.min.y, b.max.z - b.min.z];
      got.forEach((v, i) => expect(v).toBeCloseTo(extent[i], 7));
      [b.max.x + b.min.x, b.max.y + b.min.y, b.max.z + b.min.z].forEach((v) => expect(v).toBeCloseTo(0, 7));
    });
  },
);

describe('extrude shapes', () => {
  const triangles = (shape: string, hole?: number): number =>
    buildExtrudeGeometry(shape, { x: 0.1, y: 0.1, z: 0.02 }, hole).getAttribute('position').count;
  it('leaves out a hole that reaches half the square, and a hole of no size', () => {
    expect(triangles('roundHole', 0.1)).toBe(triangles('square'));
    expect(triangles('roundHole', NaN)).toBe(triangles('square'));
    expect(triangles('roundHole', 0.05)).toBeGreaterThan(triangles('square'));
  });
  it('rejects an unknown shape by name', () => {
    expect(() => buildExtrudeGeometry('star', S)).toThrow('buildExtrudeGeometry: unsupported shape star');
  });
});

const font = fixtureFont();

describe('extruded text', () => {
  const size = { x: 0.3, y: 0.05, z: 0.01 };
  it('fills the size box whatever the text proportions, with the natural aspect ratio', () => {
    const r = buildExtrudeTextGeometry('AA', size, font);
    expect(r.isFallback).toBe(false);
    const b = r.geometry.boundingBox!;
    expect(b.max.x - b.min.x).toBeCloseTo(0.3, 6);
    expect(b.max.y - b.min.y).toBeCloseTo(0.05, 6);
    expect(b.max.z - b.min.z).toBeCloseTo(0.01, 6);
    expect(r.aspectRatio).toBeCloseTo(1.1, 6); // 0.6 + 0.5 wide, 1 high
  });
  it('draws "Text" for an empty text', () => {
    const empty = buildExtrudeTextGeometry('', size, font);
    const text = buildExtrudeTextGeometry('Text', size, font);
    expect(empty.geometry.getAttribute('position').count).toBe(text.geometry.getAttribute('position').count);
  });
  it.each([
    { name: 'no font', text: 'AA', useFont: false },
    { name: 'blank text', text: '   ', useFont: true },
  ])('falls back to a box with no aspect ratio for $name', ({ text, useFont }) => {
    const r = buildExtrudeTextGeometry(text, size, useFont ? font : null);
    expect(r.isFallback).toBe(true);
    expect(r.aspectRatio).toBeNull();
    expect(r.geometry.getAttribute('position').count).toBeGreaterThan(0);
  });
  it('resolves font files by family, weight and local font', () => {
    expect(resolveText3DFontUrl('local:My', true, null)).toBe('/fonts/NotoSansJP/NotoSansJP-Bold.ttf');
    expect(resolveText3DFontUrl('local:My', false, 'blob:x')).toBe('blob:x');
    expect(resolveText3DFontUrl('', false)).toBe('/fonts/NotoSansJP/NotoSansJP-Medium.ttf');
  });
});

describe('length captions', () => {
  const initial = useSettingsStore.getState();
  it.each([
    { unit: 'metric' as const, symbol: 'φ', opts: {}, text: 'φ450.0' },
    { unit: 'metric' as const, symbol: '', opts: { trimTrailingZeros: true }, text: '450' },
    { unit: 'metric' as const, symbol: 'R', opts: { decimals: 2 }, text: 'R12.35' },
    { unit: 'imperial' as const, symbol: '', opts: {}, text: '12"' },
  ])('writes $text in the $unit unit', ({ unit, symbol, opts, text }) => {
    useSettingsStore.setState({ lengthUnit: unit });
    const metres = unit === 'imperial' ? 0.3048 : text.startsWith('R') ? 0.012345 : 0.45;
    expect(lengthCaption(metres, symbol, opts)).toBe(text);
    useSettingsStore.setState(initial, true);
  });
});
