import { describe, expect, it } from 'vitest';
import { saveScreenshot, useBrowser } from '../browser';
import { waitUntil } from '../waits';

describe('object looks in a real renderer', () => {
  const browser = useBrowser();

  it('draws selected, hovered and folder-tinted parts', async () => {
    const { page, errors } = await browser.open('/e2e/pages/looks.html');
    await page.waitForSelector('body[data-ready="true"]');
    await page.evaluate(() => window.looksPage.row());
    await waitUntil(page, 'the wood images of the row', () => window.looksPage.imagesLoaded());
    await page.evaluate(() => window.looksPage.row());
    await saveScreenshot(page, 'document-looks-row');
    expect(errors).toEqual([]);
  });

  it.each([
    [['select', 'render', 'deselect']],
    [['hover', 'render', 'select', 'render', 'unhover', 'deselect']],
    [['tint', 'render', 'select', 'render', 'untint', 'render', 'deselect']],
    [['select', 'tint', 'hover', 'render', 'deselect', 'unhover', 'render', 'untint']],
  ])('draws the same pixels after %j as before', async (events) => {
    const { page, errors } = await browser.open('/e2e/pages/looks.html');
    await page.waitForSelector('body[data-ready="true"]');
    await page.evaluate(() => window.looksPage.single([]));
    await waitUntil(page, 'the wood images of the part', () => window.looksPage.imagesLoaded());
    const before = await page.evaluate(() => window.looksPage.single([]));
    const selected = await page.evaluate(() => window.looksPage.single(['select']));
    const after = await page.evaluate((e) => window.looksPage.single(e), events);
    expect(selected).not.toBe(before);
    expect(after).toBe(before);
    expect(errors).toEqual([]);
  });
});
