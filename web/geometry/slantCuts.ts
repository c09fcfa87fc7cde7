import { BufferAttribute, BufferGeometry, CircleGeometry, PlaneGeometry } from 'three';
import type { SlantCutAxis as SlantAxis, SlantCut, Vec3 } from '../document/recordTypes';

const MAX_SLANT_DEG = 89;
const SLANT_MARGIN_DEG = 0.01;
const CAP_SEGMENTS = 64;

export interface PlanPoint {
  x: number;
  z: number;
}

export interface SlantLine {
  m: number;
  b: number;
  front: boolean;
}

const rad = (deg: number): number => (deg * Math.PI) / 180;

export function oppositeSlantEnd(end: number): number {
  if (end === 0) return 1;
  if (end === 1) return 0;
  if (end === 2) return 3;
  if (end === 3) return 2;
  return 2;
}

export const isWidthSlantEnd = (end: number): boolean => end === 2 || end === 3;

export function findSlantCut(
  slantCuts: readonly SlantCut[] | null | undefined,
  end: number,
): SlantCut | null {
  return slantCuts?.find((c) => c.end === end) ?? null;
}

export function slantCutPlaneZ(x: number, y: number, size: Vec3, cut: SlantCut): number {
  const hx = size.x / 2,
    hy = size.y / 2,
    hz = size.z / 2;
  const T = Math.tan(rad(Math.abs(cut.angleDeg)));
  const P = cut.angleDeg > 0;
  if (cut.end === 0) {
    if (cut.axis === 'y') return P ? hz - (x + hx) * T : hz - (hx - x) * T;
    return P ? hz - (hy - y) * T : hz - (y + hy) * T;
  }
  if (cut.axis === 'y') return P ? (hx + x) * T - hz : (hx - x) * T - hz;
  return P ? (y + hy) * T - hz : (hy - y) * T - hz;
}

export function widthSlantCutPlaneX(z: number, size: Vec3, cut: SlantCut): number {
  const swapped = { x: size.z, y: size.y, z: size.x };
  return slantCutPlaneZ(z, 0, swapped, { end: cut.end === 2 ? 0 : 1, axis: 'y', angleDeg: cut.angleDeg });
}

export function maxSlantAngleDeg(
  size: Vec3,
  axis: SlantAxis,
  sign: number,
  opposite: SlantCut | null,
  end = 0,
): number {
  const s3 = isWidthSlantEnd(end) ? { x: size.z, y: size.y, z: size.x } : size;
  let o = 0;
  if (opposite && opposite.angleDeg !== 0) {
    const T = Math.tan(rad(Math.abs(opposite.angleDeg)));
    if (opposite.axis === 'xz') o = s3.y * T;
    else if (axis === 'xz' || sign === 0 || Math.sign(opposite.angleDeg) === Math.sign(sign)) o = s3.x * T;
  }
  const s = axis === 'y' ? s3.x : s3.y;
  if (s <= 1e-9 || s3.z - o <= 0) return 0;
  const deg = (Math.atan((s3.z - o) / s) * 180) / Math.PI - SLANT_MARGIN_DEG;
  return Math.min(MAX_SLANT_DEG, Math.max(0, deg));
}

export function clampSlantCuts(slantCuts: readonly SlantCut[] | null | undefined, size: Vec3): SlantCut[] {
  if (!slantCuts || slantCuts.length === 0) return [];
  const out: SlantCut[] = [];
  for (const cut of slantCuts) {
    if (!cut.angleDeg) continue;
    const sign = Math.sign(cut.angleDeg);
    const limit = maxSlantAngleDeg(
      size,
      cut.axis,
      sign,
      findSlantCut(slantCuts, oppositeSlantEnd(cut.end)),
      cut.end,
    );
    if (limit <= 0) continue;
    out.push({ end: cut.end, axis: cut.axis, angleDeg: sign * Math.min(Math.abs(cut.angleDeg), limit) });
  }
  return out;
}

export function slantCutsFromLegacyAngles(
  angles: readonly number[] | null | undefined,
  withWidthEnds = false,
): SlantCut[] {
  if (!angles || angles.length < 4) return [];
  const ok = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v) && v !== 0;
  const out: SlantCut[] = [];
  for (const t of [0, 1]) {
    if (ok(angles[2 * t])) out.push({ end: t, axis: 'y', angleDeg: angles[2 * t] });
    else if (ok(angles[2 * t + 1])) out.push({ end: t, axis: 'xz', angleDeg: angles[2 * t + 1] });
  }
  if (withWidthEnds && angles.length >= 8) {
    if (ok(angles[4])) out.push({ end: 2, axis: 'y', angleDeg: angles[4] });
    if (ok(angles[6])) out.push({ end: 3, axis: 'y', angleDeg: angles[6] });
  }
  return out;
}

