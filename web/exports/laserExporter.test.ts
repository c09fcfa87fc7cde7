// @vitest-environment happy-dom
import { beforeAll, describe, expect, it } from 'vitest';
import { CutListBase, CutListParts } from '../cutlist/CutListItems';
import { modelFromPlain } from '../document/modelFromPlain';
import { createBoard, createLumber } from '../document/records';
import type { ModelPlain } from '../document/recordTypes';
import type { SceneModel } from '../document/SceneModel';
import { setLanguage } from '../i18n/index';
import { useSettingsStore } from '../state/settingsStore';
import {
  extractPartOutlines,
  laserCutLength,
  laserFileName,
  laserSheetStats,
  listLaserSheets,
  partRingsFromMesh,
  placeSheetOutlines,
} from './laserExporter';
import { fixtureBoard, fixtureProcessedBoard, fixtureSheet, frameBoxes, lBoxes } from './laserFixture';
import {
  layoutShift,
  offsetOutlines,
  offsetRings,
  ringArea,
  sortRings,
  uniteTriangles,
  outlinesFromPaths,
  outlinesFromRings,
  type Point,
} from './laserGeometry';
import { formatSvgNumber, writeLaserDxf, writeLaserSvg, type LaserEntity } from './laserWriters';

beforeAll(() => {
  setLanguage('en');
  useSettingsStore.setState({ lengthUnit: 'metric' });
});

const model = (plain: ModelPlain): SceneModel => modelFromPlain(plain)!;
const bounds = (ring: readonly Point[]) => ({
  minX: Math.min(...ring.map((p) => p[0])),
  maxX: Math.max(...ring.map((p) => p[0])),
  minY: Math.min(...ring.map((p) => p[1])),
  maxY: Math.max(...ring.map((p) => p[1])),
});

