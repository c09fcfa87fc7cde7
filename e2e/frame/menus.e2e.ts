import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { seriousAxeViolations } from '../axe';
import { saveScreenshot, useBrowser } from '../browser';
import { withSharedPage } from '../sharedPage';
import { keepShownTexts, waitForShownText } from '../waits';
import { backToStart, bars, keepStart, menuRow, openMenu, ready, settings, storeValue } from './barsPage';

const PAGE = '/e2e/pages/frame-bars.html';
// The document title is drawn faint on purpose and hidden from assistive technology.
const TITLE = ['[data-testid=document-title]'];
const LONG = 300_000;

interface Tree {
  label: string;
  disabled: boolean;
  children?: Tree[];
}

/** The rows of the topmost open popup, opening each enabled submenu by hovering it. */
async function readOpenMenu(page: Page, depth: number): Promise<Tree[]> {
  const menus = page.locator('[role=menu]');
  const menu = menus.nth((await menus.count()) - 1);
  const rows = menu.locator(':scope > [role^=menuitem]');
  const out: Tree[] = [];
  for (let i = 0; i < (await rows.count()); i++) {
    const row = rows.nth(i);
    const label = (await row.innerText()).split('\n')[0].trim();
    const disabled = (await row.getAttribute('aria-disabled')) === 'true';
    const node: Tree = { label, disabled };
    if ((await row.getAttribute('aria-haspopup')) === 'menu' && !disabled) {
      const before = await menus.count();
      await row.hover();
      await expect.poll(() => menus.count(), { message: `submenu ${label} open` }).toBe(before + 1);
      node.children = await readOpenMenu(page, depth + 1);
      // Leave the submenu by the row above or below, then wait for it to close.
      await page.keyboard.press('Escape');
      await expect.poll(() => menus.count(), { message: `submenu ${label} closed` }).toBe(before);
    }
    out.push(node);
  }
  return out;
}

/** Axe over the bar, each menu and a submenu, and the View > Style screenshot. */
async function axePass(page: Page, theme: string): Promise<void> {
  expect(await seriousAxeViolations(page, '[data-testid=app-menu-bar]', TITLE), 'the bar').toEqual([]);
  for (const menu of ['File', 'Edit', 'Select', 'View', 'Help']) {
    await openMenu(page, menu);
    expect(await seriousAxeViolations(page, '[role=menu]'), menu).toEqual([]);
    await page.keyboard.press('Escape');
  }
  await openMenu(page, 'View');
  await menuRow(page, 'Style').hover();
  await expect.poll(() => page.locator('[role=menu]').count()).toBe(2);
  expect(await seriousAxeViolations(page, '[role=menu]'), 'submenu').toEqual([]);
  await saveScreenshot(page, `menus-${theme}-view-style`);
  await page.keyboard.press('Escape');
  await page.keyboard.press('Escape');
  expect(await page.locator('[role=menu]').count()).toBe(0);
}

