// Which parts a parts figure copies and where it lays them: flat on the floor, side by side,
// front edges on one line.
import type { Vec3 } from '../document/recordTypes';

export const PARTS_FIGURE_KINDS: readonly string[] = Object.freeze([
  'lumber',
  'board',
  'cylinder',
  'roundBoard',
  'tube',
  'steelProfile',
  'waveBoard',
  'wireMesh',
]);

export const PARTS_FIGURE_GAP_M = 0.005;

const KINDS = new Set(PARTS_FIGURE_KINDS);

interface FigureCandidate {
  type: string;
  dummy?: boolean;
  getBaseModel?: () => { type: string } | undefined;
}

/** Material parts only: a merged object by its base operand, a solid operation always, no dummy. */
export function isPartsFigureMaterial(object: FigureCandidate): boolean {
  if (object.dummy === true) return false;
  if (object.type === 'merged') {
    const base = object.getBaseModel?.();
    return base !== undefined && KINDS.has(base.type);
  }
  if (object.type === 'boolean') return true;
  return KINDS.has(object.type);
}

export interface FigureEntry {
  key: string;
  min: Vec3;
  max: Vec3;
  isGroup: boolean;
}

export interface FigureAnchor {
  centerX: number;
  edgeZ: number;
}

/**
 * The offset that moves each box to its place: single parts first, largest face first (width plus
 * height, to a tenth of a millimetre; ties by depth), then the groups in their order, in one row
 * centred on the anchor, resting on y = 0 with their front edges on the anchor's line.
 */
export function partsFigureLayout(
  entries: readonly FigureEntry[],
  gap: number = PARTS_FIGURE_GAP_M,
  anchor: FigureAnchor,
): Map<string, Vec3> {
  const measure = (e: FigureEntry) => Math.trunc((e.max.x - e.min.x + (e.max.y - e.min.y)) * 10000);
  const singles = entries
    .filter((e) => !e.isGroup)
    .map((e, i) => ({ e, i, face: measure(e), depth: e.max.z - e.min.z }))
    .sort((a, b) => b.face - a.face || b.depth - a.depth || a.i - b.i)
    .map((s) => s.e);
  const ordered = [...singles, ...entries.filter((e) => e.isGroup)];
  const widths = ordered.map((e) => e.max.x - e.min.x);
  const total = widths.reduce((sum, w) => sum + w, 0) + gap * Math.max(0, ordered.length - 1);
  let left = anchor.centerX - total / 2;
  const offsets = new Map<string, Vec3>();
  ordered.forEach((entry, i) => {
    const width = widths[i];
    const center = left + width / 2;
    offsets.set(entry.key, {
      x: center - (entry.min.x + entry.max.x) / 2,
      y: -entry.min.y,
      z: anchor.edgeZ - entry.min.z,
    });
    left += width + gap;
  });
  return offsets;
}
