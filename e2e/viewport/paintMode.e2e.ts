import type { BrowserContext, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { saveScreenshot } from '../browser';
import { withSharedPage } from '../sharedPage';
import { backToFresh, keepFresh } from './freshPage';

interface Store {
  getState(): Record<string, unknown> & Record<string, (...args: never[]) => unknown>;
  setState(s: unknown): void;
}
interface Api {
  setObjects(plains: unknown[]): string[];
  lumber(x: number, z: number, size?: unknown, extra?: Record<string, unknown>): unknown;
  project(p: { x: number; y: number; z: number }): [number, number];
  probe(points: [number, number][]): [number, number, number][];
  untilStill(timeoutMs?: number): Promise<boolean>;
  settle(): void;
  stores: Record<string, Store>;
  EditorViewport: {
    getInstance(): {
      getMesh(id: string): { material: { uuid: string }[] };
      getActiveCamera(): { position: { x: number; y: number; z: number } };
    };
  };
}

const settings = async (ctx: BrowserContext) => {
  await ctx.addInitScript(() => {
    localStorage.setItem('brenv4.lang', 'en');
    localStorage.setItem('brenv4.graphicsQuality', 'manual');
    localStorage.setItem('brenv4.manualPixelRatioStep', '0');
    localStorage.setItem('brenv4.welcomeShowOnStartup', 'false');
  });
};

const PAINT = (id: string, hex: { r: number; g: number; b: number }, maker?: string) => ({
  id,
  name: `Paint ${id}`,
  color: hex,
  finish: 'flat',
  specs: [],
  ...(maker ? { maker } : {}),
});

/** A lumber on the floor, the paint panel open with paint p1 in hand; answers its top face's page point. */
async function setUp(page: Page): Promise<{ top: [number, number]; away: [number, number] }> {
  await page.waitForFunction(
    () =>
      ((
        window as never as {
          viewportTest?: { EditorViewport: { peekInstance(): { framesRendered: number } | null } };
        }
      ).viewportTest?.EditorViewport.peekInstance()?.framesRendered ?? 0) > 2,
    undefined,
    { timeout: 90_000 },
  );
  return page.evaluate(
    ({ p1, p2 }) => {
      const t = (window as never as { viewportTest: Api }).viewportTest;
      const shelf = t.stores.usePaintStore.getState().shelf as unknown as Record<string, unknown>;
      (t.stores.usePaintStore.getState().restoreShelf as (c: unknown) => void)({
        ...shelf,
        paints: [p1, p2],
      });
      t.setObjects([t.lumber(0, 0, { x: 0.3, y: 0.1, z: 0.3 }, { id: 'l' })]);
      (t.stores.useLeftPanelStore.getState().activateTab as (tab: string) => void)('paint');
      (t.stores.usePaintToolStore.getState().setActiveTool as (tool: unknown) => void)({
        kind: 'paint',
        paintId: 'p1',
        color: '#20a040',
        statusText: 'Paint p1',
      });
      (t.stores.useHistoryStore.getState().clearHistory as () => void)();
      t.settle();
      const canvas = document.querySelector('[data-testid=viewport] canvas')!.getBoundingClientRect();
      const [x, y] = t.project({ x: 0, y: 0.1, z: 0 });
      return {
        top: [canvas.left + x, canvas.top + y] as [number, number],
        away: [canvas.right - 120, canvas.top + 120] as [number, number],
      };
    },
    { p1: PAINT('p1', { r: 0.1, g: 0.6, b: 0.2 }), p2: PAINT('p2', { r: 0.8, g: 0.1, b: 0.1 }, 'Acme') },
  );
}

const lumberPaints = (page: Page) =>
  page.evaluate(() => {
    const t = (window as never as { viewportTest: Api }).viewportTest;
    const objects = t.stores.useObjectStore.getState().objects as unknown as {
      toPlain(): Record<string, unknown>;
    }[];
    const plain = objects[0].toPlain();
    return {
      defaultPaintId: plain.defaultPaintId ?? null,
      faceOverrides: plain.faceOverrides ?? null,
      steps: (t.stores.useHistoryStore.getState().undoStack as unknown as unknown[]).length,
    };
  });

const setScope = (page: Page, scope: string) =>
  page.evaluate((scope) => {
    const t = (window as never as { viewportTest: Api }).viewportTest;
    (t.stores.usePaintToolStore.getState().setPaintScope as (s: string) => void)(scope);
  }, scope);

// One page for the file, put back before each test to the stores (paint shelf, panel tab, paint
// tool), camera and pointer it first drew with, and laid out again for the panel it shows.
const shared = withSharedPage('/e2e/pages/viewport.html', {
  init: settings,
  ready: async (page) => {
    await page.waitForFunction(
      () =>
        ((
          window as never as {
            viewportTest?: { EditorViewport: { peekInstance(): { framesRendered: number } | null } };
          }
        ).viewportTest?.EditorViewport.peekInstance()?.framesRendered ?? 0) > 2,
      undefined,
      { timeout: 90_000 },
    );
    await keepFresh(page);
  },
  reset: async (page) => {
    await backToFresh(page);
    // Until the canvas keeps its place for two frames.
    await page.waitForFunction(
      () =>
        new Promise<boolean>((resolve) => {
          const rect = () =>
            JSON.stringify(document.querySelector('[data-testid=viewport] canvas')!.getBoundingClientRect());
          const first = rect();
          requestAnimationFrame(() => requestAnimationFrame(() => resolve(rect() === first)));
        }),
      undefined,
      { timeout: 30_000, polling: 100 },
    );
  },
});

describe('painting with the pointer', () => {
  it('face, whole and erase clicks are one step each; a click on empty space changes nothing', async () => {
    const { page, errors } = shared;
    const { top, away } = await setUp(page);
    await page.mouse.click(...top);
    expect(await lumberPaints(page)).toEqual({
      defaultPaintId: null,
      faceOverrides: { '+Y': 'p1' },
      steps: 1,
    });
    await page.mouse.click(...away);
    expect((await lumberPaints(page)).steps).toBe(1);
    await setScope(page, 'whole');
    await page.mouse.click(...top);
    expect(await lumberPaints(page)).toEqual({ defaultPaintId: 'p1', faceOverrides: null, steps: 2 });
    await setScope(page, 'erase');
    await page.mouse.click(...top);
    expect(await lumberPaints(page)).toEqual({ defaultPaintId: null, faceOverrides: null, steps: 3 });
    // Painting never selects.
    const selected = await page.evaluate(
      () =>
        (window as never as { viewportTest: Api }).viewportTest.stores.useEditorStore.getState()
          .selectedObjectIds,
    );
    expect(selected).toEqual([]);
    expect(errors).toEqual([]);
  });

  it('the picker takes the paint of the face under the pointer', async () => {
    const { page } = shared;
    const { top } = await setUp(page);
    await page.evaluate(() => {
      const t = (window as never as { viewportTest: Api }).viewportTest;
      (t.stores.useObjectStore.getState().updateObject as (id: string, p: unknown) => void)('l', {
        faceOverrides: { '+Y': 'p2' },
      });
    });
    await setScope(page, 'pick');
    await page.mouse.click(...top);
    const tool = await page.evaluate(() => {
      const s = (window as never as { viewportTest: Api }).viewportTest.stores.usePaintToolStore.getState();
      return { tool: s.activeTool, scope: s.paintScope };
    });
    expect(tool).toEqual({
      tool: {
        kind: 'paint',
        paintId: 'p2',
        // The same hex the panel's swatch of (0.8, 0.1, 0.1) arms the tool with.
        color: '#cc1a1a',
        statusText: 'Paint p2 / Acme',
      },
      scope: 'face',
    });
  });

  it('the hover glow follows the face and leaving puts the material back', async () => {
    const { page } = shared;
    const { top, away } = await setUp(page);
    const materials = () =>
      page.evaluate(() =>
        (window as never as { viewportTest: Api }).viewportTest.EditorViewport.getInstance()
          .getMesh('l')
          .material.map((m) => m.uuid),
      );
    const before = await materials();
    await page.mouse.move(...top, { steps: 2 });
    await expect
      .poll(async () => (await materials()).filter((id, i) => id !== before[i]).length, {
        message: 'one face material is replaced by the glowing copy',
      })
      .toBe(1);
    await saveScreenshot(page, 'paint-hover-face');
    await page.mouse.move(...away, { steps: 2 });
    await expect.poll(materials, { message: 'the original materials are back' }).toEqual(before);
  });

  it("painted faces draw in the paint's hue, the others keep the wood: face, whole, erase and pick", async () => {
    const { page, errors } = shared;
    const { top, away } = await setUp(page);
    // The three faces the camera sees of the 30 × 10 × 30 cm lumber: the top and the sides toward it.
    const { points, frontKey, origin } = await page.evaluate(() => {
      const t = (window as never as { viewportTest: Api }).viewportTest;
      const eye = t.EditorViewport.getInstance().getActiveCamera().position;
      const sx = Math.sign(eye.x);
      const sz = Math.sign(eye.z);
      return {
        points: [
          { x: 0, y: 0.1, z: 0 },
          { x: 0, y: 0.05, z: 0.15 * sz },
          { x: 0.15 * sx, y: 0.05, z: 0 },
        ].map((p) => t.project(p)),
        frontKey: sz > 0 ? '+Z' : '-Z',
        origin: document.querySelector('[data-testid=viewport] canvas')!.getBoundingClientRect().toJSON() as {
          left: number;
          top: number;
        },
      };
    });
    const look = async (): Promise<Record<Face, Rgb>> => {
      const [top, front, right] = await page.evaluate(
        (points) => (window as never as { viewportTest: Api }).viewportTest.probe(points),
        points,
      );
      return { top, front, right };
    };
    const stillOk = await page.evaluate(() =>
      (window as never as { viewportTest: Api }).viewportTest.untilStill(),
    );
    expect(stillOk, 'the wood textures have arrived').toBe(true);
    const wood = await look();
    // The bare wood is neither paint's hue, so a face drawn in one of them has really been painted.
    for (const face of FACES) {
      expect(hueGap(hue(wood[face]), GREEN_HUE), face).toBeGreaterThan(40);
      expect(hueGap(hue(wood[face]), RED_HUE), face).toBeGreaterThan(12);
    }
    const drawn = async () => {
      const now = await look();
      return Object.fromEntries(FACES.map((f) => [f, classify(now[f], wood[f])]));
    };
    const step = async (name: string, expected: Record<Face, string>, message: string) => {
      // Off the part, so no hover glow tints the probes.
      await page.mouse.move(...away, { steps: 2 });
      await expect.poll(drawn, { message }).toEqual(expected);
      await saveScreenshot(page, name);
    };

    await page.mouse.click(...top);
    await step('paint-pixels-face', { top: 'green', front: 'wood', right: 'wood' }, 'only the top face turns green');
    await page.getByTestId('paint.scope.whole').click();
    await page.mouse.click(...top);
    await step('paint-pixels-whole', { top: 'green', front: 'green', right: 'green' }, 'the whole part turns green');
    await page.getByTestId('paint.scope.erase').click();
    await page.mouse.click(...top);
    await step('paint-pixels-erased', { top: 'wood', front: 'wood', right: 'wood' }, 'the wood is back on every face');

    // The part as a design holding its front painted red opens: the picker takes that paint, and a click paints it.
    await page.evaluate((key) => {
      const t = (window as never as { viewportTest: Api }).viewportTest;
      t.setObjects([t.lumber(0, 0, { x: 0.3, y: 0.1, z: 0.3 }, { id: 'l', faceOverrides: { [key]: 'p2' } })]);
    }, frontKey);
    await step('paint-pixels-red-front', { top: 'wood', front: 'red', right: 'wood' }, 'the front face drawn red');
    await page.getByTestId('paint.scope.face').click();
    await page.getByTestId('paint.scope.pick').click();
    await page.mouse.click(origin.left + points[1][0], origin.top + points[1][1]);
    await expect
      .poll(
        () =>
          page.evaluate(() => {
            const s = (window as never as { viewportTest: Api }).viewportTest.stores.usePaintToolStore.getState();
            return [(s.activeTool as { paintId?: string }).paintId, s.paintScope];
          }),
        { message: 'the picker armed the red paint for faces' },
      )
      .toEqual(['p2', 'face']);
    await page.mouse.click(...top);
    await step('paint-pixels-picked', { top: 'red', front: 'red', right: 'wood' }, 'the picked paint drawn on the top face');
    expect(errors).toEqual([]);
  });
});

type Rgb = [number, number, number];
type Face = 'top' | 'front' | 'right';
const FACES: Face[] = ['top', 'front', 'right'];

/** Hue in degrees: lighting and the paint's toning down scale and grey a colour, but keep its hue. */
function hue([r, g, b]: Rgb): number {
  const max = Math.max(r, g, b);
  const d = max - Math.min(r, g, b);
  if (d === 0) return 0;
  const h = max === r ? ((g - b) / d) % 6 : max === g ? (b - r) / d + 2 : (r - g) / d + 4;
  return (h * 60 + 360) % 360;
}
const hueGap = (a: number, b: number) => Math.min(Math.abs(a - b), 360 - Math.abs(a - b));
const chroma = (c: Rgb) => Math.max(...c) - Math.min(...c);
// The paints of the set-up: p1 is (0.1, 0.6, 0.2), p2 is (0.8, 0.1, 0.1).
const GREEN_HUE = hue([0.1, 0.6, 0.2]);
const RED_HUE = hue([0.8, 0.1, 0.1]);

/** Which look a probed pixel has: the face's own unpainted pixel, or one of the two paints' hues. */
function classify(c: Rgb, wood: Rgb): string {
  if (c.reduce((s, v, i) => s + Math.abs(v - wood[i]), 0) <= 24) return 'wood';
  if (chroma(c) >= 16 && hueGap(hue(c), GREEN_HUE) <= 15) return 'green';
  if (chroma(c) >= 16 && hueGap(hue(c), RED_HUE) <= 8) return 'red';
  return `other ${c.join(',')}`;
}
