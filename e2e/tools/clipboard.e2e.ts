// Copy, cut and paste through the browser's clipboard, and the parts figure from the Select menu,
// with real keys in the real frame.
import type { BrowserContext, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { saveScreenshot, useBrowser } from '../browser';
import { keepShownTexts, waitForShownText } from '../waits';

// eslint-disable-next-line @typescript-eslint/no-explicit-any
type Api = any;

const settings = async (ctx: BrowserContext) => {
  await ctx.grantPermissions(['clipboard-read', 'clipboard-write']);
  await ctx.addInitScript(() => {
    localStorage.setItem('brenv4.lang', 'en');
    localStorage.setItem('brenv4.graphicsQuality', 'manual');
    localStorage.setItem('brenv4.manualPixelRatioStep', '0');
    localStorage.setItem('brenv4.welcomeShowOnStartup', 'false');
    localStorage.setItem('brenv4.leftPanel.activeTab', 'scene');
    localStorage.setItem('brenv4.leftPanel.mode', 'compact');
  });
};

const objects = (
  page: Page,
): Promise<{ id: string; groupId: number; x: number; layerId: number; displayId: number }[]> =>
  page.evaluate(() =>
    (window as never as { viewportTest: Api }).viewportTest.stores.useObjectStore
      .getState()
      .objects.map((o: Api) => ({
        id: o.id,
        groupId: o.groupId,
        x: o.position.x,
        layerId: o.layerId,
        displayId: o.displayId,
      })),
  );

describe('object clipboard in the browser', () => {
  const browser = useBrowser();

  it(
    'Ctrl+C seals, Ctrl+V twice pastes two sets in place, another text pastes nothing, Ctrl+X cuts',
    { timeout: 300_000 },
    async () => {
      const { page, errors } = await browser.open('/e2e/pages/viewport.html', settings);
      await page.waitForFunction(
        () =>
          ((window as never as { viewportTest?: Api }).viewportTest?.EditorViewport.peekInstance()
            ?.framesRendered ?? 0) > 2,
        undefined,
        { timeout: 90_000 },
      );
      await page.evaluate(() => {
        const t = (window as never as { viewportTest: Api }).viewportTest;
        t.setObjects([
          t.lumber(0, 0, undefined, { groupId: 3 }),
          t.lumber(0.3, 0, undefined, { groupId: 3 }),
        ]);
        t.stores.useHistoryStore.getState().clearHistory();
      });
      await keepShownTexts(page);
      await page.keyboard.press('Control+a');
      await page.keyboard.press('Control+c');
      await waitForShownText(page, 'Copied 2');
      const text = await page.evaluate(() => navigator.clipboard.readText());
      expect(Object.keys(JSON.parse(text))).toEqual(['ciphertext', 'iv']);
      expect(text).not.toContain('lumber');

      await page.keyboard.press('Control+v');
      await waitForShownText(page, 'Pasted 2');
      await page.keyboard.press('Control+v');
      await expect.poll(async () => (await objects(page)).length, { message: 'two sets pasted' }).toBe(6);
      const all = await objects(page);
      expect(all.map((o) => o.groupId)).toEqual([3, 3, 4, 4, 5, 5]);
      expect(all.map((o) => o.x)).toEqual([0, 0.3, 0, 0.3, 0, 0.3]);
      expect(new Set(all.map((o) => o.displayId)).size).toBe(6);
      await saveScreenshot(page, 'clipboard-pasted');

      await page.evaluate(() => navigator.clipboard.writeText('{"ciphertext":"AAAA","iv":"AAAA"}'));
      await page.keyboard.press('Control+v');
      await waitForShownText(page, 'Clipboard empty');
      expect(await objects(page)).toHaveLength(6);

      await page.keyboard.press('Control+x');
      await expect.poll(async () => (await objects(page)).length, { message: 'the pasted set cut' }).toBe(4);
      expect(errors).toEqual([]);
    },
  );

  it(
    'the Select menu copies the material parts into "Parts diagram 1" laid out on the floor',
    { timeout: 300_000 },
    async () => {
      const { page, errors } = await browser.open('/e2e/pages/viewport.html', settings);
      await page.waitForFunction(
        () =>
          ((window as never as { viewportTest?: Api }).viewportTest?.EditorViewport.peekInstance()
            ?.framesRendered ?? 0) > 2,
        undefined,
        { timeout: 90_000 },
      );
      await page.evaluate(() => {
        const t = (window as never as { viewportTest: Api }).viewportTest;
        t.setObjects([
          t.plainMakers.createBoard({ size: { x: 0.3, y: 0.012, z: 0.6 }, position: { x: 0, y: 0.4, z: 0 } }),
          t.lumber(0.4, 0),
          t.plainMakers.createScrew({ position: { x: 0.6, y: 0.1, z: 0 } }),
        ]);
        t.stores.useObjectStore.getState().selectAll();
      });
      await keepShownTexts(page);
      await page.getByText('Select', { exact: true }).first().click();
      await page.getByText('Copy for parts diagram').click();
      await waitForShownText(page, 'Copied 2 for parts diagram');
      const figure = await page.evaluate(() => {
        const t = (window as never as { viewportTest: Api }).viewportTest;
        const layers = t.stores.useLayerStore.getState().layers.map((l: Api) => l.name);
        const copies = t.stores.useObjectStore.getState().objects.slice(3);
        return {
          layers,
          copies: copies.map((o: Api) => ({
            type: o.type,
            y: o.position.y,
            h: o.size.y,
            noAggregated: o.noAggregated,
          })),
        };
      });
      expect(figure.layers).toContain('Parts diagram 1');
      expect(figure.copies.map((c: Api) => c.type)).toEqual(['board', 'lumber']);
      for (const c of figure.copies) {
        expect(c.y).toBeCloseTo(c.h / 2, 4);
        expect(c.noAggregated).toBe(true);
      }
      await saveScreenshot(page, 'parts-figure');
      expect(errors).toEqual([]);
    },
  );
});
