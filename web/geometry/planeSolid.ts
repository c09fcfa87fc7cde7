import { BufferAttribute, BufferGeometry } from 'three';
import { creasedNormals } from './crease';
import type { EdgeCut, Vec3 } from '../document/recordTypes';

/** Face keys of plane solids, in material-index order. */
export type SolidFaceKey = 'xPlus' | 'xMinus' | 'yPlus' | 'yMinus' | 'zPlus' | 'zMinus';
export const SOLID_FACE_KEYS: readonly SolidFaceKey[] = [
  'xPlus',
  'xMinus',
  'yPlus',
  'yMinus',
  'zPlus',
  'zMinus',
];

/** Half-space: a point p is inside when normal · p ≤ offset. */
export interface PlaneSolidPlane {
  normal: [number, number, number];
  offset: number;
}

export type Axis = 'x' | 'y' | 'z';

export interface BoxEdge {
  index: number;
  axis: Axis;
  signs: readonly [number, number];
  faceANormal: readonly [number, number, number];
  faceBNormal: readonly [number, number, number];
}

export interface TextureGroups {
  textured: ReadonlySet<SolidFaceKey>;
  longAxis: Axis;
}

// Clipping keeps full double precision (errors near 1e-17 m), so corners computed from
// different faces agree far inside these tolerances, and corners a micrometre apart stay apart:
// a looser weld would join some of a near-degenerate cluster and not others, and leave cracks.
const CLIP_EPS = 1e-12;
const WELD_DIST = 1e-9;
const ON_PLANE_EPS = 1e-10;
const MIN_FACE_AREA = 1e-18;
const PLAIN_ANGLE_DEG = 0.001;
export const ROUND_ARC_STEPS = 8;
const FIT_GRID = 0.0005;

function edge(
  index: number,
  axis: Axis,
  signs: [number, number],
  a: [number, number, number],
  b: [number, number, number],
): BoxEdge {
  return Object.freeze({
    index,
    axis,
    signs: Object.freeze(signs),
    faceANormal: Object.freeze(a),
    faceBNormal: Object.freeze(b),
  });
}

export const BOX_EDGES: readonly BoxEdge[] = Object.freeze([
  edge(0, 'x', [1, 1], [0, 1, 0], [0, 0, 1]),
  edge(1, 'x', [1, -1], [0, 1, 0], [0, 0, -1]),
  edge(2, 'x', [-1, 1], [0, -1, 0], [0, 0, 1]),
  edge(3, 'x', [-1, -1], [0, -1, 0], [0, 0, -1]),
  edge(4, 'y', [1, 1], [1, 0, 0], [0, 0, 1]),
  edge(5, 'y', [1, -1], [1, 0, 0], [0, 0, -1]),
  edge(6, 'y', [-1, 1], [-1, 0, 0], [0, 0, 1]),
  edge(7, 'y', [-1, -1], [-1, 0, 0], [0, 0, -1]),
  edge(8, 'z', [1, 1], [1, 0, 0], [0, 1, 0]),
  edge(9, 'z', [1, -1], [1, 0, 0], [0, -1, 0]),
  edge(10, 'z', [-1, 1], [-1, 0, 0], [0, 1, 0]),
  edge(11, 'z', [-1, -1], [-1, 0, 0], [0, -1, 0]),
]);

const AXIS_INDEX: Record<Axis, number> = { x: 0, y: 1, z: 2 };

export function getBoxEdge(index: number): BoxEdge | null {
  return Number.isInteger(index) && index >= 0 && index <= 11 ? BOX_EDGES[index] : null;
}

/** The point of the edge with along-axis coordinate 0. */
function edgePoint(e: BoxEdge, size: Vec3): [number, number, number] {
  const half = [size.x / 2, size.y / 2, size.z / 2];
  const p: [number, number, number] = [0, 0, 0];
  const others = [0, 1, 2].filter((i) => i !== AXIS_INDEX[e.axis]);
  p[others[0]] = e.signs[0] * half[others[0]];
  p[others[1]] = e.signs[1] * half[others[1]];
  return p;
}

export function boxEdgeEndpoints(edgeIndex: number, size: Vec3): [Vec3, Vec3] | null {
  const e = getBoxEdge(edgeIndex);
  if (!e) return null;
  const p = edgePoint(e, size);
  const a = AXIS_INDEX[e.axis];
  const half = [size.x / 2, size.y / 2, size.z / 2][a];
  const lo = [...p];
  const hi = [...p];
  lo[a] = -half;
  hi[a] = half;
  return [
    { x: lo[0], y: lo[1], z: lo[2] },
    { x: hi[0], y: hi[1], z: hi[2] },
  ];
}

