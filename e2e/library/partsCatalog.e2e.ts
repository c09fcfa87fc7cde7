import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { saveScreenshot } from '../browser';
import { fixedSettings } from '../panels/panelPage';
import { withSharedPage } from '../sharedPage';
import { blendGlb, boxDmesh, boxStl, pngBytes } from './meshFixtures';
import {
  json,
  keepPartsStart,
  openImportPanel,
  partsBackToStart,
  stubAssetServer,
  type StubAnswer,
} from './partsPage';

const INDEX = '/data/parts/index.json';
const SERVER_THUMB = pngBytes(4, 4, [255, 0, 0, 255]);
const SERVER_THUMB_URL = `data:image/png;base64,${SERVER_THUMB.toString('base64')}`;

const index = {
  categories: [
    { id: 'jig', order: 2, name: { ja: '治具', en: 'Jigs' } },
    { id: 'hw', order: 1, name: { ja: '金物' } },
  ],
  items: [
    { id: 'clamps', categoryId: 'jig', name: { ja: 'クランプ', en: 'Clamps' }, thumbnailUrl: '/thumbs/clamps.png', kind: 'variant', fileCount: 3 },
    { id: 'bracket', categoryId: 'hw', name: { ja: '金具', en: 'Bracket' }, thumbnailUrl: 'thumbs/bracket.png', kind: 'single', fileCount: 2 },
    { id: 'ghost', categoryId: 'hw', name: { ja: '幽霊' }, thumbnailUrl: 'http://elsewhere.example/x.png' },
    { id: 'leaf', categoryId: 'hw', name: { ja: '葉', en: 'Leaf' }, thumbnailUrl: 'thumbs/bracket.png', kind: 'single', fileCount: 1 },
  ],
};

const categories = {
  jig: {
    items: [
      {
        id: 'clamps',
        name: { ja: 'クランプセット' },
        thumbnailUrl: '/thumbs/clamps.png',
        files: [
          { fileUrl: '/files/clamp-s.dmesh', name: { ja: 'クランプS' } },
          { fileUrl: '/files/clamp-m.STL?v=2', name: { ja: 'クランプM' } },
          { fileUrl: 'files/clamp-l.dmesh', name: { ja: '' }, thumbnailUrl: '/thumbs/own.png' },
        ],
      },
    ],
  },
  hw: {
    items: [
      {
        id: 'bracket',
        name: { ja: '金具' },
        description: { ja: '二つで一組' },
        thumbnailUrl: 'thumbs/bracket.png',
        combineMode: 'merged',
        files: [{ fileUrl: '/files/a.dmesh', name: { ja: 'A' } }, { fileUrl: '/files/b.dmesh', name: { ja: 'B' } }],
      },
      {
        id: 'leaf',
        name: { ja: '葉' },
        thumbnailUrl: 'thumbs/bracket.png',
        // A one-metre quad of a see-through material, its suffix in capitals before a query.
        files: [{ fileUrl: '/files/Leaf.GLB?x=1', name: { ja: '葉' } }],
      },
    ],
  },
};

function answers(extra: [string, StubAnswer | (() => StubAnswer)][] = []) {
  return new Map<string, StubAnswer | (() => StubAnswer)>([
    [INDEX, json(index)],
    ['/data/parts/by-category/jig.json', json(categories.jig)],
    ['/data/parts/by-category/hw.json', json(categories.hw)],
    ['/files/clamp-s.dmesh', { body: '\ufeff' + boxDmesh(10, 2, 3), contentType: 'text/plain' }],
    ['/files/clamp-m.STL', { body: boxStl(120, 20, 30), contentType: 'application/octet-stream' }],
    ['/files/clamp-l.dmesh', { body: boxDmesh(14, 2, 3), contentType: 'text/plain' }],
    ['/files/a.dmesh', { body: boxDmesh(5, 5, 5), contentType: 'text/plain' }],
    ['/files/b.dmesh', { body: boxDmesh(5, 5, 5, '0.1 0.1 0.9 1'), contentType: 'text/plain' }],
    ['/files/Leaf.GLB', { body: blendGlb(), contentType: 'model/gltf-binary' }],
    ['/thumbs/clamps.png', { body: SERVER_THUMB, contentType: 'image/png' }],
    ['/thumbs/bracket.png', { body: SERVER_THUMB, contentType: 'image/png' }],
    ['/thumbs/own.png', { body: pngBytes(4, 4, [0, 0, 255, 255]), contentType: 'image/png' }],
    ...extra,
  ]);
}

interface PartSummary {
  label: string;
  category: string;
  sourceFileName: string;
  sourceFormat: string;
  remarks?: string;
  thumb: string;
  vertices: number;
}

