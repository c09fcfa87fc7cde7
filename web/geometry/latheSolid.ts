import { BufferAttribute, BufferGeometry } from 'three';
import { creasedNormals } from './crease';
import type { EdgeCut, EdgeCutMode, Vec3 } from '../document/recordTypes';
import { ROUND_ARC_STEPS } from './planeSolid';

const LATHE_SAGITTA = 1.5e-4;
const MIN_SEGMENTS = 32;
const MAX_SEGMENTS = 96;
const LATHE_CREASE_DEG = 30;

export function radialSegmentsForRadius(radius: number): number {
  if (!(radius > 0)) return MIN_SEGMENTS;
  let n = Math.ceil(Math.PI / Math.sqrt((2 * LATHE_SAGITTA) / radius));
  n = Math.ceil(n / 4) * 4;
  return Math.min(MAX_SEGMENTS, Math.max(MIN_SEGMENTS, n));
}

export function roundEdgeEndSign(edgeIndex: number): 1 | -1 | null {
  return edgeIndex === 0 ? 1 : edgeIndex === 1 ? -1 : null;
}

export function roundEdgeEndZ(edgeIndex: number, length: number): number | null {
  const s = roundEdgeEndSign(edgeIndex);
  return s === null ? null : (s * length) / 2;
}

export function maxRoundEdgeFaceADist(mode: EdgeCutMode, radius: number): number {
  return mode === 'cut' ? 2 * radius : radius;
}

export function maxRoundEdgeFaceBDist(length: number, otherFaceBDist = 0): number {
  return Math.max(0, length - Math.max(0, otherFaceBDist));
}

export function findRoundEdgeCut(
  roundEdgeCuts: readonly EdgeCut[] | null | undefined,
  edgeIndex: number,
): EdgeCut | null {
  return roundEdgeCuts?.find((c) => c.edgeIndex === edgeIndex) ?? null;
}

export function minSizeForRoundEdgeCuts(roundEdgeCuts: readonly EdgeCut[] | null | undefined): Vec3 {
  if (!roundEdgeCuts || roundEdgeCuts.length === 0) return { x: 0.001, y: 0.001, z: 0.001 };
  let a = 0,
    front = 0,
    back = 0;
  for (const c of roundEdgeCuts) {
    a = Math.max(a, c.faceADist);
    if (c.edgeIndex === 0) front = Math.max(front, c.faceBDist);
    if (c.edgeIndex === 1) back = Math.max(back, c.faceBDist);
  }
  const xy = Math.max(0.001, 2 * a);
  return { x: xy, y: xy, z: Math.max(0.001, front + back) };
}

type Face = 0 | 1 | 2; // side, front cap, back cap
export interface LathePoint {
  r: number;
  z: number;
  face: Face;
}

const cutExists = (c: EdgeCut | null): c is EdgeCut => !!c && c.faceADist > 0 && c.faceBDist > 0;

/** Side points of one end from the rim on the side (zInner) to the end face (zEnd). */
function endProfile(
  cut: EdgeCut,
  radius: number,
  zEnd: number,
  zInner: number,
  arcSteps: number,
): LathePoint[] {
  const a = Math.max(0, cut.faceADist),
    b = Math.max(0, cut.faceBDist);
  const s = Math.max(0, radius - a);
  if (cut.mode === 'cut' || cut.mode === 'chamfer45') {
    return [
      { r: radius, z: zInner, face: 0 },
      { r: s, z: zEnd, face: 0 },
    ];
  }
  const ra = Math.min(a, radius);
  const sigma = zEnd >= zInner ? 1 : -1;
  const pts: LathePoint[] = [];
  for (let k = 0; k <= arcSteps; k++) {
    const t = ((Math.PI / 2) * k) / arcSteps;
    // Both ends land exactly on the rim and on the end face, so the rings weld with their neighbours.
    if (k === 0) pts.push({ r: radius, z: zInner, face: 0 });
    else if (k === arcSteps) pts.push({ r: s, z: zEnd, face: 0 });
    else pts.push({ r: s + ra * Math.cos(t), z: zInner + sigma * b * Math.sin(t), face: 0 });
  }
  return pts;
}

export function latheProfile(
  radius: number,
  length: number,
  front: EdgeCut | null,
  back: EdgeCut | null,
  arcSteps = ROUND_ARC_STEPS,
): LathePoint[] {
  const h = length / 2,
    R = radius;
  const aF = front ? Math.max(0, front.faceADist) : 0,
    bF = front ? Math.max(0, front.faceBDist) : 0;
  const aB = back ? Math.max(0, back.faceADist) : 0,
    bB = back ? Math.max(0, back.faceBDist) : 0;
  const hasF = cutExists(front),
    hasB = cutExists(back);
  const pts: LathePoint[] = [
    { r: 0, z: h, face: 1 },
    { r: hasF ? Math.max(0, R - aF) : R, z: h, face: 1 },
  ];
  if (hasF) pts.push(...endProfile(front, R, h, h - bF, arcSteps).reverse());
  else pts.push({ r: R, z: h, face: 0 });
  pts.push({ r: R, z: hasB ? -h + bB : -h, face: 0 });
  if (hasB) pts.push(...endProfile(back, R, -h, -h + bB, arcSteps).slice(1));
  pts.push({ r: hasB ? Math.max(0, R - aB) : R, z: -h, face: 2 }, { r: 0, z: -h, face: 2 });
  return pts;
}