const FACE_NORMALS: readonly (readonly [number, number, number])[] = [
  [1, 0, 0],
  [-1, 0, 0],
  [0, 1, 0],
  [0, -1, 0],
  [0, 0, 1],
  [0, 0, -1],
];

const sameVec = (a: readonly number[], b: readonly number[]): boolean =>
  a[0] === b[0] && a[1] === b[1] && a[2] === b[2];

export function edgesAroundFace(faceIndex: number): number[] {
  if (!Number.isInteger(faceIndex) || faceIndex < 0 || faceIndex > 5) return [];
  const n = FACE_NORMALS[faceIndex];
  return BOX_EDGES.filter((e) => sameVec(e.faceANormal, n) || sameVec(e.faceBNormal, n)).map((e) => e.index);
}

export function normalizeCutAngles(cutAngles?: readonly unknown[] | null): number[] {
  const out = [0, 0, 0, 0, 0, 0, 0, 0];
  if (!Array.isArray(cutAngles)) return out;
  for (let i = 0; i < 8; i++) {
    const v = cutAngles[i];
    if (typeof v === 'number' && Number.isFinite(v)) out[i] = v;
  }
  return out;
}

export function boxPlanes(size: Vec3): PlaneSolidPlane[] {
  const hx = size.x / 2,
    hy = size.y / 2,
    hz = size.z / 2;
  return [
    { normal: [1, 0, 0], offset: hx },
    { normal: [-1, 0, 0], offset: hx },
    { normal: [0, 1, 0], offset: hy },
    { normal: [0, -1, 0], offset: hy },
    { normal: [0, 0, 1], offset: hz },
    { normal: [0, 0, -1], offset: hz },
  ];
}

type P3 = [number, number, number];

function planeThrough(c0: P3, c1: P3, c2: P3, hint: P3): PlaneSolidPlane {
  const ax = c1[0] - c0[0],
    ay = c1[1] - c0[1],
    az = c1[2] - c0[2];
  const bx = c2[0] - c0[0],
    by = c2[1] - c0[1],
    bz = c2[2] - c0[2];
  let n: P3 = [ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx];
  const len = Math.hypot(n[0], n[1], n[2]) || 1;
  n = [n[0] / len, n[1] / len, n[2] / len];
  if (n[0] * hint[0] + n[1] * hint[1] + n[2] * hint[2] < 0) n = [-n[0], -n[1], -n[2]];
  return { normal: n, offset: n[0] * c0[0] + n[1] * c0[1] + n[2] * c0[2] };
}

