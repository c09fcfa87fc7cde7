// The cut-list mode as a user works it, in the real frame: the sheet's loading, a part dragged on the
// sheet, stock lengths from the menu, the Escape key, the summary's prices and cut count, the PDF.
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { resolve } from 'node:path';
import type { Page, Route } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { seriousAxeViolations } from '../axe';
import { saveScreenshot, useBrowser } from '../browser';
import { menuRow, openMenu } from '../journeys/productPage';
import { fixedSettings, type PanelsApi } from '../panels/panelPage';

const OUT = resolve(import.meta.dirname, '..', '..', 'test-results', 'cutlist');

type Browser = ReturnType<typeof useBrowser>;
interface Stock {
  parts: string[];
  lengthMm: number;
  customMm: number | null;
}
interface Point {
  x: number;
  y: number;
}

async function openSheetPage(browser: Browser, extra: Record<string, string> = {}, hold?: (route: Route) => void) {
  const session = await browser.open('/e2e/pages/cutlist-frame.html', async (ctx) => {
    await fixedSettings(extra)(ctx);
    if (hold) await ctx.route('**/fonts/NotoSansJP-Regular.json', hold);
  });
  await session.page.waitForFunction(
    () => ((window as never as { panelsTest?: PanelsApi }).panelsTest?.EditorViewport.peekInstance()?.framesRendered ?? 0) > 1,
  );
  await session.page.getByTestId('right-panel').waitFor();
  return session;
}

/** SPF 2x4 rails of the given lengths (metres), priced 398 a piece of 1820 mm stock. */
async function seedRails(page: Page, rails: [id: string, length: number][]): Promise<void> {
  await page.evaluate((list) => {
    const { createLumber } = window.panelsTest.records;
    window.panelsTest.setObjects(
      list.map(([id, z], i) =>
        createLumber({
          id,
          name: 'SPF 2x4',
          unitPrice: 398,
          size: { x: 0.089, y: 0.038, z },
          legacyStandardSize: { x: 0.089, y: 0.038, z: 1.82 },
          position: { x: i * 0.2, y: 0.019, z: 0 },
        }),
      ),
    );
  }, rails);
}

const stocks = (page: Page): Promise<Stock[]> => page.evaluate(() => window.panelsTest.cutlist.stocks());
/** Which parts share a stock piece, whatever the order of pieces and parts. */
const grouping = async (page: Page) =>
  (await stocks(page)).map((s) => [...s.parts].sort().join('+')).sort();
const partPoint = (page: Page, id: string): Promise<Point | null> =>
  page.evaluate((part) => window.panelsTest.cutlist.partPoint(part), id);

/** Where a part is drawn, once it is: the sheet lists its stock before it draws the parts' meshes. */
async function drawnAt(page: Page, id: string): Promise<Point> {
  await expect.poll(() => partPoint(page, id), { message: `${id} drawn on the sheet` }).not.toBeNull();
  return (await partPoint(page, id))!;
}
const mode = (page: Page) => page.getByTestId('app').getAttribute('data-mode');
const summaryText = async (page: Page) => (await page.getByTestId('cutlist-summary-panel').textContent()) ?? '';

async function enterSheet(page: Page): Promise<void> {
  await page.locator('[data-mode-tab="cutlist"]').click();
  await page.getByTestId('cutlist-sheet-view').waitFor();
  await expect
    .poll(() => page.getByTestId('cutlist-sheet-view').getByText('Generating cut list...').count(), {
      message: 'the sheet finished building',
    })
    .toBe(0);
  await expect.poll(async () => (await stocks(page)).length, { message: 'stock pieces on the sheet' }).toBeGreaterThan(0);
}

async function leaveByEscape(page: Page): Promise<void> {
  await page.keyboard.press('Escape');
  await expect.poll(() => mode(page), { message: 'Escape returns to design' }).toBe('design');
}

/** Presses on a part and moves the pointer to `to` in small steps, as a hand does. */
async function pressAndMove(page: Page, from: Point, to: Point): Promise<void> {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move((from.x * 3 + to.x) / 4, (from.y * 3 + to.y) / 4, { steps: 4 });
  await page.mouse.move(to.x, to.y, { steps: 8 });
}

