// The arithmetic of edge cut values: limits, the chamfer pair, commits and mode changes. Pure:
// numbers and records in, new records out.
import type { EdgeCut, EdgeCutMode, Vec3 } from '../document/recordTypes';
import { getBoxEdge, BOX_EDGES, type BoxEdge } from '../geometry/planeSolid';
import { clamp, roundToGrid, type ConeId } from './edgeToolParts';

export const EDGE_MODES: readonly EdgeCutMode[] = ['cut', 'chamfer45', 'round', 'roundEllipse'];
const TINY = 1e-9;

export interface EdgeCutValues {
  mode: EdgeCutMode;
  /** Distance A in metres. */
  a: number;
  /** Distance B in metres. */
  b: number;
  /** The bevel angle of `chamfer45`, 1..89 degrees. */
  angleDeg: number;
}

export interface ConeLimits {
  A: number;
  B: number;
}

export const DEFAULT_EDGE_VALUES: Readonly<EdgeCutValues> = Object.freeze({
  mode: 'chamfer45',
  a: 0,
  b: 0,
  angleDeg: 45,
});

/** atan2(B, A) in degrees within 1..89. */
export function chamferAngleOf(a: number, b: number): number {
  return clamp((Math.atan2(b, Math.max(a, TINY)) * 180) / Math.PI, 1, 89);
}

/** The values a cut record opens with; without one a 45° bevel of nothing. */
export function valuesFromCut(cut: EdgeCut | null | undefined): EdgeCutValues {
  if (!cut) return { ...DEFAULT_EDGE_VALUES };
  const a = Math.max(0, cut.faceADist);
  const b = Math.max(0, cut.faceBDist);
  const angleDeg = cut.mode === 'chamfer45' && (a > 0 || b > 0) ? chamferAngleOf(a, b) : 45;
  return { mode: cut.mode, a, b, angleDeg };
}

const axisIndexOf = (normal: readonly number[]): number => normal.findIndex((v) => v !== 0);
const sizeOn = (size: Vec3, axis: number): number => [size.x, size.y, size.z][axis];

function neighbourEdge(edge: BoxEdge, flipFirst: boolean): BoxEdge | null {
  const signs: [number, number] = flipFirst ? [-edge.signs[0], edge.signs[1]] : [edge.signs[0], -edge.signs[1]];
  return BOX_EDGES.find((e) => e.axis === edge.axis && e.signs[0] === signs[0] && e.signs[1] === signs[1]) ?? null;
}

/**
 * How far each cone of a box edge may go: the part's extent along its face normal, less the cut
 * the parallel edge across the same face already takes there (one selected edge only).
 */
export function boxConeLimits(
  edgeIndex: number,
  size: Vec3,
  cuts: readonly EdgeCut[],
  singleSelected: boolean,
): ConeLimits {
  const edge = getBoxEdge(edgeIndex);
  if (!edge) return { A: 0, B: 0 };
  let A = sizeOn(size, axisIndexOf(edge.faceANormal));
  let B = sizeOn(size, axisIndexOf(edge.faceBNormal));
  if (singleSelected) {
    const acrossA = neighbourEdge(edge, true);
    const acrossB = neighbourEdge(edge, false);
    const cutA = acrossA ? cuts.find((c) => c.edgeIndex === acrossA.index) : undefined;
    const cutB = acrossB ? cuts.find((c) => c.edgeIndex === acrossB.index) : undefined;
    if (cutA) A = Math.max(0, A - Math.max(0, cutA.faceADist));
    if (cutB) B = Math.max(0, B - Math.max(0, cutB.faceBDist));
  }
  return { A, B };
}