export function cutAnglePlanes(size: Vec3, cutAngles: readonly number[]): PlaneSolidPlane[] {
  const a = normalizeCutAngles(cutAngles);
  const hx = size.x / 2,
    hy = size.y / 2,
    hz = size.z / 2;
  const T = (deg: number): number => Math.tan((Math.abs(deg) * Math.PI) / 180);
  // Plan lines seen from above: ends z = m·x + b, sides x = m·z + b.
  const front = a[0] === 0 ? { m: 0, b: hz } : { m: a[0] > 0 ? -T(a[0]) : T(a[0]), b: hz - hx * T(a[0]) };
  const back = a[2] === 0 ? { m: 0, b: -hz } : { m: a[2] > 0 ? T(a[2]) : -T(a[2]), b: hx * T(a[2]) - hz };
  const right = a[4] === 0 ? { m: 0, b: hx } : { m: a[4] > 0 ? -T(a[4]) : T(a[4]), b: hx - hz * T(a[4]) };
  const left = a[6] === 0 ? { m: 0, b: -hx } : { m: a[6] > 0 ? T(a[6]) : -T(a[6]), b: hz * T(a[6]) - hx };
  const corner = (
    end: { m: number; b: number },
    side: { m: number; b: number },
  ): { x: number; z: number } => {
    const d = 1 - side.m * end.m;
    if (Math.abs(d) < 1e-6) return { x: side.b, z: end.b };
    const x = (side.m * end.b + side.b) / d;
    return { x, z: end.m * x + end.b };
  };
  const FR = corner(front, right),
    FL = corner(front, left),
    BR = corner(back, right),
    BL = corner(back, left);
  const Ft = a[1] < 0 ? -2 * hy * T(a[1]) : 0;
  const Fb = a[1] > 0 ? -2 * hy * T(a[1]) : 0;
  const Bt = a[3] > 0 ? 2 * hy * T(a[3]) : 0;
  const Bb = a[3] < 0 ? 2 * hy * T(a[3]) : 0;
  const Rt = a[5] > 0 ? -2 * hy * T(a[5]) : 0;
  const Rb = a[5] < 0 ? -2 * hy * T(a[5]) : 0;
  const Lt = a[7] > 0 ? 2 * hy * T(a[7]) : 0;
  const Lb = a[7] < 0 ? 2 * hy * T(a[7]) : 0;
  const ftr: P3 = [FR.x + Rt, hy, FR.z + Ft];
  const fbr: P3 = [FR.x + Rb, -hy, FR.z + Fb];
  const ftl: P3 = [FL.x + Lt, hy, FL.z + Ft];
  const fbl: P3 = [FL.x + Lb, -hy, FL.z + Fb];
  const btr: P3 = [BR.x + Rt, hy, BR.z + Bt];
  const bbr: P3 = [BR.x + Rb, -hy, BR.z + Bb];
  const btl: P3 = [BL.x + Lt, hy, BL.z + Bt];
  const bbl: P3 = [BL.x + Lb, -hy, BL.z + Bb];
  return [
    planeThrough(ftr, btr, btl, [0, 1, 0]),
    planeThrough(fbr, fbl, bbl, [0, -1, 0]),
    planeThrough(ftr, ftl, fbl, [0, 0, 1]),
    planeThrough(btr, bbr, bbl, [0, 0, -1]),
    planeThrough(ftr, fbr, bbr, [1, 0, 0]),
    planeThrough(ftl, btl, bbl, [-1, 0, 0]),
  ];
}

export function edgeCutPlane(cut: EdgeCut, size: Vec3): PlaneSolidPlane | null {
  if (cut.mode === 'round' || cut.mode === 'roundEllipse') return null;
  if (!(cut.faceADist > 0) || !(cut.faceBDist > 0)) return null;
  const e = getBoxEdge(cut.edgeIndex);
  if (!e) return null;
  const nA = e.faceANormal,
    nB = e.faceBNormal;
  const n: P3 = [
    nA[0] * cut.faceBDist + nB[0] * cut.faceADist,
    nA[1] * cut.faceBDist + nB[1] * cut.faceADist,
    nA[2] * cut.faceBDist + nB[2] * cut.faceADist,
  ];
  const len = Math.hypot(n[0], n[1], n[2]);
  if (len < 1e-9) return null;
  const normal: P3 = [n[0] / len, n[1] / len, n[2] / len];
  const E = edgePoint(e, size);
  const q = [E[0] - nA[0] * cut.faceADist, E[1] - nA[1] * cut.faceADist, E[2] - nA[2] * cut.faceADist];
  return { normal, offset: normal[0] * q[0] + normal[1] * q[1] + normal[2] * q[2] };
}

export function roundEdgeCutPlanes(cut: EdgeCut, size: Vec3, steps = ROUND_ARC_STEPS): PlaneSolidPlane[] {
  if (cut.mode !== 'round' && cut.mode !== 'roundEllipse') return [];
  const a = cut.faceADist,
    b = cut.faceBDist;
  if (!(a > 0) || !(b > 0)) return [];
  const e = getBoxEdge(cut.edgeIndex);
  if (!e) return [];
  const nA = e.faceANormal,
    nB = e.faceBNormal;
  const E = edgePoint(e, size);
  const C = [0, 1, 2].map((i) => E[i] - nA[i] * a - nB[i] * b);
  const K = steps + 1;
  const pts: P3[] = [];
  for (let k = 0; k <= K; k++) {
    const t = ((Math.PI / 2) * k) / K;
    const c = Math.cos(t),
      s = Math.sin(t);
    pts.push([
      C[0] + nA[0] * a * c + nB[0] * b * s,
      C[1] + nA[1] * a * c + nB[1] * b * s,
      C[2] + nA[2] * a * c + nB[2] * b * s,
    ]);
  }
  const D: P3 = [0, 0, 0];
  D[AXIS_INDEX[e.axis]] = 1;
  const planes: PlaneSolidPlane[] = [];
  for (let k = 0; k < K; k++) {
    const p = pts[k],
      q = pts[k + 1];
    const s: P3 = [q[0] - p[0], q[1] - p[1], q[2] - p[2]];
    if (Math.hypot(s[0], s[1], s[2]) < 1e-9) continue;
    let n: P3 = [D[1] * s[2] - D[2] * s[1], D[2] * s[0] - D[0] * s[2], D[0] * s[1] - D[1] * s[0]];
    const len = Math.hypot(n[0], n[1], n[2]) || 1;
    n = [n[0] / len, n[1] / len, n[2] / len];
    const mid = [(p[0] + q[0]) / 2, (p[1] + q[1]) / 2, (p[2] + q[2]) / 2];
    const toE = [E[0] - mid[0], E[1] - mid[1], E[2] - mid[2]];
    if (n[0] * toE[0] + n[1] * toE[1] + n[2] * toE[2] < 0) n = [-n[0], -n[1], -n[2]];
    planes.push({ normal: n, offset: n[0] * p[0] + n[1] * p[1] + n[2] * p[2] });
  }
  return planes;
}

