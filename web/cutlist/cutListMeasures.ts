// Counting on one stock piece: where a part is offered, how many cuts it takes, what is left over
// and what runs short. Plain numbers in metres, so the sheet items and the summaries agree.

/** Tolerance of the acceptance comparisons. */
export const ACCEPT_TOLERANCE = 1e-9;
/** Tolerance of the cut counts and remaining lengths. */
export const REMAIN_TOLERANCE = 5e-4;

export interface PlacedRect {
  x: number;
  z: number;
  width: number;
  length: number;
}

export interface BarRemain {
  /** Metres left on the bar; negative for a shortage. */
  remain: number;
  /** How far the parts run past the end (0 when they fit). */
  overLength: number;
}

/** Where the next part goes on a bar: right after the others, one kerf apart. */
export function barOfferZ(parts: readonly { readonly Length: number }[], kerf: number): number {
  // A plain loop: it runs for every stock piece a part is offered to.
  let sum = 0;
  for (const part of parts) sum = sum + part.Length + kerf;
  return sum;
}

/** The last cut is paid for with one kerf; a shortage is what the parts lack. */
export function barRemain(
  parts: readonly { z: number; length: number }[],
  L: number,
  kerf: number,
): BarRemain {
  if (parts.length === 0) return { remain: L, overLength: 0 };
  const used = Math.max(...parts.map((p) => p.z + p.length + kerf)) - kerf;
  const n = L - used;
  if (n > kerf + REMAIN_TOLERANCE) return { remain: n - kerf, overLength: 0 };
  if (n >= -REMAIN_TOLERANCE) return { remain: 0, overLength: 0 };
  return { remain: n, overLength: -n };
}

export interface SheetOverflow {
  /** How far parts stand out past the sheet's width. */
  overWidth: number;
  /** How far parts stand out past the sheet's length. */
  overLength: number;
}

/** A sheet part larger than its sheet cannot be cut from it: the excess is the shortage. */
export function sheetOverflow(parts: readonly PlacedRect[], W: number, L: number): SheetOverflow {
  let overWidth = 0;
  let overLength = 0;
  for (const p of parts) {
    overWidth = Math.max(overWidth, p.x + p.width - W);
    overLength = Math.max(overLength, p.z + p.length - L);
  }
  return {
    overWidth: overWidth > REMAIN_TOLERANCE ? overWidth : 0,
    overLength: overLength > REMAIN_TOLERANCE ? overLength : 0,
  };
}

export function cutCount(
  parts: readonly { width: number; length: number }[],
  W: number,
  L: number,
  oneDimensional: boolean,
): number {
  if (parts.length === 0) return 0;
  const differs = (a: number, b: number): boolean => Math.abs(a - b) > REMAIN_TOLERANCE;
  if (oneDimensional) return parts.length >= 2 ? parts.length : differs(parts[0].length, L) ? 1 : 0;
  if (parts.length >= 2) return 2 * parts.length;
  return (differs(parts[0].length, L) ? 1 : 0) + (differs(parts[0].width, W) ? 1 : 0);
}

function overlaps(a: PlacedRect, b: PlacedRect): boolean {
  const ox = Math.min(a.x + a.width, b.x + b.width) - Math.max(a.x, b.x);
  const oz = Math.min(a.z + a.length, b.z + b.length) - Math.max(a.z, b.z);
  return ox > ACCEPT_TOLERANCE && oz > ACCEPT_TOLERANCE;
}

/**
 * First free place for a part on a sheet that already holds parts: right of a part, then above
 * one, in list order; null when none is free.
 */
export function sheetFitLocation(
  placed: readonly PlacedRect[],
  part: { width: number; length: number },
  W: number,
  L: number,
  kerf: number,
): { x: number; z: number } | null {
  const candidates = [
    ...placed.map((p) => ({ x: p.x + p.width + kerf, z: p.z })),
    ...placed.map((p) => ({ x: p.x, z: p.z + p.length + kerf })),
  ];
  for (const c of candidates) {
    if (c.z + part.length > L + ACCEPT_TOLERANCE || c.x + part.width > W + ACCEPT_TOLERANCE) continue;
    const rect = { ...c, width: part.width, length: part.length };
    if (placed.some((p) => overlaps(rect, p))) continue;
    return c;
  }
  return null;
}