const userParts = (page: Page): Promise<PartSummary[]> =>
  page.evaluate(() =>
    window.partsTest.stores.useUserPartsStore.getState().parts.map((p: Record<string, unknown>) => ({
      label: p.label,
      category: p.category,
      sourceFileName: p.sourceFileName,
      sourceFormat: p.sourceFormat,
      remarks: p.remarks,
      thumb: p.thumbnailDataUrl,
      vertices: (p.mesh as { vertices: unknown[] }).vertices.length,
    })),
  );

const notices = (page: Page) =>
  page.locator('[data-testid^="snackbar"], [role="status"], [role="alert"]').allTextContents();

// The tests share one page, put back before each with the asset server's stand-in gone: a page
// start of software WebGL costs seconds.
describe('online parts catalogue', () => {
  const shared = withSharedPage('/e2e/pages/parts.html', {
    init: fixedSettings(),
    ready: keepPartsStart,
    reset: partsBackToStart,
  });

  it('shows a spinner, then a 404 with Retry, then the chips by order in the interface language', async () => {
    const { page, errors } = shared;
    const base = await page.evaluate(() => window.partsTest.ASSETS_BASE_URL as string);
    let release!: () => void;
    const held = new Promise<void>((r) => (release = r));
    let asked = 0;
    const counts = await stubAssetServer(
      page,
      base,
      answers([[INDEX, () => (++asked === 1 ? { status: 404, body: 'gone', hold: held } : json(index))]]),
    );
    await openImportPanel(page);
    const panel = page.getByTestId('import.panel');
    await panel.getByTestId('catalog.loading').waitFor();
    expect(await panel.getByTestId('catalog.loading').textContent()).toContain('Loading catalog...');
    release();
    await panel.getByTestId('catalog.error').waitFor();
    expect(await panel.getByTestId('catalog.error').textContent()).toContain('Could not load catalog');
    await saveScreenshot(page, 'parts-catalog-error');
    await panel.getByTestId('catalog.retry').click();
    await panel.getByTestId('catalog.grid').waitFor();
    expect(await panel.getByTestId('catalog.chips').getByRole('radio').allTextContents()).toEqual(['All', '金物', 'Jigs']);
    expect(counts.get(INDEX)).toBe(2);
    // The badge counts the set's files; an item whose picture lies off https shows none.
    expect(await panel.locator('[data-item-id="clamps"]').textContent()).toContain('3 items');
    expect(await panel.locator('[data-item-id="ghost"] img').count()).toBe(0);
    await panel.getByRole('radio', { name: 'Jigs' }).click();
    await expect.poll(() => panel.locator('[data-item-id]').count(), { message: 'only the jig items' }).toBe(1);
    await saveScreenshot(page, 'parts-catalog-grid');
    // The only console error is the browser's line for the 404 this test asked for.
    expect(errors.filter((e) => !/status of 404/.test(e))).toEqual([]);
  });

  it('reads a malformed index as an error', async () => {
    const { page } = shared;
    const base = await page.evaluate(() => window.partsTest.ASSETS_BASE_URL as string);
    await stubAssetServer(page, base, answers([[INDEX, { body: '{"categories": 5' }]]));
    await openImportPanel(page);
    await page.getByTestId('catalog.error').waitFor();
  });

  it('imports a set of three into the set\'s folder with the thumbnail rule, and a merged item as one part', async () => {
    const { page, errors } = shared;
    const base = await page.evaluate(() => window.partsTest.ASSETS_BASE_URL as string);
    await stubAssetServer(page, base, answers());
    await openImportPanel(page);
    const panel = page.getByTestId('import.panel');
    await panel.getByTestId('catalog.grid').waitFor();

    // Pick the folder "Jig" first: a set still goes into a folder of its own name.
    await panel.getByRole('button', { name: '+ New folder' }).click();
    await panel.getByPlaceholder('e.g. Custom hardware').fill('Jig');
    await panel.getByPlaceholder('e.g. Custom hardware').press('Enter');
    await panel.locator('[data-item-id="clamps"]').click();
    await expect.poll(() => panel.getByTestId('catalog.chosen').textContent(), { message: 'set chosen' }).toBe('Clamps');
    await expect.poll(() => page.evaluate(() => window.partsTest.importPreview() !== null), { message: 'set previewed' }).toBe(true);
    await saveScreenshot(page, 'parts-catalog-preview');
    await panel.getByTestId('catalog.commit').click();
    await expect.poll(async () => (await userParts(page)).length, { message: 'three parts imported' }).toBe(3);
    const set = await userParts(page);
    expect(set.map((p) => [p.label, p.category, p.sourceFileName, p.sourceFormat])).toEqual([
      ['クランプS', 'クランプセット', 'clamp-s.dmesh', 'dmesh'],
      ['クランプM', 'クランプセット', 'clamp-m.STL', 'stl'],
      ['clamp-l.dmesh', 'クランプセット', 'clamp-l.dmesh', 'dmesh'],
    ]);
    expect(set[0].thumb).toBe(SERVER_THUMB_URL);
    expect(set[1].thumb).toMatch(/^data:image\/png;base64,./);
    expect(set[1].thumb).not.toBe(SERVER_THUMB_URL);
    expect(set[2].thumb).toBe(`data:image/png;base64,${pngBytes(4, 4, [0, 0, 255, 255]).toString('base64')}`);
    await expect.poll(() => notices(page), { message: 'set notice' }).toContainEqual(expect.stringContaining('Imported "クランプセット" (3 items)'));
    expect(await panel.getByTestId('catalog.chosen').textContent()).toBe('Select a part');

    await panel.getByRole('radio', { name: '金物' }).click();
    await panel.locator('[data-item-id="bracket"]').click();
    await expect.poll(() => panel.getByTestId('catalog.chosen').textContent(), { message: 'merged chosen' }).toBe('Bracket');
    await panel.getByTestId('catalog.commit').click();
    await expect.poll(async () => (await userParts(page)).length, { message: 'one merged part' }).toBe(4);
    const merged = (await userParts(page))[3];
    expect(merged).toMatchObject({ label: '金具', category: 'Jig', sourceFileName: 'a.dmesh', remarks: '二つで一組', vertices: 16 });
    expect(errors).toEqual([]);
  });

  it('reads a file named ".GLB?x=1" as glTF in metres, without edges for its see-through material', async () => {
    const { page, errors } = shared;
    const base = await page.evaluate(() => window.partsTest.ASSETS_BASE_URL as string);
    await stubAssetServer(page, base, answers());
    await openImportPanel(page);
    const panel = page.getByTestId('import.panel');
    await panel.getByRole('radio', { name: '金物' }).click();
    await panel.locator('[data-item-id="leaf"]').click();
    await expect.poll(() => panel.getByTestId('catalog.chosen').textContent(), { message: 'leaf chosen' }).toBe('Leaf');
    await panel.getByTestId('catalog.commit').click();
    await expect.poll(async () => (await userParts(page)).length, { message: 'the leaf imported' }).toBe(1);
    const leaf = await page.evaluate(() => {
      const p = window.partsTest.stores.useUserPartsStore.getState().parts[0];
      const xs = p.mesh.vertices.map((v: { x: number }) => v.x);
      return { format: p.sourceFormat, file: p.sourceFileName, noOutline: p.noOutline, widthCm: Math.max(...xs) - Math.min(...xs) };
    });
    expect(leaf).toEqual({ format: 'gltf', file: 'Leaf.GLB', noOutline: true, widthCm: 100 });
    expect(errors).toEqual([]);
  });

  it('warns when a part file cannot be written, and a tab switch clears the preview', async () => {
    const { page } = shared;
    const base = await page.evaluate(() => window.partsTest.ASSETS_BASE_URL as string);
    await stubAssetServer(page, base, answers());
    await openImportPanel(page);
    const panel = page.getByTestId('import.panel');
    await panel.locator('[data-item-id="bracket"]').click();
    await expect.poll(() => page.evaluate(() => window.partsTest.importPreview() !== null), { message: 'previewed' }).toBe(true);
    await panel.getByTestId('import.tab.file').click();
    await expect.poll(() => page.evaluate(() => window.partsTest.importPreview()), { message: 'preview cleared' }).toBe(null);
    await panel.getByTestId('import.tab.catalog').click();
    await expect.poll(() => page.evaluate(() => window.partsTest.importPreview() !== null), { message: 'preview back' }).toBe(true);
    await page.evaluate(() => window.partsTest.installFailingHost());
    await panel.getByTestId('catalog.commit').click();
    await expect.poll(() => notices(page), { message: 'save warning' }).toContainEqual(
      expect.stringContaining('Failed to save part (it may disappear after a restart)'),
    );
    expect(await notices(page)).toContainEqual(expect.stringContaining('Imported "金具"'));
    await page.evaluate(() => window.partsTest.uninstallHost());
  });

  it('drops an index answer that comes after the panel closed, and gives up after 10 s', async () => {
    const { page, errors } = shared;
    const base = await page.evaluate(() => window.partsTest.ASSETS_BASE_URL as string);
    let release!: () => void;
    const held = new Promise<void>((r) => (release = r));
    let asked = 0;
    await stubAssetServer(page, base, answers([[INDEX, () => (++asked === 1 ? { ...json(index), hold: held } : { hang: true })]]));
    await openImportPanel(page);
    await page.getByTestId('catalog.loading').waitFor();
    await page.getByTestId('import.close').click();
    release();
    await page.waitForFunction(() => true);
    await page.getByTestId('parts.import').click();
    await page.getByTestId('catalog.loading').waitFor();
    const started = Date.now();
    await page.getByTestId('catalog.error').waitFor({ timeout: 40_000 });
    expect(Date.now() - started).toBeGreaterThanOrEqual(9_000);
    expect(errors.filter((e) => !/fetchPartsIndex failed/.test(e))).toEqual([]);
  });
});
