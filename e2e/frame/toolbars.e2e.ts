import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { seriousAxeViolations } from '../axe';
import { saveScreenshot, useBrowser } from '../browser';
import { withSharedPage } from '../sharedPage';
import { backToStart, bars, keepStart, ready, settings, storeValue } from './barsPage';

const PAGE = '/e2e/pages/frame-bars.html';
const LONG = 300_000;
const SHOWN = '[data-testid=main-toolbar] [data-section]';

function shownSections(page: Page): Promise<string[]> {
  return page.evaluate(() =>
    Array.from(document.querySelectorAll('[data-testid=main-toolbar] > div > [data-section]')).map(
      (el) => (el as HTMLElement).dataset.section ?? '',
    ),
  );
}

async function typeInto(page: Page, name: string, text: string): Promise<void> {
  await page.getByRole('button', { name: new RegExp(`^${name}:`) }).first().click();
  const input = page.getByRole('textbox', { name });
  await input.fill(text);
  await input.press('Enter');
}

// The tests that leave nothing behind but the stores share one page, reset to how it opened:
// each page start of software WebGL costs seconds of two cores.
describe('toolbars', () => {
  const shared = withSharedPage(PAGE, {
    init: settings(),
    ready: async (page) => {
      await ready(page);
      await keepStart(page);
    },
    reset: async (page) => {
      const popup = page.locator('[data-testid=toolbar-overflow-popup]');
      if ((await popup.count()) > 0) await page.keyboard.press('Escape');
      await expect.poll(() => popup.count(), { message: 'overflow popup closed' }).toBe(0);
      await backToStart(page);
    },
  });

  it('folds sections into the overflow menu lowest priority first, and their buttons work there', async () => {
    const { page, errors } = shared;
    const all = ['save', 'history', 'clipboard', 'add', 'group', 'visibility', 'boolean', 'specialMove', 'viewToggles', 'capture', 'measure'];
    await expect.poll(() => shownSections(page), { message: 'every section at 1400 px' }).toEqual(all);
    const foldOrder = ['measure', 'capture', 'viewToggles', 'specialMove', 'boolean', 'visibility', 'group', 'add', 'clipboard', 'history'];
    let previous = 0;
    for (const width of [1100, 950, 800, 700, 600, 500]) {
      await page.setViewportSize({ width, height: 800 });
      await page.waitForFunction(
        (w) => (document.querySelector('[data-testid=main-toolbar]') as HTMLElement).getBoundingClientRect().width <= w,
        width,
      );
      // The fold follows a resize observer and a render: wait until what shows fits the bar and
      // stays the same over two frames.
      await page.waitForFunction(
        async () => {
          const frames = () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
          const row = document.querySelector('[data-testid=main-toolbar] > div') as HTMLElement;
          const sections = () => Array.from(row.querySelectorAll<HTMLElement>(':scope > [data-section]'));
          const read = () => sections().map((e) => e.dataset.section).join();
          await frames();
          const first = read();
          await frames();
          const last = sections().at(-1);
          const fits = !last || last.getBoundingClientRect().right <= row.getBoundingClientRect().right + 1;
          return first === read() && fits;
        },
        undefined,
        { timeout: 60_000 },
      ).catch(() => {
        throw new Error(`the toolbar's sections settled within the bar at ${width} px`);
      });
      const shown = await shownSections(page);
      const hidden = all.filter((s) => !shown.includes(s));
      // What is hidden is always a prefix of the folding order, and grows as the window shrinks.
      expect([...hidden].sort(), `at ${width} px`).toEqual(foldOrder.slice(0, hidden.length).sort());
      expect(hidden.length, `at ${width} px`).toBeGreaterThanOrEqual(previous);
      expect(shown.filter((s) => !all.includes(s))).toEqual([]);
      previous = hidden.length;
    }
    expect(previous).toBeGreaterThan(3);
    await page.click('[data-testid=toolbar-overflow]');
    const popup = page.locator('[data-testid=toolbar-overflow-popup]');
    await expect.poll(() => popup.count(), { message: 'overflow popup' }).toBe(1);
    const listed = await popup.locator(':scope > [data-section]').evaluateAll((els) => els.map((e) => (e as HTMLElement).dataset.section));
    expect(listed).toEqual(all.filter((s) => foldOrder.slice(0, previous).includes(s)));
    await saveScreenshot(page, 'toolbar-overflow-500');
    expect(await seriousAxeViolations(page, undefined, ['[data-testid=document-title]'])).toEqual([]);
    // A button in the popup does what it does in the bar.
    const before = await storeValue<boolean>(page, 'usePanelLayoutStore', 'alignOpen');
    await popup.locator('[data-testid=toggle-align]').click();
    expect(await storeValue(page, 'usePanelLayoutStore', 'alignOpen')).toBe(!before);
    await page.keyboard.press('Escape');
    await expect.poll(() => popup.count()).toBe(0);
    expect(errors).toEqual([]);
  }, LONG);

  it('aligns with two, distributes with three, and matches lengths midway', async () => {
    const { page, errors } = shared;
    const ids = await bars<string[]>(page, `(fb) => fb.lumbers([0.3, 0.5, 0.9])`);
    await bars(page, `(fb) => fb.stores.usePanelLayoutStore.getState().setAlignOpen(true)`);
    const bar = page.locator('#view-toolbar-align-section');
    await expect.poll(() => bar.locator('[data-align]').count(), { message: 'alignment buttons' }).toBe(12);
    const enabled = () => bar.locator('[data-align]').evaluateAll((els) => els.filter((e) => !(e as HTMLButtonElement).disabled).map((e) => (e as HTMLElement).dataset.align));
    await bars(page, `(fb, ids) => fb.select(ids)`, ids.slice(0, 2));
    await expect.poll(enabled, { message: 'two selected' }).toEqual(['fb.max', 'fb.center', 'fb.min', 'lr.max', 'lr.center', 'lr.min', 'tb.min', 'tb.center', 'tb.max']);
    const length = bar.getByRole('button', { name: /^Custom:/ });
    await expect.poll(() => length.innerText(), { message: 'midpoint of 300 and 500 mm' }).toMatch(/\b400(\.0)? ?mm$/);
    await bars(page, `(fb, ids) => fb.select(ids)`, ids);
    await expect.poll(async () => (await enabled()).length, { message: 'three selected' }).toBe(12);
    await bars(page, `(fb, ids) => fb.select(ids)`, ids.slice(0, 1));
    await expect.poll(async () => (await enabled()).length, { message: 'one selected' }).toBe(0);
    expect(await page.locator('[data-testid=align-length]').getAttribute('inert')).not.toBeNull();
    // The front-back and left-right icons turn with the camera to the whole degree, the up-down ones stay.
    const iconTurns = () =>
      bar.evaluate((el) =>
        ['fb', 'lr', 'tb'].map((axis) => Array.from(el.querySelectorAll<SVGElement>(`[data-align^="${axis}."] svg`), (svg) => svg.style.transform)),
      );
    const turnCamera = (degrees: number) =>
      bars<[number, number]>(
        page,
        `(fb, d) => {
          const c = fb.EditorViewport.getInstance().controls;
          const offset = c.object.position.clone().sub(c.target).applyAxisAngle(c.object.up, (d * Math.PI) / 180);
          c.object.position.copy(c.target).add(offset);
          c.update();
          return [(c.getAzimuthalAngle() * 180) / Math.PI, c.getPolarAngle()];
        }`,
        degrees,
      );
    for (const degrees of [0, 40, 95.3]) {
      const [azimuth, polar] = await turnCamera(degrees);
      const lr = polar < Math.PI / 2 ? azimuth - 90 : azimuth + 90;
      const want = [Math.round(azimuth), Math.round(lr)].map((t) => Array(4).fill(`rotate(${t}deg)`));
      await expect.poll(iconTurns, { message: `icons after a turn of ${degrees}°` }).toEqual([...want, Array(4).fill('')]);
    }
    expect(errors).toEqual([]);
  }, LONG);

  it('keeps a context menu opened in the corner wholly inside the window', async () => {
    const { page } = shared;
    await bars(page, `(fb) => fb.openContextMenu(1390, 890)`);
    const menu = page.locator('[role=menu]');
    await expect.poll(() => menu.count()).toBe(1);
    await expect.poll(async () => {
      const box = (await menu.boundingBox())!;
      return box.x + box.width <= 1396 && box.y + box.height <= 896 && box.x >= 4 && box.y >= 4;
    }, { message: 'inside with 4 px' }).toBe(true);
    await page.getByRole('menuitem', { name: 'Delete' }).click();
    expect(await page.title()).toBe('context Delete');
    expect(await menu.count()).toBe(0);
  }, LONG);
});

