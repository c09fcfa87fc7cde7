import { describe, expect, it } from 'vitest';
import { PixelRatioController } from './pixelRatioController';

class Renderer {
  ratios: number[] = [];
  setPixelRatio(ratio: number): void {
    this.ratios.push(ratio);
  }
}

/** Feeds `seconds` of frames at `fps`; answers the times at which the step went down. */
function run(controller: PixelRatioController, renderer: Renderer, fps: number, seconds: number): number[] {
  const downs: number[] = [];
  const frames = fps * seconds;
  for (let i = 1; i <= frames; i++) {
    const now = (i * 1000) / fps;
    if (controller.update(renderer, now)) downs.push(now);
  }
  return downs;
}

describe('PixelRatioController', () => {
  it('steps down once about every five seconds at 25 fps until the lowest step', () => {
    const controller = new PixelRatioController(3, 0);
    const renderer = new Renderer();
    const seen: number[] = [];
    controller.setOnStepChanged((ratio) => seen.push(ratio));
    const downs = run(controller, renderer, 25, 40);
    expect(downs.map((t) => Math.round(t / 1000))).toEqual([5, 10, 15]);
    expect(renderer.ratios).toEqual([1.25, 1, 0.75]);
    expect(seen).toEqual([1.25, 1, 0.75]);
    expect(controller.step).toBe(0);
    expect(controller.pixelRatio).toBe(0.75);
  });

  it('never steps down at 30 fps and never steps up', () => {
    const controller = new PixelRatioController(5, 0);
    const renderer = new Renderer();
    expect(run(controller, renderer, 30, 30)).toEqual([]);
    expect(run(controller, renderer, 120, 30)).toEqual([]);
    expect(controller.step).toBe(5);
  });

  it('does nothing without a renderer and forgets its samples on reset', () => {
    const controller = new PixelRatioController(2, 0);
    expect(controller.update(null, 5000)).toBe(false);
    const renderer = new Renderer();
    run(controller, renderer, 20, 4);
    controller.resetTo(4);
    // four slow seconds were forgotten: one more slow second must not step down yet
    for (let i = 1; i <= 20; i++) expect(controller.update(renderer, 4000 + i * 50)).toBe(false);
    expect(controller.step).toBe(4);
  });
});
