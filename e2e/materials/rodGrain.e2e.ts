import { describe, expect, it } from 'vitest';
import { saveScreenshot, useBrowser } from '../browser';

describe('wood figure on round bars', () => {
  const browser = useBrowser();

  it('draws a dowel beside a lumber with the figure along both', async () => {
    const { page, errors } = await browser.open('/e2e/pages/looks.html');
    await page.waitForFunction(() => document.body.dataset.ready === 'true', undefined, { timeout: 60_000 });
    await page.evaluate(() => window.looksPage.rodBeside());
    await page.waitForFunction(() => window.looksPage.imagesLoaded(), undefined, { timeout: 60_000 });
    await page.evaluate(() => window.looksPage.render());
    await saveScreenshot(page, 'rod-beside-lumber');
    expect(errors).toEqual([]);
  });
});
