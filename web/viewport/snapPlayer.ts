// The slide show: each slide in turn (the camera glides there, its movable groups play), a stay,
// then the next, round and round until stopped. A run overtaken by a newer start or a stop starts
// no motion.
import type { Snap } from '../state/snapAlbumStore';
import { EditorViewport } from './EditorViewport';
import { SNAP_MOVE_MS, enterWalkthroughForSnap, goToSnap } from './snapViews';

type Listener = (playing: boolean) => void;

const movable = () => EditorViewport.getInstance().movable;

interface Stay {
  lengthMs: number;
  startedMs: number;
  /** Left of the stay while paused; the whole stay when it began paused. */
  remainingMs: number | null;
  timer: ReturnType<typeof setTimeout> | null;
}

class SnapPlayer {
  private _playing = false;
  private _paused = false;
  private slides: Snap[] = [];
  private _currentSnapId: number | null = null;
  private stay: Stay | null = null;
  private staySeconds = 0;
  private waitForMotion = false;
  private run = 0;
  private index = 0;
  private readonly listeners = new Set<Listener>();

  get playing(): boolean {
    return this._playing;
  }

  get paused(): boolean {
    return this._paused;
  }

  get currentSnapId(): number | null {
    return this._currentSnapId;
  }

  subscribe(listener: Listener): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  private tell(): void {
    for (const listener of [...this.listeners]) listener(this._playing);
  }

  start(slides: readonly Snap[], staySeconds: number, startIndex = 0, waitForMotion = false): void {
    if (this._playing) this.stop();
    if (slides.length === 0) return;
    this.slides = [...slides];
    this.staySeconds = staySeconds;
    this.waitForMotion = waitForMotion;
    this._playing = true;
    this._paused = false;
    this.tell();
    const index =
      Number.isInteger(startIndex) && startIndex >= 0 && startIndex < slides.length ? startIndex : 0;
    void this.show(index);
  }

  private async show(index: number): Promise<void> {
    const run = ++this.run;
    this.index = index;
    const slide = this.slides[index];
    this._currentSnapId = slide.id;
    this.tell();
    movable().clearMovablePlayHoldForSnap(slide.id);
    await goToSnap(slide, SNAP_MOVE_MS);
    if (run !== this.run || !this._playing) return;
    movable().startMovablePlayBySnap(slide.id);
    if (this._paused) movable().pauseMovablePlay();
    let lengthMs = Math.max(0, this.staySeconds * 1000);
    if (this.waitForMotion) {
      const motion = movable().getMovablePlayDurationForSnap(slide.id);
      if (Number.isFinite(motion) && motion > 0) lengthMs = Math.max(lengthMs, motion + 500);
    }
    this.stay = {
      lengthMs,
      startedMs: performance.now(),
      remainingMs: this._paused ? lengthMs : null,
      timer: null,
    };
    if (!this._paused) this.arm(lengthMs, run);
  }

  private arm(ms: number, run: number): void {
    const stay = this.stay;
    if (!stay) return;
    stay.startedMs = performance.now() - (stay.lengthMs - ms);
    stay.timer = setTimeout(() => {
      if (run !== this.run || !this._playing) return;
      this.stay = null;
      movable().stopMovablePlayCarryingHold();
      void this.show((this.index + 1) % this.slides.length);
    }, ms);
  }

  pause(): void {
    if (!this._playing || this._paused) return;
    this._paused = true;
    const stay = this.stay;
    if (stay && stay.timer !== null) {
      clearTimeout(stay.timer);
      stay.timer = null;
      stay.remainingMs = Math.max(0, stay.lengthMs - (performance.now() - stay.startedMs));
    }
    movable().pauseMovablePlay();
    this.tell();
  }

  resume(): void {
    if (!this._playing || !this._paused) return;
    this._paused = false;
    movable().resumeMovablePlay();
    const stay = this.stay;
    if (stay && stay.remainingMs !== null) {
      const left = stay.remainingMs;
      stay.remainingMs = null;
      this.arm(left, this.run);
    }
    this.tell();
  }

  stop(): void {
    if (!this._playing) return;
    this.run += 1;
    if (this.stay?.timer) clearTimeout(this.stay.timer);
    this.stay = null;
    this._playing = false;
    this._paused = false;
    movable().stopMovablePlay();
    const current = this.slides.find((s) => s.id === this._currentSnapId);
    enterWalkthroughForSnap(current);
    this._currentSnapId = null;
    this.tell();
  }

  /** How far the current stay has run, 0..1; null outside a stay. */
  getStayProgress(): number | null {
    const stay = this.stay;
    if (!stay) return null;
    if (stay.lengthMs <= 0) return 1;
    const share =
      stay.remainingMs !== null
        ? 1 - stay.remainingMs / stay.lengthMs
        : (performance.now() - stay.startedMs) / stay.lengthMs;
    return Math.min(1, Math.max(0, share));
  }
}

export type { SnapPlayer };
export const snapPlayer = new SnapPlayer();
