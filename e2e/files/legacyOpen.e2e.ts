// Previous-generation designs opened the way a user opens them in the browser: File > Open with
// the file input, and a file dropped on the 3D view.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { saveScreenshot } from '../browser';
import { menuRow, openMenu, settings } from '../frame/barsPage';
import { dismissNotices, letGo } from '../frame/pageReset';
import { withSharedPage } from '../sharedPage';

const CORPUS = join(import.meta.dirname, '../../web/files/legacy/corpus');
const corpusText = (name: string) => readFileSync(join(CORPUS, name), 'utf8');

interface LabState {
  objects: Record<string, unknown>[];
  layers: { id: number; name: string; visible: boolean }[];
  snaps: { id: number; name: string }[];
  paints: string[];
  lastSavedPath: string | null;
  dirty: boolean;
  pendingLayouts: number;
}
type Lab = {
  state: () => LabState;
  fingerprint: () => string;
  activeStandard: (category: string) => { setId: string; id: string; size: { x: number; y: number; z: number }; unitPrice?: number } | null;
};
const lab = <T,>(page: Page, body: string, arg?: unknown): Promise<T> =>
  page.evaluate(`(${body})(window.legacyLab, ${JSON.stringify(arg ?? null)})`) as Promise<T>;
const state = (page: Page) => lab<LabState>(page, '(l) => l.state()');

async function ready(page: Page): Promise<void> {
  await page.waitForFunction(() => 'legacyLab' in window && document.querySelector('[data-testid=app-menu-bar]') !== null);
}

type PageReset = { legacyPage: { keep(): void; back(): void } };

/** The page as it drew first: the test's dialog handlers gone, menus and dialogs closed, the design and its cut list gone. */
async function backToStart(page: Page): Promise<void> {
  page.removeAllListeners('dialog');
  await letGo(page);
  const popups = page.locator('[role=dialog], [role=menu]');
  for (let i = 0; i < 4 && (await popups.count()) > 0; i++) await page.keyboard.press('Escape');
  await expect.poll(() => popups.count(), { message: 'menus and dialogs closed' }).toBe(0);
  await page.evaluate(() => (window as never as PageReset).legacyPage.back());
  await dismissNotices(page);
}

async function openWithMenu(page: Page, name: string, text: string): Promise<void> {
  const chooser = page.waitForEvent('filechooser');
  await openMenu(page, 'File');
  await menuRow(page, 'Open...').click();
  await (await chooser).setFiles({ name, mimeType: 'application/xml', buffer: Buffer.from(text) });
}

async function drop(page: Page, name: string, text: string): Promise<void> {
  const transfer = await page.evaluateHandle(
    ([n, t]) => {
      const data = new DataTransfer();
      data.items.add(new File([t], n, { type: 'application/xml' }));
      return data;
    },
    [name, text] as const,
  );
  await page.dispatchEvent('[data-testid=viewport]', 'drop', { dataTransfer: transfer });
}