export interface LatheBuffers {
  positions: Float32Array;
  uvs: Float32Array;
  groups: { start: number; count: number; materialIndex: number }[];
}

/** Triangle list of the solid of revolution; every ring has N + 1 vertices so the side's
 * texture runs to u = 1 on the seam instead of folding back in the last facet. */
export function computeLatheSolid(profile: readonly LathePoint[], segments: number): LatheBuffers {
  const N = Math.max(3, Math.floor(segments));
  const ring = N + 1;
  let zmin = Infinity,
    zmax = -Infinity,
    rmax = 0;
  for (const p of profile) {
    zmin = Math.min(zmin, p.z);
    zmax = Math.max(zmax, p.z);
    rmax = Math.max(rmax, p.r);
  }
  const zr = zmax - zmin || 1;
  const rr = rmax || 1;
  const cos = new Float64Array(ring),
    sin = new Float64Array(ring);
  for (let j = 0; j < N; j++) {
    cos[j] = Math.cos((2 * Math.PI * j) / N);
    sin[j] = Math.sin((2 * Math.PI * j) / N);
  }
  cos[N] = cos[0];
  sin[N] = sin[0];
  const pos = new Float32Array(profile.length * ring * 3);
  const uvSide = new Float32Array(profile.length * ring * 2);
  const uvCap = new Float32Array(profile.length * ring * 2);
  profile.forEach((p, t) => {
    for (let j = 0; j < ring; j++) {
      const v = t * ring + j;
      const x = p.r * cos[j],
        y = p.r * sin[j];
      pos[v * 3] = x;
      pos[v * 3 + 1] = y;
      pos[v * 3 + 2] = p.z;
      uvSide[v * 2] = j / N;
      uvSide[v * 2 + 1] = (p.z - zmin) / zr;
      uvCap[v * 2] = 0.5 + x / (2 * rr);
      uvCap[v * 2 + 1] = 0.5 + y / (2 * rr);
    }
  });
  const byFace: number[][] = [[], [], []];
  for (let t = 0; t + 1 < profile.length; t++) {
    const p = profile[t],
      q = profile[t + 1];
    if (p.face !== q.face) continue;
    const r0 = p.r < 1e-9,
      r1 = q.r < 1e-9;
    if (r0 && r1) continue;
    const list = byFace[p.face];
    for (let j = 0; j < N; j++) {
      const i = t * ring + j,
        c = (t + 1) * ring + j,
        l = (t + 1) * ring + j + 1,
        u = t * ring + j + 1;
      if (r0) list.push(i, c, l);
      else if (r1) list.push(i, c, u);
      else list.push(i, c, l, i, l, u);
    }
  }
  const total = byFace[0].length + byFace[1].length + byFace[2].length;
  const out = new Float32Array(total * 3);
  const uvs = new Float32Array(total * 2);
  const groups: LatheBuffers['groups'] = [];
  let k = 0;
  byFace.forEach((list, face) => {
    const start = k;
    const uvSrc = face === 0 ? uvSide : uvCap;
    for (const v of list) {
      out[k * 3] = pos[v * 3];
      out[k * 3 + 1] = pos[v * 3 + 1];
      out[k * 3 + 2] = pos[v * 3 + 2];
      uvs[k * 2] = uvSrc[v * 2];
      uvs[k * 2 + 1] = uvSrc[v * 2 + 1];
      k++;
    }
    groups.push({ start, count: k - start, materialIndex: face });
  });
  return { positions: out, uvs, groups };
}

export function buildLatheSolidGeometry(
  radius: number,
  length: number,
  roundEdgeCuts?: readonly EdgeCut[] | null,
  radialSegments = MIN_SEGMENTS,
  arcSteps = ROUND_ARC_STEPS,
): BufferGeometry {
  const profile = latheProfile(
    radius,
    length,
    findRoundEdgeCut(roundEdgeCuts, 0),
    findRoundEdgeCut(roundEdgeCuts, 1),
    arcSteps,
  );
  const solid = computeLatheSolid(profile, radialSegments);
  const geometry = new BufferGeometry();
  geometry.setAttribute('position', new BufferAttribute(solid.positions, 3));
  geometry.setAttribute('normal', new BufferAttribute(creasedNormals(solid.positions, LATHE_CREASE_DEG), 3));
  geometry.setAttribute('uv', new BufferAttribute(solid.uvs, 2));
  for (const g of solid.groups) geometry.addGroup(g.start, g.count, g.materialIndex);
  return geometry;
}
