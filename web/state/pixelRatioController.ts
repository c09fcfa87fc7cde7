import { PIXEL_RATIO_STEPS } from './settingsStore';

/** The part of a renderer the controller drives. */
export interface PixelRatioTarget {
  setPixelRatio(ratio: number): void;
}

const SAMPLE_MS = 1000;
const SAMPLES = 5;
const MIN_FPS = 30;

/**
 * Lowers the renderer's resolution one step when five one-second frame counts average below
 * 30 frames per second. It never steps up: a machine that struggled once keeps the lighter view.
 */
export class PixelRatioController {
  private _step: number;
  private _lastSampleTime: number;
  private _frames = 0;
  private _samples: number[] = [];
  private _onStepChanged: ((pixelRatio: number) => void) | null = null;

  constructor(step: number, now: number = performance.now()) {
    this._step = step;
    this._lastSampleTime = now;
  }

  get step(): number {
    return this._step;
  }

  get pixelRatio(): number {
    return PIXEL_RATIO_STEPS[this._step];
  }

  setOnStepChanged(callback: ((pixelRatio: number) => void) | null): void {
    this._onStepChanged = callback;
  }

  resetTo(step: number): void {
    this._step = step;
    this._samples = [];
    this._frames = 0;
  }

  /** Counts one rendered frame; answers true when the step went down. */
  update(renderer: PixelRatioTarget | null | undefined, now: number = performance.now()): boolean {
    if (!renderer) return false;
    this._frames += 1;
    if (now - this._lastSampleTime < SAMPLE_MS) return false;
    this._samples.push(this._frames);
    this._frames = 0;
    this._lastSampleTime = now;
    if (this._samples.length < SAMPLES) return false;
    const average = this._samples.reduce((sum, n) => sum + n, 0) / this._samples.length;
    this._samples = [];
    if (average >= MIN_FPS || this._step === 0) return false;
    this._step -= 1;
    renderer.setPixelRatio(this.pixelRatio);
    this._onStepChanged?.(this.pixelRatio);
    return true;
  }
}
