// Quarter turns and wheel turns run as a queue of small steps, one per animation frame. Clicks
// during a run extend it, so the whole run is one undo step between its start and end calls.
import type { AxisName } from './gizmoCommon';

export interface RotationQueueCallbacks {
  onStart: (axis: AxisName) => void;
  onStep: (axis: AxisName, deltaDeg: number) => void;
  onEnd: () => void;
}

export interface FrameScheduler {
  request: (callback: () => void) => number;
  cancel: (handle: number) => void;
}

export const animationFrames: FrameScheduler = {
  request: (callback) => requestAnimationFrame(() => callback()),
  cancel: (handle) => cancelAnimationFrame(handle),
};

export class RotationQueue {
  private readonly entries: { axis: AxisName; deltaDeg: number }[] = [];
  private pending: number | null = null;
  private running = false;

  constructor(
    private readonly callbacks: RotationQueueCallbacks,
    private readonly frames: FrameScheduler = animationFrames,
  ) {}

  /** Queues `totalDeg` about the axis in `steps` equal steps. */
  add(axis: AxisName, totalDeg: number, steps: number): void {
    const count = Math.max(1, Math.round(steps));
    if (!this.running) {
      this.running = true;
      this.callbacks.onStart(axis);
    }
    for (let i = 0; i < count; i++) this.entries.push({ axis, deltaDeg: totalDeg / count });
    if (this.pending === null) this.pending = this.frames.request(() => this.step());
  }

  get isRunning(): boolean {
    return this.running;
  }

  get queuedSteps(): number {
    return this.entries.length;
  }

  /** Applies every queued step now and ends the run (an undo or a new document cannot wait). */
  finishNow(): void {
    if (!this.running) return;
    if (this.pending !== null) this.frames.cancel(this.pending);
    this.pending = null;
    while (this.entries.length > 0) {
      const entry = this.entries.shift()!;
      this.callbacks.onStep(entry.axis, entry.deltaDeg);
    }
    this.end();
  }

  /** Drops the queue without applying it or calling the end (the owner is going away). */
  cancel(): void {
    if (this.pending !== null) this.frames.cancel(this.pending);
    this.pending = null;
    this.entries.length = 0;
    this.running = false;
  }

  private step(): void {
    this.pending = null;
    const entry = this.entries.shift();
    if (entry) this.callbacks.onStep(entry.axis, entry.deltaDeg);
    if (this.entries.length > 0) this.pending = this.frames.request(() => this.step());
    else this.end();
  }

  private end(): void {
    this.running = false;
    this.callbacks.onEnd();
  }
}
