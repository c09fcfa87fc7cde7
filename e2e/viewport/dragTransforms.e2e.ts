import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { saveScreenshot, useBrowser } from '../browser';
import { withSharedPage } from '../sharedPage';
import { backToFresh, keepFresh } from './freshPage';
import { ready, settings } from './handleRig';

type V3 = { x: number; y: number; z: number };
interface Obj {
  id: string;
  position: V3;
  quaternion: V3 & { w: number };
  size: V3;
}
interface Api {
  THREE: { Vector3: new () => { x: number; y: number; z: number } };
  setObjects(plains: unknown[]): string[];
  lumber(x: number, z: number, size?: unknown, extra?: Record<string, unknown>): unknown;
  project(p: V3): [number, number];
  settle(): void;
  stores: Record<string, { getState(): Record<string, never> }>;
  EditorViewport: { getInstance(): Record<string, never> };
}

/** Lumbers along x (one by default); answers the page point of the first one's top. */
async function scene(page: Page, count = 1): Promise<[number, number]> {
  return page.evaluate((count) => {
    const t = (window as never as { viewportTest: Api }).viewportTest;
    const plains = [];
    for (let i = 0; i < count; i++)
      plains.push(t.lumber(-0.4 + 0.4 * i, 0, { x: 0.1, y: 0.1, z: 0.2 }, { id: `l${i}` }));
    t.setObjects(plains);
    (t.stores.useHistoryStore.getState() as unknown as { clearHistory(): void }).clearHistory();
    (t.stores.useEditorStore.getState() as unknown as { setDirty(on: boolean): void }).setDirty(false);
    (
      t.stores.useSettingsStore.getState() as unknown as { setSnapEnabled?: (on: boolean) => void }
    ).setSnapEnabled?.(false);
    t.settle();
    const canvas = document.querySelector('[data-testid=viewport] canvas')!.getBoundingClientRect();
    const [x, y] = t.project({ x: -0.4, y: 0.1, z: 0 });
    return [canvas.left + x, canvas.top + y + 3] as [number, number];
  }, count);
}

/** The page point of a move arrow's cone (0: red, along world z), from its drawn geometry. */
const arrowAt = (page: Page, index = 0) =>
  page.evaluate((index) => {
    const t = (window as never as { viewportTest: Api }).viewportTest;
    interface Cone {
      geometry: { computeBoundingSphere(): void; boundingSphere: { center: { clone(): unknown } } };
      updateWorldMatrix(a: boolean, b: boolean): void;
      localToWorld(v: unknown): V3;
    }
    const vp = t.EditorViewport.getInstance() as unknown as {
      manipulator: { gizmos: { move: { handles: { cone: Cone }[] } } };
      advanceFrame(): void;
    };
    // Handles are placed and sized for the camera by a frame: one now, so the cone is where it is drawn.
    vp.advanceFrame();
    const cone = vp.manipulator.gizmos.move.handles[index].cone;
    cone.geometry.computeBoundingSphere();
    cone.updateWorldMatrix(true, false);
    const p = cone.localToWorld(cone.geometry.boundingSphere.center.clone());
    const canvas = document.querySelector('[data-testid=viewport] canvas')!.getBoundingClientRect();
    const [x, y] = t.project(p);
    return [canvas.left + x, canvas.top + y] as [number, number];
  }, index);

const state = (page: Page) =>
  page.evaluate(() => {
    const t = (window as never as { viewportTest: Api }).viewportTest;
    const objects = (
      t.stores.useObjectStore.getState() as unknown as { objects: { toPlain(): Obj }[] }
    ).objects.map((o) => o.toPlain());
    return {
      objects: objects.map((o) => ({
        id: o.id,
        position: o.position,
        quaternion: o.quaternion,
        size: o.size,
      })),
      steps: (t.stores.useHistoryStore.getState() as unknown as { undoStack: unknown[] }).undoStack.length,
      dirty: (t.stores.useEditorStore.getState() as unknown as { isDirty: boolean }).isDirty,
      controls: (t.EditorViewport.getInstance() as unknown as { controls: { enabled: boolean } }).controls
        .enabled,
    };
  });

const undo = (page: Page) =>
  page.evaluate(() =>
    (
      (window as never as { viewportTest: Api }).viewportTest.EditorViewport.getInstance() as unknown as {
        performUndo(): void;
      }
    ).performUndo(),
  );

