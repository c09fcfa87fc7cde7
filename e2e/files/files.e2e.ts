import { describe, expect, it } from 'vitest';
import { saveScreenshot, useBrowser } from '../browser';

describe('design files in a real browser', () => {
  const browser = useBrowser();

  it('renders a square thumbnail off screen and gives the camera its aspect back', async () => {
    const { page, errors } = await browser.open('/e2e/pages/files.html');
    await page.waitForSelector('body[data-ready="true"]');
    const shot = await page.evaluate(() => window.filesPage.sceneThumbnail());
    expect(shot.url.startsWith('data:image/')).toBe(true);
    expect([shot.width, shot.height]).toEqual([512, 512]);
    expect(shot.centre.slice(0, 3)).toEqual([255, 0, 0].map((v) => expect.closeTo(v, -1.5)));
    expect(shot.corner.slice(0, 3)).toEqual([255, 255, 255].map((v) => expect.closeTo(v, -1)));
    expect(shot.aspectAfter).toBe(2.5);
    expect(errors).toEqual([]);
  });

  it('renders the viewport scene through its own camera', async () => {
    const { page, errors } = await browser.open('/e2e/pages/files.html');
    await page.waitForSelector('body[data-ready="true"]');
    const shot = await page.evaluate(() => window.filesPage.viewportThumbnail());
    expect(shot.url.startsWith('data:image/')).toBe(true);
    expect([shot.width, shot.height]).toEqual([512, 512]);
    expect(errors).toEqual([]);
  });

  it('shows the STL dialog on a selection', async () => {
    const { page, errors } = await browser.open('/e2e/pages/files.html');
    await page.waitForSelector('body[data-ready="true"]');
    await page.evaluate(() => window.filesPage.openStl());
    await page.waitForSelector('[data-testid="stl-preview"]');
    const preview = await page.textContent('[data-testid="stl-preview"]');
    expect(preview).toContain('Meshes: 2');
    await page.click('text=1/10');
    expect(await page.textContent('[data-testid="stl-preview"]')).toContain('×100');
    await saveScreenshot(page, 'files-stl-dialog');
    expect(errors).toEqual([]);
  });

  it('shows the recent files as tiles', async () => {
    const { page, errors } = await browser.open('/e2e/pages/files.html?recent');
    await page.waitForSelector('body[data-ready="true"]');
    await page.evaluate(() => window.filesPage.showRecent());
    await page.waitForSelector('text=Bench.brenv4');
    await page.hover('[title="/home/me/Documents/brenvo-v4/Shelf.brenv4"]');
    await saveScreenshot(page, 'files-recent-tiles');
    expect(errors).toEqual([]);
  });
});
