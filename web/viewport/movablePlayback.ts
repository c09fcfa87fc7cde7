// Movable groups in the 3D view: the poses their targets are drawn at (records never change),
// playback in real time, the poses held after a slide played, and the frame-by-frame hooks the
// video export records with. Markers and their picking live in movableMarkers.ts.
import type * as THREE from 'three';
import type { Quat, Vec3 } from '../document/recordTypes';
import { useAppModeStore } from '../state/appModeStore';
import { useEditorStore } from '../state/editorStore';
import {
  ancestorsIn,
  buildPlayTimeline,
  groupValueAt,
  groupsById,
  groupsTriggeredBySnaps,
  isRootGroup,
  timelineEndMs,
  type MovableGroup,
  type Pose,
  type TimelineEntry,
} from '../state/movableGroups';
import { useMovableStore } from '../state/movableStore';
import { useObjectStore } from '../state/objectStore';
import {
  applyRigidToPoint,
  applyRigidToQuat,
  chainTransforms,
  designPoseThroughChain,
} from './movableDisplay';
import { MovableMarkers, type MarkerHost } from './movableMarkers';
import { registerKeyHook } from './keyLinks';
import type { PointerInput } from './pointerInput';
import { useSnapAlbumStore } from '../state/snapAlbumStore';

export interface MovableHost extends MarkerHost {
  getMesh(id: string): THREE.Object3D | undefined;
  reattachManipulatorToSelection(): void;
  isManipulatorDragging(): boolean;
}

export interface MovablePlayHoldSnapshot {
  entries: [string, number][];
  bySnap: boolean;
}

interface Schedule {
  entries: TimelineEntry[];
  startMs: number;
  endMs: number;
  bySnap: boolean;
  snapId: number | null;
  paused: boolean;
  pausedElapsedMs: number;
  recording: boolean;
}

type Arrowed = { arrowPoint?: Vec3; type: string; position: Vec3; quaternion: Quat };

const now = (): number => performance.now();

export class MovablePlayback {
  readonly markers: MovableMarkers;
  private schedule: Schedule | null = null;
  private playOverrides = new Map<string, number>();
  private holdOverrides: Map<string, number> | null = null;
  private holdBySnap = false;
  private holdGroupsRef: readonly MovableGroup[] | null = null;
  private holdObjectsRef: readonly unknown[] | null = null;
  private transformedIds = new Set<string>();
  /** Comments moved this frame: where their leader starts and ends. */
  readonly commentPoints = new Map<string, { position: Vec3; arrowPoint: Vec3 }>();
  /** Handles stay hidden while groups play in real time. */
  suppressedByAnim = false;

  constructor(private readonly host: MovableHost) {
    this.markers = new MovableMarkers(host, () => this.getMovableDisplayOverrides());
  }

  /** One frame: targets posed, markers kept at their screen size. */
  frame(camera: THREE.PerspectiveCamera | THREE.OrthographicCamera): void {
    this.applyMovableTransforms();
    this.markers.updateMovableMarkerMeshes(camera);
  }

  /** Follows the stores and hangs the keys and the press rule; answers what undoes it all. */
  subscribe(pointer: PointerInput): () => void {
    const reattach = () => {
      if (!this.host.isManipulatorDragging()) this.host.reattachManipulatorToSelection();
    };
    pointer.setDownStep('movablePlayback', () => this.isMovablePlaying() && this.schedule?.bySnap === true);
    const undo = [
      () => pointer.setDownStep('movablePlayback', null),
      () => this.markers.disposeAll(),
      useAppModeStore.subscribe(
        (s) => s.appMode,
        () => {
          this.markers.rebuildMovableGroupMeshes();
          reattach();
          useMovableStore.getState().setAxisCaptureGroupId(null);
        },
      ),
      useMovableStore.subscribe(
        (s) => s.openPageKey,
        () => this.markers.rebuildMovableGroupMeshes(),
      ),
      useSnapAlbumStore.subscribe(
        (s) => s.snaps.length,
        () => this.markers.rebuildMovableGroupMeshes(),
      ),
      useMovableStore.subscribe(
        (s) => s.groups,
        () => {
          this.markers.rebuildMovableGroupMeshes();
          if (useAppModeStore.getState().appMode === 'movable' && useMovableStore.getState().selectedGroupId)
            reattach();
        },
      ),
      useMovableStore.subscribe(
        (s) => s.selectedGroupId,
        (id) => {
          if (id !== null && id !== 'root' && useEditorStore.getState().selectedObjectIds.length > 0)
            useEditorStore.getState().selectObject(null);
          this.markers.applyMovableGroupSelectionHighlight();
          reattach();
        },
      ),
      // Choosing parts in the motion mode lets go of the chosen group.
      useEditorStore.subscribe(
        (s) => s.selectedObjectIds,
        (ids) => {
          if (ids.length > 0 && useAppModeStore.getState().appMode === 'movable')
            useMovableStore.getState().setSelectedGroupId(null);
        },
      ),
      registerKeyHook('copyMovableGroup', () => copySelectedGroup()),
      registerKeyHook('pasteMovableGroup', () => pasteCopiedGroup()),
      registerKeyHook('cancelPendingAxisCapture', () => {
        if (useMovableStore.getState().axisCaptureGroupId === null) return false;
        useMovableStore.getState().setAxisCaptureGroupId(null);
        return true;
      }),
    ];
    this.markers.rebuildMovableGroupMeshes();
    return () => {
      for (const u of undo) u();
    };
  }

