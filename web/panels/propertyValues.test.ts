import { describe, expect, it } from 'vitest';
import type { EdgeCut } from '../document/recordTypes';
import {
  colorToHex,
  edgeAxisInfo,
  eulerDegreesXYZ,
  extractUrls,
  formatDegrees,
  hexToColor,
  PROPERTY_AXIS_LABELS,
  roundEdgeLimits,
  screwOffsetRangeMm,
  switchEdgeCutMode,
  switchRoundEdgeCutMode,
  tiltDegrees,
} from './propertyValues';

describe('extractUrls', () => {
  it.each([
    ['', []],
    ['no address here', []],
    ['見て https://example.com/a、そして https://example.com/a。', ['https://example.com/a']],
    ['「https://a.jp/x」と『http://b.jp/y』', ['https://a.jp/x', 'http://b.jp/y']],
    ['（https://a.jp/p）(https://b.jp/q) [https://c.jp/r] 【https://d.jp/s】', ['https://a.jp/p', 'https://b.jp/q', 'https://c.jp/r', 'https://d.jp/s']],
    ['https://a.jp/1\u3000https://a.jp/2 https://a.jp/1', ['https://a.jp/1', 'https://a.jp/2']],
    ['<https://a.jp/x> "https://b.jp/y" \'https://c.jp/z\' `https://d.jp/w`', ['https://a.jp/x', 'https://b.jp/y', 'https://c.jp/z', 'https://d.jp/w']],
    ['ftp://a.jp/x javascript:alert(1) file:///etc/passwd mailto:a@b.jp HTTPS://upper.jp', []],
    ['https://', []],
    ['query https://a.jp/p?x=1&y=2#f end', ['https://a.jp/p?x=1&y=2#f']],
  ])('%j', (text, expected) => expect(extractUrls(text)).toEqual(expected));
});

describe('colour texts', () => {
  it.each([
    [{ r: 1, g: 1, b: 1 }, '#ffffff'],
    [{ r: 0, g: 0, b: 0 }, '#000000'],
    [{ r: 0.5, g: 0.25, b: 0.75 }, '#8040bf'],
    [{ r: 1.2, g: -0.1, b: Number.NaN }, '#ff0000'],
  ])('colorToHex(%j) is %s', (rgb, hex) => expect(colorToHex(rgb)).toBe(hex));

  it('hexToColor reads pairs and round-trips every channel value', () => {
    expect(hexToColor('#ff8000')).toEqual({ r: 1, g: 128 / 255, b: 0 });
    expect(hexToColor('#FF8000')).toEqual({ r: 1, g: 128 / 255, b: 0 });
    expect(hexToColor('#abc')).toBeNull();
    expect(hexToColor('red')).toBeNull();
    for (let v = 0; v < 256; v += 17) {
      const hex = `#${v.toString(16).padStart(2, '0').repeat(3)}`;
      expect(colorToHex(hexToColor(hex)!)).toBe(hex);
    }
  });
});

describe('orientation read-outs', () => {
  const s = Math.SQRT1_2;
  it.each([
    { name: 'level', q: { x: 0, y: 0, z: 0, w: 1 }, tilt: '0.0°' },
    // An upright post: the long axis turned onto y.
    { name: 'upright', q: { x: -s, y: 0, z: 0, w: s }, tilt: '90.0°' },
    { name: 'upside down', q: { x: s, y: 0, z: 0, w: s }, tilt: '90.0°' },
    { name: 'turned about y', q: { x: 0, y: s, z: 0, w: s }, tilt: '0.0°' },
    { name: '30° up', q: { x: -Math.sin(Math.PI / 12), y: 0, z: 0, w: Math.cos(Math.PI / 12) }, tilt: '30.0°' },
  ])('tilt $name is $tilt', ({ q, tilt }) => expect(formatDegrees(tiltDegrees(q))).toBe(tilt));

  it('gives XYZ Euler angles in degrees', () => {
    const e = eulerDegreesXYZ({ x: -s, y: 0, z: 0, w: s });
    expect([formatDegrees(e.x), formatDegrees(e.y), formatDegrees(e.z)]).toEqual(['-90.0°', '0.0°', '0.0°']);
  });
});

