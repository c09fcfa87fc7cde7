import { hullBounds, restHeight, type HullPoint } from './hull';
import { stableSort } from './stableSort';

/** Tolerance of the packers' comparisons, in metres. */
export const PACK_TOLERANCE = 5e-4;

export interface PackItem {
  id: string;
  /** Across the stock (x), metres. */
  width: number;
  /** Along the stock (z), metres. */
  length: number;
}

export interface HullPackItem extends PackItem {
  /** Convex footprint starting at 0 in x and z. */
  footprint: readonly HullPoint[];
}

/** A part's convex footprint as the hull packer takes it: moved to start at 0 in x and z. */
export function hullPackItem(id: string, hull: readonly HullPoint[]): HullPackItem {
  const b = hullBounds(hull);
  return {
    id,
    footprint: hull.map((p) => ({ x: p.x - b.minX, z: p.z - b.minZ })),
    width: b.maxX - b.minX,
    length: b.maxZ - b.minZ,
  };
}

export type PackPose = 'none' | 'tb' | 'lr' | 'tblr';

export interface Placement {
  id: string;
  baseIndex: number;
  x: number;
  z: number;
}

export interface HullPlacement extends Placement {
  pose: PackPose;
}

export interface PackResult<P extends Placement = Placement> {
  placements: P[];
  baseCount: number;
}

const POSES: readonly PackPose[] = ['none', 'tb', 'lr', 'tblr'];

function posedFootprint(item: HullPackItem, pose: PackPose, dx: number): HullPoint[] {
  const flipX = pose === 'tb' || pose === 'tblr';
  const flipZ = pose === 'lr' || pose === 'tblr';
  return item.footprint.map((p) => ({
    x: (flipX ? item.width - p.x : p.x) + dx,
    z: flipZ ? item.length - p.z : p.z,
  }));
}

interface BarPiece {
  hulls: HullPoint[][];
  /** Right edges of the hulls on this piece, kept for the candidate positions. */
  rightEdges: number[];
  /** A piece opened for an oversize item holds nothing else. */
  closed: boolean;
}

/**
 * Nests footprints along bars in the given order: each item goes to the lowest resting place over
 * every open bar, every candidate x and the four mirror poses; ties go to the smaller x.
 */
export function packHullsAlongLength(
  items: readonly HullPackItem[],
  stockWidth: number,
  stockLength: number,
  kerf: number,
): PackResult<HullPlacement> {
  const t = PACK_TOLERANCE;
  const pieces: BarPiece[] = [];
  const placements: HullPlacement[] = [];
  // Every hull's right edge on any piece; a set keeps the candidates free of exact repeats,
  // which could never win a tie anyway.
  const rightEdges = new Set<number>();

  for (const item of items) {
    if (item.width > stockWidth + t || item.length > stockLength + t) {
      pieces.push({ hulls: [], rightEdges: [], closed: true });
      placements.push({ id: item.id, baseIndex: pieces.length - 1, x: 0, z: 0, pose: 'none' });
      continue;
    }
    const candidates = new Set<number>([0]);
    if (stockWidth - item.width > t) candidates.add(stockWidth - item.width);
    for (const edge of rightEdges) {
      const x = edge + kerf;
      if (x + item.width <= stockWidth + t) candidates.add(x);
    }
    const xs = [...candidates].sort((a, b) => a - b);
    const posed = new Map<PackPose, HullPoint[]>();
    for (const pose of POSES) posed.set(pose, posedFootprint(item, pose, 0));

    let best: { piece: number; x: number; z: number; pose: PackPose } | null = null;
    for (let p = 0; p < pieces.length; p++) {
      const piece = pieces[p];
      if (piece.closed) continue;
      for (const x of xs) {
        for (const pose of POSES) {
          const hull = shiftX(posed.get(pose)!, x);
          const s = restHeight(piece.hulls, hull);
          const z = s > t ? s + kerf : 0;
          if (z + item.length > stockLength + t) continue;
          if (!best || z < best.z - t || (Math.abs(z - best.z) <= t && x < best.x - t)) {
            best = { piece: p, x, z, pose };
          }
        }
      }
    }
    if (!best) {
      pieces.push({ hulls: [], rightEdges: [], closed: false });
      best = { piece: pieces.length - 1, x: 0, z: 0, pose: 'none' };
    }
    const placed = posedFootprint(item, best.pose, best.x).map((q) => ({ x: q.x, z: q.z + best.z }));
    const piece = pieces[best.piece];
    piece.hulls.push(placed);
    const right = hullBounds(placed).maxX;
    piece.rightEdges.push(right);
    rightEdges.add(right);
    placements.push({ id: item.id, baseIndex: best.piece, x: best.x, z: best.z, pose: best.pose });
  }
  return { placements, baseCount: pieces.length };
}

function shiftX(hull: readonly HullPoint[], dx: number): HullPoint[] {
  if (dx === 0) return hull as HullPoint[];
  return hull.map((p) => ({ x: p.x + dx, z: p.z }));
}

function fitsStock(item: PackItem, width: number, length: number): boolean {
  return item.width <= width + PACK_TOLERANCE && item.length <= length + PACK_TOLERANCE;
}