export function collectSolidPlanes(
  size: Vec3,
  edgeCuts?: readonly EdgeCut[] | null,
  cutAngles?: readonly number[] | null,
): PlaneSolidPlane[] {
  const angled = Array.isArray(cutAngles) && cutAngles.some((a) => Math.abs(a) > PLAIN_ANGLE_DEG);
  const planes = angled ? cutAnglePlanes(size, cutAngles) : boxPlanes(size);
  for (const cut of edgeCuts ?? []) {
    if (cut.mode === 'round' || cut.mode === 'roundEllipse') planes.push(...roundEdgeCutPlanes(cut, size));
    else {
      const p = edgeCutPlane(cut, size);
      if (p) planes.push(p);
    }
  }
  return planes;
}

/** Shrinks cuts that would overlap across a face: the two depths from opposite faces on one
 * common face may together reach at most the size between those faces. */
export function fitEdgeCutsToSize(edgeCuts: EdgeCut[], size: Vec3): void {
  const sizes = [size.x, size.y, size.z];
  const seen = new Set<string>();
  let q = 1;
  for (let i = 0; i < edgeCuts.length; i++) {
    for (let j = 0; j < edgeCuts.length; j++) {
      const c1 = edgeCuts[i],
        c2 = edgeCuts[j];
      const e1 = getBoxEdge(c1.edgeIndex),
        e2 = getBoxEdge(c2.edgeIndex);
      if (!e1 || !e2 || e1.index === e2.index || e1.axis !== e2.axis) continue;
      const faces1 = [e1.faceANormal, e1.faceBNormal],
        faces2 = [e2.faceANormal, e2.faceBNormal];
      for (let f1 = 0; f1 < 2; f1++) {
        for (let f2 = 0; f2 < 2; f2++) {
          if (!sameVec(faces1[f1], faces2[f2])) continue; // common face
          const o1 = faces1[1 - f1],
            o2 = faces2[1 - f2];
          if (!(o1[0] === -o2[0] && o1[1] === -o2[1] && o1[2] === -o2[2])) continue;
          const axis = o1.findIndex((v) => v !== 0);
          const key = `${Math.min(e1.index, e2.index)}:${Math.max(e1.index, e2.index)}:${axis}`;
          if (seen.has(key)) continue;
          seen.add(key);
          const span = sizes[axis];
          if (span <= 1e-9) continue;
          const d1 = f1 === 1 ? c1.faceADist : c1.faceBDist; // depth measured from face o1
          const d2 = f2 === 1 ? c2.faceADist : c2.faceBDist;
          q = Math.max(q, (d1 + d2) / span);
        }
      }
    }
  }
  if (q <= 1) return;
  const fit = (v: number): number => Math.round(v / q / FIT_GRID) * FIT_GRID;
  for (const c of edgeCuts) {
    c.faceADist = fit(c.faceADist);
    c.faceBDist = fit(c.faceBDist);
  }
}

// ---------------------------------------------------------------------------------------------
// Solid from planes

export interface PlaneSolidBuffers {
  positions: Float32Array;
  normals: Float32Array;
  uvs: Float32Array;
  index: Uint32Array;
  /** Present only with texture groups. */
  groups: { start: number; count: number; materialIndex: number }[];
}