// The split button keeps its choice in the bar itself, and the cut list in the page's one manager:
// a reset of the stores would not bring either back, so these tests open pages of their own.
describe('toolbars', () => {
  const browser = useBrowser();

  it('remembers the split button choice, and a broken picture shows its message', async () => {
    const { page, errors } = await browser.open(PAGE, settings());
    await ready(page);
    const add = page.locator(`${SHOWN}[data-section=add]`);
    await add.getByRole('button', { name: 'Open menu' }).click();
    await page.locator('[role=menu] [data-item=addProtractor]').click();
    expect(await storeValue(page, 'useEditorStore', 'toolMode')).toBe('addProtractor');
    await bars(page, `(fb) => fb.stores.useEditorStore.getState().setToolMode('move')`);
    await add.getByRole('button', { name: 'Protractor' }).click();
    expect(await storeValue(page, 'useEditorStore', 'toolMode')).toBe('addProtractor');
    await expect.poll(() => add.locator('[data-active]').count(), { message: 'split button active' }).toBe(1);

    await add.locator('[data-testid=picture-input]').setInputFiles({ name: 'broken.png', mimeType: 'image/png', buffer: Buffer.from('not a picture') });
    await expect.poll(() => page.getByText('Failed to load picture').count(), { message: 'picture error notice' }).toBeGreaterThan(0);
    expect(await storeValue(page, 'useEditorStore', 'pendingPictureData')).toBeNull();
    expect(errors).toEqual([]);
  }, LONG);

  it('stores the kerf in whole millimetres and asks before dropping custom lengths', async () => {
    const { page, errors } = await browser.open(PAGE, settings());
    await ready(page);
    await bars(page, `(fb) => fb.lumbers([0.3, 0.5])`);
    await page.click('[data-mode-tab=cutlist]');
    await expect.poll(() => page.locator(`${SHOWN}[data-section=cutWidth]`).count(), { message: 'cut-list toolbar' }).toBe(1);
    expect(await bars(page, `(fb) => fb.cutList(null)`)).toBe(0);
    await typeInto(page, 'Kerf', '3.4');
    await expect.poll(() => storeValue(page, 'useCutListSettingsStore', 'cutWidthMm')).toBe(3);
    await typeInto(page, 'Kerf', '25');
    await expect.poll(() => storeValue(page, 'useCutListSettingsStore', 'cutWidthMm')).toBe(20);
    expect(await page.getByRole('dialog').count()).toBe(0);

    // With a custom base length, the kerf asks; a refusal keeps the old kerf and the length.
    expect(await bars(page, `(fb) => fb.cutList(2400)`)).toBe(1);
    await typeInto(page, 'Kerf', '5');
    await expect.poll(() => page.getByText('Confirm rearrange').count(), { message: 'rearrange question' }).toBe(1);
    await saveScreenshot(page, 'toolbar-kerf-question');
    await page.getByRole('button', { name: 'Cancel' }).click();
    expect(await storeValue(page, 'useCutListSettingsStore', 'cutWidthMm')).toBe(20);
    expect(await bars(page, `(fb) => fb.cutListOverrides()`)).toBe(1);
    await page.getByRole('radio', { name: 'Shelf' }).click();
    await expect.poll(() => page.getByText('Confirm rearrange').count()).toBe(1);
    await page.getByRole('button', { name: 'Rearrange' }).last().click();
    await expect.poll(() => storeValue(page, 'useCutListSettingsStore', 'packingMode')).toBe('shelf');
    expect(await bars(page, `(fb) => fb.cutListOverrides()`)).toBe(0);

    // Rearrange asks only with custom lengths.
    await page.locator(SHOWN).getByRole('button', { name: 'Rearrange' }).click();
    await page.waitForTimeout(300);
    expect(await page.getByText('Confirm rearrange').count()).toBe(0);
    await bars(page, `(fb) => fb.cutList(2400)`);
    await page.locator(SHOWN).getByRole('button', { name: 'Rearrange' }).click();
    await expect.poll(() => page.getByText('Confirm rearrange').count()).toBe(1);
    await page.getByRole('button', { name: 'Rearrange' }).last().click();
    await expect.poll(() => bars(page, `(fb) => fb.cutListOverrides()`)).toBe(0);
    await page.locator(SHOWN).getByRole('button', { name: 'Export PDF' }).click();
    await expect.poll(() => storeValue(page, 'useDialogStore', 'cutListPdfOpen'), { message: 'PDF dialog' }).toBe(true);
    expect(errors).toEqual([]);
  }, LONG);
});
