import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { seriousAxeViolations } from '../axe';
import { saveScreenshot, useBrowser } from '../browser';
import { openPanels } from './panelPage';
import { sharedPanelsPage } from './panelReset';

interface Setup {
  ids: string[];
}

/** Puts records in the document, selects them all, the `primary`-th first among equals. */
async function setup(page: Page, makers: { kind: string; over?: Record<string, unknown> }[], primary = 0): Promise<Setup> {
  const ids = await page.evaluate(
    ([list, p]) => {
      const api = window.panelsTest;
      const plains = list.map(({ kind, over }) => {
        const make = api.records[`create${kind[0].toUpperCase()}${kind.slice(1)}`];
        const origin = { x: 0, y: 0, z: 0 };
        if (kind === 'textBoard') return make(over?.text ?? 'Text', over);
        if (kind === 'dimension') return make(origin, { x: 0.5, y: 0, z: 0 }, over);
        if (kind === 'comment') return make('Note', origin, over);
        return make(over ?? {});
      });
      const made: string[] = api.setObjects(plains);
      const editor = api.stores.useEditorStore.getState();
      editor.selectObjects(made);
      editor.setPrimarySelection(made[p]);
      return made;
    },
    [makers, primary] as const,
  );
  await page.getByTestId('property.object').waitFor();
  return { ids };
}

const record = (page: Page, id: string) => page.evaluate((i) => window.panelsTest.record(i), id);
const undoCount = (page: Page) => page.evaluate(() => window.panelsTest.undoCount() as number);
const dirty = (page: Page) => page.evaluate(() => window.panelsTest.stores.useEditorStore.getState().isDirty as boolean);

/** Opens a number field by its label and types into it. */
async function typeInto(page: Page, label: string, text: string) {
  await page.getByRole('button', { name: new RegExp(`^${label}:`) }).click();
  const input = page.getByRole('textbox', { name: label, exact: true });
  await input.fill(text);
  await input.press('Enter');
}

/** Axe over the sections of each kind, and their screenshot. */
async function axePass(page: Page, theme: string): Promise<void> {
  const kinds = ['lumber', 'cylinder', 'screw', 'textBoard', 'dimension', 'protractor', 'comment', 'extrude', 'tube'];
  for (const kind of kinds) {
    await setup(page, [{ kind, over: kind === 'textBoard' ? { text: 'See https://example.com/a' } : undefined }]);
    await expect.poll(() => page.getByTestId('property.object').getAttribute('data-object-type')).toBe(kind);
    expect(await seriousAxeViolations(page, '[data-slot=properties]'), kind).toEqual([]);
  }
  await saveScreenshot(page, `property-sections-${theme}`);
}

