// Wheel notches over a handle: one step each, a burst of them one undo step that closes 1000 ms
// after the last notch, or at once when anything else opens, closes or undoes a step.
import type * as THREE from 'three';
import { useEditorStore } from '../state/editorStore';
import { useObjectStore } from '../state/objectStore';
import {
  holdPendingSnapshot,
  releaseHeldStep,
  saveSnapshot,
  commitPendingSnapshot,
  type HeldStep,
} from '../state/snapshot';
import { MoveAxis } from '../tools/MoveGizmo';
import { ResizeDirection } from '../tools/ResizeGizmo';
import type { TransformManipulator } from '../tools/TransformManipulator';
import type { DragTransforms } from './dragTransforms';
import { isInteractionLocked } from './pointerInput';

export const WHEEL_COMMIT_MS = 1000;

export interface WheelHost {
  readonly manipulator: TransformManipulator | null;
  readonly renderer: THREE.WebGLRenderer | null;
  getMesh(id: string): THREE.Object3D | undefined;
  wheelAdjusting: boolean;
}

export class WheelEdits {
  private pending: HeldStep | null = null;
  private timer: ReturnType<typeof setTimeout> | null = null;
  /** Objects the burst moved: their records follow their meshes however the burst ends. */
  private readonly moved = new Set<string>();
  /** Told of every notch that changed something (+1 or −1): the wheel balloon follows. */
  onStepApplied: ((step: number) => void) | null = null;

  constructor(
    private readonly host: WheelHost,
    private readonly drag: DragTransforms,
  ) {}

  get isPending(): boolean {
    return this.pending !== null;
  }

  /** Whether a handle that takes wheel steps lies under the pointer. */
  isManipulatorWheelTarget(): boolean {
    const m = this.host.manipulator;
    if (!m) return false;
    switch (useEditorStore.getState().toolMode) {
      case 'move':
        return m.activeMoveHoveredAxis !== MoveAxis.none;
      case 'scale':
        return m.activeResizeHoveredDirection !== ResizeDirection.none || m.isProtractorAngleHovered;
      case 'rotate':
        return m.activeRotationHoveredAxis >= 0;
      case 'edge':
        return m.activeEdgeHoveredCone !== null;
      default:
        return false;
    }
  }

  /** The wheel step of the viewport; answers whether the event was used (no zoom then). */
  onWheel(event: WheelEvent): boolean {
    const m = this.host.manipulator;
    if (!m || !this.host.renderer || isInteractionLocked() || this.drag.isDragging) return false;
    if (!this.isManipulatorWheelTarget()) return false;
    const step = event.deltaY < 0 ? 1 : -1;
    if (!this.pending) this.open();
    const tool = useEditorStore.getState().toolMode;
    this.drag.captureDragStartStates();
    this.host.wheelAdjusting = true;
    let used: boolean;
    try {
      used = m.applyWheelAdjustment(step);
    } finally {
      this.host.wheelAdjusting = false;
    }
    if (!used) return false;
    if (tool === 'move') this.writeMoved(useEditorStore.getState().selectedObjectIds);
    this.onStepApplied?.(step);
    this.scheduleWheelHistoryCommit();
    event.preventDefault();
    event.stopImmediatePropagation();
    return true;
  }

  private open(): void {
    saveSnapshot();
    const held: HeldStep = {
      finish: () => this.close(held),
      cancel: () => this.forget(held),
    };
    this.pending = held;
    holdPendingSnapshot(held);
  }

  /** The moved parts' records take their meshes' poses, inside the burst's open step. */
  private writeMoved(ids: readonly string[]): void {
    const store = useObjectStore.getState();
    for (const id of ids) {
      const mesh = this.host.getMesh(id);
      if (!mesh || !store.objects.some((o) => o.id === id)) continue;
      this.moved.add(id);
      const p = mesh.position;
      const q = mesh.quaternion;
      store.updateObject(id, {
        position: { x: p.x, y: p.y, z: p.z },
        quaternion: { x: q.x, y: q.y, z: q.z, w: q.w },
      });
    }
  }

  scheduleWheelHistoryCommit(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = setTimeout(() => this.commitWheelHistory(), WHEEL_COMMIT_MS);
  }

  /** Closes a pending burst as one undo step; also at every press, undo, redo and unmount. */
  commitWheelHistory(): void {
    const held = this.pending;
    if (held) {
      releaseHeldStep(held);
      this.close(held);
    } else this.clearTimer();
  }

  private clearTimer(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }

  private close(held: HeldStep): void {
    if (this.pending !== held) return;
    this.pending = null;
    this.clearTimer();
    this.writeMoved([...this.moved]);
    this.moved.clear();
    commitPendingSnapshot();
  }

  private forget(held: HeldStep): void {
    if (this.pending !== held) return;
    this.pending = null;
    this.clearTimer();
    this.moved.clear();
  }
}
