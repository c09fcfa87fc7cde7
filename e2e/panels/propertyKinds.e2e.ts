import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { seriousAxeViolations } from '../axe';
import { saveScreenshot, useBrowser } from '../browser';
import { openPanels } from './panelPage';
import { sharedPanelsPage } from './panelReset';

async function only(page: Page, kind: string, over: Record<string, unknown> = {}): Promise<string> {
  const id = await page.evaluate(
    ([k, o]) => {
      const api = window.panelsTest;
      const make = api.records[`create${k[0].toUpperCase()}${k.slice(1)}`];
      const plain = k === 'textBoard' ? make(o.text ?? 'Text', o) : k === 'picture' ? make('', 'image/png', 1, o) : make(o);
      const [made] = api.setObjects([plain]);
      api.stores.useEditorStore.getState().selectObject(made);
      return made as string;
    },
    [kind, over] as const,
  );
  await expect.poll(() => page.getByTestId('property.object').getAttribute('data-object-type')).toBe(kind);
  return id;
}

const record = (page: Page, id: string) => page.evaluate((i) => window.panelsTest.record(i), id);

async function typeInto(page: Page, label: string, text: string) {
  await page.getByRole('button', { name: new RegExp(`^${label}:`) }).click();
  const input = page.getByRole('textbox', { name: label, exact: true });
  await input.fill(text);
  await input.press('Enter');
}

/** Axe over the paint shelf and the folder properties, and their screenshots. */
async function shelfAndFolder(page: Page, theme: string): Promise<void> {
  await page.evaluate(() => {
    const api = window.panelsTest;
    api.setObjects([api.records.createLumber({ partName: 'Leg' })]);
    api.stores.useLayerStore.getState().addLayer('Drawers');
    api.stores.usePaintStore.getState().addPaintToShelf({
      id: 'shelf.walnut',
      name: 'Walnut oil stain',
      color: { r: 0.36, g: 0.22, b: 0.12 },
      finish: 'flat',
      maker: 'Woodshop',
      url: 'https://example.com/walnut',
      specs: [],
    });
  });
  // The paint tab, then a paint picked from its shelf: the property panel shows the tool's shelf.
  await page.getByRole('tab', { name: 'Paint', exact: true }).click();
  await page.getByTestId('paint.mode.shelf').click();
  await page.locator('[data-testid="paint.shelfRow"][data-paint-id="shelf.walnut"]').click();
  await page.getByTestId('property.paintShelf').waitFor();
  await expect.poll(() => page.getByTestId('property.paintShelf').textContent(), { message: 'the paint shown' }).toContain('Woodshop');
  expect(await page.getByTestId('property.paintShelf').textContent()).toContain('Matte');
  expect(await seriousAxeViolations(page, '[data-slot=properties]')).toEqual([]);
  await saveScreenshot(page, `property-shelf-${theme}`);

  // Back to the folder tab; a folder clicked in the tree shows its properties.
  await page.getByRole('tab', { name: 'Folder', exact: true }).click();
  await page.getByTestId('scene-tree').getByText('Drawers', { exact: true }).click();
  await page.getByTestId('property.folderName').waitFor();
  expect(await page.getByTestId('property.folderName').inputValue()).toBe('Drawers');
  expect(await seriousAxeViolations(page, '[data-slot=properties]')).toEqual([]);
  await saveScreenshot(page, `property-folder-${theme}`);
}