// The tests that open the page with the same settings share it, reset to how it opened: each page
// start of software WebGL costs seconds of two cores.
describe('property panel', () => {
  const shared = sharedPanelsPage();

  it('edits two boards and a lumber with the board primary: texture to the other board, colour to all, size to the primary', async () => {
    const { page, errors } = shared;
    const { ids } = await setup(page, [
      { kind: 'board', over: { textureId: 1 } },
      { kind: 'lumber', over: { textureId: 1 } },
      { kind: 'board', over: { textureId: 1 } },
    ]);
    const [board, lumber, other] = ids;
    await expect.poll(() => page.getByTestId('property.selectionSummary').textContent()).toMatch(/^3 items/);

    await page.getByRole('button', { name: /^Texture/ }).click();
    await page.getByRole('option', { name: 'Plywood' }).click();
    await expect.poll(async () => (await record(page, other)).textureId, { message: 'texture on the other board' }).toBe(6);
    expect((await record(page, board)).textureId).toBe(6);
    expect((await record(page, lumber)).textureId).toBe(1);
    expect(await undoCount(page)).toBe(1);

    await page.getByRole('button', { name: /^Material color/ }).click();
    await page.getByRole('dialog', { name: 'Material color' }).getByRole('button', { name: 'Red', exact: true }).click();
    await expect.poll(async () => (await record(page, lumber)).color, { message: 'red on all three' }).toEqual({ r: 239 / 255, g: 68 / 255, b: 68 / 255 });
    expect((await record(page, other)).color).toEqual((await record(page, board)).color);
    expect(await undoCount(page)).toBe(2);

    const before = (await record(page, other)).size;
    await typeInto(page, 'Size W', '200');
    await expect.poll(async () => (await record(page, board)).size.x, { message: 'width of the primary' }).toBeCloseTo(0.2, 6);
    expect((await record(page, other)).size).toEqual(before);
    expect(await undoCount(page)).toBe(3);
    await saveScreenshot(page, 'property-three-selected');

    // One undo takes the colour back from all three at once.
    await page.evaluate(() => window.panelsTest.undoStep());
    await page.evaluate(() => window.panelsTest.undoStep());
    const colours = await Promise.all(ids.map(async (id) => (await record(page, id)).color));
    expect(new Set(colours.map((c) => JSON.stringify(c))).size).toBe(1);
    expect(colours[0]).not.toEqual({ r: 239 / 255, g: 68 / 255, b: 68 / 255 });
    expect(errors).toEqual([]);
  });

  it('makes no step for a field left alone or retyped as shown; the aspect lock keeps the picture', async () => {
    const { page } = shared;
    const { ids } = await setup(page, [{ kind: 'lumber', over: { size: { x: 0.03, y: 0.04, z: 0.91234 } } }]);
    const length = page.getByRole('button', { name: /^Size L/ });
    await length.click();
    await page.keyboard.press('Tab');
    await typeInto(page, 'Size L', '912.3');
    expect(await undoCount(page)).toBe(0);
    expect(await dirty(page)).toBe(false);
    expect((await record(page, ids[0])).size.z).toBe(0.91234);

    const pic = await page.evaluate(() => {
      const api = window.panelsTest;
      const plain = api.records.createPicture('', 'image/png', 1.5, { size: { x: 0.3, y: 0, z: 0.2 }, aspectRatioFixed: true });
      const [id] = api.setObjects([plain]);
      api.stores.useEditorStore.getState().selectObject(id);
      return id as string;
    });
    await page.getByTestId('property.picture').waitFor();
    await typeInto(page, 'Size W', '450');
    await expect.poll(async () => (await record(page, pic)).size.z, { message: 'height from the locked ratio' }).toBeCloseTo(0.3, 9);
    expect(await undoCount(page)).toBe(1);
  });

  it('makes one step per held repeat of a plus button, and one for a colour drag', async () => {
    const { page } = shared;
    const { ids } = await setup(page, [{ kind: 'lumber' }]);
    await page.getByRole('button', { name: /^Size L/ }).click();
    const plus = page.getByRole('group', { name: 'Size L' }).getByRole('button', { name: 'Increase' });
    const box = (await plus.boundingBox())!;
    const start = (await record(page, ids[0])).size.z;
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    await expect.poll(() => undoCount(page), { message: 'repeats while held' }).toBeGreaterThanOrEqual(4);
    await page.mouse.up();
    const steps = await undoCount(page);
    const end = (await record(page, ids[0])).size.z;
    expect(Math.round((end - start) * 10000)).toBe(steps);
    await page.keyboard.press('Escape');

    await page.getByRole('button', { name: /^Material color/ }).click();
    const picker = (await page.locator('.react-colorful__saturation').boundingBox())!;
    await page.mouse.move(picker.x + 20, picker.y + 20);
    await page.mouse.down();
    for (let i = 1; i <= 6; i++) await page.mouse.move(picker.x + 20 + i * 20, picker.y + 20 + i * 10);
    await page.mouse.up();
    expect(await undoCount(page)).toBe(steps + 1);
    await page.evaluate(() => window.panelsTest.undoStep());
    expect((await record(page, ids[0])).size.z).toBeCloseTo(end, 9);
  });

  it.each(['light'] as const)('has no serious axe violation on the sections (%s)', async (theme) => {
    await axePass(shared.page, theme);
  });
});

// The dark theme is read as the page opens.
describe('property panel', () => {
  const browser = useBrowser();

  it.each(['dark'] as const)('has no serious axe violation on the sections (%s)', async (theme) => {
    const { page } = await openPanels(browser, { 'brenv4.theme': theme });
    await axePass(page, theme);
  });
});