/** The bevel's two distances from one of them; null when the angle gives no usable tangent. */
export function solveChamferPair(
  from: ConeId,
  value: number,
  angleDeg: number,
  limits: ConeLimits,
): { a: number; b: number } | null {
  const t = Math.tan((angleDeg * Math.PI) / 180);
  if (!Number.isFinite(t) || !(t > TINY)) return null;
  let a: number;
  let b: number;
  if (from === 'A') {
    a = Math.max(0, value);
    b = a * t;
  } else {
    b = Math.max(0, value);
    a = b / t;
  }
  if (a > limits.A) {
    a = limits.A;
    b = a * t;
  }
  if (b > limits.B) {
    b = limits.B;
    a = b / t;
    if (a > limits.A) {
      a = limits.A;
      b = a * t;
    }
  }
  return { a: roundToGrid(a), b: roundToGrid(b) };
}

/** One shared distance may not pass either cone's limit, or a wide round cuts through a thin part. */
const roundLimit = (limits: ConeLimits): number => Math.min(limits.A, limits.B);

/**
 * A distance typed, wheeled or dragged for one cone. Null when the value is unusable (the
 * panel is only redrawn).
 */
export function commitConeDistance(
  values: EdgeCutValues,
  cone: ConeId,
  value: number,
  limits: ConeLimits,
): EdgeCutValues | null {
  if (!Number.isFinite(value) || value < 0) return null;
  if (values.mode === 'chamfer45') {
    const pair = solveChamferPair(cone, value, values.angleDeg, limits);
    return pair ? { ...values, ...pair } : { ...values };
  }
  if (values.mode === 'round') {
    const shared = roundToGrid(Math.min(value, roundLimit(limits)));
    return { ...values, a: shared, b: shared };
  }
  const v = roundToGrid(Math.min(value, limits[cone]));
  return cone === 'A' ? { ...values, a: v } : { ...values, b: v };
}

/** A bevel that keeps the current proportions, solved from A. */
function toBevel(values: EdgeCutValues, limits: ConeLimits, angleFromDistances: boolean): EdgeCutValues {
  const next: EdgeCutValues = { ...values, mode: 'chamfer45' };
  if (angleFromDistances && values.a > TINY && values.b > TINY) next.angleDeg = chamferAngleOf(values.a, values.b);
  if (!angleFromDistances) next.angleDeg = 45;
  if (next.a > TINY) {
    const pair = solveChamferPair('A', next.a, next.angleDeg, limits);
    if (pair) Object.assign(next, pair);
  }
  return next;
}

/**
 * A mode button. `bevelKeepsAngle`: the box tool takes the bevel angle from the distances, the
 * round tool starts every bevel at 45°.
 */
export function applyModeChoice(
  values: EdgeCutValues,
  mode: EdgeCutMode,
  limits: ConeLimits,
  bevelKeepsAngle: boolean,
): EdgeCutValues {
  if (mode === 'chamfer45') return toBevel(values, limits, bevelKeepsAngle);
  if (mode === 'round') {
    const mean = roundToGrid(Math.min((values.a + values.b) / 2, roundLimit(limits)));
    return { ...values, mode, a: mean, b: mean };
  }
  return { ...values, mode };
}

/** Modes that cannot be shared by several edges. */
export const isSingleEdgeMode = (mode: EdgeCutMode): boolean => mode === 'cut' || mode === 'roundEllipse';

/** With several edges selected, a single-edge mode turns into a bevel; null when nothing changes. */
export function fallbackForSeveralEdges(
  values: EdgeCutValues,
  selectedCount: number,
  limits: ConeLimits,
): EdgeCutValues | null {
  if (selectedCount <= 1 || !isSingleEdgeMode(values.mode)) return null;
  return toBevel(values, limits, true);
}

/** The angle the panel shows for a mode: null for the round modes ("—"). */
export function shownAngle(values: EdgeCutValues): number | null {
  if (values.mode === 'chamfer45') return values.angleDeg;
  if (values.mode === 'cut') return values.a > 0 ? (Math.atan2(values.b, values.a) * 180) / Math.PI : 0;
  return null;
}