  // ---- playback --------------------------------------------------------------------------

  isMovablePlaying(): boolean {
    return this.schedule !== null && !this.schedule.recording;
  }

  isMovablePlayPaused(): boolean {
    return this.schedule?.paused === true;
  }

  startMovablePlay(groups: readonly MovableGroup[]): void {
    this.beginMovablePlay(groups, false);
  }

  startMovablePlayBySnap(slideId: number): void {
    const groups = groupsTriggeredBySnaps(useMovableStore.getState().groups, new Set([slideId]));
    if (groups.length === 0) return;
    this.beginMovablePlay(groups, true, slideId);
  }

  beginMovablePlay(groups: readonly MovableGroup[], bySnap: boolean, slideId: number | null = null): void {
    const entries = buildPlayTimeline(groups.filter((g) => !isRootGroup(g)));
    if (entries.length === 0) return;
    this.schedule = {
      entries,
      startMs: now(),
      endMs: timelineEndMs(groups, entries),
      bySnap,
      snapId: slideId,
      paused: false,
      pausedElapsedMs: 0,
      recording: false,
    };
    this.playOverrides = new Map();
    useMovableStore.setState({ isPlaying: true, isPaused: false, playingSnapId: slideId });
    this.suppressedByAnim = true;
    this.host.reattachManipulatorToSelection();
  }

  private valuesAt(entries: readonly TimelineEntry[], elapsed: number): Map<string, number> | null {
    const byId = groupsById(useMovableStore.getState().groups);
    const values = new Map<string, number>();
    for (const entry of entries) {
      const g = byId.get(entry.groupId);
      if (g) values.set(g.id, groupValueAt(g, elapsed - entry.startMs));
    }
    return values.size > 0 ? values : null;
  }

  /** One frame of a real-time playback: the values at the elapsed time, or the end. */
  updateMovablePlayOverride(): void {
    const s = this.schedule;
    if (!s || s.paused || s.recording) return;
    const elapsed = now() - s.startMs;
    if (elapsed >= s.endMs) {
      this.finishMovablePlay();
      return;
    }
    const values = this.valuesAt(s.entries, elapsed);
    if (!values) {
      this.stopMovablePlay();
      return;
    }
    this.playOverrides = values;
  }

  pauseMovablePlay(): void {
    const s = this.schedule;
    if (!s || s.paused || s.recording) return;
    s.paused = true;
    s.pausedElapsedMs = now() - s.startMs;
    useMovableStore.getState().setIsPaused(true);
  }

  resumeMovablePlay(): void {
    const s = this.schedule;
    if (!s || !s.paused) return;
    s.paused = false;
    s.startMs = now() - s.pausedElapsedMs;
    useMovableStore.getState().setIsPaused(false);
  }

  stopMovablePlay(): void {
    const wasRealTime = this.schedule !== null && !this.schedule.recording;
    this.schedule = null;
    this.playOverrides = new Map();
    if (!wasRealTime && !this.suppressedByAnim) return;
    useMovableStore.setState({ isPlaying: false, isPaused: false, playingSnapId: null });
    this.suppressedByAnim = false;
    this.host.reattachManipulatorToSelection();
  }

  /** Stops and keeps the values reached as held poses (the slide player moving on). */
  stopMovablePlayCarryingHold(): void {
    const s = this.schedule;
    const entries = [...this.playOverrides.entries()];
    const bySnap = s?.bySnap === true;
    this.stopMovablePlay();
    if (entries.length > 0) this.mergeMovablePlayHold(entries, bySnap);
  }

  /** The end: every scheduled group's final value becomes a held pose. */
  finishMovablePlay(): void {
    const s = this.schedule;
    if (!s) return;
    const values = this.valuesAt(s.entries, Infinity);
    this.stopMovablePlay();
    if (values) this.mergeMovablePlayHold([...values.entries()], s.bySnap);
  }

  getMovablePlayDurationForSnap(slideId: number): number {
    const groups = groupsTriggeredBySnaps(useMovableStore.getState().groups, new Set([slideId]));
    if (groups.length === 0) return 0;
    return timelineEndMs(groups, buildPlayTimeline(groups));
  }