// The tests that open the page with the same settings share it: each page start of software WebGL
// costs seconds of two cores, and the reset takes the page back to how it opened.
describe('menu bar', () => {
  const shared = withSharedPage(PAGE, {
    init: settings(),
    ready: async (page) => {
      await ready(page);
      await keepStart(page);
    },
    reset: (page) => backToStart(page),
  });

  it('switches menus by hover, keeps a submenu open on a diagonal path, never opens a disabled one', async () => {
    const { page, errors } = shared;
    await openMenu(page, 'File');
    await page.hover('[role=menubar] [data-menu-button="Edit"]');
    await expect.poll(() => page.locator('[role=menu][aria-label="Edit"]').count(), { message: 'Edit open by hover' }).toBe(1);
    expect(await page.locator('[role=menu][aria-label="File"]').count()).toBe(0);

    await page.hover('[role=menubar] [data-menu-button="File"]');
    const exportRow = menuRow(page, 'Export');
    await exportRow.hover();
    const submenu = page.locator('[role=menu][aria-label="Export"]');
    await expect.poll(() => submenu.count(), { message: 'Export submenu open' }).toBe(1);
    // From the row's middle down and right into the popup's first row, crossing the row below.
    const from = (await exportRow.boundingBox())!;
    const to = (await submenu.locator('[role=menuitem]').first().boundingBox())!;
    await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
    await page.mouse.move(to.x + 10, to.y + to.height + 12, { steps: 2 });
    await page.mouse.move(to.x + 20, to.y + to.height / 2, { steps: 2 });
    await page.waitForTimeout(150);
    expect(await submenu.count()).toBe(1);

    const recent = menuRow(page, 'Recent projects');
    expect(await recent.getAttribute('aria-disabled')).toBe('true');
    await recent.hover();
    await recent.click({ force: true });
    expect(await page.locator('[role=menu][aria-label="Recent projects"]').count()).toBe(0);
    expect(await page.locator('[role=menu]').count()).toBeGreaterThan(0);
    expect(errors).toEqual([]);
  });

  it('folds the five menus into the hamburger below 1100 px with the same items', async () => {
    const { page } = shared;
    await page.setViewportSize({ width: 1100, height: 800 });
    await expect.poll(() => page.locator('[role=menubar] [data-menu-button]').count(), { message: 'five menus' }).toBe(5);
    const wide: Tree[] = [];
    for (const label of ['File', 'Edit', 'Select', 'View', 'Help']) {
      await openMenu(page, label);
      wide.push({ label, disabled: false, children: await readOpenMenu(page, 0) });
      await page.keyboard.press('Escape');
    }
    await saveScreenshot(page, 'menus-wide-1100');
    await page.setViewportSize({ width: 1099, height: 800 });
    await expect.poll(() => page.locator('[data-menu-button="__hamburger__"]').count(), { message: 'hamburger' }).toBe(1);
    await openMenu(page, '__hamburger__');
    const folded = await readOpenMenu(page, 0);
    expect(folded).toEqual(wide);
    await menuRow(page, 'View').hover();
    await saveScreenshot(page, 'menus-hamburger-1099');
  }, LONG);

  it('marks the document changed for the text size only among the View items', async () => {
    const { page, errors } = shared;
    const choose = async (path: string[]) => {
      await openMenu(page, 'View');
      for (const step of path.slice(0, -1)) await menuRow(page, step).hover();
      await menuRow(page, path[path.length - 1]).click();
      await expect.poll(() => page.locator('[role=menu]').count(), { message: 'menu closed' }).toBe(0);
    };
    const cases: [string[], string, string, unknown][] = [
      [['Style', 'Edges only'], 'useEditorStore', 'drawMode', 'edgeOnly'],
      [['Show shadow'], 'useEditorStore', 'showShadow', false],
      [['Show floor'], 'useEditorStore', 'showFloor', false],
      [['Show outline'], 'useSettingsStore', 'outlineEnabled', true],
      [['Perspective', 'Strong'], 'useEditorStore', 'perspectiveStrength', 'strong'],
      [['Coordinates', 'Local'], 'useEditorStore', 'coordSpace', 'local'],
      [['Part name labels', 'ID only'], 'useEditorStore', 'partsLabelDisplayMode', 'id'],
      [['Walkthrough'], 'useWalkthroughStore', 'active', true],
    ];
    for (const [path, store, field, value] of cases) {
      await choose(path);
      expect(await storeValue(page, store, field), path.join(' > ')).toEqual(value);
      expect(await storeValue(page, 'useEditorStore', 'isDirty'), path.join(' > ')).toBe(false);
    }
    await page.keyboard.press('Escape');
    await choose(['Text size', 'Large']);
    expect(await storeValue(page, 'useAnnotationTextSizeStore', 'textSize')).toBe('large');
    expect(await storeValue(page, 'useEditorStore', 'isDirty')).toBe(true);
    await expect.poll(() => page.locator('[data-testid=document-title]').innerText()).toBe('Untitled *');
    // The check marks follow.
    await openMenu(page, 'View');
    await menuRow(page, 'Style').hover();
    expect(await menuRow(page, 'Edges only').getAttribute('aria-checked')).toBe('true');
    expect(await menuRow(page, 'Faces only').getAttribute('aria-checked')).toBe('false');
    expect(errors).toEqual([]);
  });

  it('reaches File > Export > STL with the keyboard alone', async () => {
    const { page, errors } = shared;
    await page.locator('[data-menu-button="File"]').focus();
    await page.keyboard.press('Enter');
    for (let i = 0; i < 5; i++) await page.keyboard.press('ArrowDown');
    expect(await page.evaluate(() => document.activeElement?.textContent)).toMatch(/^Export/);
    await page.keyboard.press('ArrowRight');
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe('STL...');
    await page.keyboard.press('Enter');
    await expect.poll(() => storeValue(page, 'useDialogStore', 'stlExportOpen'), { message: 'STL dialog' }).toBe(true);
    await expect.poll(() => page.locator('[role=dialog]').count(), { message: 'STL dialog shown' }).toBeGreaterThan(0);
    expect(errors).toEqual([]);
  });

  it.each(['light'])('has no serious accessibility finding in the %s theme with each menu or a submenu open', async (theme) => {
    await axePass(shared.page, theme);
  }, LONG);
});

