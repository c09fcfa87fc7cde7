// The quick buttons under a selected screw and the tool-mode bar, in the real frame.
import type { BrowserContext, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { saveScreenshot, useBrowser } from '../browser';

// eslint-disable-next-line @typescript-eslint/no-explicit-any
type Api = any;

const settings = async (ctx: BrowserContext) => {
  await ctx.addInitScript(() => {
    localStorage.setItem('brenv4.lang', 'en');
    localStorage.setItem('brenv4.graphicsQuality', 'manual');
    localStorage.setItem('brenv4.manualPixelRatioStep', '0');
    localStorage.setItem('brenv4.welcomeShowOnStartup', 'false');
    localStorage.setItem('brenv4.leftPanel.activeTab', 'scene');
    localStorage.setItem('brenv4.leftPanel.mode', 'compact');
  });
};

const screw = (page: Page) =>
  page.evaluate(() => {
    const t = (window as never as { viewportTest: Api }).viewportTest;
    const s = t.stores.useObjectStore.getState().objects.find((o: Api) => o.id === 'sc');
    return {
      layout: s.layout as string,
      orientation: s.orientation as string,
      screwType: s.screwType as string,
      showDimension: s.showDimension as boolean,
      selected: t.stores.useEditorStore.getState().selectedObjectIds as string[],
      steps: t.stores.useHistoryStore.getState().undoStack.length as number,
    };
  });

describe('screw quick buttons and the tool-mode bar', () => {
  const browser = useBrowser();

  it(
    'show under the one selected screw, change it one step each, keep the selection, follow the language',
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
          t.plainMakers.createScrew({ id: 'sc', layout: 'layout1', position: { x: 0, y: 0.05, z: 0 } }),
          t.plainMakers.createLumber({ id: 'lu', position: { x: 0.5, y: 0.05, z: 0 } }),
        ]);
        t.stores.useHistoryStore.getState().clearHistory();
        t.stores.useEditorStore.getState().selectObjects(['sc']);
      });
      const row = page.getByTestId('viewport.screwQuickButtons');
      const button = (name: string) => row.locator(`[data-quick="${name}"]`);
      // A real press at the button's place: the row follows the screw on every frame.
      const press = async (name: string) => {
        const box = (await button(name).boundingBox())!;
        await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
      };
      await row.waitFor();
      expect(await button('orientation').isDisabled()).toBe(true);
      await saveScreenshot(page, 'screw-quick-buttons');

      await press('layout');
      expect((await screw(page)).layout).toBe('layout2');
      await expect
        .poll(() => button('orientation').isDisabled(), { message: 'orientation enabled on layout2' })
        .toBe(false);
      await press('orientation');
      await press('screwType');
      await press('showDimension');
      let s = await screw(page);
      expect(s).toMatchObject({
        orientation: 'vertical',
        screwType: 'nail',
        showDimension: false,
        selected: ['sc'],
        steps: 4,
      });
      expect(await button('screwType').textContent()).toBe('Nail');
      expect(await button('showDimension').textContent()).toBe('Dim OFF');

      await page.evaluate(() => {
        const t = (window as never as { viewportTest: Api }).viewportTest;
        const id = 'sc';
        t.stores.useObjectStore.getState().updateObject(id, { layout: 'layout5' });
        t.EditorViewport.getInstance().rebuildMesh(id);
      });
      await expect.poll(async () => (await screw(page)).layout).toBe('layout5');
      await press('layout');
      expect((await screw(page)).layout).toBe('layout1');
      await expect
        .poll(() => button('orientation').isDisabled(), { message: 'orientation off again on layout1' })
        .toBe(true);

      await page.evaluate(() =>
        (window as never as { viewportTest: Api }).viewportTest.i18n.changeLanguage('ja'),
      );
      await expect
        .poll(() => button('layout').textContent(), { message: 'the row in Japanese' })
        .toBe('レイアウト');
      s = await screw(page);
      expect(s.selected).toEqual(['sc']);

      await page.evaluate(() =>
        (window as never as { viewportTest: Api }).viewportTest.stores.useEditorStore
          .getState()
          .selectObjects(['sc', 'lu']),
      );
      await row.waitFor({ state: 'detached' });
      expect(errors).toEqual([]);
    },
  );

  it(
    'the bar switches tools, offers no edge tool for two parts, and dims under the paint tab',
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
      const bar = page.getByTestId('viewport.toolModeBar');
      await bar.waitFor();
      await page.getByTestId('viewport.toolModeBar.rotate').click();
      expect(
        await page.evaluate(
          () =>
            (window as never as { viewportTest: Api }).viewportTest.stores.useEditorStore.getState().toolMode,
        ),
      ).toBe('rotate');
      await page.evaluate(() => {
        const t = (window as never as { viewportTest: Api }).viewportTest;
        t.setObjects([t.lumber(0, 0), t.lumber(0.3, 0)]);
        t.stores.useEditorStore
          .getState()
          .selectObjects(t.stores.useObjectStore.getState().objects.map((o: Api) => o.id));
      });
      await expect
        .poll(() => page.getByTestId('viewport.toolModeBar.edge').isDisabled(), {
          message: 'edge off for two parts',
        })
        .toBe(true);
      await saveScreenshot(page, 'tool-mode-bar');
      await page.evaluate(() =>
        (window as never as { viewportTest: Api }).viewportTest.stores.useLeftPanelStore.setState({
          activeTab: 'paint',
          mode: 'expanded',
        }),
      );
      await expect
        .poll(() => bar.getAttribute('aria-hidden'), { message: 'the bar dimmed under the paint tab' })
        .toBe('true');
      expect(errors).toEqual([]);
    },
  );
});