  // ---- held poses ------------------------------------------------------------------------

  mergeMovablePlayHold(entries: Iterable<readonly [string, number]>, bySnap: boolean): void {
    const held = new Map(this.holdOverrides ?? []);
    for (const [id, value] of entries) {
      if (value === 0) held.delete(id);
      else held.set(id, value);
    }
    if (held.size === 0) {
      this.clearMovablePlayHold();
      return;
    }
    this.holdOverrides = held;
    this.rememberHoldLists();
    if (bySnap) this.holdBySnap = true;
  }

  private rememberHoldLists(): void {
    this.holdGroupsRef = useMovableStore.getState().groups;
    this.holdObjectsRef = useObjectStore.getState().objects;
  }

  clearMovablePlayHold(): void {
    this.holdOverrides = null;
    this.holdBySnap = false;
    this.holdGroupsRef = null;
    this.holdObjectsRef = null;
  }

  clearMovablePlayHoldForSnap(slideId: number): void {
    const held = this.holdOverrides;
    if (!held) return;
    const groups = groupsTriggeredBySnaps(useMovableStore.getState().groups, new Set([slideId]));
    let removed = false;
    for (const g of groups) removed = held.delete(g.id) || removed;
    if (!removed) return;
    if (held.size === 0) this.clearMovablePlayHold();
    this.applyMovableTransforms();
  }

  getMovablePlayHoldSnapshot(): MovablePlayHoldSnapshot | null {
    if (!this.holdOverrides) return null;
    return { entries: [...this.holdOverrides.entries()], bySnap: this.holdBySnap };
  }

  restoreMovablePlayHoldSnapshot(snapshot: MovablePlayHoldSnapshot | null): void {
    if (!snapshot || snapshot.entries.length === 0) {
      this.clearMovablePlayHold();
    } else {
      this.holdOverrides = new Map(snapshot.entries);
      this.holdBySnap = snapshot.bySnap;
      this.rememberHoldLists();
    }
    this.applyMovableTransforms();
  }

  // ---- recording -------------------------------------------------------------------------

  /** Schedules a slide's groups without a clock; answers the duration (0: nothing plays). */
  beginMovablePlayForRecording(slideId: number): number {
    const groups = groupsTriggeredBySnaps(useMovableStore.getState().groups, new Set([slideId]));
    const entries = groups.length > 0 ? buildPlayTimeline(groups) : [];
    if (entries.length === 0) {
      this.schedule = null;
      return 0;
    }
    const endMs = timelineEndMs(groups, entries);
    this.schedule = {
      entries,
      startMs: 0,
      endMs,
      bySnap: true,
      snapId: slideId,
      paused: false,
      pausedElapsedMs: 0,
      recording: true,
    };
    this.playOverrides = new Map();
    return endMs;
  }

  setMovablePlayOverridesAtForRecording(ms: number): void {
    const s = this.schedule;
    if (!s?.recording) return;
    this.playOverrides = this.valuesAt(s.entries, ms) ?? new Map();
    this.applyMovableTransforms();
  }

  endMovablePlayForRecording(): void {
    const s = this.schedule;
    const entries = s?.recording ? [...this.playOverrides.entries()] : [];
    if (s?.recording) {
      this.schedule = null;
      this.playOverrides = new Map();
    }
    if (entries.length > 0) this.mergeMovablePlayHold(entries, true);
    this.applyMovableTransforms();
  }

  // ---- display ---------------------------------------------------------------------------

  /** Held values overlaid by playing values, or null when neither exists. */
  getMovableDisplayOverrides(): Map<string, number> | null {
    const held = this.holdOverrides;
    const playing = this.schedule ? this.playOverrides : null;
    if (!held && (!playing || playing.size === 0)) return null;
    const merged = new Map(held ?? []);
    if (playing) for (const [id, v] of playing) merged.set(id, v);
    return merged;
  }

