import type { BrowserContext, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { saveScreenshot, useBrowser } from '../browser';

interface Store {
  getState(): Record<string, unknown> & Record<string, (...args: never[]) => unknown>;
  setState(s: unknown): void;
}
interface Api {
  setObjects(plains: unknown[]): string[];
  lumber(x: number, z: number, size?: unknown, extra?: Record<string, unknown>): unknown;
  project(p: { x: number; y: number; z: number }): [number, number];
  settle(): void;
  stores: Record<string, Store>;
  EditorViewport: { getInstance(): { getMesh(id: string): { material: { uuid: string }[] } } };
}

const settings = async (ctx: BrowserContext) => {
  await ctx.addInitScript(() => {
    localStorage.setItem('brenv4.lang', 'en');
    localStorage.setItem('brenv4.graphicsQuality', 'manual');
    localStorage.setItem('brenv4.manualPixelRatioStep', '1');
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

describe('painting with the pointer', () => {
  const browser = useBrowser();

  it('face, whole and erase clicks are one step each; a click on empty space changes nothing', async () => {
    const { page, errors } = await browser.open('/e2e/pages/viewport.html', settings);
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
    const { page } = await browser.open('/e2e/pages/viewport.html', settings);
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
        color: expect.stringMatching(/^#/),
        statusText: 'Paint p2 / Acme',
      },
      scope: 'face',
    });
  });

  it('the hover glow follows the face and leaving puts the material back', async () => {
    const { page } = await browser.open('/e2e/pages/viewport.html', settings);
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
});