/** Moves the end vertices of a z extrusion onto the cut planes of ends 0 and 1. */
export function applySlantCuts(
  geometry: BufferGeometry,
  size: Vec3,
  slantCuts: readonly SlantCut[] | null | undefined,
  recomputeNormals: boolean,
): BufferGeometry {
  const front = findSlantCut(slantCuts, 0),
    back = findSlantCut(slantCuts, 1);
  if (!front && !back) return geometry;
  const pos = geometry.getAttribute('position');
  for (let i = 0; i < pos.count; i++) {
    const x = pos.getX(i),
      y = pos.getY(i),
      z = pos.getZ(i);
    if (z > 1e-9 && front) pos.setZ(i, slantCutPlaneZ(x, y, size, front));
    else if (z < -1e-9 && back) pos.setZ(i, slantCutPlaneZ(x, y, size, back));
  }
  pos.needsUpdate = true;
  if (recomputeNormals) geometry.computeVertexNormals();
  geometry.computeBoundingBox();
  geometry.computeBoundingSphere();
  return geometry;
}

// ---------------------------------------------------------------------------------------------
// Top-view outline of sheet parts (axis `y` cuts only)

export function slantCutLines(size: Vec3, slantCuts: readonly SlantCut[] | null | undefined): SlantLine[] {
  const lines: SlantLine[] = [];
  for (const cut of slantCuts ?? []) {
    if (cut.axis !== 'y' || !cut.angleDeg) continue;
    if (cut.end === 0 || cut.end === 1) {
      const b = slantCutPlaneZ(0, 0, size, cut);
      lines.push({ m: slantCutPlaneZ(1, 0, size, cut) - b, b, front: cut.end === 0 });
    } else if (isWidthSlantEnd(cut.end)) {
      const t = widthSlantCutPlaneX(0, size, cut);
      const i = widthSlantCutPlaneX(1, size, cut) - t;
      if (Math.abs(i) < 1e-15) continue;
      lines.push({ m: 1 / i, b: -t / i, front: cut.angleDeg > 0 });
    }
  }
  return lines;
}

export function slantCutZRangeAtX(
  x: number,
  size: Vec3,
  slantCuts: readonly SlantCut[] | null | undefined,
): { zFront: number; zBack: number } {
  let zFront = size.z / 2,
    zBack = -size.z / 2;
  for (const l of slantCutLines(size, slantCuts)) {
    const z = l.m * x + l.b;
    if (l.front) zFront = Math.min(zFront, z);
    else zBack = Math.max(zBack, z);
  }
  return { zFront, zBack };
}

export function slantCutBreakpointsX(
  size: Vec3,
  slantCuts: readonly SlantCut[] | null | undefined,
): number[] {
  const hx = size.x / 2,
    hz = size.z / 2;
  const lines = [
    ...slantCutLines(size, slantCuts),
    { m: 0, b: hz, front: true },
    { m: 0, b: -hz, front: false },
  ];
  const xs: number[] = [];
  for (let i = 0; i < lines.length; i++) {
    for (let j = i + 1; j < lines.length; j++) {
      const l1 = lines[i],
        l2 = lines[j];
      if (Math.abs(l1.m - l2.m) < 1e-12) continue;
      const x = (l2.b - l1.b) / (l1.m - l2.m);
      if (x > -hx + 1e-9 && x < hx - 1e-9) xs.push(x);
    }
  }
  xs.sort((a, b) => a - b);
  return xs.filter((x, i) => i === 0 || x - xs[i - 1] > 1e-9);
}

export function clipPolygonByHalfPlane(
  polygon: readonly PlanPoint[],
  f: (p: PlanPoint) => number,
): PlanPoint[] {
  const out: PlanPoint[] = [];
  const push = (p: PlanPoint): void => {
    const last = out[out.length - 1];
    if (last && Math.abs(last.x - p.x) <= 1e-12 && Math.abs(last.z - p.z) <= 1e-12) return;
    out.push(p);
  };
  for (let k = 0; k < polygon.length; k++) {
    const a = polygon[(k + polygon.length - 1) % polygon.length],
      i = polygon[k];
    const fa = f(a),
      fi = f(i);
    const aIn = fa <= 1e-12,
      iIn = fi <= 1e-12;
    if (aIn !== iIn && Math.abs(fa - fi) > 1e-15) {
      const t = fa / (fa - fi);
      push({ x: a.x + (i.x - a.x) * t, z: a.z + (i.z - a.z) * t });
    }
    if (iIn) push(i);
  }
  if (out.length > 1) {
    const first = out[0],
      last = out[out.length - 1];
    if (Math.abs(first.x - last.x) <= 1e-12 && Math.abs(first.z - last.z) <= 1e-12) out.pop();
  }
  return out;
}

