// The screw diameters and lengths on offer, the rules that pick one, and the fastener patterns.
import type { ScrewLayout } from '../../document/recordTypes';

export interface ScrewStandard {
  index: number;
  label: string;
  headDiameterMm: number;
  headHeightMm: number;
  headTaperMm: number;
  shaftDiameterMm: number;
}

const standard = (
  index: number,
  label: string,
  headDiameterMm: number,
  headHeightMm: number,
  headTaperMm: number,
  shaftDiameterMm: number,
): ScrewStandard => ({ index, label, headDiameterMm, headHeightMm, headTaperMm, shaftDiameterMm });

export const SCREW_STANDARDS: readonly ScrewStandard[] = [
  standard(0, '1.5mm', 3.6, 0.1, 1.2, 1.5),
  standard(1, '1.7mm', 3.8, 0.1, 1.2, 1.7),
  standard(2, '1.9mm', 4, 0.1, 1.2, 1.9),
  standard(3, '2.1mm', 4.2, 0.2, 1.3, 2.1),
  standard(4, '2.4mm', 4.8, 0.2, 1.4, 2.4),
  standard(5, '2.7mm', 5.4, 0.2, 1.6, 2.7),
  standard(6, '3.3mm', 6, 0.3, 1.7, 3.3),
  standard(7, '3.8mm', 7, 0.3, 1.9, 3.8),
  standard(8, '4.2mm', 8.2, 0.3, 2.3, 4.2),
  standard(9, '4.5mm', 8.7, 0.3, 2.4, 4.5),
];

export const DEFAULT_SCREW_DIAMETER_INDEX = 6;

export const SCREW_LENGTHS_MM: readonly number[] = [
  13, 16, 20, 22, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 90,
];

/** The standard of an index; an index without one draws the 3.3 mm screw. */
export const screwStandardOf = (index: number | undefined): ScrewStandard =>
  SCREW_STANDARDS[index ?? DEFAULT_SCREW_DIAMETER_INDEX] ?? SCREW_STANDARDS[DEFAULT_SCREW_DIAMETER_INDEX];

// Decimal millimetres do not subtract exactly: distances this close count as equal.
const TIE = 1e-9;

function nearestIndex(values: readonly number[], target: number): number {
  let best = 0;
  for (let i = 1; i < values.length; i += 1)
    if (Math.abs(values[i] - target) < Math.abs(values[best] - target) - TIE) best = i;
  return best;
}

/** The standard whose shaft is nearest the diameter (metres); the first of two as near. */
export function nearestScrewDiameterIndex(shaftDiameterM: number): number {
  return SCREW_STANDARDS[
    nearestIndex(
      SCREW_STANDARDS.map((s) => s.shaftDiameterMm),
      shaftDiameterM * 1000,
    )
  ].index;
}

/** The stock length nearest the length (metres); the first of two as near. */
export function nearestScrewLengthMm(lengthM: number): number {
  return SCREW_LENGTHS_MM[nearestIndex(SCREW_LENGTHS_MM, lengthM * 1000)];
}

/** Through the board and as far again into the next part, that far between 10 and 25 mm. */
export function recommendedScrewLengthMm(thicknessMm: number): number {
  const wanted = thicknessMm + Math.min(Math.max(thicknessMm, 10), 25);
  return SCREW_LENGTHS_MM.find((l) => l >= wanted - TIE) ?? 90;
}

export interface FacePoint {
  x: number;
  z: number;
}

export const SCREW_LAYOUTS: readonly ScrewLayout[] = [
  'layout1',
  'layout2',
  'layout2B',
  'layout3A',
  'layout3B',
  'layout4',
  'layout5',
];

function horizontalPositions(layout: string, W: number, D: number): FacePoint[] {
  const mx = W / 2 - Math.max(W / 6, 0.01);
  const nz = D / 2 - Math.max(D / 6, 0.01);
  const at = (x: number, z: number): FacePoint => ({ x, z });
  switch (layout) {
    case 'layout2':
      return [at(-W / 4, 0), at(W / 4, 0)];
    case 'layout2B':
      return [at(mx, nz), at(-mx, -nz)];
    case 'layout3A':
      return [at(-W / 3, 0), at(0, 0), at(W / 3, 0)];
    case 'layout3B':
      return [at(-W / 3, D / 6), at(0, -D / 6), at(W / 3, D / 6)];
    case 'layout4':
      return [at(-mx, -nz), at(mx, -nz), at(-mx, nz), at(mx, nz)];
    case 'layout5':
      return [at(-mx, -nz), at(mx, -nz), at(0, 0), at(-mx, nz), at(mx, nz)];
    default:
      return [at(0, 0)];
  }
}

/** Fastener positions on a face; `vertical` is the pattern turned a quarter turn. */
export function screwLayoutPositions(
  layout: string,
  faceWidth: number,
  faceDepth: number,
  orientation: string = 'horizontal',
): FacePoint[] {
  if (orientation !== 'vertical') return horizontalPositions(layout, faceWidth, faceDepth);
  return horizontalPositions(layout, faceDepth, faceWidth).map((p) => ({ x: p.z, z: p.x }));
}
