// The local font picker in the real frame, over a stand-in for the web view's font query that
// serves real font files: a TrueType file and a face of a TrueType collection.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { decode } from 'fast-png';
import type { BrowserContext, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { seriousAxeViolations } from '../axe';
import { saveScreenshot, useBrowser } from '../browser';
import { fixedSettings } from '../panels/panelPage';
import { waitUntil } from '../waits';

const DEJAVU = '/usr/share/fonts/truetype/dejavu';
const HELPER = resolve(import.meta.dirname, '../../scripts/data/fontcollection.py');

interface StubFont {
  family: string;
  fullName: string;
  style: string;
  postscriptName: string;
  file: string;
}

const FONTS: StubFont[] = [
  { family: 'DejaVu Serif', fullName: 'DejaVu Serif Bold', style: 'Bold', postscriptName: 'DejaVuSerif-Bold', file: 'serif-bold.ttf' },
  { family: 'Ghost Sans', fullName: 'Ghost Sans Regular', style: 'Regular', postscriptName: 'GhostSans-Regular', file: 'serif-bold.ttf' },
  // Both faces of one collection file: the picker must hand over the second, not the first.
  { family: 'DejaVu Sans Mono', fullName: 'DejaVu Sans Mono', style: 'Book', postscriptName: 'DejaVuSansMono', file: 'sans.ttc' },
  { family: 'DejaVu Sans', fullName: 'DejaVu Sans', style: 'Book', postscriptName: 'DejaVuSans', file: 'sans.ttc' },
];

let fixtures = '';
const files: Record<string, Buffer> = {};

beforeAll(() => {
  fixtures = mkdtempSync(join(tmpdir(), 'brenvo-local-fonts-'));
  const ttc = join(fixtures, 'sans.ttc');
  execFileSync('/usr/bin/python3', [HELPER, 'make', ttc, join(DEJAVU, 'DejaVuSans.ttf'), join(DEJAVU, 'DejaVuSansMono.ttf')]);
  files['sans.ttc'] = readFileSync(ttc);
  files['serif-bold.ttf'] = readFileSync(join(DEJAVU, 'DejaVuSerif-Bold.ttf'));
});
afterAll(() => rmSync(fixtures, { recursive: true, force: true }));

interface FontStubControl {
  fonts: (Omit<StubFont, 'file'> & { url: string })[];
  removed: string[];
  hold: boolean;
  failWith: string | null;
  pending: (() => Promise<void>)[];
  calls: number;
  warnings: string[];
}

declare global {
  interface Window {
    localFontStub: FontStubControl;
  }
}

/** Stands in for the web view's font query; the font files themselves are real and served by the test. */
function stubFontQuery(fonts: StubFont[]) {
  return async (ctx: BrowserContext) => {
    await ctx.route('**/__local-fonts/**', (route) =>
      route.fulfill({ body: files[route.request().url().split('/').pop()!], contentType: 'font/ttf' }),
    );
    await ctx.addInitScript(
      (list) => {
        const control: FontStubControl = {
          fonts: list.map(({ file, ...f }) => ({ ...f, url: `/__local-fonts/${file}` })),
          removed: [],
          hold: false,
          failWith: null,
          pending: [],
          calls: 0,
          warnings: [],
        };
        window.localFontStub = control;
        // This Chromium has a query of its own; the stand-in replaces it where the page finds it.
        delete (Window.prototype as unknown as { queryLocalFonts?: unknown }).queryLocalFonts;
        const answer = () => {
          if (control.failWith) throw new Error(control.failWith);
          return control.fonts
            .filter((f) => !control.removed.includes(f.postscriptName))
            .map(({ url, ...f }) => ({ ...f, blob: async () => (await fetch(url)).blob() }));
        };
        (window as unknown as { queryLocalFonts: unknown }).queryLocalFonts = () => {
          control.calls += 1;
          if (!control.hold) return Promise.resolve().then(answer);
          return new Promise((resolve, reject) =>
            control.pending.push(() => {
              try {
                resolve(answer());
              } catch (error) {
                reject(error);
              }
              // Answers after the page has had a frame to show what the answer changed.
              return new Promise<void>((done) => requestAnimationFrame(() => setTimeout(done)));
            }),
          );
        };
        const warn = console.warn.bind(console);
        console.warn = (...args: unknown[]) => {
          control.warnings.push(args.map(String).join(' '));
          warn(...args);
        };
      },
      fonts.map((f) => ({ ...f })),
    );
  };
}

/** A web view without the font query (this Chromium has one of its own), recording warnings. */
function withoutFontQuery() {
  return async (ctx: BrowserContext) => {
    await ctx.addInitScript(() => {
      delete (Window.prototype as unknown as { queryLocalFonts?: unknown }).queryLocalFonts;
      delete (window as unknown as { queryLocalFonts?: unknown }).queryLocalFonts;
      const seen: string[] = [];
      (window as unknown as { seenWarnings: string[] }).seenWarnings = seen;
      const warn = console.warn.bind(console);
      console.warn = (...args: unknown[]) => {
        seen.push(args.map(String).join(' '));
        warn(...args);
      };
    });
  };
}

async function openWith(
  browser: ReturnType<typeof useBrowser>,
  init: (ctx: BrowserContext) => Promise<void>,
  stored: Record<string, string> = {},
) {
  const session = await browser.open('/e2e/pages/panels.html', async (ctx) => {
    await init(ctx);
    await fixedSettings(stored)(ctx);
  });
  await waitUntil(session.page, 'the viewport to draw', () => (window.panelsTest?.EditorViewport.peekInstance()?.framesRendered ?? 0) > 1);
  await session.page.getByTestId('right-panel').waitFor();
  return session;
}

/** Puts one large text board in view; answers its id. */
async function placeTextBoard(page: Page, text: string): Promise<string> {
  const id = await page.evaluate((caption) => {
    const api = window.panelsTest;
    const plain = api.records.createTextBoard(caption, { size: { x: 1.2, y: 0, z: 0.4 }, fontSize: 250, frameVisible: false });
    const [made] = api.setObjects([plain]);
    api.EditorViewport.getInstance().restoreCamera({ x: 0, y: 2.6, z: 0.8 }, { x: 0, y: 0.15, z: 0 });
    return made as string;
  }, text);
  return id;
}

/** Waits until the board's text is laid out in `font` (null: the built-in family) and drawn twice since. */
async function waitForTextIn(page: Page, id: string, font: string | null): Promise<void> {
  await waitUntil(
    page,
    `the text board laid out in ${font ?? 'the built-in font'}`,
    ([i, f]) => {
      const text = window.panelsTest.EditorViewport.getInstance().getMesh(i)?.userData.textBoardText;
      // A new font only marks the text for a layout, which runs later and off the page's thread:
      // until it is in, the old layout (or a part of the new) is what is drawn.
      if (!text?.textRenderInfo || text._needsSync || text._isSyncing) return false;
      return f === null ? !String(text.font).startsWith('blob:') : text.font === f;
    },
    [id, font] as const,
  );
  const frames = await page.evaluate(() => window.panelsTest.EditorViewport.getInstance().framesRendered as number);
  await waitUntil(page, 'two more frames', (n) => window.panelsTest.EditorViewport.getInstance().framesRendered > n + 2, frames);
}

/** Advance of each character of the board's text, in its layout. */
function advances(page: Page, id: string): Promise<number[]> {
  return page.evaluate((i) => {
    const info = window.panelsTest.EditorViewport.getInstance().getMesh(i).userData.textBoardText.textRenderInfo;
    const carets = info.caretPositions as Float32Array;
    const out: number[] = [];
    for (let c = 0; c < carets.length / 4; c++) out.push(Math.round((carets[c * 4 + 1] - carets[c * 4]) * 1e5) / 1e5);
    return out;
  }, id);
}

/** The viewport with no dialog over it. */
async function viewportPixels(page: Page): Promise<Uint8Array> {
  await page.keyboard.press('Escape');
  await expect.poll(() => page.getByRole('dialog').count(), { message: 'no dialog over the viewport' }).toBe(0);
  // The pointer rests on the empty floor and the focus given back to the gear leaves it, so that
  // no tooltip covers the view.
  await page.mouse.move(300, 780);
  await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
  await expect.poll(() => page.getByRole('tooltip').count(), { message: 'no tooltip over the viewport' }).toBe(0);
  const png = await page.getByTestId('viewport').screenshot();
  return decode(png).data as Uint8Array;
}

function differingPixels(a: Uint8Array, b: Uint8Array): number {
  let count = 0;
  for (let i = 0; i < a.length; i += 4)
    if (Math.abs(a[i] - b[i]) + Math.abs(a[i + 1] - b[i + 1]) + Math.abs(a[i + 2] - b[i + 2]) > 48) count += 1;
  return count;
}

function settingsField(page: Page, field: string): Promise<unknown> {
  return page.evaluate((f) => window.panelsTest.stores.useSettingsStore.getState()[f], field);
}

async function openPicker(page: Page) {
  if ((await page.getByTestId('settings-dialog').count()) === 0) {
    await page.getByTestId('settings-button').click();
    await page.getByTestId('settings-dialog').getByRole('tab', { name: 'Display' }).click();
  }
  await page.getByRole('button', { name: 'Pick local font...' }).click();
  const picker = page.getByRole('dialog', { name: 'Pick local font' });
  await picker.waitFor();
  return picker;
}

const PICKER_PANEL = '[role="dialog"]:has([data-testid="local-font-picker"])';

const rows = (page: Page) => page.getByTestId('local-font-list').getByRole('option');
const optionNames = (page: Page) => rows(page).evaluateAll((rows) => rows.map((r) => r.textContent));

describe('local fonts in the real frame', () => {
  const browser = useBrowser();

  it('applies an installed font and then a collection face to the 3D texts, in order, releasing the old file', async () => {
    const { page, errors } = await openWith(browser, stubFontQuery(FONTS));
    const board = await placeTextBoard(page, 'Wil 123');
    await waitForTextIn(page, board, null);
    const builtIn = await viewportPixels(page);
    await saveScreenshot(page, 'local-fonts-built-in');

    const picker = await openPicker(page);
    await expect.poll(() => optionNames(page), { message: 'the sorted font list' }).toEqual([
      'DejaVu SansBookAaBbCc123',
      'DejaVu Sans MonoBookAaBbCc123',
      'DejaVu SerifBoldAaBbCc123',
      'Ghost SansRegularAaBbCc123',
    ]);
    // The sample is drawn in the row's own family.
    expect(await rows(page).nth(2).locator('div').last().evaluate((el) => getComputedStyle(el).fontFamily)).toBe(
      '"DejaVu Serif", sans-serif',
    );
    expect(await picker.getByRole('button', { name: 'Apply' }).isDisabled()).toBe(true);
    await saveScreenshot(page, 'local-fonts-picker-light');
    expect(await seriousAxeViolations(page, PICKER_PANEL)).toEqual([]);

    await picker.getByRole('listbox').focus();
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    await expect.poll(() => rows(page).nth(1).getAttribute('aria-selected'), { message: 'the row chosen by keys' }).toBe('true');
    expect(await picker.getByRole('button', { name: 'Apply' }).isDisabled()).toBe(false);

    await picker.getByRole('searchbox').fill('MONO');
    await expect.poll(() => optionNames(page), { message: 'the search in capitals' }).toEqual(['DejaVu Sans MonoBookAaBbCc123']);
    await picker.getByRole('searchbox').fill('zzz');
    await expect.poll(() => picker.textContent(), { message: 'no match' }).toContain('No matching fonts');
    await picker.getByRole('searchbox').fill('');

    // A font removed from the system after the list was read: reported, and the picker stays open.
    await rows(page).filter({ hasText: /Ghost Sans/ }).click();
    expect(await rows(page).filter({ hasText: /Ghost Sans/ }).getAttribute('aria-selected')).toBe('true');
    await page.evaluate(() => window.localFontStub.removed.push('GhostSans-Regular'));
    await picker.getByRole('button', { name: 'Apply' }).click();
    await expect.poll(() => page.getByRole('alert').allTextContents(), { message: 'the not-found notification' }).toContain(
      'The selected font was not found',
    );
    expect(await picker.isVisible()).toBe(true);
    expect(await settingsField(page, 'text3dFontFamily')).toBe('');

    await page.evaluate(() => {
      const changes: string[] = [];
      (window as unknown as { fontChanges: string[] }).fontChanges = changes;
      const fields = ['text3dLocalFontUrl', 'text3dLocalFontDisplayName', 'text3dFontFamily'] as const;
      for (const field of fields)
        window.panelsTest.stores.useSettingsStore.subscribe(
          (s: Record<string, unknown>) => s[field],
          () => changes.push(field),
        );
    });
    await rows(page).filter({ hasText: /DejaVu Serif/ }).click();
    await picker.getByRole('button', { name: 'Apply' }).click();
    await expect.poll(() => page.getByRole('dialog', { name: 'Pick local font' }).count(), { message: 'the picker closes' }).toBe(0);
    expect(await page.evaluate(() => (window as unknown as { fontChanges: string[] }).fontChanges)).toEqual([
      'text3dLocalFontUrl',
      'text3dLocalFontDisplayName',
      'text3dFontFamily',
    ]);
    expect(await settingsField(page, 'text3dFontFamily')).toBe('local:DejaVuSerif-Bold');
    expect(await page.evaluate(() => localStorage.getItem('brenv4.text3dLocalFontDisplayName'))).toBe('DejaVu Serif Bold');
    const fontList = page.getByRole('combobox', { name: '3D text font' });
    expect(await fontList.locator('option:checked').textContent()).toBe('Local: DejaVu Serif Bold');

    const serifUrl = (await settingsField(page, 'text3dLocalFontUrl')) as string;
    expect(serifUrl).toMatch(/^blob:/);
    await waitForTextIn(page, board, serifUrl);
    const serif = await viewportPixels(page);
    await saveScreenshot(page, 'local-fonts-serif-bold');
    expect(differingPixels(builtIn, serif)).toBeGreaterThan(5000);

    // The second face of a collection: a monospaced face lays every character out equally wide,
    // which the collection's first face (proportional) would not.
    await openPicker(page);
    await rows(page).filter({ hasText: /DejaVu Sans Mono/ }).click();
    await page.getByTestId('local-font-apply').click();
    await expect.poll(() => page.getByRole('dialog', { name: 'Pick local font' }).count(), { message: 'the picker closes' }).toBe(0);
    const monoUrl = (await settingsField(page, 'text3dLocalFontUrl')) as string;
    expect(monoUrl).not.toBe(serifUrl);
    await waitForTextIn(page, board, monoUrl);
    expect(new Set(await advances(page, board)).size).toBe(1);
    const mono = await viewportPixels(page);
    await saveScreenshot(page, 'local-fonts-collection-mono');
    expect(differingPixels(serif, mono)).toBeGreaterThan(5000);
    expect(await page.evaluate((url) => fetch(url).then(() => 'readable', () => 'released'), serifUrl)).toBe('released');
    expect(await page.evaluate((url) => fetch(url).then(() => 'readable', () => 'released'), monoUrl)).toBe('readable');

    // Back to the built-in family from the list: the texts are drawn in it as at first.
    await page.getByTestId('settings-button').click();
    await page.getByTestId('settings-dialog').getByRole('tab', { name: 'Display' }).click();
    await fontList.selectOption({ label: 'Noto Sans JP' });
    await expect.poll(() => settingsField(page, 'text3dFontFamily'), { message: 'the built-in family chosen' }).toBe('noto-sans-jp');
    expect(await page.evaluate(() => localStorage.getItem('brenv4.text3dFontFamily'))).toBe('noto-sans-jp');
    await waitForTextIn(page, board, null);
    const back = await viewportPixels(page);
    expect(differingPixels(builtIn, back)).toBeLessThan(differingPixels(builtIn, mono) / 20);

    // Dark theme: the picker's contrast and roles once more.
    await page.evaluate(() => window.panelsTest.stores.useThemeStore.getState().setTheme('dark'));
    const dark = await openPicker(page);
    await rows(page).filter({ hasText: /DejaVu Sans Mono/ }).click();
    await dark.getByRole('searchbox').focus();
    await saveScreenshot(page, 'local-fonts-picker-dark');
    expect(await seriousAxeViolations(page, PICKER_PANEL)).toEqual([]);
    await page.keyboard.press('Escape');

    // Without the query the picker, if opened, says so and offers nothing else.
    await page.evaluate(() => delete (window as unknown as { queryLocalFonts?: unknown }).queryLocalFonts);
    expect(await page.evaluate(() => 'queryLocalFonts' in window)).toBe(false);
    const bare = await openPicker(page);
    expect(await bare.innerText()).toContain('Your browser does not support local font picking.\nUse a Chromium / Edge based environment.');
    expect(await bare.getByRole('searchbox').count()).toBe(0);
    expect(await bare.getByRole('button', { name: 'Apply' }).count()).toBe(0);
    // The one failed load is the probe of the released address above.
    expect(errors).toEqual(['Failed to load resource: net::ERR_FILE_NOT_FOUND']);
  }, 420_000);

  it('drops a font list that arrives after closing, forgets everything on close, and reports a failed query', async () => {
    const { page, errors } = await openWith(browser, stubFontQuery(FONTS), {
      'brenv4.text3dFontFamily': 'local:RemovedFont-Bold',
      'brenv4.text3dLocalFontDisplayName': 'Removed Font Bold',
    });
    // Chosen in an earlier run and since removed from the system: only a warning, the setting stays.
    await expect
      .poll(() => page.evaluate(() => window.localFontStub.warnings), { message: 'the start-up warning' })
      .toContain('[App] ローカルフォントが見つかりません: RemovedFont-Bold');
    expect(await settingsField(page, 'text3dFontFamily')).toBe('local:RemovedFont-Bold');
    expect(await settingsField(page, 'text3dLocalFontUrl')).toBeNull();

    await page.evaluate(() => (window.localFontStub.hold = true));
    const first = await openPicker(page);
    await expect.poll(() => first.textContent(), { message: 'the loading message' }).toContain('Loading fonts...');
    expect(await first.getByRole('searchbox').isDisabled()).toBe(true);
    expect(await first.getByRole('button', { name: 'Apply' }).isDisabled()).toBe(true);
    await first.getByRole('button', { name: 'Cancel' }).click();
    const second = await openPicker(page);
    await expect.poll(() => page.evaluate(() => window.localFontStub.pending.length), { message: 'two queries asked' }).toBe(2);
    // The first picker's answer comes late: the open picker keeps waiting for its own.
    await page.evaluate(() => window.localFontStub.pending[0]());
    expect(await second.textContent()).toContain('Loading fonts...');
    expect(await rows(page).count()).toBe(0);
    await page.evaluate(() => {
      window.localFontStub.fonts.splice(1);
      return window.localFontStub.pending[1]();
    });
    await expect.poll(() => optionNames(page), { message: 'the second answer' }).toEqual(['DejaVu SerifBoldAaBbCc123']);

    // The stored local font is listed by its display name.
    expect(await page.getByRole('combobox', { name: '3D text font' }).locator('option:checked').textContent()).toBe('Local: Removed Font Bold');

    await second.getByRole('searchbox').fill('serif');
    await rows(page).first().click();
    await page.keyboard.press('Escape');
    await page.evaluate(() => (window.localFontStub.hold = false));
    const third = await openPicker(page);
    await expect.poll(() => rows(page).count(), { message: 'the list again' }).toBe(1);
    expect(await third.getByRole('searchbox').inputValue()).toBe('');
    expect(await rows(page).getAttribute('aria-selected')).toBe('false');
    await third.getByRole('button', { name: 'Cancel' }).click();

    await page.evaluate(() => (window.localFontStub.failWith = 'Permission denied'));
    const failed = await openPicker(page);
    await expect.poll(() => failed.textContent(), { message: 'the failure message' }).toContain('Failed to load fonts: Permission denied');
    expect(await failed.getByRole('searchbox').isDisabled()).toBe(true);
    expect(errors).toEqual([]);
  }, 300_000);

  it('reloads the stored font at start and rebuilds the texts in it', async () => {
    const { page, errors } = await openWith(
      browser,
      async (ctx) => {
        await stubFontQuery(FONTS)(ctx);
        await ctx.addInitScript(() => (window.localFontStub.hold = true));
      },
      { 'brenv4.text3dFontFamily': 'local:DejaVuSansMono', 'brenv4.text3dLocalFontDisplayName': 'DejaVu Sans Mono' },
    );
    const board = await placeTextBoard(page, 'Wil 123');
    await waitForTextIn(page, board, null);
    await expect.poll(() => page.evaluate(() => window.localFontStub.pending.length), { message: 'the start-up query' }).toBe(1);
    await page.evaluate(() => window.localFontStub.pending[0]());
    await expect.poll(() => settingsField(page, 'text3dLocalFontUrl'), { message: 'the font loaded at start' }).toMatch(/^blob:/);
    await waitForTextIn(page, board, (await settingsField(page, 'text3dLocalFontUrl')) as string);
    expect(new Set(await advances(page, board)).size).toBe(1);
    await saveScreenshot(page, 'local-fonts-start-up');
    expect(await page.evaluate(() => window.localFontStub.warnings.filter((w) => w.includes('ローカルフォント')))).toEqual([]);
    expect(errors).toEqual([]);
  }, 300_000);

  it('shows no pick button where the web view has no font query, and still lists a stored local font', async () => {
    const { page, errors } = await openWith(browser, withoutFontQuery(), {
      'brenv4.text3dFontFamily': 'local:DejaVuSerif-Bold',
      'brenv4.text3dLocalFontDisplayName': 'DejaVu Serif Bold',
    });
    await page.getByTestId('settings-button').click();
    await page.getByTestId('settings-dialog').getByRole('tab', { name: 'Display' }).click();
    const fontList = page.getByRole('combobox', { name: '3D text font' });
    expect(await fontList.locator('option:checked').textContent()).toBe('Local: DejaVu Serif Bold');
    expect(await page.getByRole('button', { name: 'Pick local font...' }).count()).toBe(0);
    await saveScreenshot(page, 'local-fonts-no-access');
    expect(await page.evaluate(() => (window as unknown as { seenWarnings: string[] }).seenWarnings.filter((w) => w.includes('ローカルフォント')))).toEqual([]);
    expect(errors).toEqual([]);
  }, 300_000);
});