function basisFor(n: readonly number[]): { u: P3; v: P3 } {
  const ax = Math.abs(n[0]),
    ay = Math.abs(n[1]),
    az = Math.abs(n[2]);
  const aux: P3 = ax <= ay && ax <= az ? [1, 0, 0] : ay <= az ? [0, 1, 0] : [0, 0, 1];
  let u: P3 = [n[1] * aux[2] - n[2] * aux[1], n[2] * aux[0] - n[0] * aux[2], n[0] * aux[1] - n[1] * aux[0]];
  const len = Math.hypot(u[0], u[1], u[2]) || 1;
  u = [u[0] / len, u[1] / len, u[2] / len];
  const v: P3 = [n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]];
  return { u, v };
}

/**
 * Merges the clipped face corners into solid corners: points closer than the weld distance are
 * one corner, also through chains of such points, so every face sees the same corners.
 */
function weldCorners(
  raw: readonly number[],
  rawPlane: readonly number[],
): { points: number[]; planesOf: number[][] } {
  const n = rawPlane.length;
  const parent = Int32Array.from({ length: n }, (_, i) => i);
  const find = (i: number): number => {
    while (parent[i] !== i) i = parent[i] = parent[parent[i]];
    return i;
  };
  const byX = Array.from({ length: n }, (_, i) => i).sort((p, q) => raw[p * 3] - raw[q * 3]);
  for (let s = 0; s < n; s++) {
    const p = byX[s];
    for (let t = s + 1; t < n; t++) {
      const q = byX[t];
      const dx = raw[q * 3] - raw[p * 3];
      if (dx >= WELD_DIST) break;
      const dy = raw[q * 3 + 1] - raw[p * 3 + 1],
        dz = raw[q * 3 + 2] - raw[p * 3 + 2];
      if (dx * dx + dy * dy + dz * dz < WELD_DIST * WELD_DIST) {
        const rp = find(p),
          rq = find(q);
        // The earlier point stays the representative, so the result follows the plane order.
        if (rp !== rq) parent[Math.max(rp, rq)] = Math.min(rp, rq);
      }
    }
  }
  const points: number[] = [];
  const planesOf: number[][] = [];
  const corner = new Int32Array(n).fill(-1);
  for (let i = 0; i < n; i++) {
    const r = find(i);
    if (corner[r] < 0) {
      corner[r] = planesOf.length;
      points.push(raw[r * 3], raw[r * 3 + 1], raw[r * 3 + 2]);
      planesOf.push([]);
    }
    const list = planesOf[corner[r]];
    if (!list.includes(rawPlane[i])) list.push(rawPlane[i]);
  }
  return { points, planesOf };
}

/**
 * The corners of the intersection of the half-spaces, each with the planes it lies on.
 * Each plane's face is a large square clipped by every other plane (exit as soon as it is
 * empty); this finds the same corners as solving every plane triple at a fraction of the cost.
 */