/** Rows across the sheet, longest items first; a row's height is its longest item. */
export function packShelf(
  items: readonly PackItem[],
  stockWidth: number,
  stockLength: number,
  kerf: number,
): PackResult {
  const t = PACK_TOLERANCE;
  const sorted = stableSort(items, (a, b) =>
    Math.abs(a.length - b.length) > t ? b.length - a.length : b.width - a.width,
  );
  const placements: Placement[] = [];
  let stock = 0;
  let used = false; // whether anything lies on the current stock
  let rowStart = 0;
  let rowHeight = 0;
  let rowEmpty = true;
  let nextX = 0;

  const newStock = () => {
    stock += 1;
    used = false;
    rowStart = 0;
    rowHeight = 0;
    rowEmpty = true;
    nextX = 0;
  };
  const place = (item: PackItem) => {
    const x = rowEmpty ? 0 : nextX + kerf;
    placements.push({ id: item.id, baseIndex: stock, x, z: rowStart });
    nextX = x + item.width;
    rowHeight = Math.max(rowHeight, item.length);
    rowEmpty = false;
    used = true;
  };

  for (const item of sorted) {
    if (!fitsStock(item, stockWidth, stockLength)) {
      if (used) newStock();
      placements.push({ id: item.id, baseIndex: stock, x: 0, z: 0 });
      newStock();
      continue;
    }
    if (rowEmpty) {
      if (rowStart + item.length > stockLength + t) newStock();
      place(item);
    } else if (nextX + kerf + item.width <= stockWidth + t) {
      place(item);
    } else {
      rowStart += rowHeight + kerf;
      rowHeight = 0;
      rowEmpty = true;
      nextX = 0;
      if (rowStart + item.length > stockLength + t) newStock();
      place(item);
    }
  }
  const baseCount = placements.length === 0 ? 0 : Math.max(...placements.map((p) => p.baseIndex)) + 1;
  return { placements, baseCount };
}

interface FreeRect {
  x: number;
  z: number;
  width: number;
  length: number;
}

function contains(outer: FreeRect, inner: FreeRect, t: number): boolean {
  return (
    inner.x >= outer.x - t &&
    inner.z >= outer.z - t &&
    inner.x + inner.width <= outer.x + outer.width + t &&
    inner.z + inner.length <= outer.z + outer.length + t
  );
}

function pruneContained(rects: FreeRect[], t: number): FreeRect[] {
  return rects.filter((r, i) =>
    rects.every((other, j) => {
      if (i === j || !contains(other, r, t)) return true;
      // Of two identical rectangles the first stays.
      return contains(r, other, t) && i < j;
    }),
  );
}

/** Guillotine cuts with best short side fit over the free rectangles of every stock. */
export function packGuillotine(
  items: readonly PackItem[],
  stockWidth: number,
  stockLength: number,
  kerf: number,
): PackResult {
  const t = PACK_TOLERANCE;
  const sorted = stableSort(items, (a, b) => {
    const areaA = a.width * a.length;
    const areaB = b.width * b.length;
    if (Math.abs(areaA - areaB) > t * t) return areaB - areaA;
    return Math.max(b.width, b.length) - Math.max(a.width, a.length);
  });
  const stocks: FreeRect[][] = [];
  const placements: Placement[] = [];

  for (const item of sorted) {
    if (!fitsStock(item, stockWidth, stockLength)) {
      stocks.push([]);
      placements.push({ id: item.id, baseIndex: stocks.length - 1, x: 0, z: 0 });
      continue;
    }
    let best: { stock: number; rect: number; fit: number } | null = null;
    for (let s = 0; s < stocks.length; s++) {
      const free = stocks[s];
      for (let r = 0; r < free.length; r++) {
        const rect = free[r];
        if (item.width > rect.width + t || item.length > rect.length + t) continue;
        const fit = Math.min(rect.width - item.width, rect.length - item.length);
        if (!best || fit < best.fit - t) best = { stock: s, rect: r, fit };
      }
    }
    if (!best) {
      stocks.push([{ x: 0, z: 0, width: stockWidth, length: stockLength }]);
      best = { stock: stocks.length - 1, rect: 0, fit: 0 };
    }
    const free = stocks[best.stock];
    const rect = free[best.rect];
    placements.push({ id: item.id, baseIndex: best.stock, x: rect.x, z: rect.z });

    const besideWidth = rect.width - item.width - kerf;
    const aboveLength = rect.length - item.length - kerf;
    const narrow = rect.width <= rect.length;
    const beside: FreeRect = {
      x: rect.x + item.width + kerf,
      z: rect.z,
      width: besideWidth,
      length: narrow ? item.length : rect.length,
    };
    const above: FreeRect = {
      x: rect.x,
      z: rect.z + item.length + kerf,
      width: narrow ? rect.width : item.width,
      length: aboveLength,
    };
    const strips = (narrow ? [beside, above] : [above, beside]).filter((s) => s.width > t && s.length > t);
    free.splice(best.rect, 1);
    free.push(...strips);
    stocks[best.stock] = pruneContained(free, t);
  }
  return { placements, baseCount: stocks.length };
}
