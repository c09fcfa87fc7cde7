// Movable groups: hinged or sliding sets of parts, arranged in a tree under `root`, with the
// timing of their playback. Pure functions over the plain group records; every tree walk visits a
// group once, since a file can hold a parent loop.
import type { Quat, Vec3 } from '../document/recordTypes';

export type MovableKind = 'rotate' | 'move';
export type PlayTrigger = 'afterPrevious' | 'withPrevious';
export type PlayMode = 'once' | 'roundTrip';

export interface MovableGroup {
  id: string;
  name: string;
  kind: MovableKind;
  axisPosition: Vec3;
  axisQuaternion: Quat;
  rotateMax: number;
  rotateCurrent: number;
  moveMax: number;
  moveCurrent: number;
  targetObjectIds: string[];
  parentGroupId: string | null;
  order: number;
  playTrigger: PlayTrigger;
  playDelaySec: number;
  playDurationSec: number;
  playMode: PlayMode;
  playRepeat: number;
  triggerSnapId?: number;
}

export const MOVABLE_ROOT_ID = 'root';

export const MOVABLE_GROUP_DEFAULTS = Object.freeze({
  name: '',
  axisPosition: Object.freeze({ x: 0, y: 0, z: 0 }),
  axisQuaternion: Object.freeze({ x: 0, y: 0, z: 0, w: 1 }),
  rotateMax: 90,
  rotateCurrent: 0,
  moveMax: 0.5,
  moveCurrent: 0,
  parentGroupId: MOVABLE_ROOT_ID,
  playTrigger: 'afterPrevious' as PlayTrigger,
  playDelaySec: 0,
  playDurationSec: 1.2,
  playMode: 'roundTrip' as PlayMode,
  playRepeat: 1,
});

export const MOVABLE_PLAY_INPUT_LIMITS = Object.freeze({ step: 0.1, durationMin: 0.1, delayMin: 0, max: 10 });

/** The pause at each end of a movement. */
export const MOVABLE_HOLD_MS = 450;

export interface CreateGroupOptions {
  id?: string;
  name?: string;
  parentGroupId?: string | null;
  order?: number;
  axisPosition?: Vec3;
  axisQuaternion?: Quat;
}

export function newGroupId(): string {
  return globalThis.crypto.randomUUID();
}

export function createMovableGroup(kind: MovableKind, options: CreateGroupOptions = {}): MovableGroup {
  const d = MOVABLE_GROUP_DEFAULTS;
  return {
    id: options.id ?? newGroupId(),
    name: options.name ?? d.name,
    kind,
    axisPosition: { ...(options.axisPosition ?? d.axisPosition) },
    axisQuaternion: { ...(options.axisQuaternion ?? d.axisQuaternion) },
    rotateMax: d.rotateMax,
    rotateCurrent: d.rotateCurrent,
    moveMax: d.moveMax,
    moveCurrent: d.moveCurrent,
    targetObjectIds: [],
    parentGroupId: options.parentGroupId === undefined ? d.parentGroupId : options.parentGroupId,
    order: options.order ?? 0,
    playTrigger: d.playTrigger,
    playDelaySec: d.playDelaySec,
    playDurationSec: d.playDurationSec,
    playMode: d.playMode,
    playRepeat: d.playRepeat,
  };
}

export function createRootGroup(name = ''): MovableGroup {
  return createMovableGroup('rotate', { id: MOVABLE_ROOT_ID, name, parentGroupId: null, order: 0 });
}

export function isRootGroup(group: Pick<MovableGroup, 'id'>): boolean {
  return group.id === MOVABLE_ROOT_ID;
}

const finite = (value: unknown, fallback: number): number =>
  typeof value === 'number' && Number.isFinite(value) ? value : fallback;

// ---- values and timing --------------------------------------------------------------------

export function groupMaxValue(g: MovableGroup): number {
  return g.kind === 'move' ? finite(g.moveMax, 0) : finite(g.rotateMax, 0);
}

/** `value` clamped between 0 and the maximum, whichever way round they are. */
export function clampGroupValue(g: MovableGroup, value: number): number {
  const max = groupMaxValue(g);
  const v = finite(value, 0);
  return Math.min(Math.max(v, Math.min(0, max)), Math.max(0, max));
}