describe('part outlines', () => {
  it.each([
    { widthMm: 300, lengthMm: 600 },
    { widthMm: 50, lengthMm: 100 },
    { widthMm: 455.5, lengthMm: 910.25 },
  ])('a $widthMm × $lengthMm board is one rectangle of its length by its width', ({ widthMm, lengthMm }) => {
    const outlines = extractPartOutlines(model(fixtureBoard('ply', widthMm, lengthMm)));
    expect(outlines).toHaveLength(1);
    expect(outlines[0].holes).toEqual([]);
    expect(outlines[0].outer).toHaveLength(4);
    const b = bounds(outlines[0].outer);
    expect(b.maxX - b.minX).toBeCloseTo(lengthMm, 3);
    expect(b.maxY - b.minY).toBeCloseTo(widthMm, 3);
    expect(b.minX).toBeCloseTo(-lengthMm / 2, 3);
    expect(ringArea(outlines[0].outer)).toBeCloseTo(widthMm * lengthMm, 1);
  });

  it.each([0.1, 0.15, 0.5, 2])('grown by %s mm, the ring lies that far outside with round corners', (d) => {
    const [L, W] = [100, 50];
    const [grown] = offsetOutlines(extractPartOutlines(model(fixtureBoard('ply', W, L))), d);
    const b = bounds(grown.outer);
    expect(b.maxX - b.minX).toBeCloseTo(L + 2 * d, 2);
    expect(b.maxY - b.minY).toBeCloseTo(W + 2 * d, 2);
    // Round joins: more than the four corners, and the area of a rounded rectangle.
    expect(grown.outer.length).toBeGreaterThan(8);
    const k = 2 * d;
    const expected = L * W + (L + W) * k + (Math.PI * k * k) / 4;
    expect(Math.abs(ringArea(grown.outer) - expected)).toBeLessThan(expected * 1e-4 + 0.01);
    // Every point at least d from the rectangle, none much further.
    for (const [x, y] of grown.outer) {
      const dx = Math.max(0, Math.abs(x) - L / 2);
      const dy = Math.max(0, Math.abs(y) - W / 2);
      expect(Math.hypot(dx, dy)).toBeGreaterThan(d - 0.002);
      expect(Math.hypot(dx, dy)).toBeLessThan(d + 0.002);
    }
  });

  // Lumber and boards are outlined from their solid without building the mesh: the same rings.
  it.each([
    { name: 'a board', plain: createBoard({ size: { x: 0.3, y: 0.018, z: 0.6 } }) },
    { name: 'a turned board', plain: createBoard({ quaternion: { x: 0, y: 0.7071068, z: 0, w: 0.7071068 } }) },
    { name: 'lumber with angled ends', plain: createLumber({ cutAngles: [30, 0, 0, 15, 0, 0, 0, 0] }) },
    {
      name: 'a board with a chamfered, a rounded and a cut edge',
      plain: createBoard({
        edgeCuts: [
          { edgeIndex: 0, mode: 'chamfer45', faceADist: 0.01, faceBDist: 0.01 },
          { edgeIndex: 4, mode: 'round', faceADist: 0.02, faceBDist: 0.02 },
          { edgeIndex: 9, mode: 'cut', faceADist: 0.005, faceBDist: 0.03 },
        ],
      }),
    },
  ])('outlines $name as its drawn mesh does', ({ plain }) => {
    const part = model(plain);
    expect(extractPartOutlines(part)).toEqual(outlinesFromRings(partRingsFromMesh(part)));
  });

  it('gives a cut-out as a hole that shrinks by the compensation', () => {
    const [plate] = extractPartOutlines(model(fixtureProcessedBoard('frame', frameBoxes())));
    expect(plate.outer).toHaveLength(4);
    expect(plate.holes).toHaveLength(1);
    expect(ringArea(plate.holes[0])).toBeCloseTo(-60 * 30, 3);
    const hb = bounds(plate.holes[0]);
    expect([hb.maxX - hb.minX, hb.maxY - hb.minY]).toEqual([60, 30]);
    const [grown] = offsetOutlines([plate], 0.25);
    expect(grown.holes).toHaveLength(1);
    const gb = bounds(grown.holes[0]);
    expect(gb.maxX - gb.minX).toBeCloseTo(59.5, 3);
    expect(gb.maxY - gb.minY).toBeCloseTo(29.5, 3);
    expect(ringArea(grown.outer)).toBeGreaterThan(200 * 100);
  });

  it('answers each kept offset for its own rings, distance and join only', () => {
    const square = (size: number, dx = 0) =>
      sortRings([
        [
          { x: dx, y: 0 },
          { x: dx + size, y: 0 },
          { x: dx + size, y: size },
          { x: dx, y: size },
        ],
      ]);
    const frame = sortRings([
      ...square(10_000).outers,
      [
        { x: 2000, y: 2000 },
        { x: 2000, y: 8000 },
        { x: 8000, y: 8000 },
        { x: 8000, y: 2000 },
      ],
    ]);
    const cases = [
      { rings: square(10_000), distance: 0.5, join: 'round' as const },
      { rings: square(10_000), distance: 0.25, join: 'round' as const },
      { rings: square(10_000), distance: 0.5, join: 'miter' as const },
      { rings: square(10_001), distance: 0.5, join: 'round' as const },
      { rings: square(10_000, 1), distance: 0.5, join: 'round' as const },
      { rings: frame, distance: 0.5, join: 'round' as const },
    ];
    const first = cases.map((c) => offsetRings(c.rings, c.distance, c.join));
    const again = [...cases].reverse().map((c) => offsetRings(c.rings, c.distance, c.join)).reverse();
    expect(again).toEqual(first);
    const texts = first.map((r) => JSON.stringify(r));
    expect(new Set(texts).size).toBe(cases.length);
    expect(first[5].holes).toHaveLength(1);
  });

  it('drops triangles of no area and the collinear corners of the union', () => {
    // Two squares side by side and a degenerate sliver: one rectangle of 4 points.
    const tri = [0, 0, 1000, 0, 1000, 1000, 0, 0, 1000, 1000, 0, 1000];
    const shifted = tri.map((v, i) => (i % 2 === 0 ? v + 1000 : v));
    const sliver = [0, 0, 500, 0, 2000, 0];
    const outlines = outlinesFromPaths(uniteTriangles([...tri, ...shifted, ...sliver]));
    expect(outlines).toHaveLength(1);
    expect(outlines[0].outer).toHaveLength(4);
    expect(ringArea(outlines[0].outer)).toBeCloseTo(2, 9);
  });
});

