import type { Page } from 'playwright-core';
import { decode } from 'fast-png';
import { describe, expect, it } from 'vitest';
import { saveScreenshot, useBrowser } from '../browser';

async function openPanel(browser: ReturnType<typeof useBrowser>, lang = 'ja') {
  const session = await browser.open(`/e2e/pages/materials.html?view=paint&lang=${lang}`);
  await session.page.getByTestId('paint.panel').waitFor();
  return session;
}

const state = (page: Page) =>
  page.evaluate(() => {
    const m = window.materialsPage;
    return {
      snapshot: m.paints.getState().snapshot.paints.map((p) => p.id),
      shelf: m.paints.getState().shelf.paints,
      tool: m.paintTool.getState().activeTool,
      scope: m.paintTool.getState().paintScope,
      mode: m.paintMode.getState().mode,
      status: m.editor.getState().paintToolStatus,
      dirty: m.editor.getState().isDirty,
      rebuilds: m.rebuilds,
    };
  });

/** Luminance of the first shelf tin's body, lid and the lid's front edge, read from its pixels. */
async function tinLook(page: Page) {
  const image = decode(await page.getByTestId('paint.shelfRow').first().locator('svg').first().screenshot());
  const scale = image.width / 36;
  const channels = image.data.length / (image.width * image.height);
  const lum = (x: number, y: number) => {
    const i = (Math.round(y * scale) * image.width + Math.round(x * scale)) * channels;
    return 0.299 * image.data[i] + 0.587 * image.data[i + 1] + 0.114 * image.data[i + 2];
  };
  const band = [12, 12.5, 13, 13.5, 14].map((y) => lum(18, y));
  return { body: lum(18, 21), lid: lum(18, 9), lidEdge: Math.min(...band) };
}

/** Whether the tool row's labels each keep to one line and the row fits the panel. */
const toolLabels = (page: Page) =>
  page.evaluate(() => {
    const row = document.querySelector<HTMLElement>('[data-testid="paint.toolbar"]')!;
    const labels = [...row.querySelectorAll('button > span:last-child')];
    return {
      broken: labels
        .filter((l) => l.getClientRects().length !== 1 || l.getBoundingClientRect().height > 16)
        .map((l) => l.textContent),
      overflow: row.scrollWidth > row.clientWidth,
    };
  });
const EVERY_LABEL_WHOLE = { broken: [], overflow: false };