export function groupCurrentValue(g: MovableGroup): number {
  return clampGroupValue(g, g.kind === 'move' ? g.moveCurrent : g.rotateCurrent);
}

function durationMs(g: MovableGroup): number {
  return Math.max(0, finite(g.playDurationSec, 0)) * 1000;
}

export function groupCycleMs(g: MovableGroup): number {
  const d = durationMs(g) + MOVABLE_HOLD_MS;
  return g.playMode === 'once' ? d : d * 2;
}

const repeats = (g: MovableGroup): number => finite(g.playRepeat, 1);

export function groupTotalMs(g: MovableGroup): number {
  const r = repeats(g);
  return groupCycleMs(g) * (r > 0 ? r : 1);
}

const smoothstep = (x: number): number => {
  const c = Math.min(1, Math.max(0, x));
  return c * c * (3 - 2 * c);
};

/** The value at `t` ms into the group's own playback. */
export function groupValueAt(g: MovableGroup, t: number): number {
  const m = groupMaxValue(g);
  const d = durationMs(g);
  const c = groupCycleMs(g);
  if (!(t > 0) || !(c > 0)) return 0;
  const r = repeats(g);
  if (!Number.isFinite(t)) return r > 0 ? (g.playMode === 'once' ? m : 0) : 0;
  const k = Math.floor(t / c);
  if (r > 0 && k >= r) return g.playMode === 'once' ? m : 0;
  const o = t - k * c;
  const ease = (x: number) => (d > 0 ? m * smoothstep(x) : m);
  if (o < d) return ease(o / d);
  if (g.playMode === 'once') return m;
  if (o < d + MOVABLE_HOLD_MS) return m;
  if (o < 2 * d + MOVABLE_HOLD_MS) return ease(1 - (o - d - MOVABLE_HOLD_MS) / d);
  return 0;
}

// ---- tree walks ---------------------------------------------------------------------------

type GroupsById = ReadonlyMap<string, MovableGroup>;

export function groupsById(groups: readonly MovableGroup[]): Map<string, MovableGroup> {
  const map = new Map<string, MovableGroup>();
  for (const g of groups) if (!map.has(g.id)) map.set(g.id, g);
  return map;
}

const byOrder = (a: MovableGroup, b: MovableGroup): number => finite(a.order, 0) - finite(b.order, 0);

function childrenIndex(groups: readonly MovableGroup[]): Map<string | null, MovableGroup[]> {
  const index = new Map<string | null, MovableGroup[]>();
  for (const g of groups) {
    if (isRootGroup(g)) continue;
    const key = g.parentGroupId ?? null;
    let list = index.get(key);
    if (!list) index.set(key, (list = []));
    list.push(g);
  }
  for (const list of index.values()) list.sort(byOrder);
  return index;
}

/** The top-level group above `g`: the first whose parent is missing or the root. Null for the root or a loop. */
function topLevelOf(g: MovableGroup, byId: GroupsById): MovableGroup | null {
  if (isRootGroup(g)) return null;
  const seen = new Set<string>();
  let current = g;
  for (;;) {
    if (seen.has(current.id)) return null;
    seen.add(current.id);
    const parentId = current.parentGroupId;
    const parent = parentId === null || parentId === undefined ? undefined : byId.get(parentId);
    if (!parent || isRootGroup(parent)) return current;
    current = parent;
  }
}

export function triggerSnapOfGroup(g: MovableGroup, byId: GroupsById): number | null {
  const top = topLevelOf(g, byId);
  const id = top?.triggerSnapId;
  return typeof id === 'number' ? id : null;
}

export function groupIdsForSnap(groups: readonly MovableGroup[], snapId: number | null): string[] {
  const byId = groupsById(groups);
  return groups
    .filter((g) => !isRootGroup(g) && (snapId === null || triggerSnapOfGroup(g, byId) === snapId))
    .map((g) => g.id);
}

export function groupsTriggeredBySnaps(
  groups: readonly MovableGroup[],
  snapIds: ReadonlySet<number>,
): MovableGroup[] {
  const byId = groupsById(groups);
  return groups.filter((g) => {
    if (isRootGroup(g)) return false;
    if (snapIds.size === 0) return true;
    const snap = triggerSnapOfGroup(g, byId);
    return snap !== null && snapIds.has(snap);
  });
}

