import { MM_PER_INCH, NOT_A_VALUE, type ResolvedUnit } from '../../document/units';

export type Support = 'simple' | 'cantilever';
export type LoadKind = 'point' | 'distributed';

export interface DeflectionInput {
  lengthMm: number;
  /** Total load as a mass. */
  loadKg: number;
  widthMm: number;
  /** The section's size in the direction of the load. */
  thicknessMm: number;
  youngGpa: number;
  support: Support;
  load: LoadKind;
}

export interface DeflectionResult {
  /** NaN when the inputs describe no beam. */
  deflectionMm: number;
  /** Second moment of area, m⁴. */
  momentOfInertia: number;
  allowableMm: number;
  exceeds: boolean;
}

export const STANDARD_GRAVITY = 9.80665;
/** The allowable deflection is the span over this. */
export const ALLOWABLE_SPAN_RATIO = 240;

// Moduli are kept in 1000 kgf/cm², as wood tables give them.
const SPECIES: [string, number][] = [
  ['ipe', 220],
  ['ulin', 185],
  ['selanganBatu', 160],
  ['ramin', 145],
  ['teak', 125],
  ['keyaki', 120],
  ['agathis', 115],
  ['cypress', 100],
  ['kusunoki', 90],
  ['katsura', 85],
  ['sugi', 80],
  ['spf', 75],
  ['kiri', 50],
];

export interface WoodSpecies {
  labelKey: string;
  youngGpa: number;
}

export const WOOD_SPECIES: readonly WoodSpecies[] = SPECIES.map(([id, kgfPerCm2k]) => ({
  labelKey: `deflection.species.${id}`,
  youngGpa: Math.round(kgfPerCm2k * 0.0980665 * 10) / 10,
}));

const COEFFICIENT: Record<Support, Record<LoadKind, number>> = {
  simple: { point: 1 / 48, distributed: 5 / 384 },
  cantilever: { point: 1 / 3, distributed: 1 / 8 },
};

/** Maximum deflection of a rectangular beam, with the span / 240 allowance. */
export function computeDeflection(input: DeflectionInput): DeflectionResult {
  const L = input.lengthMm / 1000;
  const P = input.loadKg * STANDARD_GRAVITY;
  const b = input.widthMm / 1000;
  const h = input.thicknessMm / 1000;
  const E = input.youngGpa * 1e9;
  const I = (b * h ** 3) / 12;
  const usable = [L, b, h, E, I].every((v) => Number.isFinite(v) && v > 0) && Number.isFinite(P);
  const deflectionMm = usable
    ? ((COEFFICIENT[input.support][input.load] * P * L ** 3) / (E * I)) * 1000
    : NaN;
  const allowable = Number.isFinite(deflectionMm) && input.lengthMm > 0;
  const allowableMm = allowable ? input.lengthMm / ALLOWABLE_SPAN_RATIO : NaN;
  return { deflectionMm, momentOfInertia: I, allowableMm, exceeds: allowable && deflectionMm > allowableMm };
}

/** The bent shape, 1 at the largest deflection, for x from 0 (left support) to 1. */
export function deflectionShape(support: Support, load: LoadKind, x: number): number {
  if (support === 'simple' && load === 'point') {
    const u = x <= 0.5 ? 2 * x : 2 * (1 - x);
    return (3 * u - u ** 3) / 2;
  }
  if (support === 'simple') return (x - 2 * x ** 3 + x ** 4) / (5 / 16);
  if (load === 'point') return (x ** 2 * (3 - x)) / 2;
  return (x ** 2 * (6 - 4 * x + x ** 2)) / 3;
}

export function formatDeflection(mm: number, unit: ResolvedUnit): string {
  if (!Number.isFinite(mm)) return NOT_A_VALUE;
  if (unit === 'imperial') return `${(mm / MM_PER_INCH).toFixed(3)}" (${mm.toFixed(1)} mm)`;
  return `${mm.toFixed(1)} mm`;
}