describe('paint panel', () => {
  const browser = useBrowser();

  it('picks a palette swatch into the design and arms the tool; picking only among swatches', async () => {
    const { page, errors } = await openPanel(browser);
    expect(await page.getByTestId('paint.paletteSwatch').count()).toBe(178);
    await page.locator('[data-paint-id="standard-red-500"]').click();
    await expect
      .poll(async () => (await state(page)).snapshot, { message: 'the palette paint recorded' })
      .toEqual(['standard-red-500']);
    const picked = await state(page);
    expect(picked.tool).toEqual({
      kind: 'paint',
      paintId: 'standard-red-500',
      color: '#ef4444',
      statusText: 'red-500',
    });
    expect([picked.status, picked.dirty, picked.shelf]).toEqual(['red-500', true, []]);
    await page.getByTestId('paint.scope.face').click();
    await expect
      .poll(() => page.getByRole('status').first().textContent(), { message: 'the face notice' })
      .toContain('面単位の塗装');
    await page.getByTestId('paint.scope.pick').click();
    expect((await state(page)).scope).toBe('pick');
    expect(await toolLabels(page), 'swatch mode').toEqual(EVERY_LABEL_WHOLE);
    await saveScreenshot(page, 'paint-panel-swatches');
    await page.getByTestId('paint.mode.shelf').click();
    await expect
      .poll(async () => [(await state(page)).mode, (await state(page)).scope])
      .toEqual(['shelf', 'face']);
    expect(await page.getByTestId('paint.scope.pick').count()).toBe(0);
    expect(await toolLabels(page), 'shelf mode').toEqual(EVERY_LABEL_WHOLE);
    await saveScreenshot(page, 'paint-panel-shelf-ja');
    expect(errors).toEqual([]);
  });

  it('records the US maker paint from a catalogue swatch in English, leaving the shelf alone', async () => {
    const { page } = await openPanel(browser, 'en');
    await page.locator('[data-paint-id="us-maker-001-behr-ultra-pure-white"]').click();
    await expect
      .poll(async () => (await state(page)).snapshot)
      .toEqual(['us-maker-001-behr-ultra-pure-white']);
    const s = await state(page);
    expect([s.status, s.shelf.length]).toEqual(['Ultra Pure White / Behr paint', 0]);
  });

  it('adds, edits and deletes a shelf paint; saving needs a spec value; only a new look rebuilds', async () => {
    const { page, errors } = await openPanel(browser, 'en');
    await page.getByTestId('paint.mode.shelf').click();
    await expect.poll(() => page.getByTestId('paint.shelfEmpty').isVisible()).toBe(true);
    await saveScreenshot(page, 'paint-panel-shelf-empty');
    await page.getByTestId('paint.add').click();
    await page.getByTestId('paint.editor.name').fill('Walnut oil');
    const save = page.getByTestId('paint.editor.save');
    expect(await save.isDisabled()).toBe(false);
    for (const name of ['Capacity', 'Coverage', 'Price']) {
      await page.getByRole('button', { name: `${name}:` }).click();
      await page.getByRole('textbox', { name }).fill('0');
      await page.getByRole('textbox', { name }).press('Enter');
    }
    await expect.poll(() => save.isDisabled(), { message: 'save disabled with every spec zero' }).toBe(true);
    expect(await page.getByTestId('paint.editor.specHint').isVisible()).toBe(true);
    await page.getByRole('button', { name: 'Price:' }).click();
    await page.getByRole('textbox', { name: 'Price' }).fill('1');
    await page.getByRole('textbox', { name: 'Price' }).press('Enter');
    await expect.poll(() => save.isDisabled(), { message: 'save enabled by a price of 1' }).toBe(false);
    await saveScreenshot(page, 'paint-editor-new');
    await save.click();
    await expect.poll(async () => (await state(page)).shelf.map((p) => p.name)).toEqual(['Walnut oil']);
    await saveScreenshot(page, 'paint-panel-shelf');
    // The new paint is white, as the panel is: its tin must still show a body and a lid.
    const tin = await tinLook(page);
    expect(tin.body, 'the body in the paint').toBeGreaterThan(235);
    expect(tin.body - tin.lid, 'the lid shaded apart from the body').toBeGreaterThan(20);
    expect(tin.body - tin.lidEdge, 'the lid front edge drawn over the body').toBeGreaterThan(60);
    const added = (await state(page)).shelf[0];
    expect(added.specs).toEqual([{ capacity: 0, area: 0, price: 1 }]);
    expect('category' in added).toBe(false);

    const row = page.getByTestId('paint.shelfRow');
    // The row picks by Enter, by Space and by a click.
    for (const pick of [() => row.press('Enter'), () => row.press(' '), () => row.click()]) {
      await page.evaluate(() => window.materialsPage.paintTool.getState().clearActiveTool());
      await pick();
      await expect
        .poll(async () => (await state(page)).tool)
        .toEqual({ kind: 'paint', paintId: added.id, color: '#ffffff', statusText: 'Walnut oil' });
    }
    await row.hover();
    await row.getByTestId('paint.edit').click();
    await page.getByTestId('paint.editor.notes').fill('Two coats');
    await saveScreenshot(page, 'paint-editor-edit');
    await page.getByTestId('paint.editor.save').click();
    await expect.poll(async () => (await state(page)).shelf[0].notes).toBe('Two coats');
    expect((await state(page)).rebuilds).toBe(0);
    await row.hover();
    await row.getByTestId('paint.edit').click();
    await page.getByTestId('paint.editor.finish').selectOption('wood');
    await page.getByTestId('paint.editor.save').click();
    await expect.poll(async () => (await state(page)).shelf[0].finish).toBe('wood');
    expect((await state(page)).rebuilds).toBe(1);

    await row.hover();
    await row.getByTestId('paint.delete').click();
    await page.getByTestId('paint.deleteOk').waitFor();
    await saveScreenshot(page, 'paint-delete-question');
    await page.getByTestId('paint.deleteOk').click();
    await expect.poll(async () => (await state(page)).shelf).toEqual([]);
    const after = await state(page);
    expect([after.tool, after.rebuilds]).toEqual([{ kind: 'none' }, 2]);
    expect(errors).toEqual([]);
  });
});