export function findSolidVertices(planes: readonly PlaneSolidPlane[]): {
  points: number[];
  planesOf: number[][];
} {
  const count = planes.length;
  let reach = 1;
  for (const p of planes) reach = Math.max(reach, Math.abs(p.offset));
  const S = reach * 8;
  const raw: number[] = [];
  const rawPlane: number[] = [];
  let a = new Float64Array(64 * 3);
  let b = new Float64Array(64 * 3);
  for (let i = 0; i < count; i++) {
    const n = planes[i].normal,
      d = planes[i].offset;
    const { u, v } = basisFor(n);
    const c = [n[0] * d, n[1] * d, n[2] * d];
    let len = 4;
    const quad = [
      [-S, -S],
      [S, -S],
      [S, S],
      [-S, S],
    ];
    for (let k = 0; k < 4; k++) {
      const [su, sv] = quad[k];
      a[k * 3] = c[0] + u[0] * su + v[0] * sv;
      a[k * 3 + 1] = c[1] + u[1] * su + v[1] * sv;
      a[k * 3 + 2] = c[2] + u[2] * su + v[2] * sv;
    }
    for (let j = 0; j < count && len > 0; j++) {
      if (j === i) continue;
      const m = planes[j].normal,
        o = planes[j].offset;
      if (b.length < (len * 2 + 2) * 3) b = new Float64Array((len * 2 + 2) * 3);
      let out = 0;
      let px = a[(len - 1) * 3],
        py = a[(len - 1) * 3 + 1],
        pz = a[(len - 1) * 3 + 2];
      let pf = m[0] * px + m[1] * py + m[2] * pz - o;
      let anyOut = false;
      for (let k = 0; k < len; k++) {
        const qx = a[k * 3],
          qy = a[k * 3 + 1],
          qz = a[k * 3 + 2];
        const qf = m[0] * qx + m[1] * qy + m[2] * qz - o;
        const pIn = pf <= CLIP_EPS,
          qIn = qf <= CLIP_EPS;
        if (!qIn) anyOut = true;
        if (pIn !== qIn) {
          const t = pf / (pf - qf);
          b[out * 3] = px + (qx - px) * t;
          b[out * 3 + 1] = py + (qy - py) * t;
          b[out * 3 + 2] = pz + (qz - pz) * t;
          out++;
        }
        if (qIn) {
          b[out * 3] = qx;
          b[out * 3 + 1] = qy;
          b[out * 3 + 2] = qz;
          out++;
        }
        px = qx;
        py = qy;
        pz = qz;
        pf = qf;
      }
      if (!anyOut) continue; // nothing clipped: keep the polygon as it is
      const t = a;
      a = b;
      b = t;
      len = out;
    }
    if (len < 3) continue;
    for (let k = 0; k < len * 3; k++) raw.push(a[k]);
    for (let k = 0; k < len; k++) rawPlane.push(i);
  }
  const { points, planesOf } = weldCorners(raw, rawPlane);
  // A corner lies on every plane through it, also where that plane's clipped face only passes it
  // (a corner in the middle of that face's edge). Only exact passes count: a corner a hair off
  // a plane, next to one on it, would give that face a sliver edge no other face has.
  for (let w = 0; w < planesOf.length; w++) {
    const x = points[w * 3],
      y = points[w * 3 + 1],
      z = points[w * 3 + 2];
    for (let i = 0; i < count; i++) {
      const n = planes[i].normal;
      if (
        Math.abs(n[0] * x + n[1] * y + n[2] * z - planes[i].offset) <= ON_PLANE_EPS &&
        !planesOf[w].includes(i)
      )
        planesOf[w].push(i);
    }
  }
  return { points, planesOf };
}

function faceMaterialIndex(n: readonly number[]): number {
  const ax = Math.abs(n[0]),
    ay = Math.abs(n[1]),
    az = Math.abs(n[2]);
  const axis = ax >= ay && ax >= az ? 0 : ay >= az ? 1 : 2;
  return axis * 2 + (n[axis] > 0 ? 0 : 1);
}

function uvAxisFor(n: readonly number[], textureGroups: TextureGroups | undefined): P3 {
  if (textureGroups) {
    const L: P3 = [0, 0, 0];
    L[AXIS_INDEX[textureGroups.longAxis]] = 1;
    if (Math.abs(n[0] * L[0] + n[1] * L[1] + n[2] * L[2]) < 0.9) return L;
    return Math.abs(n[0]) <= Math.abs(n[1]) ? [1, 0, 0] : [0, 1, 0];
  }
  return Math.abs(n[1]) > 0.9 ? [0, 0, 1] : [0, 1, 0];
}

