import { describe, expect, it } from 'vitest';
import { saveScreenshot, useBrowser } from '../browser';
import { dismissNotices, letGo } from '../frame/pageReset';
import { withSharedPage } from '../sharedPage';

// The tests on the plain page share it, its stores put back before each: a page start of software
// WebGL costs seconds of two cores.
describe('design files in a real browser', () => {
  const shared = withSharedPage('/e2e/pages/files.html', {
    ready: (page) => page.waitForSelector('body[data-ready="true"]').then(() => undefined),
    reset: async (page) => {
      await letGo(page);
      await page.evaluate(() => (window as unknown as { filesPageReset: () => void }).filesPageReset());
      await page.locator('[data-testid="stl-preview"]').waitFor({ state: 'detached' });
      await dismissNotices(page);
    },
  });

  it('renders a square thumbnail off screen and gives the camera its aspect back', async () => {
    const { page, errors } = shared;
    const shot = await page.evaluate(() => window.filesPage.sceneThumbnail());
    expect(shot.url.startsWith('data:image/')).toBe(true);
    expect([shot.width, shot.height]).toEqual([512, 512]);
    expect(shot.centre.slice(0, 3)).toEqual([255, 0, 0].map((v) => expect.closeTo(v, -1.5)));
    expect(shot.corner.slice(0, 3)).toEqual([255, 255, 255].map((v) => expect.closeTo(v, -1)));
    expect(shot.aspectAfter).toBe(2.5);
    expect(errors).toEqual([]);
  });

  it('renders the viewport scene through its own camera', async () => {
    const { page, errors } = shared;
    const shot = await page.evaluate(() => window.filesPage.viewportThumbnail());
    expect(shot.url.startsWith('data:image/')).toBe(true);
    expect([shot.width, shot.height]).toEqual([512, 512]);
    expect(errors).toEqual([]);
  });

  it('shows the STL dialog on a selection', async () => {
    const { page, errors } = shared;
    await page.evaluate(() => window.filesPage.openStl());
    await page.waitForSelector('[data-testid="stl-preview"]');
    const preview = await page.textContent('[data-testid="stl-preview"]');
    expect(preview).toContain('Meshes: 2');
    await page.click('text=1/10');
    expect(await page.textContent('[data-testid="stl-preview"]')).toContain('×100');
    await saveScreenshot(page, 'files-stl-dialog');
    expect(errors).toEqual([]);
  });
});

// The recent files show on a page of their own.
describe('design files in a real browser', () => {
  const browser = useBrowser();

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