// The tests share one page, put back before each: a page start of software WebGL costs seconds.
describe('opening previous-generation designs in the browser', () => {
  const shared = withSharedPage('/e2e/pages/legacy.html', {
    init: settings(),
    ready: async (page) => {
      await ready(page);
      await page.evaluate(() => (window as never as PageReset).legacyPage.keep());
    },
    reset: backToStart,
  });

  it('opens with File > Open: warnings alert, folders, slides, paints, no bound path', async () => {
    const { page, errors } = shared;
    const alerts: string[] = [];
    page.on('dialog', (dialog) => {
      alerts.push(dialog.message());
      void dialog.dismiss();
    });
    await openWithMenu(page, 'Old shelf.brenv', corpusText('paints-folders.brenv'));
    await expect.poll(async () => (await state(page)).objects.length, { message: 'the design to open' }).toBe(2);
    const opened = await state(page);
    expect(opened.layers.map((l) => l.name)).toEqual(['Old shelf', 'レイヤー7', 'Doors', 'Half camera', 'レイヤー10']);
    expect(opened.snaps.map((s) => s.name)).toEqual(['Doors', 'スライド2']);
    expect(opened.paints).toContain('Walnut');
    expect(opened.lastSavedPath).toBeNull();
    expect(opened.dirty).toBe(false);
    expect(alerts).toHaveLength(1);
    expect(alerts[0]).toMatch(/^Import warnings:\nThe following items are not handled/);
    await saveScreenshot(page, 'legacy-open-menu');
    // The next save asks where to write: in the browser it offers a download named after the design.
    const download = page.waitForEvent('download');
    await openMenu(page, 'File');
    await menuRow(page, 'Save').click();
    expect((await download).suggestedFilename()).toBe('Old shelf.brenv4');
    expect(errors).toEqual([]);
  }, 240_000);

  it('opens a dropped file with its layout and thumbnail, and links lumber to the active set', async () => {
    const { page, errors } = shared;
    page.on('dialog', (dialog) => void dialog.dismiss());
    const standard = await lab<ReturnType<Lab['activeStandard']>>(page, '(l, c) => l.activeStandard(c)', 'lumber');
    expect(standard).not.toBeNull();
    const { size } = standard!;
    const near = `${size.x + 0.0003},${size.y - 0.0002},${size.z + 0.0004}`;
    const text = corpusText('cutlist.brenv').replace(
      '<LinkedCutPartsText>SPF 2x4</LinkedCutPartsText>',
      `<LinkedCutPartsText>SPF 2x4</LinkedCutPartsText><StandardSize>${near}</StandardSize>`,
    );
    // The success message stays 3 s: watched from before the drop, so a slow machine cannot miss it.
    const loadedMessage = page.waitForFunction(
      () => document.querySelector('[data-testid="snackbar.strip"]')?.textContent?.includes('Loaded project: cut plan'),
      undefined,
      { timeout: 90_000, polling: 50 },
    );
    await drop(page, 'cut plan.brenv', text);
    await expect.poll(async () => (await state(page)).objects.length, { message: 'the dropped design to open' }).toBe(1);
    const opened = await state(page);
    expect(opened.objects[0]).toMatchObject({
      id: 'legacy-K1',
      standardRef: { setId: standard!.setId, standardId: standard!.id },
      unitPrice: standard!.unitPrice,
    });
    expect(opened.objects[0].legacyStandardSize).toBeUndefined();
    expect(opened.layers[0].name).toBe('cut plan');
    expect(opened.pendingLayouts).toBe(3);
    expect(opened.lastSavedPath).toBeNull();
    await loadedMessage;
    await saveScreenshot(page, 'legacy-open-drop');
    // The file's thumbnail, a raw-deflated bitmap, comes back as an image of its own size.
    const thumbnail = text.match(/<Thumbnail>\s*([^<]*?)\s*<\/Thumbnail>/)![1];
    const picture = await page.evaluate(async (base64) => {
      const url = await (window as never as { legacyLab: { thumbnail: (t: string) => Promise<string> } }).legacyLab.thumbnail(base64);
      const image = new Image();
      image.src = url;
      await image.decode();
      return { kind: url.slice(0, url.indexOf(';')), width: image.width, height: image.height };
    }, thumbnail);
    expect(picture).toEqual({ kind: 'data:image/webp', width: 4, height: 2 });
    expect(errors).toEqual([]);
  }, 240_000);

  it('shows why a broken file did not open and keeps the open design', async () => {
    const { page, errors } = shared;
    page.on('dialog', (dialog) => void dialog.dismiss());
    await openWithMenu(page, 'stock.brenv', corpusText('stock.brenv'));
    await expect.poll(async () => (await state(page)).objects.length, { message: 'the first design' }).toBeGreaterThan(50);
    const before = await lab<string>(page, '(l) => l.fingerprint()');
    await openWithMenu(page, 'broken.brenv', '<?xml version="1.0"?><_2xModel><_2xObject></_2xModel>');
    await expect
      .poll(() => page.locator('[data-testid="snackbar.strip"]').innerText(), { message: 'the failure message' })
      .toMatch(/Failed to open the project\s+XMLの解析に失敗しました: /);
    expect(await lab<string>(page, '(l) => l.fingerprint()')).toBe(before);
    await saveScreenshot(page, 'legacy-open-failed');
    // The console line is the menu's own record of the failure.
    expect(errors.filter((e) => !/^openProject failed/.test(e))).toEqual([]);
  }, 240_000);
});
