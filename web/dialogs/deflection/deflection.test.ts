import { describe, expect, it } from 'vitest';
import {
  computeDeflection,
  deflectionShape,
  formatDeflection,
  WOOD_SPECIES,
  type DeflectionInput,
  type LoadKind,
  type Support,
} from './deflection';

const START: DeflectionInput = {
  lengthMm: 910,
  loadKg: 10,
  widthMm: 89,
  thicknessMm: 19,
  youngGpa: 7.4,
  support: 'simple',
  load: 'point',
};

/** Textbook maximum deflection in mm, worked out here in SI units. */
function textbook({
  lengthMm,
  loadKg,
  widthMm,
  thicknessMm,
  youngGpa,
  support,
  load,
}: DeflectionInput): number {
  const L = lengthMm / 1000;
  const P = loadKg * 9.80665;
  const w = P / L;
  const EI = (youngGpa * 1e9 * ((widthMm / 1000) * (thicknessMm / 1000) ** 3)) / 12;
  const m =
    support === 'simple'
      ? load === 'point'
        ? (P * L ** 3) / (48 * EI)
        : (5 * w * L ** 4) / (384 * EI)
      : load === 'point'
        ? (P * L ** 3) / (3 * EI)
        : (w * L ** 4) / (8 * EI);
  return m * 1000;
}

describe('computeDeflection', () => {
  const cases: DeflectionInput[] = [];
  for (const support of ['simple', 'cantilever'] as Support[])
    for (const load of ['point', 'distributed'] as LoadKind[])
      for (const [lengthMm, loadKg, widthMm, thicknessMm, youngGpa] of [
        [910, 10, 89, 19, 7.4],
        [1820, 35, 140, 38, 9.8],
        [450, 2.5, 300, 12, 4.9],
      ])
        cases.push({ lengthMm, loadKg, widthMm, thicknessMm, youngGpa, support, load });

  it.each(cases)('matches the textbook value for %o', (input) => {
    const r = computeDeflection(input);
    expect(r.deflectionMm).toBeCloseTo(textbook(input), 9);
    expect(r.momentOfInertia).toBeCloseTo(
      ((input.widthMm / 1000) * (input.thicknessMm / 1000) ** 3) / 12,
      15,
    );
    expect(r.allowableMm).toBeCloseTo(input.lengthMm / 240, 12);
    expect(r.exceeds).toBe(r.deflectionMm > r.allowableMm);
  });

  it('gives the starting board about 4.1 mm against 3.8 mm, exceeded; swapped about 0.19 mm', () => {
    const r = computeDeflection(START);
    expect(r.deflectionMm).toBeCloseTo(4.09, 2);
    expect(r.allowableMm).toBeCloseTo(3.79, 2);
    expect(r.exceeds).toBe(true);
    const swapped = computeDeflection({ ...START, widthMm: 19, thicknessMm: 89 });
    expect(swapped.deflectionMm).toBeCloseTo(0.186, 3);
    expect(swapped.deflectionMm / r.deflectionMm).toBeCloseTo((19 / 89) ** 2, 12);
    expect(swapped.exceeds).toBe(false);
  });

  it('deflects a cantilever with an end load 16 times the simple beam', () => {
    const ratio =
      computeDeflection({ ...START, support: 'cantilever' }).deflectionMm /
      computeDeflection(START).deflectionMm;
    expect(ratio).toBeCloseTo(16, 12);
  });

  it.each([
    ['span', { lengthMm: 0 }],
    ['width', { widthMm: 0 }],
    ['thickness', { thicknessMm: 0 }],
    ['empty thickness', { thicknessMm: NaN }],
    ['modulus', { youngGpa: 0 }],
    ['negative span', { lengthMm: -100 }],
  ])('a zero or unusable %s gives no value and no verdict', (_name, change) => {
    const r = computeDeflection({ ...START, ...change });
    expect(r.deflectionMm).toBeNaN();
    expect(r.allowableMm).toBeNaN();
    expect(r.exceeds).toBe(false);
    expect(formatDeflection(r.deflectionMm, 'metric')).toBe('—');
  });

  it('keeps a zero load within the limit', () => {
    const r = computeDeflection({ ...START, loadKg: 0 });
    expect(r.deflectionMm).toBe(0);
    expect(r.exceeds).toBe(false);
  });
});

describe('deflected shapes', () => {
  // Textbook elastic curves, normalised to their maximum.
  const curves: [Support, LoadKind, (x: number) => number][] = [
    [
      'simple',
      'point',
      (x) => {
        const a = Math.min(x, 1 - x);
        return (3 * a - 4 * a ** 3) / 1;
      },
    ],
    ['simple', 'distributed', (x) => (16 / 5) * (x - 2 * x ** 3 + x ** 4)],
    ['cantilever', 'point', (x) => (x ** 2 * (3 - x)) / 2],
    ['cantilever', 'distributed', (x) => (x ** 2 * (6 - 4 * x + x ** 2)) / 3],
  ];
  it.each(curves)('%s / %s follows the elastic curve at the quarter points', (support, load, curve) => {
    for (const x of [0, 0.25, 0.5, 0.75, 1])
      expect(deflectionShape(support, load, x), `x=${x}`).toBeCloseTo(curve(x), 12);
    const peak = support === 'simple' ? 0.5 : 1;
    expect(deflectionShape(support, load, peak)).toBeCloseTo(1, 12);
  });
});

describe('species and display', () => {
  it('lists the thirteen species with their moduli in GPa', () => {
    expect(WOOD_SPECIES.map((s) => s.youngGpa)).toEqual([
      21.6, 18.1, 15.7, 14.2, 12.3, 11.8, 11.3, 9.8, 8.8, 8.3, 7.8, 7.4, 4.9,
    ]);
    expect(WOOD_SPECIES[11].labelKey).toBe('deflection.species.spf');
  });

  it.each([
    [4.0912, 'metric', '4.1 mm'],
    [4.0912, 'imperial', '0.161" (4.1 mm)'],
    [0, 'metric', '0.0 mm'],
    [Infinity, 'imperial', '—'],
  ] as const)('formats %f in %s as %s', (mm, unit, text) => expect(formatDeflection(mm, unit)).toBe(text));
});