  /** Draws every target at its groups' pose; the records keep the design pose. Every frame. */
  applyMovableTransforms(): void {
    const groups = useMovableStore.getState().groups;
    const objects = useObjectStore.getState().objects;
    if (this.holdOverrides && (this.holdGroupsRef !== groups || this.holdObjectsRef !== objects))
      this.clearMovablePlayHold();
    const s = this.schedule;
    const active =
      useAppModeStore.getState().appMode === 'movable' ||
      (s !== null && s.bySnap) ||
      (this.holdOverrides !== null && this.holdBySnap);
    this.commentPoints.clear();
    if (active && groups.length > 0) {
      if (s && !s.recording) this.updateMovablePlayOverride();
    } else if (s && !s.recording) {
      this.stopMovablePlay();
    }
    if (!active) this.clearMovablePlayHold();

    const moved = new Set<string>();
    if (active && groups.length > 0) this.poseTargets(groups, objects as readonly Arrowed[], moved);
    let byId: Map<string, Arrowed> | null = null;
    for (const id of this.transformedIds) {
      if (moved.has(id)) continue;
      const mesh = this.host.getMesh(id);
      byId ??= new Map(objects.map((o) => [o.id, o as Arrowed]));
      const object = byId.get(id);
      if (mesh && object && !this.isDragged(id)) {
        mesh.position.set(object.position.x, object.position.y, object.position.z);
        mesh.quaternion.set(
          object.quaternion.x,
          object.quaternion.y,
          object.quaternion.z,
          object.quaternion.w,
        );
      }
      if (mesh) delete mesh.userData.movableArrowPoint;
    }
    this.transformedIds = moved;
    this.markers.updateMovableGroupMarkerPoses();
  }

  private dragIds: ReadonlySet<string> | null = null;

  private isDragged(id: string): boolean {
    return this.dragIds?.has(id) === true;
  }

  /** Owner of each target: the first group targeting it, unless a playing or held one also does. */
  private owners(groups: readonly MovableGroup[], overrides: ReadonlyMap<string, number> | null) {
    const owner = new Map<string, MovableGroup>();
    for (const g of groups) {
      if (isRootGroup(g) || !Array.isArray(g.targetObjectIds)) continue;
      const animated = overrides?.has(g.id) === true;
      for (const id of g.targetObjectIds) {
        const current = owner.get(id);
        if (!current || (animated && !overrides!.has(current.id))) owner.set(id, g);
      }
    }
    return owner;
  }

  private poseTargets(
    groups: readonly MovableGroup[],
    objects: readonly Arrowed[],
    moved: Set<string>,
  ): void {
    const overrides = this.getMovableDisplayOverrides();
    const owner = this.owners(groups, overrides);
    if (owner.size === 0) return;
    const chains = chainTransforms(groups, overrides);
    this.dragIds = this.host.isManipulatorDragging()
      ? new Set(useEditorStore.getState().selectedObjectIds)
      : null;
    const p: Vec3 = { x: 0, y: 0, z: 0 };
    const q: Quat = { x: 0, y: 0, z: 0, w: 1 };
    for (const object of objects as (Arrowed & { id: string })[]) {
      const g = owner.get(object.id);
      if (!g) continue;
      const mesh = this.host.getMesh(object.id);
      const chain = chains.get(g.id);
      if (!mesh || !chain) continue;
      // A target being dragged into line with its axis stays where the drag puts it.
      if (this.isDragged(object.id)) {
        moved.add(object.id);
        continue;
      }
      applyRigidToPoint(chain, object.position, p);
      applyRigidToQuat(chain, object.quaternion, q);
      mesh.position.set(p.x, p.y, p.z);
      mesh.quaternion.set(q.x, q.y, q.z, q.w);
      if (object.type === 'comment' && object.arrowPoint) {
        const arrowPoint = applyRigidToPoint(chain, object.arrowPoint, { x: 0, y: 0, z: 0 });
        this.commentPoints.set(object.id, { position: { ...p }, arrowPoint });
        mesh.userData.movableArrowPoint = arrowPoint;
      }
      moved.add(object.id);
    }
  }

  /** Where a target's record goes for a mesh pose seen through its groups (a drag's release). */
  designPoseOf(objectId: string, pose: Pose): Pose {
    if (!this.transformedIds.has(objectId)) return pose;
    const groups = useMovableStore.getState().groups;
    const overrides = this.getMovableDisplayOverrides();
    const g = this.owners(groups, overrides).get(objectId);
    if (!g) return pose;
    return designPoseThroughChain(ancestorsIn(groupsById(groups), g.id), overrides, pose);
  }
}

/** Ctrl+C in the motion mode: the selected group (not the root) is remembered for a paste. */
export function copySelectedGroup(): boolean {
  const { groups, selectedGroupId, setCopiedGroupId } = useMovableStore.getState();
  if (!selectedGroupId || selectedGroupId === 'root' || !groups.some((g) => g.id === selectedGroupId))
    return false;
  setCopiedGroupId(selectedGroupId);
  return true;
}

/** Ctrl+V in the motion mode: the copied group onto the open page when that is a slide. */
export function pasteCopiedGroup(): boolean {
  const { groups, copiedGroupId, openPageKey, duplicateGroupToPage } = useMovableStore.getState();
  if (!copiedGroupId || !groups.some((g) => g.id === copiedGroupId) || openPageKey === null) return false;
  if (!useSnapAlbumStore.getState().snaps.some((s) => s.id === openPageKey)) return false;
  return duplicateGroupToPage(copiedGroupId, openPageKey) !== null;
}