/** Depth first from the root's children; groups cut off from it follow with their subtrees. */
export function groupPlayOrder(groups: readonly MovableGroup[]): MovableGroup[] {
  const children = childrenIndex(groups);
  const byId = groupsById(groups);
  const seen = new Set<string>();
  const out: MovableGroup[] = [];
  const visit = (g: MovableGroup) => {
    const stack = [g];
    while (stack.length > 0) {
      const next = stack.pop()!;
      if (seen.has(next.id) || isRootGroup(next)) continue;
      seen.add(next.id);
      out.push(next);
      const kids = children.get(next.id) ?? [];
      for (let i = kids.length - 1; i >= 0; i--) if (!seen.has(kids[i].id)) stack.push(kids[i]);
    }
  };
  for (const g of children.get(MOVABLE_ROOT_ID) ?? []) visit(g);
  const rest = groups.filter((g) => !isRootGroup(g) && !seen.has(g.id)).sort(byOrder);
  for (const g of rest) {
    if (seen.has(g.id)) continue;
    // Start from the highest unvisited ancestor, so a parent still comes before its children; in a
    // loop there is none, and the group itself starts.
    let top = g;
    const path = new Set([g.id]);
    for (;;) {
      const parent = top.parentGroupId ? byId.get(top.parentGroupId) : undefined;
      if (!parent || isRootGroup(parent) || seen.has(parent.id)) break;
      if (path.has(parent.id)) {
        top = g;
        break;
      }
      path.add(parent.id);
      top = parent;
    }
    visit(top);
  }
  return out;
}

export interface TimelineEntry {
  groupId: string;
  startMs: number;
}

export function buildPlayTimeline(groups: readonly MovableGroup[]): TimelineEntry[] {
  let sequenceStart = 0;
  let latestEnd = 0;
  const timeline: TimelineEntry[] = [];
  for (const g of groupPlayOrder(groups)) {
    if (g.playTrigger !== 'withPrevious') sequenceStart = latestEnd;
    const startMs = sequenceStart + Math.max(0, finite(g.playDelaySec, 0)) * 1000;
    latestEnd = Math.max(latestEnd, startMs + groupTotalMs(g));
    timeline.push({ groupId: g.id, startMs });
  }
  return timeline;
}

export function timelineEndMs(groups: readonly MovableGroup[], timeline: readonly TimelineEntry[]): number {
  const byId = groupsById(groups);
  let end = 0;
  for (const entry of timeline) {
    const g = byId.get(entry.groupId);
    if (!g) continue;
    if (repeats(g) <= 0) return Infinity;
    end = Math.max(end, entry.startMs + groupCycleMs(g) * repeats(g));
  }
  return end;
}

export function groupIdsForObject(groups: readonly MovableGroup[], objectId: string): string[] {
  return groups.filter((g) => g.targetObjectIds.includes(objectId)).map((g) => g.id);
}

/** The group, then its parent, grandparent... each once. */
export function groupAncestors(groups: readonly MovableGroup[], id: string): MovableGroup[] {
  return ancestorsIn(groupsById(groups), id);
}

export function ancestorsIn(byId: GroupsById, id: string): MovableGroup[] {
  const out: MovableGroup[] = [];
  const seen = new Set<string>();
  let current = byId.get(id);
  while (current && !seen.has(current.id)) {
    seen.add(current.id);
    out.push(current);
    current = current.parentGroupId ? byId.get(current.parentGroupId) : undefined;
  }
  return out;
}

/** The group and every group below it; the root itself is left out. */
export function groupSubtree(groups: readonly MovableGroup[], id: string): MovableGroup[] {
  return subtreeIn(childrenIndex(groups), groupsById(groups), id);
}

function subtreeIn(
  children: ReadonlyMap<string | null, MovableGroup[]>,
  byId: GroupsById,
  id: string,
): MovableGroup[] {
  const out: MovableGroup[] = [];
  const seen = new Set<string>();
  const stack: string[] = [id];
  while (stack.length > 0) {
    const next = stack.pop()!;
    if (seen.has(next)) continue;
    seen.add(next);
    const g = byId.get(next);
    if (g && !isRootGroup(g)) out.push(g);
    const kids = children.get(next) ?? [];
    for (let i = kids.length - 1; i >= 0; i--) stack.push(kids[i].id);
  }
  return out;
}

