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

function overlapsAt(x: number, z: number, width: number, length: number, b: PlacedRect): boolean {
  const ox = Math.min(x + width, b.x + b.width) - Math.max(x, b.x);
  const oz = Math.min(z + length, b.z + b.length) - Math.max(z, b.z);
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
  // Plain loops without copies: a first fit asks this for every sheet a part is offered to.
  const { width, length } = part;
  for (let pass = 0; pass < 2; pass++) {
    for (const p of placed) {
      const x = pass === 0 ? p.x + p.width + kerf : p.x;
      const z = pass === 0 ? p.z : p.z + p.length + kerf;
      if (z + length > L + ACCEPT_TOLERANCE || x + width > W + ACCEPT_TOLERANCE) continue;
      let free = true;
      for (const q of placed) {
        if (overlapsAt(x, z, width, length, q)) {
          free = false;
          break;
        }
      }
      if (free) return { x, z };
    }
  }
  return null;
}
