import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { saveScreenshot, useBrowser } from '../browser';
import { fixedSettings } from '../panels/panelPage';
import { withSharedPage } from '../sharedPage';
import { blendGlb, boxStl, pngBytes } from './meshFixtures';
import { json, keepPartsStart, openImportPanel, openParts, partsBackToStart, stubAssetServer } from './partsPage';

async function chooseFile(page: Page, name: string, buffer: Buffer): Promise<void> {
  const chooser = page.waitForEvent('filechooser');
  await page.getByTestId('import.fileSelect').click();
  await (await chooser).setFiles({ name, mimeType: 'application/octet-stream', buffer });
}

/** The catalogue tab opens first: give it an empty index rather than the real server. */
async function emptyCatalog(page: Page): Promise<void> {
  const base = await page.evaluate(() => window.partsTest.ASSETS_BASE_URL as string);
  await stubAssetServer(page, base, new Map([['/data/parts/index.json', json({ categories: [], items: [] })]]));
}

const notices = (page: Page) => page.locator('[role="status"], [role="alert"]').allTextContents();

// The tests on the page of the default settings share it, put back before each: a page start of
// software WebGL costs seconds.
describe('import panel', () => {
  const shared = withSharedPage('/e2e/pages/parts.html', {
    init: fixedSettings(),
    ready: keepPartsStart,
    reset: partsBackToStart,
  });

  it('reads an STL in millimetres, shows metres ×1000, and imports it into the shelf', { timeout: 300_000 }, async () => {
    const { page, errors } = shared;
    await emptyCatalog(page);
    await openImportPanel(page);
    await page.getByTestId('import.tab.file').click();
    await chooseFile(page, 'bracket.v2.stl', boxStl(100, 20, 30));
    const size = page.getByTestId('import.sizeText');
    await expect.poll(() => size.textContent(), { message: 'size in cm from mm' }).toBe('10.0 × 2.0 × 3.0 cm');
    expect(await page.getByTestId('import.name').inputValue()).toBe('bracket.v2');
    await expect.poll(() => page.evaluate(() => window.partsTest.importPreview() !== null), { message: 'preview shown' }).toBe(true);
    await page.getByTestId('import.unit').selectOption('m');
    await expect.poll(() => size.textContent(), { message: 'metres give 1000 times' }).toBe('10000.0 × 2000.0 × 3000.0 cm');
    await page.getByTestId('import.unit').selectOption('mm');
    await page.getByTestId('import.upAxis').selectOption('z');
    await expect.poll(() => size.textContent(), { message: 'z up swaps y and z' }).toBe('10.0 × 3.0 × 2.0 cm');
    await saveScreenshot(page, 'import-file-tab');
    await page.getByTestId('import.submit').click();
    await page.getByTestId('import.panel').waitFor({ state: 'detached' });
    expect(await notices(page)).toContainEqual(expect.stringContaining('Imported part "bracket.v2" (10.0 × 3.0 × 2.0 cm)'));
    expect(await page.evaluate(() => window.partsTest.importPreview())).toBe(null);
    const parts = await page.evaluate(() =>
      window.partsTest.stores.useUserPartsStore.getState().parts.map((p: Record<string, unknown>) => [p.label, p.category, p.sourceFormat, (p.thumbnailDataUrl as string).slice(0, 22)]),
    );
    expect(parts).toEqual([['bracket.v2', 'User added', 'stl', 'data:image/png;base64,']]);
    const shelf = page.getByTestId('parts.shelf');
    await shelf.locator('[data-category-id="user:User added"] > button').click();
    await shelf.locator('[data-model-name^="User/"]').first().waitFor();
    expect(await shelf.locator('[data-model-name^="User/"]').first().textContent()).toBe('bracket.v2');
    // The unit is kept for the next opening; everything else starts afresh.
    await page.getByTestId('parts.import').click();
    await page.getByTestId('import.tab.file').click();
    expect(await page.getByTestId('import.name').inputValue()).toBe('');
    expect(await page.getByTestId('import.upAxis').inputValue()).toBe('y');
    expect(errors).toEqual([]);
  });

  it('a transparent GLB hides edges, says why, keeps its own colour, and frees its textures on every rebuild', { timeout: 300_000 }, async () => {
    const { page, errors } = shared;
    await emptyCatalog(page);
    await openImportPanel(page);
    await page.getByTestId('import.tab.file').click();
    await chooseFile(page, 'leaf.glb', blendGlb());
    await page.getByTestId('import.size').waitFor();
    expect(await page.getByTestId('import.hideEdges').isChecked()).toBe(true);
    expect(await page.getByTestId('import.hideEdgesHint').textContent()).toContain('transparent textures');
    expect(await page.getByTestId('import.color').textContent()).toContain('Using GLTF color data');
    expect(await page.getByTestId('import.color').getByRole('button').first().isDisabled()).toBe(true);
    expect(await page.getByTestId('import.materials').textContent()).toMatch(/1 materials, 1 textures \(\d+(\.\d)? (B|KB)\)/);
    await expect.poll(() => page.evaluate(() => window.partsTest.importPreview() !== null), { message: 'preview shown' }).toBe(true);
    await saveScreenshot(page, 'import-file-glb');
    const frames = (n: number) =>
      page.evaluate(async (count) => {
        for (let i = 0; i < count; i++) await new Promise((r) => requestAnimationFrame(r));
      }, n);
    await frames(3);
    const before = await page.evaluate(() => window.partsTest.memory());
    // Fifty unit changes, each drawn before the next.
    await page.evaluate(async () => {
      const state = window.partsTest.stores.useImportFileState;
      const units = ['cm', 'm', 'inch', 'mm'];
      for (let i = 0; i < 50; i++) {
        state.getState().patch({ unit: units[i % 4] });
        await new Promise((r) => requestAnimationFrame(r));
      }
    });
    await frames(3);
    const after = await page.evaluate(() => window.partsTest.memory());
    expect(after).toEqual(before);
    expect(errors).toEqual([]);
  });
});