// The tests whose page opens with settings or routes of its own.
describe('menu bar', () => {
  const browser = useBrowser();

  it('gives every item its effect on a fixture that enables it', async () => {
    // Home... opens the welcome screen, which reaches for the online feeds: cut them off the same
    // way on every machine (the welcome screen's own check serves them from a local stand-in).
    const offline = 'net::ERR_INTERNET_DISCONNECTED';
    const { page, errors } = await browser.open(PAGE, async (ctx) => {
      await settings()(ctx);
      await ctx.route(
        (url) => !['127.0.0.1', 'localhost'].includes(url.hostname),
        (route) => route.abort('internetdisconnected'),
      );
    });
    await ready(page);
    const ids = await bars<string[]>(page, `(fb) => fb.lumbers([0.3, 0.5, 0.7])`);
    const pick = async (menu: string, path: string[]) => {
      await openMenu(page, menu);
      for (const step of path.slice(0, -1)) await menuRow(page, step).hover();
      await menuRow(page, path[path.length - 1]).click();
    };
    const objects = () =>
      bars<{ visible: boolean; groupId: number; type: string }[]>(
        page,
        `(fb) => fb.stores.useObjectStore.getState().objects.map((o) => ({ visible: o.visible, groupId: o.groupId, type: o.type }))`,
      );

    await pick('Edit', ['Select all']);
    expect(await bars<number>(page, `(fb) => fb.stores.useEditorStore.getState().selectedObjectIds.length`)).toBe(3);
    await pick('Select', ['Group']);
    await expect.poll(async () => (await objects()).every((o) => o.groupId !== 0), { message: 'grouped' }).toBe(true);
    await pick('Select', ['Ungroup']);
    await expect.poll(async () => (await objects()).every((o) => o.groupId === 0), { message: 'ungrouped' }).toBe(true);
    await bars(page, `(fb, ids) => fb.select(ids)`, [ids[0]]);
    await pick('Select', ['Hide selection']);
    await expect.poll(async () => (await objects())[0].visible, { message: 'hidden' }).toBe(false);
    await pick('Edit', ['Undo']);
    await expect.poll(async () => (await objects())[0].visible, { message: 'undone' }).toBe(true);
    await pick('Edit', ['Redo']);
    await expect.poll(async () => (await objects())[0].visible, { message: 'redone' }).toBe(false);
    await keepShownTexts(page);
    await pick('Select', ['Show all']);
    await waitForShownText(page, 'Showed 1');
    await keepShownTexts(page);
    await pick('Edit', ['Check overlaps']);
    await waitForShownText(page, 'No overlapping materials found.');
    await bars(page, `(fb, ids) => fb.select(ids)`, ids.slice(0, 2));
    await pick('Select', ['Merge / Subtract', 'Merge (Union)']);
    await expect.poll(async () => (await objects()).map((o) => o.type).sort(), { message: 'merged', timeout: 60_000 }).toEqual(['lumber', 'merged']);
    await bars(page, `(fb) => fb.select([fb.stores.useObjectStore.getState().objects.find((o) => o.type === 'merged').id])`);
    await pick('Select', ['Merge / Subtract', 'Unmerge']);
    await expect.poll(async () => (await objects()).length, { message: 'unmerged' }).toBe(3);

    const dialogs: [string, string[], string][] = [
      ['File', ['Home...'], 'welcomeOpen'],
      ['File', ['Export', 'STL...'], 'stlExportOpen'],
      ['File', ['Export', 'Video...'], 'mp4ExportOpen'],
      ['File', ['Export', 'Laser cutter export...'], 'laserExportOpen'],
      ['Edit', ['Settings...'], 'settingsOpen'],
      ['Help', ['Keyboard shortcuts...'], 'shortcutsOpen'],
      ['Help', ['Deflection calculator...'], 'deflectionOpen'],
      ['Help', ['About'], 'aboutOpen'],
    ];
    for (const [menu, path, flag] of dialogs) {
      await bars(page, `(fb) => fb.stores.useDialogStore.setState({ welcomeOpen: false, stlExportOpen: false, mp4ExportOpen: false, laserExportOpen: false, settingsOpen: false, shortcutsOpen: false, deflectionOpen: false, aboutOpen: false })`);
      await pick(menu, path);
      await expect.poll(() => storeValue(page, 'useDialogStore', flag), { message: `${path.join(' > ')} opens ${flag}` }).toBe(true);
    }
    await bars(page, `(fb) => fb.stores.useDialogStore.setState({ stlExportOpen: false, aboutOpen: false })`);

    // Save and Save As offer the file as a download outside the host; New empties the saved document.
    for (const item of ['Save', 'Save As...']) {
      const download = page.waitForEvent('download');
      await pick('File', [item]);
      expect((await download).suggestedFilename()).toMatch(/\.brenv4$/);
    }
    await expect.poll(() => page.locator('[data-testid=document-title]').innerText()).not.toMatch(/\*$/);
    const chooser = page.waitForEvent('filechooser');
    await pick('File', ['Open...']);
    await chooser;
    await pick('File', ['New']);
    await expect.poll(async () => (await objects()).length, { message: 'new document' }).toBe(0);
    expect(errors.filter((e) => !e.includes(offline))).toEqual([]);
  }, LONG);

  it.each(['dark'])('has no serious accessibility finding in the %s theme with each menu or a submenu open', async (theme) => {
    const { page } = await browser.open(PAGE, settings({ 'brenv4.theme': theme }));
    await ready(page);
    await axePass(page, theme);
  }, LONG);
});