describe('layout on the board', () => {
  it.each([
    {
      name: 'fits: moved to the left and top margins',
      boxes: [
        { x: 100, y: 50, width: 200, height: 100 },
        { x: 303, y: 50, width: 100, height: 100 },
      ],
      shift: { dx: -95, dy: -45 },
      overflow: [false, false],
    },
    {
      name: 'wider than the usable area: centred across, the sticking-out parts counted',
      boxes: [
        { x: 0, y: 0, width: 600, height: 100 },
        { x: 603, y: 0, width: 500, height: 100 },
      ],
      shift: { dx: 5 + (990 - 1103) / 2, dy: 5 },
      overflow: [true, true],
    },
    {
      name: 'taller than the usable area: centred down only',
      boxes: [
        { x: 0, y: 0, width: 100, height: 400 },
        { x: 0, y: 403, width: 100, height: 50 },
      ],
      shift: { dx: 5, dy: 5 + (290 - 453) / 2 },
      overflow: [true, true],
    },
  ])('$name', ({ boxes, shift, overflow }) => {
    const result = layoutShift(boxes, 1000, 300, 5);
    expect(result.dx).toBeCloseTo(shift.dx, 9);
    expect(result.dy).toBeCloseTo(shift.dy, 9);
    expect(result.overflowing).toEqual(overflow);
  });

  it('places a part mirrored across the width where the sheet draws it, and flips its outline', () => {
    // The L's foot sits at the start of its length on the side x = 0, 150 mm across.
    const plain = fixtureProcessedBoard('L', lBoxes());
    const at = { x: 100, z: 200 };
    const plainPart = placeSheetOutlines(fixtureSheet([{ plain, ...at }]), { marginMm: 0, kerfMm: 0 });
    const mirrored = placeSheetOutlines(fixtureSheet([{ plain, ...at, tb: true }]), { marginMm: 0, kerfMm: 0 });
    const ring = (e: LaserEntity[]) => (e[0] as Extract<LaserEntity, { type: 'polyline' }>).points;
    // Single part: the layout moves it to the corner in both cases, so compare shapes about the box.
    const foot = (points: Point[]) => {
      const b = bounds(points);
      // Where across the width is the foot (the part wider than 60 mm at the start of the length)?
      const nearStart = points.filter(([x]) => x < b.minX + 61);
      return Math.max(...nearStart.map(([, y]) => y)) - b.minY > 100 ? 'top' : 'bottom';
    };
    expect(foot(ring(plainPart))).not.toBe(foot(ring(mirrored)));
    expect(ringArea(ring(mirrored))).toBeCloseTo(ringArea(ring(plainPart)), 6);
    expect(ringArea(ring(mirrored))).toBeGreaterThan(0);
  });

  it('keeps mirrored parts apart from their neighbours as the sheet shows them', () => {
    // Two 300-wide boards on a 910-wide sheet: at x 0 and, mirrored across the width, at x 0 too,
    // which the sheet draws at 910 - 0 - 300 = 610.
    const a = fixtureBoard('ply', 300, 400);
    const b = fixtureBoard('ply', 300, 400);
    const sheet = fixtureSheet([
      { plain: a, x: 0, z: 0 },
      { plain: b, x: 0, z: 0, tb: true },
    ]);
    const entities = placeSheetOutlines(sheet, { marginMm: 0, kerfMm: 0 });
    const ys = entities.map((e) => bounds((e as Extract<LaserEntity, { type: 'polyline' }>).points));
    expect(ys.map((r) => [r.minY, r.maxY].map((v) => Math.round(v * 1e6) / 1e6 + 0))).toEqual([
      [0, 300],
      [610, 910],
    ]);
    expect(laserSheetStats(sheet, { marginMm: 0, kerfMm: 0 })).toMatchObject({
      partCount: 2,
      hasOverflow: false,
    });
  });

  it.each([
    // The part's low z end lies at the board's far end (x = -z), so mirroring brings it to the start.
    { lr: false, footAt: 'end' },
    { lr: true, footAt: 'start' },
  ])('mirrored along the length $lr: the foot stands at the $footAt', ({ lr, footAt }) => {
    const plain = fixtureProcessedBoard('L', lBoxes());
    const placed = placeSheetOutlines(fixtureSheet([{ plain, x: 0, z: 0, lr }]), { marginMm: 0, kerfMm: 0 });
    const points = (placed[0] as Extract<LaserEntity, { type: 'polyline' }>).points;
    const b = bounds(points);
    const wide = points.filter(([, y]) => y > b.minY + 100).map(([x]) => x);
    if (footAt === 'start') expect(Math.max(...wide)).toBeCloseTo(b.minX + 60, 3);
    else expect(Math.min(...wide)).toBeCloseTo(b.maxX - 60, 3);
    expect(b.minX).toBeCloseTo(0, 6);
  });

  it('counts the cut length of the placed rings', () => {
    const sheet = fixtureSheet([{ plain: fixtureProcessedBoard('frame', frameBoxes()), x: 0, z: 0 }]);
    const stats = laserSheetStats(sheet, { marginMm: 5, kerfMm: 0 });
    expect(stats).toEqual({
      partCount: 1,
      totalCutLengthMm: 2 * (200 + 100) + 2 * (60 + 30),
      hasOverflow: false,
      overflowCount: 0,
    });
  });
});

