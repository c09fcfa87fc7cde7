import { describe, expect, it } from 'vitest';
import type { Paint } from '../../materials/paints';
import {
  aggregatePaint,
  aggregateParts,
  aggregateScrews,
  formatSizeTextMm,
  type TallyObject,
} from './tallies';

const paint = (id: string, name: string, specs: Paint['specs'] = []): Paint => ({
  id,
  name,
  color: { r: 1, g: 0, b: 0 },
  finish: 'flat',
  specs,
});

const object = (fields: Partial<TallyObject> & { type: string }): TallyObject => ({
  name: 'part',
  size: { x: 1, y: 1, z: 1 },
  ...fields,
});

const lookup = (paints: Paint[]) => (id: string) => paints.find((p) => p.id === id) ?? null;

describe('aggregatePaint', () => {
  it('paints a board face by face and counts the bare face as unpainted', () => {
    const red = paint('red', '赤');
    const board = object({
      type: 'board',
      size: { x: 0.3, y: 0.02, z: 0.9 },
      defaultPaintId: 'red',
      faceOverrides: { '+Y': 'missing' },
    });
    const result = aggregatePaint([board], lookup([red]));
    expect(result.rows).toHaveLength(1);
    const painted = 2 * 0.02 * 0.9 + 0.3 * 0.9 + 2 * 0.3 * 0.02;
    expect(result.rows[0]!.totalArea).toBeCloseTo(painted, 12);
    expect(result.unpaintedArea).toBeCloseTo(0.3 * 0.9, 12);
    expect(result.rows[0]!.bestSpec).toBeNull();
    expect(result.grandTotalCost).toBe(0);
  });

  it('picks the cheapest spec over several cans of a smaller one', () => {
    const p = paint('p', 'P', [
      { capacity: 1, area: 2, price: 800 },
      { capacity: 2, area: 5, price: 1500 },
    ]);
    // A 2.5 m² cylinder-free layout: one lumber face of 2.5 m², the rest unpainted.
    const lumber = object({
      type: 'lumber',
      size: { x: 1, y: 2.5, z: 1 },
      faceOverrides: { '+Z': 'p' },
    });
    const [row] = aggregatePaint([lumber], lookup([p])).rows;
    expect(row).toMatchObject({ numCans: 1, unitPrice: 1500, totalCost: 1500 });
    expect(row!.bestSpec).toEqual({ capacity: 2, area: 5, price: 1500 });
    expect(row!.utilizationRatio).toBeCloseTo(0.5, 12);
  });

  it('keeps the first of two specs with the same cost', () => {
    const p = paint('p', 'P', [
      { capacity: 1, area: 1, price: 500 },
      { capacity: 2, area: 2, price: 1000 },
    ]);
    const lumber = object({ type: 'lumber', size: { x: 1, y: 2, z: 1 }, faceOverrides: { '+Z': 'p' } });
    expect(aggregatePaint([lumber], lookup([p])).rows[0]!.bestSpec!.area).toBe(1);
  });

  it.each([
    ['no specs', []],
    ['a zero-area spec', [{ capacity: 1000, area: 0, price: 900 }]],
  ])('lists a paint with %s as a colour only', (_label, specs) => {
    const cyl = object({ type: 'cylinder', size: { x: 0.1, y: 0.1, z: 1 }, defaultPaintId: 'c' });
    const [row] = aggregatePaint([cyl], lookup([paint('c', 'C', specs)])).rows;
    expect(row).toMatchObject({
      bestSpec: null,
      numCans: 0,
      unitPrice: 0,
      totalCost: 0,
      utilizationRatio: 0,
    });
    expect(row!.totalArea).toBeCloseTo(Math.PI * 0.1 + 2 * Math.PI * 0.05 ** 2, 12);
  });

  it('paints a tube inside and out, the two rings included', () => {
    const tube = object({
      type: 'tube',
      size: { x: 0.1, y: 0.1, z: 2 },
      thickness: 0.01,
      defaultPaintId: 't',
    });
    const [row] = aggregatePaint([tube], lookup([paint('t', 'T')])).rows;
    const expected = Math.PI * 2 * 0.1 + Math.PI * 2 * 0.08 + 2 * Math.PI * (0.05 ** 2 - 0.04 ** 2);
    expect(row!.totalArea).toBeCloseTo(expected, 12);
  });

  it('merges ids that resolve to one paint, skips tiny areas, sorts by Japanese name and skips uncounted objects', () => {
    const a = paint('a', 'あか');
    const b = paint('b', 'いろ');
    const resolve = (id: string) => (id === 'alias' ? a : lookup([a, b])(id));
    const cube = (id: string, extra: Partial<TallyObject> = {}) =>
      object({ type: 'board', size: { x: 0.1, y: 0.1, z: 0.1 }, defaultPaintId: id, ...extra });
    const result = aggregatePaint(
      [
        cube('b'),
        cube('a'),
        cube('alias'),
        object({ type: 'board', size: { x: 0.001, y: 0.001, z: 0.001 }, defaultPaintId: 'tiny' }),
        cube('a', { visible: false }),
        cube('a', { dummy: true }),
        cube('a', { noAggregated: true }),
        object({ type: 'screw', defaultPaintId: 'a' }),
      ],
      (id) => (id === 'tiny' ? paint('tiny', 'tiny') : resolve(id)),
    );
    expect(result.rows.map((r) => r.paintId)).toEqual(['a', 'b']);
    expect(result.rows[0]!.totalArea).toBeCloseTo(0.12, 12);
    expect(result.grandTotalArea).toBeCloseTo(0.18, 12);
  });
});