/** The last part of the first stock piece that carries more than one. */
async function partOnSharedStock(page: Page): Promise<string> {
  const shared = (await stocks(page)).find((s) => s.parts.length > 1);
  expect(shared, 'a stock piece carrying two parts').toBeDefined();
  return shared!.parts[shared!.parts.length - 1]!;
}

async function openLengthMenu(page: Page, part: string): Promise<void> {
  const at = await drawnAt(page, part);
  await page.mouse.click(at.x, at.y, { button: 'right' });
  await page.getByTestId('base-length-menu').waitFor();
}

/** Types a value into a number field shown as a button named "label: value". */
async function typeNumber(page: Page, label: string | RegExp, value: string): Promise<void> {
  const name = typeof label === 'string' ? new RegExp(`^${label}: `) : label;
  await page.getByRole('button', { name }).first().click();
  const input = page.getByRole('textbox').and(page.locator(':focus'));
  await input.waitFor();
  await page.keyboard.press('Control+a');
  await page.keyboard.type(value);
  await page.keyboard.press('Enter');
  await expect.poll(() => input.count(), { message: `the ${String(label)} field to close after Enter` }).toBe(0);
}

describe('the cut-list sheet in the real frame', () => {
  const browser = useBrowser();

  it('says it is loading until the label fonts are in, keeps a dragged part across a return, and not into a new design', { timeout: 300_000 }, async () => {
    let releaseFonts: () => void = () => undefined;
    const fontsHeld = new Promise<void>((held) => {
      releaseFonts = held;
    });
    const { page, errors } = await openSheetPage(browser, {}, (route) => {
      void fontsHeld.then(() => route.continue());
    });
    const rails: [string, number][] = [
      ['rail-a', 0.9],
      ['rail-b', 0.6],
      ['rail-c', 0.45],
      ['rail-d', 0.3],
    ];
    await seedRails(page, rails);

    await page.locator('[data-mode-tab="cutlist"]').click();
    const loading = page.getByTestId('cutlist-sheet-view').getByText('Generating cut list...');
    await loading.waitFor();
    expect(await stocks(page)).toEqual([]);
    await saveScreenshot(page, 'cutlist-sheet-loading');
    releaseFonts();
    await expect.poll(() => loading.count(), { message: 'the loading text gone once the fonts are in' }).toBe(0);
    await expect.poll(async () => (await stocks(page)).length, { message: 'the sheet built' }).toBeGreaterThan(0);
    const packed = await grouping(page);

    // The part dropped away from every stock piece gets one of its own.
    const part = await partOnSharedStock(page);
    const from = await drawnAt(page, part);
    const target = (await page.evaluate(() => window.panelsTest.cutlist.emptyPoint())) as Point | null;
    expect(target, 'an empty spot on the sheet').not.toBeNull();
    await pressAndMove(page, from, target!);
    await page.mouse.up();
    await expect
      .poll(async () => (await stocks(page)).some((s) => s.parts.length === 1 && s.parts[0] === part), {
        message: `${part} alone on a stock piece`,
      })
      .toBe(true);
    const dragged = await grouping(page);
    expect(dragged).not.toEqual(packed);
    await saveScreenshot(page, 'cutlist-sheet-dragged');

    await leaveByEscape(page);
    await enterSheet(page);
    expect(await grouping(page), 'the dragged layout after coming back').toEqual(dragged);

    // A new design with the same parts (same ids) is packed afresh.
    await page.evaluate(() => window.panelsTest.cutlist.newDocument());
    await expect.poll(() => mode(page), { message: 'a new design opens in design mode' }).toBe('design');
    await seedRails(page, rails);
    await enterSheet(page);
    expect(await grouping(page), 'the new design packed anew').toEqual(packed);
    expect(errors).toEqual([]);
  });

  it('sets one stock length from a preset and one typed, with the subtotal following', { timeout: 300_000 }, async () => {
    const { page, errors } = await openSheetPage(browser);
    // 0.9 + 0.6 share one 1820 mm piece; 0.45 needs a second.
    await seedRails(page, [
      ['rail-a', 0.9],
      ['rail-b', 0.6],
      ['rail-c', 0.45],
    ]);
    await enterSheet(page);
    expect(await grouping(page)).toEqual(['rail-a+rail-b', 'rail-c']);
    await expect.poll(() => summaryText(page), { message: 'two pieces at $398.00' }).toContain('2 pcs$796.00');
    expect(await seriousAxeViolations(page, '[data-testid="cutlist-summary-panel"]')).toEqual([]);

    await openLengthMenu(page, 'rail-a');
    const items = await page.getByTestId('base-length-menu').getByRole('menuitem').allTextContents();
    expect(items).toContain('2m (2000 mm)');
    expect(items.filter((text) => text.includes('尺')), 'no shaku lengths in English').toEqual([]);
    expect(await seriousAxeViolations(page, '[data-testid="base-length-menu"]')).toEqual([]);
    await page.getByRole('menuitem', { name: '2m (2000 mm)' }).click();
    await expect.poll(() => page.getByTestId('base-length-menu').count(), { message: 'the menu closes' }).toBe(0);
    const byPart = async (id: string) => (await stocks(page)).find((s) => s.parts.includes(id))!;
    expect(await byPart('rail-a')).toMatchObject({ lengthMm: 2000, customMm: 2000 });
    expect(await byPart('rail-c')).toMatchObject({ lengthMm: 1820, customMm: null });
    // 398 × 2000 / 1820 + 398
    await expect.poll(() => summaryText(page), { message: 'the subtotal for a 2 m piece' }).toContain('2 pcs$835.36');

    await openLengthMenu(page, 'rail-c');
    await page.getByRole('menuitem', { name: 'Custom length...' }).click();
    const dialog = page.getByRole('dialog', { name: 'Base length' });
    await dialog.waitFor();
    // The field's button sits in its label, which names it.
    expect(await dialog.getByRole('button', { name: 'Length (mm)', exact: true }).textContent()).toContain('1820 mm');
    await saveScreenshot(page, 'cutlist-sheet-custom-length');
    await typeNumber(page, /^Length \(mm\)$/, '1234');
    await dialog.getByRole('button', { name: 'OK' }).click();
    await expect.poll(() => dialog.count(), { message: 'the dialog closes on OK' }).toBe(0);
    expect(await page.getByTestId('base-length-menu').count()).toBe(0);
    expect(await byPart('rail-c')).toMatchObject({ lengthMm: 1234, customMm: 1234 });
    // 398 × 2000 / 1820 + 398 × 1234 / 1820
    await expect.poll(() => summaryText(page), { message: 'the subtotal with a 1234 mm piece' }).toContain('2 pcs$707.22');
    expect(await page.evaluate(() => window.panelsTest.stores.useEditorStore.getState().isDirty)).toBe(true);
    await saveScreenshot(page, 'cutlist-sheet-lengths-set');
    expect(errors).toEqual([]);
  });

  it('gives Escape to whatever is open over the sheet, and leaves the mode only when nothing is', { timeout: 300_000 }, async () => {
    const { page, errors } = await openSheetPage(browser);
    await seedRails(page, [
      ['rail-a', 0.9],
      ['rail-b', 0.6],
    ]);
    await enterSheet(page);

    // During a drag Escape cancels it: the release then changes nothing.
    const before = await grouping(page);
    const from = await drawnAt(page, 'rail-b');
    const target = (await page.evaluate(() => window.panelsTest.cutlist.emptyPoint())) as Point;
    await pressAndMove(page, from, target);
    expect(await page.evaluate(() => window.panelsTest.cutlist.isDragging())).toBe(true);
    await page.keyboard.press('Escape');
    expect(await page.evaluate(() => window.panelsTest.cutlist.isDragging())).toBe(false);
    await page.mouse.up();
    expect(await mode(page)).toBe('cutlist');
    expect(await grouping(page)).toEqual(before);

    const cases: [what: string, open: () => Promise<void>, shown: () => Promise<number>][] = [
      [
        'the length menu',
        () => openLengthMenu(page, 'rail-a'),
        () => page.getByTestId('base-length-menu').count(),
      ],
      [
        'the custom-length dialog',
        async () => {
          await openLengthMenu(page, 'rail-a');
          await page.getByRole('menuitem', { name: 'Custom length...' }).click();
          await page.getByRole('dialog', { name: 'Base length' }).waitFor();
        },
        async () =>
          (await page.getByRole('dialog', { name: 'Base length' }).count()) +
          (await page.getByTestId('base-length-menu').count()),
      ],
      [
        'the PDF dialog',
        async () => {
          await page.getByRole('button', { name: 'Export PDF', exact: true }).first().click();
          await page.getByRole('dialog', { name: 'Cut list PDF' }).waitFor();
        },
        () => page.getByRole('dialog', { name: 'Cut list PDF' }).count(),
      ],
    ];
    for (const [what, open, shown] of cases) {
      await open();
      await page.keyboard.press('Escape');
      await expect.poll(shown, { message: `Escape closes ${what}` }).toBe(0);
      expect(await mode(page), `the mode after Escape on ${what}`).toBe('cutlist');
    }
    await leaveByEscape(page);
    expect(await grouping(page)).toEqual(before);
    expect(errors).toEqual([]);
  });

  it('drops and restores a price, resets a hand-set cut count, and saves a one-page PDF titled in the language now shown', { timeout: 300_000 }, async () => {
    // A design begun in Japanese: its root folder carries the Japanese untitled name.
    const { page, errors } = await openSheetPage(browser, { 'brenv4.lang': 'ja' });
    await page.evaluate(() => window.panelsTest.setLanguage('en'));
    await expect.poll(() => page.locator('[role=menubar]').textContent(), { message: 'the frame in English' }).toContain('File');
    await seedRails(page, [
      ['rail-a', 0.9],
      ['rail-b', 0.6],
    ]);
    await enterSheet(page);
    await expect.poll(() => summaryText(page), { message: 'one piece at $398.00' }).toContain('1 pcs$398.00');

    await typeNumber(page, /^SPF 2x4 Unit price: /, '0');
    await expect.poll(() => summaryText(page), { message: 'no subtotal without a price' }).not.toContain('$398.00');
    const prices = () =>
      page.evaluate(() =>
        window.panelsTest.stores.useObjectStore.getState().objects.map((o: { toPlain(): { unitPrice?: number } }) => o.toPlain().unitPrice ?? null),
      );
    expect(await prices()).toEqual([null, null]);
    // The editor's shortcuts are off in this mode: the Edit menu undoes.
    await openMenu(page, 'Edit');
    await menuRow(page, 'Undo').click();
    await expect.poll(() => summaryText(page), { message: 'one undo brings the subtotal back' }).toContain('1 pcs$398.00');
    expect(await prices()).toEqual([398, 398]);

    const cutsField = page.getByRole('button', { name: /^Cuts: / });
    const auto = ((await cutsField.textContent()) ?? '').replace('Cuts:', '').trim();
    expect(auto).toMatch(/^\d+$/);
    const reset = page.getByRole('button', { name: `Reset to auto (${auto})` });
    expect(await reset.count()).toBe(0);
    await typeNumber(page, 'Cuts', '9');
    await reset.waitFor();
    expect(await cutsField.textContent()).toContain('9');
    await saveScreenshot(page, 'cutlist-summary-cut-count-set');
    await reset.click();
    await expect.poll(() => reset.count(), { message: 'the reset link goes' }).toBe(0);
    expect(((await cutsField.textContent()) ?? '').replace('Cuts:', '').trim()).toBe(auto);

    await page.getByRole('button', { name: 'Export PDF', exact: true }).first().click();
    const dialog = page.getByRole('dialog', { name: 'Cut list PDF' });
    await dialog.waitFor();
    await expect.poll(() => page.getByTestId('pdf-page').count(), { message: 'the preview page', timeout: 90_000 }).toBe(1);
    expect(await page.getByTestId('pdf-pages-label').textContent()).toMatch(/^Pages: 1(\s|\+|$)/);
    await saveScreenshot(page, 'cutlist-pdf-one-page');
    const download = page.waitForEvent('download', { timeout: 120_000 });
    await page.getByTestId('pdf-save').click();
    mkdirSync(OUT, { recursive: true });
    const path = resolve(OUT, 'untitled-english.pdf');
    await (await download).saveAs(path);
    const info = execFileSync('pdfinfo', [path], { encoding: 'utf8' });
    expect(info).toMatch(/^Pages:\s+1$/m);
    expect(/^Title:\s+(.*)$/m.exec(info)?.[1]?.trim()).toBe('Untitled');
    expect((await download).suggestedFilename()).toBe('Untitled-cut-list.pdf');
    expect(errors).toEqual([]);
  });
});