describe('edge labels', () => {
  it('labels the twelve box edges', () => {
    const info = Array.from({ length: 12 }, (_, i) => {
      const e = edgeAxisInfo(i)!;
      return `${e.axis} (${e.s1}${e.p1}, ${e.s2}${e.p2})`;
    });
    expect(info).toEqual([
      'X (+Y, +Z)', 'X (+Y, -Z)', 'X (-Y, +Z)', 'X (-Y, -Z)',
      'Y (+X, +Z)', 'Y (+X, -Z)', 'Y (-X, +Z)', 'Y (-X, -Z)',
      'Z (+X, +Y)', 'Z (+X, -Y)', 'Z (-X, +Y)', 'Z (-X, -Y)',
    ]);
    expect(edgeAxisInfo(12)).toBeNull();
  });

  it('gives a tube its diameter on x and y and the length on z', () => {
    expect(PROPERTY_AXIS_LABELS.tube).toEqual(['outerDiameter', 'outerDiameter', 'length']);
  });
});

describe('cut mode switches and limits', () => {
  const cut: EdgeCut = { edgeIndex: 0, mode: 'cut', faceADist: 0.01, faceBDist: 0.02 };
  it('a box edge keeps both distances, a round edge averages them for round and copies A for a bevel', () => {
    expect(switchEdgeCutMode(cut, 'round')).toEqual({ ...cut, mode: 'round' });
    expect(switchRoundEdgeCutMode(cut, 'round')).toEqual({ edgeIndex: 0, mode: 'round', faceADist: 0.015, faceBDist: 0.015 });
    expect(switchRoundEdgeCutMode(cut, 'chamfer45')).toEqual({ edgeIndex: 0, mode: 'chamfer45', faceADist: 0.01, faceBDist: 0.01 });
    expect(switchRoundEdgeCutMode(cut, 'roundEllipse')).toEqual({ ...cut, mode: 'roundEllipse' });
  });

  it.each([
    // Diameter 0.04, length 0.5, the bottom cut 0.1 deep along the axis.
    { mode: 'cut' as const, other: 0.1, a: 0.04, b: 0.4 },
    { mode: 'roundEllipse' as const, other: 0.1, a: 0.02, b: 0.4 },
    { mode: 'round' as const, other: 0.1, a: 0.02, b: 0.02 },
    { mode: 'cut' as const, other: undefined, a: 0.04, b: 0.5 },
    { mode: 'cut' as const, other: 0.7, a: 0.04, b: 0 },
  ])('round-edge limits in $mode with the other end at $other', ({ mode, other, a, b }) => {
    const otherEnd = other === undefined ? undefined : { edgeIndex: 1, mode: 'cut' as const, faceADist: 0, faceBDist: other };
    const limits = roundEdgeLimits({ x: 0.04, z: 0.5 }, mode, otherEnd);
    expect(limits.a).toBeCloseTo(a, 10);
    expect(limits.b).toBeCloseTo(b, 10);
  });

  it.each([
    { length: 0.03, position: 0.05, min: -15, max: 50, value: 50 },
    { length: 0.03, position: undefined, min: -15, max: 45, value: 0 },
    { length: 0.03, position: -0.02, min: -20, max: 45, value: -20 },
    { length: 0.05, position: 0.01234, min: -15, max: 65, value: 12.3 },
  ])('screw offset of a $length screw at $position: $min to $max', ({ length, position, min, max, value }) => {
    const range = screwOffsetRangeMm(length, position);
    expect([range.min, range.max, range.valueMm]).toEqual([min, max, value].map((v) => expect.closeTo(v, 9)));
  });
});