export function computePlaneSolid(
  planes: readonly PlaneSolidPlane[],
  textureGroups?: TextureGroups,
): PlaneSolidBuffers {
  const { points, planesOf } = findSolidVertices(planes);
  const facesOf: number[][] = planes.map(() => []);
  planesOf.forEach((ps, w) => ps.forEach((i) => facesOf[i].push(w)));
  const pos: number[] = [],
    nor: number[] = [],
    uv: number[] = [],
    index: number[] = [];
  const groups: PlaneSolidBuffers['groups'] = [];
  for (let i = 0; i < planes.length; i++) {
    const verts = facesOf[i];
    if (verts.length < 3) continue;
    const n = planes[i].normal;
    let cx = 0,
      cy = 0,
      cz = 0;
    for (const w of verts) {
      cx += points[w * 3];
      cy += points[w * 3 + 1];
      cz += points[w * 3 + 2];
    }
    cx /= verts.length;
    cy /= verts.length;
    cz /= verts.length;
    const { u, v } = basisFor(n);
    const angle = new Map<number, number>();
    for (const w of verts) {
      const dx = points[w * 3] - cx,
        dy = points[w * 3 + 1] - cy,
        dz = points[w * 3 + 2] - cz;
      angle.set(w, Math.atan2(dx * v[0] + dy * v[1] + dz * v[2], dx * u[0] + dy * u[1] + dz * u[2]));
    }
    const ordered = [...verts].sort((p, q) => angle.get(p)! - angle.get(q)!);
    // A plane that only grazes an edge gives a face without area: leave it out.
    let area = 0;
    for (let k = 1; k + 1 < ordered.length; k++) {
      const o = ordered[0] * 3,
        p = ordered[k] * 3,
        q = ordered[k + 1] * 3;
      const e1 = [points[p] - points[o], points[p + 1] - points[o + 1], points[p + 2] - points[o + 2]];
      const e2 = [points[q] - points[o], points[q + 1] - points[o + 1], points[q + 2] - points[o + 2]];
      area +=
        n[0] * (e1[1] * e2[2] - e1[2] * e2[1]) +
        n[1] * (e1[2] * e2[0] - e1[0] * e2[2]) +
        n[2] * (e1[0] * e2[1] - e1[1] * e2[0]);
    }
    if (area < MIN_FACE_AREA) continue;
    const H = uvAxisFor(n, textureGroups);
    let U: P3 = [H[1] * n[2] - H[2] * n[1], H[2] * n[0] - H[0] * n[2], H[0] * n[1] - H[1] * n[0]];
    const ul = Math.hypot(U[0], U[1], U[2]) || 1;
    U = [U[0] / ul, U[1] / ul, U[2] / ul];
    const V: P3 = [n[1] * U[2] - n[2] * U[1], n[2] * U[0] - n[0] * U[2], n[0] * U[1] - n[1] * U[0]];
    const base = pos.length / 3;
    for (const w of ordered) {
      const x = points[w * 3],
        y = points[w * 3 + 1],
        z = points[w * 3 + 2];
      pos.push(x, y, z);
      nor.push(n[0], n[1], n[2]);
      uv.push(x * U[0] + y * U[1] + z * U[2], x * V[0] + y * V[1] + z * V[2]);
    }
    const indexStart = index.length;
    for (let k = 1; k + 1 < ordered.length; k++) index.push(base, base + k, base + k + 1);
    if (textureGroups) {
      const mat = faceMaterialIndex(n);
      const last = groups[groups.length - 1];
      if (last && last.materialIndex === mat && last.start + last.count === indexStart)
        last.count += index.length - indexStart;
      else groups.push({ start: indexStart, count: index.length - indexStart, materialIndex: mat });
    }
  }
  return {
    positions: new Float32Array(pos),
    normals: new Float32Array(nor),
    uvs: new Float32Array(uv),
    index: new Uint32Array(index),
    groups,
  };
}

export interface PlaneSolidOptions {
  textureGroups?: TextureGroups;
  smoothAngleDeg?: number;
}

/** Expands indexed buffers to a triangle list (groups counted in indices stay valid). */
export function expandIndexed(
  index: ArrayLike<number>,
  attrs: { array: ArrayLike<number>; itemSize: number }[],
): Float32Array[] {
  return attrs.map(({ array, itemSize }) => {
    const out = new Float32Array(index.length * itemSize);
    for (let i = 0; i < index.length; i++)
      for (let k = 0; k < itemSize; k++) out[i * itemSize + k] = array[index[i] * itemSize + k];
    return out;
  });
}

export function buildPlaneSolidGeometry(
  planes: readonly PlaneSolidPlane[],
  options: PlaneSolidOptions = {},
): BufferGeometry {
  const solid = computePlaneSolid(planes, options.textureGroups);
  const geometry = new BufferGeometry();
  const creased = options.smoothAngleDeg !== undefined && solid.index.length > 0;
  if (creased) {
    const [p, u] = expandIndexed(solid.index, [
      { array: solid.positions, itemSize: 3 },
      { array: solid.uvs, itemSize: 2 },
    ]);
    geometry.setAttribute('position', new BufferAttribute(p, 3));
    geometry.setAttribute('normal', new BufferAttribute(creasedNormals(p, options.smoothAngleDeg!), 3));
    geometry.setAttribute('uv', new BufferAttribute(u, 2));
  } else {
    geometry.setAttribute('position', new BufferAttribute(solid.positions, 3));
    geometry.setAttribute('normal', new BufferAttribute(solid.normals, 3));
    geometry.setAttribute('uv', new BufferAttribute(solid.uvs, 2));
    geometry.setIndex(new BufferAttribute(solid.index, 1));
  }
  for (const g of solid.groups) geometry.addGroup(g.start, g.count, g.materialIndex);
  return geometry;
}
