// Where movable groups draw their targets: each group's chain (itself, then its ancestors, the root
// skipped) folded into one rigid transform per frame, so a target costs one transform however
// deep it sits. Pure numbers in and out; the playback module puts the results on the meshes.
import type { Quat, Vec3 } from '../document/recordTypes';
import {
  clampGroupValue,
  groupCurrentValue,
  isRootGroup,
  type MovableGroup,
  type Pose,
} from '../state/movableGroups';

/** x' = q x + t, orientation' = q orientation. */
export interface Rigid {
  qx: number;
  qy: number;
  qz: number;
  qw: number;
  tx: number;
  ty: number;
  tz: number;
}

const IDENTITY: Readonly<Rigid> = Object.freeze({ qx: 0, qy: 0, qz: 0, qw: 1, tx: 0, ty: 0, tz: 0 });

function rotate(q: Rigid, x: number, y: number, z: number, out: Vec3): Vec3 {
  const tx = 2 * (q.qy * z - q.qz * y);
  const ty = 2 * (q.qz * x - q.qx * z);
  const tz = 2 * (q.qx * y - q.qy * x);
  out.x = x + q.qw * tx + (q.qy * tz - q.qz * ty);
  out.y = y + q.qw * ty + (q.qz * tx - q.qx * tz);
  out.z = z + q.qw * tz + (q.qx * ty - q.qy * tx);
  return out;
}

const finite = (v: unknown, fallback: number) => (typeof v === 'number' && Number.isFinite(v) ? v : fallback);

/** The one group's own step at a value (already clamped); `sign` -1 gives its inverse. */
export function groupStep(g: MovableGroup, value: number, sign = 1): Rigid {
  if (value === 0) return { ...IDENTITY };
  const aq = g.axisQuaternion;
  const ax = finite(aq?.x, 0);
  const ay = finite(aq?.y, 0);
  const az = finite(aq?.z, 0);
  const aw = finite(aq?.w, 1);
  let dx = 2 * (ax * az + aw * ay);
  let dy = 2 * (ay * az - aw * ax);
  let dz = 1 - 2 * (ax * ax + ay * ay);
  const len = Math.hypot(dx, dy, dz) || 1;
  dx /= len;
  dy /= len;
  dz /= len;
  const v = value * sign;
  if (g.kind === 'move') return { qx: 0, qy: 0, qz: 0, qw: 1, tx: dx * v, ty: dy * v, tz: dz * v };
  const half = (v * Math.PI) / 360;
  const s = Math.sin(half);
  const step: Rigid = { qx: dx * s, qy: dy * s, qz: dz * s, qw: Math.cos(half), tx: 0, ty: 0, tz: 0 };
  // Turning about the axis point p: x' = q (x - p) + p, so t = p - q p.
  const px = finite(g.axisPosition?.x, 0);
  const py = finite(g.axisPosition?.y, 0);
  const pz = finite(g.axisPosition?.z, 0);
  const r = rotate(step, px, py, pz, { x: 0, y: 0, z: 0 });
  step.tx = px - r.x;
  step.ty = py - r.y;
  step.tz = pz - r.z;
  return step;
}

/** `outer` after `inner`. */
export function compose(outer: Rigid, inner: Rigid): Rigid {
  const t = rotate(outer, inner.tx, inner.ty, inner.tz, { x: 0, y: 0, z: 0 });
  return {
    qw: outer.qw * inner.qw - outer.qx * inner.qx - outer.qy * inner.qy - outer.qz * inner.qz,
    qx: outer.qw * inner.qx + outer.qx * inner.qw + outer.qy * inner.qz - outer.qz * inner.qy,
    qy: outer.qw * inner.qy - outer.qx * inner.qz + outer.qy * inner.qw + outer.qz * inner.qx,
    qz: outer.qw * inner.qz + outer.qx * inner.qy - outer.qy * inner.qx + outer.qz * inner.qw,
    tx: t.x + outer.tx,
    ty: t.y + outer.ty,
    tz: t.z + outer.tz,
  };
}

export function applyRigidToPoint(r: Rigid, p: Vec3, out: Vec3): Vec3 {
  rotate(r, p.x, p.y, p.z, out);
  out.x += r.tx;
  out.y += r.ty;
  out.z += r.tz;
  return out;
}

export function applyRigidToQuat(r: Rigid, q: Quat, out: Quat): Quat {
  const { x, y, z, w } = q;
  out.x = r.qw * x + r.qx * w + r.qy * z - r.qz * y;
  out.y = r.qw * y - r.qx * z + r.qy * w + r.qz * x;
  out.z = r.qw * z + r.qx * y - r.qy * x + r.qz * w;
  out.w = r.qw * w - r.qx * x - r.qy * y - r.qz * z;
  return out;
}

export const isIdentity = (r: Rigid): boolean =>
  r.qx === 0 && r.qy === 0 && r.qz === 0 && r.tx === 0 && r.ty === 0 && r.tz === 0;

/** The value each group is drawn at: an override (playing over held) or its own current value. */
export function displayedValue(g: MovableGroup, overrides: ReadonlyMap<string, number> | null): number {
  const o = overrides?.get(g.id);
  return o === undefined ? groupCurrentValue(g) : clampGroupValue(g, o);
}

/**
 * The composed transform of every group's chain: its own step, then its parent's, up to the
 * root (skipped). A parent loop ends the chain where it closes.
 */
export function chainTransforms(
  groups: readonly MovableGroup[],
  overrides: ReadonlyMap<string, number> | null,
): Map<string, Rigid> {
  const byId = new Map<string, MovableGroup>();
  for (const g of groups) if (!byId.has(g.id)) byId.set(g.id, g);
  const done = new Map<string, Rigid>();
  const visiting = new Set<string>();
  const resolve = (g: MovableGroup): Rigid => {
    const known = done.get(g.id);
    if (known) return known;
    if (isRootGroup(g) || visiting.has(g.id)) return IDENTITY;
    visiting.add(g.id);
    const own = groupStep(g, displayedValue(g, overrides));
    const parent = g.parentGroupId ? byId.get(g.parentGroupId) : undefined;
    const composed = parent ? compose(resolve(parent), own) : own;
    visiting.delete(g.id);
    done.set(g.id, composed);
    return composed;
  };
  for (const g of byId.values()) resolve(g);
  return done;
}

/** The design pose of a mesh drawn through a group chain: the chain taken back, outermost first. */
export function designPoseThroughChain(
  chain: readonly MovableGroup[],
  overrides: ReadonlyMap<string, number> | null,
  pose: Pose,
): Pose {
  let inverse: Rigid = { ...IDENTITY };
  for (const g of chain) {
    if (isRootGroup(g)) continue;
    inverse = compose(inverse, groupStep(g, displayedValue(g, overrides), -1));
  }
  return {
    position: applyRigidToPoint(inverse, pose.position, { x: 0, y: 0, z: 0 }),
    quaternion: applyRigidToQuat(inverse, pose.quaternion, { x: 0, y: 0, z: 0, w: 1 }),
  };
}