describe('sheets, names and files', () => {
  it('lists boards only, numbering those that share a name', () => {
    const parts = [
      fixtureBoard('ply', 300, 600),
      fixtureBoard('ply', 200, 600),
      fixtureBoard('MDF', 100, 100),
    ];
    const bases = parts.map((p) => {
      const part = new CutListParts(model(p));
      const base = new CutListBase(part.PartsObject, 0.003);
      base.AddCutListPart(part, false);
      return base;
    });
    const bar = new CutListBase(model(createLumber({ name: '2x4' })), 0.003);
    bar.AddCutListPart(new CutListParts(model(createLumber({ name: '2x4' }))), false);
    const empty = new CutListBase(model(fixtureBoard('ply', 300, 600)), 0.003);
    const sheets = listLaserSheets({ ItemList: [bar, bases[0], empty, bases[1], bases[2]] });
    expect(sheets.map((s) => [s.displayName, s.serial, s.svgWidthMm, s.svgHeightMm])).toEqual([
      ['ply (1)', 1, 1820, 910],
      ['ply (2)', 2, 1820, 910],
      ['MDF', 1, 1820, 910],
    ]);
    expect(sheets.map((s) => laserFileName('Shelf: v2', s, 'svg'))).toEqual([
      'Shelf_ v2_ ply_ 1.svg',
      'Shelf_ v2_ ply_ 2.svg',
      'Shelf_ v2_ MDF.svg',
    ]);
  });

  it.each([
    ['  ', { rawName: '', displayName: '', serial: 1 }, 'dxf', 'Untitled_ Material.dxf'],
    ['a/b', { rawName: ' x*y ', displayName: 'x*y', serial: 1 }, 'svg', 'a_b_ x_y.svg'],
  ] as const)('names %j with %j', (title, sheet, format, name) => {
    expect(laserFileName(title, sheet, format)).toBe(name);
  });

  const square: LaserEntity = {
    type: 'polyline',
    closed: true,
    points: [
      [5, 5],
      [105.00049, 5],
      [105.00049, 55.1],
      [5, 55.1],
    ],
  };
  const open: LaserEntity = {
    type: 'polyline',
    closed: false,
    points: [
      [0, 0],
      [3, 4],
    ],
  };
  const line: LaserEntity = { type: 'line', x1: 0, y1: 0, x2: -0.0001, y2: 10 };

  it('writes the SVG text', () => {
    expect(writeLaserSvg([square, open, line], { widthMm: 600, heightMm: 300 })).toBe(
      [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<svg xmlns="http://www.w3.org/2000/svg" width="600mm" height="300mm" viewBox="0 0 600 300">',
        '  <polygon points="5,5 105,5 105,55.1 5,55.1" stroke="#FF0000" stroke-width="0.1" fill="none" vector-effect="non-scaling-stroke"/>',
        '  <polyline points="0,0 3,4" stroke="#FF0000" stroke-width="0.1" fill="none" vector-effect="non-scaling-stroke"/>',
        '  <line x1="0" y1="0" x2="0" y2="10" stroke="#FF0000" stroke-width="0.1" vector-effect="non-scaling-stroke"/>',
        '</svg>',
      ].join('\n'),
    );
    const preview = writeLaserSvg(
      [square],
      { widthMm: 600, heightMm: 300 },
      { strokeWidth: 1.5, includeSheetOutline: true },
    );
    expect(preview.split('\n')[2]).toBe(
      '  <rect x="0" y="0" width="600" height="300" stroke="#999999" stroke-width="1" fill="none"/>',
    );
    expect(preview).toContain('stroke-width="1.5"');
  });

  it.each<[number, string]>([
    [1.23456, '1.235'],
    [-0.0004, '0'],
    [-0.0005, '0'],
    [0.0005, '0.001'],
    [2.5, '2.5'],
    [0.1 + 0.2, '0.3'],
    [-0.01, '-0.01'],
    [0.05, '0.05'],
    [-7.0001, '-7'],
    [1405.0749, '1405.075'],
    [100, '100'],
    [123456789012.3456, '123456789012.346'],
    [1e21, '1e+21'],
    [Number.NaN, 'NaN'],
    [Number.NEGATIVE_INFINITY, '-Infinity'],
  ])('writes %s as %s in both files', (value, text) => {
    expect(formatSvgNumber(value)).toBe(text);
    const dxf = writeLaserDxf([{ type: 'polyline', closed: false, points: [[value, 0]] }]).split('\n');
    expect(dxf[dxf.indexOf('AcDbPolyline') + 14]).toBe(text);
  });

  it('writes a number as the shortest text of its value rounded to thousandths', () => {
    // Sizes a sheet can have, from a thousandth to kilometres, both signs.
    let seed = 7;
    for (let i = 0; i < 20_000; i++) {
      seed = (Math.imul(seed, 1664525) + 1013904223) >>> 0;
      const value = (seed / 2 ** 32 - 0.5) * 10 ** ((i % 10) - 3);
      expect(formatSvgNumber(value)).toBe(String(Math.round(value * 1000) / 1000 || 0));
    }
  });

  it('writes the DXF text: AutoCAD 2007, millimetres, layer CUT, closed and open polylines, lines', () => {
    const dxf = writeLaserDxf([square, open, line], { widthMm: 600, heightMm: 300 });
    const pairs = dxf.split(/\r?\n/).map((s) => s.trim());
    const after = (code: string, value: string) =>
      pairs.findIndex((s, i) => i % 2 === 1 && s === value && pairs[i - 1] === code);
    expect(after('9', '$ACADVER')).toBeGreaterThan(0);
    expect(pairs[after('9', '$ACADVER') + 2]).toBe('AC1021');
    expect(pairs[after('9', '$INSUNITS') + 2]).toBe('4');
    expect(pairs.filter((s, i) => i % 2 === 1 && s === 'LWPOLYLINE' && pairs[i - 1] === '0')).toHaveLength(2);
    expect(pairs.filter((s, i) => i % 2 === 1 && s === 'LINE' && pairs[i - 1] === '0')).toHaveLength(1);
    expect(dxf).toContain('105');
    expect(dxf).not.toContain('105.00049');
  });

  it('measures the cut length of lines, open and closed polylines', () => {
    expect(laserCutLength([square, open, line])).toBeCloseTo(
      2 * (100.00049 + 50.1) + 5 + Math.hypot(0.0001, 10),
      6,
    );
    expect(laserCutLength([{ type: 'polyline', closed: true, points: [[1, 1]] }])).toBe(0);
  });
});
