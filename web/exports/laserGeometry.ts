// Integer polygon work for laser outlines: triangles to rings, kerf offsets, the board layout shift.
import { Clipper, EndType, FillRule, JoinType, type Path64, type Paths64 } from 'clipper2-ts';

/** Polygon operations run on 1/1000 mm, so that the union of a part's triangles is exact. */
export const UNITS_PER_MM = 1000;

export type Point = [number, number];

export interface LaserOutline {
  outer: Point[];
  holes: Point[][];
}

/** Twice the signed area (shoelace): positive for a counter-clockwise ring in x-right, y-up terms. */
const doubledArea = (ring: readonly { x: number; y: number }[]): number => {
  let sum = 0;
  for (let i = 0, j = ring.length - 1; i < ring.length; j = i++)
    sum += ring[j].x * ring[i].y - ring[i].x * ring[j].y;
  return sum;
};

/**
 * Unites triangles (integer corners, six numbers each) with the non-zero rule; triangles of no
 * area are dropped and the rest turned counter-clockwise first.
 */
export function uniteTriangles(corners: ArrayLike<number>): Paths64 {
  const triangles: Paths64 = [];
  for (let i = 0; i + 5 < corners.length; i += 6) {
    const ax = corners[i];
    const ay = corners[i + 1];
    const bx = corners[i + 2];
    const by = corners[i + 3];
    const cx = corners[i + 4];
    const cy = corners[i + 5];
    const area = (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
    if (Math.abs(area) < 1) continue;
    triangles.push(
      area > 0
        ? [
            { x: ax, y: ay },
            { x: bx, y: by },
            { x: cx, y: cy },
          ]
        : [
            { x: ax, y: ay },
            { x: cx, y: cy },
            { x: bx, y: by },
          ],
    );
  }
  if (triangles.length === 0) return [];
  return Clipper.union(triangles, FillRule.NonZero);
}

/** Drops repeated points, a closing copy of the first, and every exactly collinear point. */
export function cleanRing(path: Path64): Path64 {
  const ring: Path64 = [];
  for (const p of path) {
    const last = ring[ring.length - 1];
    if (!last || last.x !== p.x || last.y !== p.y) ring.push({ x: p.x, y: p.y });
  }
  if (ring.length > 1 && ring[0].x === ring[ring.length - 1].x && ring[0].y === ring[ring.length - 1].y)
    ring.pop();
  let removed = true;
  while (removed && ring.length >= 3) {
    removed = false;
    for (let i = 0; i < ring.length && ring.length >= 3;) {
      const a = ring[(i + ring.length - 1) % ring.length];
      const b = ring[i];
      const c = ring[(i + 1) % ring.length];
      const cross = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
      if (cross === 0) {
        ring.splice(i, 1);
        removed = true;
      } else i++;
    }
  }
  return ring.length >= 3 ? ring : [];
}

/** Integer rings sorted as outlines are: every hole belongs to the first outer ring. */
export interface PartRings {
  outers: Path64[];
  holes: Path64[];
}

/** Cleans the rings and sorts them by the sign of their area. */
export function sortRings(paths: Paths64): PartRings {
  const outers: Path64[] = [];
  const holes: Path64[] = [];
  for (const raw of paths) {
    const ring = cleanRing(raw);
    if (ring.length === 0) continue;
    if (doubledArea(ring) > 0) outers.push(ring);
    else holes.push(ring);
  }
  // Holes with no outline to belong to are no part of any cut.
  return outers.length > 0 ? { outers, holes } : { outers, holes: [] };
}

/** The rings in the order of the outlines: the first outer ring, its holes, the other outer rings. */
export function ringsInOrder(rings: PartRings): Path64[] {
  if (rings.outers.length === 0) return [];
  return [rings.outers[0], ...rings.holes, ...rings.outers.slice(1)];
}

const ringToMm = (ring: Path64): Point[] => ring.map((p): Point => [p.x / UNITS_PER_MM, p.y / UNITS_PER_MM]);

/** Sorted rings in millimetres as outlines. */
export function outlinesFromRings({ outers, holes }: PartRings): LaserOutline[] {
  return outers.map((outer, i) => ({ outer: ringToMm(outer), holes: i === 0 ? holes.map(ringToMm) : [] }));
}

/** Rings in millimetres sorted into outlines; every hole goes to the first outline. */
export function outlinesFromPaths(paths: Paths64): LaserOutline[] {
  return outlinesFromRings(sortRings(paths));
}

const toPath = (ring: readonly Point[], positive: boolean): Path64 => {
  const path = ring.map(([x, y]) => ({ x: Math.round(x * UNITS_PER_MM), y: Math.round(y * UNITS_PER_MM) }));
  return doubledArea(path) > 0 === positive ? path : path.reverse();
};

const copyRing = (ring: readonly Point[]): Point[] => ring.map(([x, y]): Point => [x, y]);

const JOIN_TYPES = { round: JoinType.Round, miter: JoinType.Miter, square: JoinType.Square } as const;

/** Offsets kept for rings seen lately: both files of a sheet, the preview, equal parts. */
const OFFSETS_KEPT = 512;
const offsetsKept = new Map<string, PartRings>();

const offsetKey = (paths: readonly Path64[], distanceMm: number, join: string): string => {
  let key = `${distanceMm} ${join}`;
  for (const path of paths) {
    key += ';';
    for (const p of path) key += `${p.x},${p.y} `;
  }
  return key;
};

/**
 * Grows sorted integer rings (outer rings counter-clockwise, holes clockwise, as `sortRings`
 * leaves them) by `distanceMm`, so that holes shrink, and sorts the result again. The answer
 * may be shared with earlier calls on equal rings: read it, never change it.
 */
export function offsetRings(
  rings: PartRings,
  distanceMm: number,
  join: 'round' | 'miter' | 'square' = 'round',
): PartRings {
  if (distanceMm === 0) return rings;
  const paths = ringsInOrder(rings);
  if (paths.length === 0) return { outers: [], holes: [] };
  const key = offsetKey(paths, distanceMm, join);
  const kept = offsetsKept.get(key);
  if (kept) {
    // Seen again: now the latest, the last to be dropped.
    offsetsKept.delete(key);
    offsetsKept.set(key, kept);
    return kept;
  }
  const grown = sortRings(
    Clipper.inflatePaths(paths, distanceMm * UNITS_PER_MM, JOIN_TYPES[join], EndType.Polygon),
  );
  offsetsKept.set(key, grown);
  if (offsetsKept.size > OFFSETS_KEPT) offsetsKept.delete(offsetsKept.keys().next().value!);
  return grown;
}

/** Drops the kept offsets, so that the next files of a design work them out anew. */
export function forgetKeptOffsets(): void {
  offsetsKept.clear();
}

/** Grows outlines and shrinks their holes by `distanceMm`, with round joins. */
export function offsetOutlines(
  outlines: readonly LaserOutline[],
  distanceMm: number,
  join: 'round' | 'miter' | 'square' = 'round',
): LaserOutline[] {
  if (distanceMm === 0)
    return outlines.map((o) => ({ outer: copyRing(o.outer), holes: o.holes.map(copyRing) }));
  const paths: Paths64 = [];
  for (const o of outlines) {
    paths.push(toPath(o.outer, true));
    for (const hole of o.holes) paths.push(toPath(hole, false));
  }
  return outlinesFromPaths(
    Clipper.inflatePaths(paths, distanceMm * UNITS_PER_MM, JOIN_TYPES[join], EndType.Polygon),
  );
}

/** Signed area in mm²: positive for outlines, negative for holes. */
export function ringArea(ring: readonly Point[]): number {
  return doubledArea(ring.map(([x, y]) => ({ x, y }))) / 2;
}

export interface PartBox {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface LayoutShift {
  dx: number;
  dy: number;
  /** For each box: whether its shifted box leaves the usable area. */
  overflowing: boolean[];
}

const OVERFLOW_TOLERANCE_MM = 0.000001;

/**
 * Moves the parts' common box to the margins when it fits the usable area, else centres it
 * there; each direction on its own.
 */
export function layoutShift(
  boxes: readonly PartBox[],
  sheetWidthMm: number,
  sheetHeightMm: number,
  marginMm: number,
): LayoutShift {
  if (boxes.length === 0) return { dx: 0, dy: 0, overflowing: [] };
  const minX = Math.min(...boxes.map((b) => b.x));
  const maxX = Math.max(...boxes.map((b) => b.x + b.width));
  const minY = Math.min(...boxes.map((b) => b.y));
  const maxY = Math.max(...boxes.map((b) => b.y + b.height));
  const usableW = sheetWidthMm - 2 * marginMm;
  const usableH = sheetHeightMm - 2 * marginMm;
  const shift = (min: number, max: number, usable: number) =>
    max - min <= usable ? marginMm - min : marginMm + (usable - (max - min)) / 2 - min;
  const dx = shift(minX, maxX, usableW);
  const dy = shift(minY, maxY, usableH);
  const overflowing = boxes.map(
    (b) =>
      b.x + dx < marginMm - OVERFLOW_TOLERANCE_MM ||
      b.y + dy < marginMm - OVERFLOW_TOLERANCE_MM ||
      b.x + b.width + dx > sheetWidthMm - marginMm + OVERFLOW_TOLERANCE_MM ||
      b.y + b.height + dy > sheetHeightMm - marginMm + OVERFLOW_TOLERANCE_MM,
  );
  return { dx, dy, overflowing };
}