/** The group, its later siblings by order and all their subtrees. */
export function followingSiblingSubtrees(groups: readonly MovableGroup[], id: string): MovableGroup[] {
  const byId = groupsById(groups);
  const g = byId.get(id);
  if (!g || isRootGroup(g)) return [];
  const children = childrenIndex(groups);
  const siblings = children.get(g.parentGroupId ?? null) ?? [];
  const from = siblings.indexOf(g);
  const out: MovableGroup[] = [];
  const seen = new Set<string>();
  for (const sibling of siblings.slice(Math.max(0, from))) {
    for (const member of subtreeIn(children, byId, sibling.id)) {
      if (seen.has(member.id)) continue;
      seen.add(member.id);
      out.push(member);
    }
  }
  return out;
}

// ---- poses --------------------------------------------------------------------------------

export interface Pose {
  position: Vec3;
  quaternion: Quat;
}

/** In-place pose step, allocation-free for the frame loop: turns or slides `pose` by one group. */
export function applyGroupPoseInPlace(g: MovableGroup, pose: Pose, value?: number): void {
  const v = clampGroupValue(g, value === undefined ? groupCurrentValue(g) : value);
  if (v === 0) return;
  const aq = g.axisQuaternion;
  const qx = finite(aq?.x, 0);
  const qy = finite(aq?.y, 0);
  const qz = finite(aq?.z, 0);
  const qw = finite(aq?.w, 1);
  // The axis is the +Z of the axis orientation.
  let dx = 2 * (qx * qz + qw * qy);
  let dy = 2 * (qy * qz - qw * qx);
  let dz = 1 - 2 * (qx * qx + qy * qy);
  const len = Math.hypot(dx, dy, dz) || 1;
  dx /= len;
  dy /= len;
  dz /= len;
  const p = pose.position;
  if (g.kind === 'move') {
    p.x += dx * v;
    p.y += dy * v;
    p.z += dz * v;
    return;
  }
  const half = (v * Math.PI) / 360;
  const s = Math.sin(half);
  const rx = dx * s;
  const ry = dy * s;
  const rz = dz * s;
  const rw = Math.cos(half);
  const ap = g.axisPosition;
  const ax = finite(ap?.x, 0);
  const ay = finite(ap?.y, 0);
  const az = finite(ap?.z, 0);
  // position' = axis + r (position - axis)
  const vx = p.x - ax;
  const vy = p.y - ay;
  const vz = p.z - az;
  const tx = 2 * (ry * vz - rz * vy);
  const ty = 2 * (rz * vx - rx * vz);
  const tz = 2 * (rx * vy - ry * vx);
  p.x = ax + vx + rw * tx + (ry * tz - rz * ty);
  p.y = ay + vy + rw * ty + (rz * tx - rx * tz);
  p.z = az + vz + rw * tz + (rx * ty - ry * tx);
  // orientation' = r * orientation: the turn happens in world space.
  const o = pose.quaternion;
  const ox = o.x;
  const oy = o.y;
  const oz = o.z;
  const ow = o.w;
  o.x = rw * ox + rx * ow + ry * oz - rz * oy;
  o.y = rw * oy - rx * oz + ry * ow + rz * ox;
  o.z = rw * oz + rx * oy - ry * ox + rz * ow;
  o.w = rw * ow - rx * ox - ry * oy - rz * oz;
}

export function groupPose(g: MovableGroup, position: Vec3, quaternion: Quat, value?: number): Pose {
  const pose: Pose = { position: { ...position }, quaternion: { ...quaternion } };
  applyGroupPoseInPlace(g, pose, value);
  return pose;
}

/** The group's axis after its ancestors (nearest first, the root skipped) have moved it. */
export function composedAxisPose(
  groups: readonly MovableGroup[],
  id: string,
  values?: ReadonlyMap<string, number>,
): Pose | null {
  const chain = groupAncestors(groups, id);
  const g = chain[0];
  if (!g) return null;
  const pose: Pose = { position: { ...g.axisPosition }, quaternion: { ...g.axisQuaternion } };
  for (const ancestor of chain.slice(1)) {
    if (isRootGroup(ancestor)) continue;
    applyGroupPoseInPlace(ancestor, pose, values?.get(ancestor.id));
  }
  return pose;
}
