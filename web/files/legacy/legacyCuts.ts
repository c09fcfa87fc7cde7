// The previous generation's cut angles and rounds, as edge cuts of lumber and boards, round cuts
// of round parts and slant cuts of the profile kinds.
import type { EdgeCut, SlantCut, Vec3 } from '../../document/recordTypes';
import { slantCutsFromLegacyAngles } from '../../geometry/slantCuts';
import { num } from './legacyValues';

type Axis = 'x' | 'y' | 'z';

interface AngleRow {
  /** Index into the eight angles. */
  angle: number;
  plusEdge: number;
  minusEdge: number;
  /** The axis whose size is the cut's full extent, and the face that extent is measured on. */
  full: Axis;
  fullFace: 'A' | 'B';
  /** The axis whose size times tan |angle| is the offset on the other face. */
  scale: Axis;
}

const ANGLE_ROWS: readonly AngleRow[] = [
  { angle: 0, plusEdge: 4, minusEdge: 6, full: 'x', fullFace: 'A', scale: 'x' },
  { angle: 2, plusEdge: 5, minusEdge: 7, full: 'x', fullFace: 'A', scale: 'x' },
  { angle: 4, plusEdge: 4, minusEdge: 5, full: 'z', fullFace: 'B', scale: 'z' },
  { angle: 6, plusEdge: 6, minusEdge: 7, full: 'z', fullFace: 'B', scale: 'z' },
  { angle: 1, plusEdge: 2, minusEdge: 0, full: 'y', fullFace: 'A', scale: 'y' },
  { angle: 3, plusEdge: 1, minusEdge: 3, full: 'y', fullFace: 'A', scale: 'y' },
  { angle: 5, plusEdge: 9, minusEdge: 8, full: 'y', fullFace: 'B', scale: 'y' },
  { angle: 7, plusEdge: 10, minusEdge: 11, full: 'y', fullFace: 'B', scale: 'y' },
];

const MIN_ANGLE_DEG = 0.001;
/** The steepest cut a slanted end may take; at 90 degrees the tangent runs away. */
const MAX_ANGLE_DEG = 89;

/** Eight angles in degrees; empty, "Non", another count or a non-number give none. */
export function readCutAngles(text: string | undefined): number[] | null {
  const t = text?.trim() ?? '';
  if (t === '' || t === 'Non') return null;
  const values = t.split(',').map(num);
  return values.length === 8 && values.every(Number.isFinite) ? values : null;
}

/** Four numbers, or null. */
export function readFour(text: string | undefined): number[] | null {
  const t = text?.trim() ?? '';
  if (t === '') return null;
  const values = t.split(',').map(num);
  return values.length === 4 && values.every(Number.isFinite) ? values : null;
}

/**
 * Edge cuts of a lumber or board from the eight angles, the sixth negated. An angle steeper than
 * 89 degrees cuts as 89: at 90 the offset runs away and the cut would take the whole part.
 */
export function edgeCutsFromAngles(angles: readonly number[], size: Vec3): EdgeCut[] {
  const v = angles.map((a, i) => (i === 5 ? -a : a));
  const cuts: EdgeCut[] = [];
  for (const row of ANGLE_ROWS) {
    const a = v[row.angle];
    if (!(Math.abs(a) >= MIN_ANGLE_DEG)) continue;
    const edgeIndex = a > 0 ? row.plusEdge : row.minusEdge;
    const full = size[row.full];
    const offset = size[row.scale] * Math.tan((Math.min(Math.abs(a), MAX_ANGLE_DEG) * Math.PI) / 180);
    const faceADist = row.fullFace === 'A' ? full : offset;
    const faceBDist = row.fullFace === 'A' ? offset : full;
    if (!(faceADist > 0) || !(faceBDist > 0)) continue;
    cuts.push({ edgeIndex, mode: 'cut', faceADist, faceBDist });
  }
  return cuts;
}

const roundMode = (mode: number | undefined): EdgeCut['mode'] => (mode === 1 ? 'chamfer45' : 'round');

/** Rounds of a lumber or board: edges 4, 6, 7, 5 for the four values. */
export function boxRoundCuts(values: readonly number[] | null, modes: readonly number[] | null): EdgeCut[] {
  if (!values) return [];
  const edges = [4, 6, 7, 5];
  const cuts: EdgeCut[] = [];
  values.forEach((value, i) => {
    if (value > 0)
      cuts.push({ edgeIndex: edges[i], mode: roundMode(modes?.[i]), faceADist: value, faceBDist: value });
  });
  return cuts;
}

/** Rounds of a cylinder or round board: the first and third values on ends 0 and 1. */
export function endRoundCuts(values: readonly number[] | null, modes: readonly number[] | null): EdgeCut[] {
  if (!values) return [];
  const cuts: EdgeCut[] = [];
  [0, 2].forEach((at, end) => {
    const value = values[at];
    if (value > 0) cuts.push({ edgeIndex: end, mode: roundMode(modes?.[at]), faceADist: value, faceBDist: value });
  });
  return cuts;
}

export function slantCutsOf(angles: readonly number[] | null, withWidthEnds: boolean): SlantCut[] {
  return angles ? slantCutsFromLegacyAngles(angles, withWidthEnds) : [];
}