export function slantCutOutline(size: Vec3, slantCuts: readonly SlantCut[] | null | undefined): PlanPoint[] {
  const hx = size.x / 2,
    hz = size.z / 2;
  let poly: PlanPoint[] = [
    { x: -hx, z: -hz },
    { x: hx, z: -hz },
    { x: hx, z: hz },
    { x: -hx, z: hz },
  ];
  for (const l of slantCutLines(size, slantCuts)) {
    poly = clipPolygonByHalfPlane(
      poly,
      l.front ? (p) => p.z - (l.m * p.x + l.b) : (p) => l.m * p.x + l.b - p.z,
    );
    if (poly.length < 3) return [];
  }
  return poly;
}

// ---------------------------------------------------------------------------------------------
// Overlays of the slant cut tool

export function createSlantCapGeometry(
  size: Vec3,
  shape: 'circle' | 'rect',
  cut: SlantCut | null,
  end: number,
): BufferGeometry {
  const g =
    shape === 'circle' ? new CircleGeometry(size.x / 2, CAP_SEGMENTS) : new PlaneGeometry(size.x, size.y);
  const pos = g.getAttribute('position');
  for (let i = 0; i < pos.count; i++) {
    pos.setZ(
      i,
      cut ? slantCutPlaneZ(pos.getX(i), pos.getY(i), size, cut) : end === 0 ? size.z / 2 : -size.z / 2,
    );
  }
  pos.needsUpdate = true;
  g.computeVertexNormals();
  g.computeBoundingSphere();
  return g;
}

export function slantCutSideFunction(
  size: Vec3,
  slantCuts: readonly SlantCut[] | null | undefined,
  end: number,
): (p: PlanPoint) => number {
  const cut = findSlantCut(slantCuts, end);
  const hx = size.x / 2,
    hz = size.z / 2;
  const zc = (x: number): number => (cut ? slantCutPlaneZ(x, 0, size, cut) : end === 0 ? hz : -hz);
  const xc = (z: number): number => (cut ? widthSlantCutPlaneX(z, size, cut) : end === 2 ? hx : -hx);
  if (end === 0) return (p) => p.z - zc(p.x);
  if (end === 1) return (p) => zc(p.x) - p.z;
  if (end === 2) return (p) => p.x - xc(p.z);
  return (p) => xc(p.z) - p.x;
}

export function slantCutBandWidth(size: Vec3, end: number): number {
  return Math.min(0.04, Math.max(0.01, 0.08 * (isWidthSlantEnd(end) ? size.x : size.z)));
}

export function createSlantCutFaceGeometry(
  size: Vec3,
  slantCuts: readonly SlantCut[] | null | undefined,
  end: number,
  width?: number,
): BufferGeometry {
  const g = new BufferGeometry();
  const outline = slantCutOutline(size, slantCuts);
  if (outline.length < 3) return g;
  const side = slantCutSideFunction(size, slantCuts, end);
  const w = width ?? slantCutBandWidth(size, end);
  const band = clipPolygonByHalfPlane(outline, (p) => -side(p) - w);
  if (band.length < 3) return g;
  const pos: number[] = [],
    nor: number[] = [];
  for (let k = 1; k + 1 < band.length; k++) {
    for (const p of [band[0], band[k], band[k + 1]]) {
      pos.push(p.x, 0, p.z);
      nor.push(0, 1, 0);
    }
  }
  g.setAttribute('position', new BufferAttribute(new Float32Array(pos), 3));
  g.setAttribute('normal', new BufferAttribute(new Float32Array(nor), 3));
  return g;
}

export function slantCutLine(
  size: Vec3,
  slantCuts: readonly SlantCut[] | null | undefined,
  end: number,
): { a: PlanPoint; b: PlanPoint } | null {
  const outline = slantCutOutline(size, slantCuts);
  if (outline.length < 3) return null;
  const side = slantCutSideFunction(size, slantCuts, end);
  const on = outline.filter((p) => Math.abs(side(p)) < 1e-7);
  if (on.length < 2) return null;
  const key = (p: PlanPoint): number => (isWidthSlantEnd(end) ? p.z : p.x);
  let a = on[0],
    b = on[0];
  for (const p of on) {
    if (key(p) < key(a)) a = p;
    if (key(p) > key(b)) b = p;
  }
  if (Math.hypot(a.x - b.x, a.z - b.z) <= 1e-9) return null;
  return { a, b };
}