// The tests that open the page with the same settings share it, reset to how it opened: each page
// start of software WebGL costs seconds of two cores.
describe('property panel kinds', () => {
  const shared = sharedPanelsPage({
    ready: async (page) => {
      await page.evaluate(() => {
        (window as unknown as { openAtStart: typeof window.open }).openAtStart = window.open;
      });
    },
    reset: async (page) => {
      // The link check stands in for window.open.
      await page.evaluate(() => {
        const w = window as unknown as { openAtStart: typeof window.open; opened?: string[] };
        window.open = w.openAtStart;
        delete w.opened;
      });
    },
  });

  it('gives a tube its length on L and both diameters on OD, and rebuilds profiles for their new size', async () => {
    const { page, errors } = shared;
    const tube = await only(page, 'tube');
    await typeInto(page, 'Size L', '500');
    await expect.poll(async () => (await record(page, tube)).size.z, { message: 'the tube length' }).toBeCloseTo(0.5, 9);
    expect((await record(page, tube)).size.x).toBeCloseTo(0.0486, 9);
    await page.getByRole('button', { name: /^Size OD:/ }).first().click();
    const od = page.getByRole('textbox', { name: 'Size OD', exact: true });
    await od.fill('60');
    await od.press('Enter');
    await expect.poll(async () => (await record(page, tube)).size.x, { message: 'the outer diameter' }).toBeCloseTo(0.06, 9);
    const after = await record(page, tube);
    expect(after.size.y).toBeCloseTo(0.06, 9);
    expect(after.thickness).toBe(0.0018);
    let marks = await page.evaluate((i) => window.panelsTest.meshSignatures(i), tube);
    expect(marks.shown).toBe(marks.fresh);

    const steel = await only(page, 'steelProfile');
    await typeInto(page, 'Size SW', '20');
    await expect.poll(async () => (await record(page, steel)).size.x, { message: 'the narrowed section' }).toBeCloseTo(0.02, 9);
    expect((await record(page, steel)).thickness).toBe(0.003);
    marks = await page.evaluate((i) => window.panelsTest.meshSignatures(i), steel);
    expect(marks.shown).toBe(marks.fresh);
    expect(errors).toEqual([]);
  }, 300_000);

  it('replaces a picture by a 2:1 image keeping its width, and keeps a text board background colour off and on', async () => {
    const { page } = shared;
    const picture = await only(page, 'picture', { size: { x: 0.2, y: 0, z: 0.2 }, aspectRatio: 1 });
    const png = await page.evaluate(() => {
      const canvas = document.createElement('canvas');
      canvas.width = 40;
      canvas.height = 20;
      const ctx = canvas.getContext('2d')!;
      ctx.fillStyle = '#2266cc';
      ctx.fillRect(0, 0, 40, 20);
      return canvas.toDataURL('image/png').split(',')[1];
    });
    await page.getByTestId('property.imageFile').setInputFiles({ name: 'wide.png', mimeType: 'image/png', buffer: Buffer.from(png, 'base64') });
    await expect.poll(async () => (await record(page, picture)).aspectRatio, { message: 'the new aspect ratio' }).toBeCloseTo(2, 9);
    const size = (await record(page, picture)).size;
    expect([size.x, size.y, size.z].map((v: number) => Number(v.toFixed(9)))).toEqual([0.2, 0, 0.1]);
    expect(await page.evaluate(() => window.panelsTest.undoCount())).toBe(1);

    const board = await only(page, 'textBoard', { text: 'Plan', backgroundColor: { r: 1, g: 0.5, b: 0, a: 1 } });
    const toggle = page.getByTestId('property.backgroundShow');
    await toggle.uncheck();
    await expect.poll(async () => (await record(page, board)).backgroundColor, { message: 'background hidden' }).toEqual({ r: 1, g: 0.5, b: 0, a: 0 });
    await expect.poll(() => page.getByRole('button', { name: /^Background:/ }).isDisabled()).toBe(true);
    await toggle.check();
    await expect.poll(async () => (await record(page, board)).backgroundColor, { message: 'background back' }).toEqual({ r: 1, g: 0.5, b: 0, a: 1 });
  }, 300_000);

  it('asks before opening a link, opens only web addresses, and refuses a blank folder name', async () => {
    const { page } = shared;
    await page.evaluate(() => {
      const opened: string[] = [];
      (window as unknown as { opened: string[] }).opened = opened;
      window.open = ((url: string) => {
        opened.push(String(url));
        return null;
      }) as typeof window.open;
    });
    await only(page, 'textBoard', { text: 'Plans at https://example.com/plan。 javascript:alert(1)' });
    const links = page.getByTestId('property.link');
    await expect.poll(() => links.allTextContents()).toEqual(['https://example.com/plan']);
    await links.first().click();
    const dialog = page.getByRole('dialog');
    await expect.poll(() => dialog.textContent(), { message: 'the question' }).toContain('https://example.com/plan');
    await dialog.getByRole('button', { name: 'Open link' }).click();
    await expect.poll(() => page.evaluate(() => (window as unknown as { opened: string[] }).opened)).toEqual(['https://example.com/plan']);
    await page.evaluate(() => {
      const api = window.panelsTest;
      api.setObjects([]);
      const layer = api.stores.useLayerStore.getState().addLayer('Shelf');
      api.stores.useHistoryStore.getState().clearHistory();
      api.stores.useEditorStore.getState().setDirty(false);
      api.stores.useEditorStore.getState().selectFolder(layer.id);
    });
    const name = page.getByTestId('property.folderName');
    await name.fill('   ');
    await name.press('Enter');
    expect(await name.inputValue()).toBe('Shelf');
    expect(await page.evaluate(() => window.panelsTest.stores.useEditorStore.getState().isDirty)).toBe(false);
    await name.fill('Drawers');
    await name.press('Enter');
    await expect
      .poll(() => page.evaluate(() => window.panelsTest.stores.useLayerStore.getState().layers.map((l: { name: string }) => l.name)))
      .toContain('Drawers');
    await saveScreenshot(page, 'property-folder');
  }, 300_000);

  it("shows a paint's address as a link only when it is a web or mail address, and opens only those", async () => {
    const { page } = shared;
    const cases = [
      ['https', 'https://example.com/walnut', true],
      ['mailto', 'mailto:shop@example.com', true],
      ['script', 'javascript:alert(1)', false],
      ['file', 'file:///etc/passwd', false],
      ['words', 'the shop by the station', false],
    ] as const;
    await page.evaluate((cases) => {
      const opened: string[] = [];
      (window as unknown as { opened: string[] }).opened = opened;
      window.open = ((url: string) => {
        opened.push(String(url));
        return null;
      }) as typeof window.open;
      const shelf = window.panelsTest.stores.usePaintStore.getState();
      for (const [id, url] of cases) shelf.addPaintToShelf({ id, name: id, color: { r: 0.5, g: 0.4, b: 0.3 }, finish: 'flat', url, specs: [] });
    }, cases);
    await page.getByRole('tab', { name: 'Paint', exact: true }).click();
    await page.getByTestId('paint.mode.shelf').click();
    const panel = page.getByTestId('property.paintShelf');
    for (const [id, url, link] of cases) {
      await page.locator(`[data-testid="paint.shelfRow"][data-paint-id="${id}"]`).click();
      await expect.poll(() => panel.locator('span.font-semibold').textContent(), { message: id }).toBe(id);
      const counts = [await panel.getByTestId('property.paintUrl').count(), await panel.getByTestId('property.paintUrlText').count()];
      expect(counts, id).toEqual(link ? [1, 0] : [0, 1]);
      // The stored text is shown as it is; a click on it opens only a link.
      const shown = panel.getByTestId(link ? 'property.paintUrl' : 'property.paintUrlText');
      expect(await shown.textContent(), id).toBe(url);
      await shown.click();
    }
    await expect
      .poll(() => page.evaluate(() => (window as unknown as { opened: string[] }).opened))
      .toEqual(['https://example.com/walnut', 'mailto:shop@example.com']);
  }, 300_000);

  it.each(['light'] as const)('has no serious axe violation on the paint shelf and the folder properties (%s)', async (theme) => {
    await shelfAndFolder(shared.page, theme);
  });
});

// The dark theme is read as the page opens.
describe('property panel kinds', () => {
  const browser = useBrowser();

  it.each(['dark'] as const)('has no serious axe violation on the paint shelf and the folder properties (%s)', async (theme) => {
    const { page } = await openPanels(browser, { 'brenv4.theme': theme });
    await shelfAndFolder(page, theme);
  });
});
