import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { fixtureFontData } from '../../web/geometry/testing/fixtureFont';
import { saveScreenshot, useBrowser } from '../browser';
import { withSharedPage } from '../sharedPage';

const ready = (page: Page) => page.waitForSelector('body[data-ready="true"]').then(() => undefined);

/** Share of canvas pixels that pass a test of their RGB values. */
async function pixelShare(page: Page, test: 'drawn' | 'dark'): Promise<number> {
  return page.evaluate((kind) => {
    const c = document.querySelector('canvas')!;
    const g = document.createElement('canvas');
    g.width = c.width;
    g.height = c.height;
    const ctx = g.getContext('2d')!;
    ctx.drawImage(c, 0, 0);
    const d = ctx.getImageData(0, 0, g.width, g.height).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4) {
      // The page background is (244, 244, 240).
      const hit =
        kind === 'dark'
          ? d[i] < 150
          : Math.abs(d[i] - 244) + Math.abs(d[i + 1] - 244) + Math.abs(d[i + 2] - 240) > 30;
      if (hit) n++;
    }
    return n / (d.length / 4);
  }, test);
}

// Each show clears what the last one built, so these share a page.
describe('part meshes in a real renderer', () => {
  const shared = withSharedPage('/e2e/pages/geometry.html', { ready });
  it('leaves renderer memory where it started after 50 builds, rebuilds and frees of every kind', async () => {
    const { page, errors } = shared;
    const kinds = await page.evaluate(() => window.geomPage.kinds);
    // Warm the caches: texture images, wire patterns and the programs of every kind.
    for (const kind of kinds) await page.evaluate((k) => window.geomPage.cycle(k, 2), kind);
    await page.evaluate(() => window.geomPage.settle());
    for (const kind of kinds) await page.evaluate((k) => window.geomPage.cycle(k, 2), kind);
    const before = await page.evaluate(() => window.geomPage.memory());
    for (const kind of kinds) {
      // 50 show a leak per mesh as well as 200 did, at a quarter of the software-rendered cost.
      await page.evaluate((k) => window.geomPage.cycle(k, 50), kind);
      const after = await page.evaluate(() => window.geomPage.memory());
      expect({ kind, ...after }).toEqual({ kind, ...before });
    }
    expect(errors).toEqual([]);
  }, 240_000);

  it.each([
    { scene: 'lumber', file: 'geometry-lumber-chamfered-rounded' },
    { scene: 'dowel', file: 'geometry-textured-dowel' },
    { scene: 'steel', file: 'geometry-steel-profiles' },
    { scene: 'wave', file: 'geometry-wave-boards' },
    { scene: 'wire', file: 'geometry-wire-mesh' },
    { scene: 'painted', file: 'geometry-painted-board' },
  ])('draws the $scene parts', async ({ scene, file }) => {
    const { page, errors } = shared;
    await page.evaluate((s) => window.geomPage.show(s), scene);
    await page.evaluate(() => window.geomPage.settle());
    await page.evaluate((s) => window.geomPage.show(s), scene);
    await saveScreenshot(page, file);
    // Something was drawn over the background.
    const drawn = await pixelShare(page, 'drawn');
    expect(drawn).toBeGreaterThan(0.01);
    expect(errors).toEqual([]);
  });

});

describe('the label font', () => {
  const browser = useBrowser();

  it('loads the Japanese font once and then rebuilds the texts drawn before it arrived', async () => {
    let requests = 0;
    const session = await browser.open('/e2e/pages/geometry.html', async (ctx) => {
      await ctx.route('**/fonts/NotoSansJP-Regular.json', (route) => {
        requests++;
        return route.fulfill({ json: fixtureFontData() });
      });
    });
    await session.page.waitForSelector('body[data-ready="true"]');
    const result = await session.page.evaluate(() => window.geomPage.fontArrival());
    expect(result).toMatchObject({
      fallbackBefore: true,
      aspectBefore: null,
      fallbackAfter: false,
      drawingBefore: 0,
    });
    expect(result.aspectAfter).toBeGreaterThan(1);
    expect(result.drawingAfter).toBeGreaterThan(0);
    expect(requests).toBe(1);
  });

  it('logs a failed font load and leaves the font unloaded', async () => {
    const session = await browser.open('/e2e/pages/geometry.html', async (ctx) => {
      await ctx.route('**/fonts/NotoSansJP-Regular.json', (route) =>
        route.fulfill({ status: 404, body: 'missing' }),
      );
    });
    const warnings: string[] = [];
    session.page.on('console', (m) => {
      if (m.type() === 'warning') warnings.push(m.text());
    });
    await session.page.waitForSelector('body[data-ready="true"]');
    const result = await session.page.evaluate(() => window.geomPage.fontArrival());
    expect(result).toMatchObject({ fallbackAfter: true, drawingAfter: 0 });
    expect(warnings.some((w) => w.startsWith('[FontManager] LoadJP failed:'))).toBe(true);
  });

});

// Edge-only hides the faces' materials, which meshes built later may share: a page of their own.
describe('edge-only parts in a real renderer', () => {
  const shared = withSharedPage('/e2e/pages/geometry.html', { ready });

  it.each([
    { scene: 'steel', file: 'geometry-steel-edge-only' },
    { scene: 'faceless', file: 'geometry-tube-wire-profile-edge-only' },
  ])('outlines $scene parts by their own edges where faces are hidden', async ({ scene, file }) => {
    const { page } = shared;
    await page.evaluate((s) => window.geomPage.show(s, true), scene);
    await saveScreenshot(page, file);
    const dark = await pixelShare(page, 'dark');
    expect(dark).toBeGreaterThan(500 / (1400 * 900));
  });
});