describe('aggregateScrews', () => {
  const screw = (fields: Partial<TallyObject>) =>
    object({
      type: 'screw',
      diameterIndex: 6,
      screwLength: 0.032,
      layout: 'layout1',
      screwType: 'screw',
      ...fields,
    });

  it('counts the fasteners of a layout and rounds the length to millimetres', () => {
    const result = aggregateScrews([screw({ layout: 'layout3A', screwLength: 0.0325 })]);
    expect(result.rows).toEqual([
      expect.objectContaining({
        screwType: 'screw',
        lengthMm: 33,
        count: 3,
        standard: expect.objectContaining({ index: 6, label: '3.3mm' }),
      }),
    ]);
  });

  it.each([
    ['layout2B', 2],
    ['layout3B', 3],
    ['layout4', 4],
    ['layout5', 5],
    ['somethingElse', 1],
  ])('a %s object stands for %i', (layout, count) => {
    expect(aggregateScrews([screw({ layout })]).grandTotalCount).toBe(count);
  });

  it('sorts screws before nails, then by diameter and length, and skips what cannot be counted', () => {
    const result = aggregateScrews([
      screw({ screwType: 'nail', diameterIndex: 1 }),
      screw({ diameterIndex: 8, screwLength: 0.05 }),
      screw({ diameterIndex: 8, screwLength: 0.04 }),
      screw({ diameterIndex: 2 }),
      screw({ diameterIndex: 2, layout: 'layout2' }),
      screw({ dummy: true }),
      screw({ diameterIndex: 42 }),
      screw({ screwLength: 0.0004 }),
      screw({ screwLength: Number.NaN }),
    ]);
    expect(result.rows.map((r) => [r.screwType, r.standard.index, r.lengthMm, r.count])).toEqual([
      ['screw', 2, 32, 3],
      ['screw', 8, 40, 1],
      ['screw', 8, 50, 1],
      ['nail', 1, 32, 1],
    ]);
    expect(result.grandTotalCount).toBe(6);
  });
});

describe('formatSizeTextMm', () => {
  it.each([
    [{ x: 0.1, y: 0.02, z: 1.82 }, '100 x 20 x 1820'],
    [{ x: 0.0125, y: 0.00333, z: 0 }, '12.5 x 3.3 x 0'],
  ])('%o reads %s', (size, text) => expect(formatSizeTextMm(size)).toBe(text));
});

describe('aggregateParts', () => {
  const polygon = (fields: Partial<TallyObject>) =>
    object({ type: 'polygon', name: 'Leg', size: { x: 0.05, y: 0.05, z: 0.4 }, ...fields });

  it('lets the first object of a key fix the unit weight and price', () => {
    const result = aggregateParts([polygon({}), polygon({ weightG: 120, unitPrice: 300 })]);
    expect(result.rows).toEqual([
      expect.objectContaining({
        name: 'Leg',
        sizeText: '50 x 50 x 400',
        count: 2,
        unitWeightG: null,
        totalWeightKg: null,
      }),
    ]);
    expect(result.grandTotalWeightKg).toBeNull();
    expect(result.grandTotalPrice).toBeNull();
  });

  it('multiplies weights and prices, sorts by name then size and sums the rows', () => {
    const result = aggregateParts([
      polygon({ name: 'Top', weightG: 500, unitPrice: 1000 }),
      polygon({ size: { x: 0.06, y: 0.05, z: 0.4 }, weightG: 100 }),
      polygon({ weightG: 120 }),
      polygon({ weightG: 999 }),
      polygon({ visible: false, weightG: 1 }),
      object({ type: 'lumber', name: 'Leg' }),
    ]);
    expect(result.rows.map((r) => [r.name, r.sizeText, r.count, r.totalWeightKg, r.totalPrice])).toEqual([
      ['Leg', '50 x 50 x 400', 2, 0.24, null],
      ['Leg', '60 x 50 x 400', 1, 0.1, null],
      ['Top', '50 x 50 x 400', 1, 0.5, 1000],
    ]);
    expect(result.grandTotalCount).toBe(4);
    expect(result.grandTotalWeightKg).toBeCloseTo(0.84, 12);
    expect(result.grandTotalPrice).toBe(1000);
  });
});