describe('dragging the handles', () => {
  // One page for these, put back before each test to the stores, camera and pointer it first drew with.
  const shared = withSharedPage('/e2e/pages/viewport.html', {
    init: settings,
    ready: async (page) => {
      await ready(page);
      await keepFresh(page);
    },
    reset: (page) => backToFresh(page),
  });

  it('the red arrow moves a lumber along world z as one step, undone exactly', async () => {
    const { page, errors } = shared;
    await ready(page);
    const top = await scene(page);
    await page.mouse.click(...top);
    const arrow = await arrowAt(page);
    const before = await state(page);
    await page.mouse.move(...arrow);
    await page.mouse.down();
    await page.mouse.move(arrow[0] + 40, arrow[1] + 25, { steps: 6 });
    await saveScreenshot(page, 'drag-move-arrow');
    // Mid-drag nothing is written yet and an undo does nothing.
    await undo(page);
    expect((await state(page)).objects).toEqual(before.objects);
    await page.mouse.up();
    const after = await state(page);
    const [b, a] = [before.objects[0].position, after.objects[0].position];
    expect(a.x).toBeCloseTo(b.x, 9);
    expect(a.y).toBeCloseTo(b.y, 9);
    expect(Math.abs(a.z - b.z)).toBeGreaterThan(0.01);
    expect(after.steps).toBe(1);
    expect(after.dirty).toBe(true);
    expect(after.controls).toBe(true);
    await undo(page);
    expect((await state(page)).objects).toEqual(before.objects);
    expect(errors).toEqual([]);
  });

  it('a drag that ends where it began adds no step and leaves the document unchanged', async () => {
    const { page } = shared;
    await ready(page);
    const top = await scene(page);
    await page.mouse.click(...top);
    const arrow = await arrowAt(page);
    await page.mouse.move(...arrow);
    await page.mouse.down();
    await page.mouse.move(arrow[0] + 30, arrow[1] + 20, { steps: 4 });
    await page.mouse.move(...arrow, { steps: 4 });
    await page.mouse.up();
    const after = await state(page);
    expect(after.steps).toBe(0);
    expect(after.dirty).toBe(false);
  });

  it('three parts dragged together are one step; a release over a panel ends the drag', async () => {
    const { page } = shared;
    await ready(page);
    await scene(page, 3);
    await page.evaluate(() =>
      (
        (
          window as never as { viewportTest: Api }
        ).viewportTest.stores.useEditorStore.getState() as unknown as {
          selectObjects(ids: string[]): void;
        }
      ).selectObjects(['l0', 'l1', 'l2']),
    );
    const before = await state(page);
    const arrow = await arrowAt(page);
    await page.mouse.move(...arrow);
    await page.mouse.down();
    await page.mouse.move(arrow[0] + 40, arrow[1] + 25, { steps: 5 });
    // Off the canvas, over the right panel.
    await page.mouse.move(1300, 400, { steps: 3 });
    await page.mouse.up();
    const after = await state(page);
    expect(after.steps).toBe(1);
    expect(after.controls).toBe(true);
    const shift = after.objects[0].position.z - before.objects[0].position.z;
    expect(Math.abs(shift)).toBeGreaterThan(0.01);
    for (let i = 0; i < 3; i++)
      expect(after.objects[i].position.z - before.objects[i].position.z).toBeCloseTo(shift, 9);
    await undo(page);
    expect((await state(page)).objects).toEqual(before.objects);
  });
});

// Its own page: other stored settings, and a page clock it installs.
describe('dragging the handles', () => {
  const browser = useBrowser();

  it('wheel notches on a move arrow step 0.5 mm each, a burst one step closed 1000 ms after its last notch; a tool key mid-burst keeps the move; off the handles the wheel zooms', async () => {
    const { page } = await browser.open('/e2e/pages/viewport.html', async (ctx) => {
      await settings(ctx);
      await ctx.addInitScript(() => localStorage.setItem('brenv4.lengthUnit', 'metric'));
    });
    await ready(page);
    // From here timers and frames run only as the test steps the page's clock.
    await page.clock.install();
    await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 30_000);
    const top = await scene(page);
    await page.mouse.click(...top);
    await page.clock.runFor(100);
    const before = await state(page);
    const arrow = await arrowAt(page);
    const meshZ = () =>
      page.evaluate(
        () =>
          (
            (
              window as never as { viewportTest: Api }
            ).viewportTest.EditorViewport.getInstance() as unknown as {
              getMesh(id: string): { position: V3 };
            }
          ).getMesh('l0').position.z,
      );
    const movedBy = async () =>
      Math.abs((await state(page)).objects[0].position.z - before.objects[0].position.z);
    const steps = async () => (await state(page)).steps;
    const balloonText = () =>
      page.evaluate(
        () => document.querySelector('[data-testid="viewport.valueBalloon"] .manipulator-balloon-collapsed')?.textContent,
      );
    await page.mouse.move(...arrow);
    await page.mouse.wheel(0, -100);
    await page.clock.runFor(500);
    for (let i = 0; i < 4; i++) await page.mouse.wheel(0, -100);
    expect(await movedBy()).toBeCloseTo(0.0025, 9);
    expect(await balloonText()).toBe('2.5 mm');
    // The notch 500 ms in restarted the wait: the burst is still open 999 ms after it.
    await page.clock.runFor(999);
    expect(await steps()).toBe(0);
    await page.clock.runFor(1);
    expect(await steps()).toBe(1);
    // A notch 1.5 s after the last one is a step of its own.
    await page.clock.runFor(500);
    await page.mouse.wheel(0, -100);
    expect(await movedBy()).toBeCloseTo(0.003, 9);
    await page.clock.runFor(1000);
    expect(await steps()).toBe(2);
    await page.mouse.wheel(0, -100);
    await page.mouse.wheel(0, -100);
    expect(await movedBy()).toBeCloseTo(0.004, 9);
    await page.keyboard.press('r');
    await page.clock.runFor(1000);
    expect(await steps()).toBe(3);
    expect(await movedBy()).toBeCloseTo(0.004, 9);
    expect(await meshZ()).toBeCloseTo((await state(page)).objects[0].position.z, 12);
    // Away from every handle the wheel zooms and changes nothing.
    const distance = () =>
      page.evaluate(() => {
        const vp = (
          window as never as { viewportTest: Api }
        ).viewportTest.EditorViewport.getInstance() as unknown as {
          camera: { position: { distanceTo(v: unknown): number } };
          getCameraTarget(): unknown;
        };
        return vp.camera.position.distanceTo(vp.getCameraTarget());
      });
    const far = await distance();
    await page.mouse.move(900, 700);
    await page.mouse.wheel(0, -100);
    await page.clock.runFor(200);
    expect(await distance()).toBeLessThan(far - 1e-3);
    expect(await steps()).toBe(3);
    await undo(page);
    expect(await movedBy()).toBeCloseTo(0.003, 9);
    expect(await meshZ()).toBeCloseTo((await state(page)).objects[0].position.z, 12);
  }, 240_000);
});