// Each of these starts from stored settings of its own.
describe('import panel', () => {
  const browser = useBrowser();

  it('sizes from storage and the separator, closes on Escape before any key listener, on the cut list and on Cancel', async () => {
    const { page } = await openParts(browser, { 'brenv4.importPanel.width': '1000' });
    await emptyCatalog(page);
    const width = () => page.getByTestId('import.panel').evaluate((el) => Math.round(el.getBoundingClientRect().width));
    await openImportPanel(page);
    expect(await width()).toBe(720);

    const handle = await page.getByTestId('import.resize').boundingBox();
    if (!handle) throw new Error('no separator');
    const y = handle.y + handle.height / 2;
    await page.mouse.move(handle.x + 4, y);
    await page.mouse.down();
    await page.mouse.move(handle.x + 200, y, { steps: 4 });
    await page.mouse.up();
    await expect.poll(width, { message: 'dragged narrower' }).toBe(524);
    await page.mouse.move(handle.x + 200, y);
    await page.mouse.down();
    await page.mouse.move(handle.x + 900, y, { steps: 4 });
    await page.mouse.up();
    await expect.poll(width, { message: 'clamped to the least width' }).toBe(360);
    expect(await page.evaluate(() => localStorage.getItem('brenv4.importPanel.width'))).toBe('360');

    // Escape closes the panel; a window listener of the editor's kind never hears it.
    await page.evaluate(() => {
      (window as never as { heard: number }).heard = 0;
      window.addEventListener('keydown', (e) => {
        if (e.key === 'Escape') (window as never as { heard: number }).heard += 1;
      });
    });
    await page.keyboard.press('Escape');
    await page.getByTestId('import.panel').waitFor({ state: 'detached' });
    expect(await page.evaluate(() => (window as never as { heard: number }).heard)).toBe(0);

    await page.getByTestId('parts.import').click();
    await page.evaluate(() => window.partsTest.stores.useAppModeStore.getState().setAppMode('cutlist'));
    await expect.poll(() => page.evaluate(() => window.partsTest.stores.useImportPanelStore.getState().open), {
      message: 'closed by the cut list',
    }).toBe(false);
    await page.evaluate(() => window.partsTest.stores.useAppModeStore.getState().setAppMode('design'));
    expect(await page.getByTestId('import.panel').count()).toBe(0);
  });

  it('names the loader\'s reason for a broken file and an unknown extension', async () => {
    const { page } = await openParts(browser, { 'brenv4.importPanel.width': 'x' });
    await emptyCatalog(page);
    await openImportPanel(page);
    expect(await page.getByTestId('import.panel').evaluate((el) => Math.round(el.getBoundingClientRect().width))).toBe(480);
    await page.getByTestId('import.tab.file').click();
    await chooseFile(page, 'broken.glb', Buffer.from('glTF\u0002\u0000\u0000\u0000garbage'));
    await expect.poll(() => notices(page), { message: 'read failure notice' }).toContainEqual(expect.stringMatching(/Failed to read file: \S/));
    await chooseFile(page, 'model.fbx', Buffer.from('x'));
    await expect.poll(() => notices(page), { message: 'extension notice' }).toContainEqual(expect.stringContaining('Unsupported extension: model.fbx'));
    await page.getByTestId('import.cancel').click();
    await page.getByTestId('import.panel').waitFor({ state: 'detached' });
  });

  it('looks right in the dark theme', async () => {
    const { page, errors } = await openParts(browser, { 'brenv4.theme': 'dark' });
    const base = await page.evaluate(() => window.partsTest.ASSETS_BASE_URL as string);
    const thumb = (rgba: [number, number, number, number]) => ({ body: pngBytes(16, 16, rgba), contentType: 'image/png' });
    await stubAssetServer(page, base, new Map([
      ['/data/parts/index.json', json({
        categories: [{ id: 'hw', order: 1, name: { ja: '金物', en: 'Hardware' } }],
        items: [
          { id: 'hinge', categoryId: 'hw', name: { ja: '蝶番', en: 'Hinge' }, thumbnailUrl: '/thumbs/a.png', kind: 'single', fileCount: 1 },
          { id: 'clamps', categoryId: 'hw', name: { ja: 'クランプ', en: 'Clamps' }, thumbnailUrl: '/thumbs/b.png', kind: 'variant', fileCount: 3 },
        ],
      })],
      ['/thumbs/a.png', thumb([200, 160, 90, 255])],
      ['/thumbs/b.png', thumb([90, 140, 210, 255])],
    ]));
    await openImportPanel(page);
    await page.getByTestId('catalog.grid').waitFor();
    await expect.poll(() => page.locator('[data-testid="catalog.grid"] img').evaluateAll(
      (images) => images.filter((i) => (i as HTMLImageElement).complete && (i as HTMLImageElement).naturalWidth > 0).length,
    ), { message: 'both thumbnails drawn' }).toBe(2);
    await saveScreenshot(page, 'parts-catalog-dark');
    await page.getByTestId('import.tab.file').click();
    await chooseFile(page, 'shelf bracket.stl', boxStl(80, 40, 20));
    await page.getByTestId('import.size').waitFor();
    await saveScreenshot(page, 'import-file-tab-dark');
    await page.getByTestId('import.cancel').click();
    await page.getByTestId('parts.shelf').locator('[data-category-id="Hinge"] > button').click();
    await saveScreenshot(page, 'parts-shelf-dark');
    expect(errors).toEqual([]);
  });
});
