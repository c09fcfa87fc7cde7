/** A point of a part's footprint: x across the stock's width, z along its length (metres). */
export interface HullPoint {
  x: number;
  z: number;
}

function cross(o: HullPoint, a: HullPoint, b: HullPoint): number {
  return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
}

/**
 * Convex hull by the monotone chain: points sorted by x then z, exact duplicates removed,
 * collinear points dropped (only strict left turns stay). Two or fewer distinct points come
 * back as they are.
 */
export function convexHull(points: readonly HullPoint[]): HullPoint[] {
  const sorted = points
    .map((p) => ({ x: p.x, z: p.z }))
    .sort((a, b) => a.x - b.x || a.z - b.z)
    .filter((p, i, all) => i === 0 || p.x !== all[i - 1].x || p.z !== all[i - 1].z);
  if (sorted.length <= 2) return sorted;
  const lower: HullPoint[] = [];
  for (const p of sorted) {
    while (lower.length >= 2 && cross(lower[lower.length - 2], lower[lower.length - 1], p) <= 0) lower.pop();
    lower.push(p);
  }
  const upper: HullPoint[] = [];
  for (let i = sorted.length - 1; i >= 0; i--) {
    const p = sorted[i];
    while (upper.length >= 2 && cross(upper[upper.length - 2], upper[upper.length - 1], p) <= 0) upper.pop();
    upper.push(p);
  }
  lower.pop();
  upper.pop();
  return lower.concat(upper);
}

export interface HullBounds {
  minX: number;
  maxX: number;
  minZ: number;
  maxZ: number;
}

export function hullBounds(hull: readonly HullPoint[]): HullBounds {
  let minX = Infinity;
  let maxX = -Infinity;
  let minZ = Infinity;
  let maxZ = -Infinity;
  for (const p of hull) {
    if (p.x < minX) minX = p.x;
    if (p.x > maxX) maxX = p.x;
    if (p.z < minZ) minZ = p.z;
    if (p.z > maxZ) maxZ = p.z;
  }
  return { minX, maxX, minZ, maxZ };
}

const SPAN_EPS = 1e-6;

/**
 * Vertical (z) distances from the points of `upper` down to the edges of `lower` that span
 * their x. Calls `visit` with each signed distance; returns nothing.
 */
function forEachGap(
  points: readonly HullPoint[],
  edges: readonly HullPoint[],
  shift: number,
  pointsAreAbove: boolean,
  visit: (gap: number) => void,
): void {
  const n = edges.length;
  if (n < 2) return;
  for (const p of points) {
    const px = p.x;
    const pz = p.z + (pointsAreAbove ? shift : 0);
    for (let i = 0; i < n; i++) {
      const a = edges[i];
      const b = edges[(i + 1) % n];
      if (n === 2 && i === 1) break; // a two-point hull is one edge
      const lo = Math.min(a.x, b.x);
      const hi = Math.max(a.x, b.x);
      if (hi - lo <= SPAN_EPS) continue; // vertical edges say nothing about height
      if (px < lo - SPAN_EPS || px > hi + SPAN_EPS) continue;
      const t = Math.min(1, Math.max(0, (px - a.x) / (b.x - a.x)));
      const ez = a.z + (b.z - a.z) * t + (pointsAreAbove ? 0 : shift);
      visit(pointsAreAbove ? pz - ez : ez - pz);
    }
  }
}

/**
 * How far hull `b` (in its own z) must be moved along z to rest on placed hull `a`: it is lifted
 * above `a`, then lowered by the smallest vertical clearance between the two. Zero when the two
 * do not overlap across the width.
 */
export function restOffset(a: readonly HullPoint[], b: readonly HullPoint[]): number {
  if (a.length === 0 || b.length === 0) return 0;
  const ab = hullBounds(a);
  const bb = hullBounds(b);
  if (bb.maxX < ab.minX - SPAN_EPS || bb.minX > ab.maxX + SPAN_EPS) return 0;
  const lift = ab.maxZ - bb.minZ;
  let clearance = Infinity;
  const take = (gap: number) => {
    if (gap < -SPAN_EPS) return; // a pair in the wrong order
    const g = gap < 0 ? 0 : gap;
    if (g < clearance) clearance = g;
  };
  forEachGap(b, a, lift, true, take);
  forEachGap(a, b, lift, false, take);
  if (clearance === Infinity) return 0;
  return lift - clearance;
}

/** The rest height of `b` on several placed hulls: the largest offset, at least 0. */
export function restHeight(placed: readonly (readonly HullPoint[])[], b: readonly HullPoint[]): number {
  let height = 0;
  for (const a of placed) {
    const offset = restOffset(a, b);
    if (offset > height) height = offset;
  }
  return height;
}
