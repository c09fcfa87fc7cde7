import { describe, expect, it } from 'vitest';
import { saveScreenshot, useBrowser } from '../browser';

describe('solid operations in the browser', () => {
  const browser = useBrowser();

  it('streams the library in, merges closed solids and draws them', async () => {
    const { page, errors } = await browser.open('/e2e/pages/solids.html');
    await page.waitForSelector('body[data-ready="true"]');
    const wasm = page.waitForResponse((r) => r.url().endsWith('.wasm'));
    const results = await page.evaluate(() => window.solidsPage.merge());
    const response = await wasm;
    expect(response.headers()['content-type']).toBe('application/wasm');
    expect(results.map((r) => r.name)).toEqual(['Shelf (Union)', 'Plate (Subtract)', 'Post (Intersect)']);
    for (const r of results) expect(r.openEdges).toBe(0);
    expect(results[0].volume).toBeCloseTo(0.3 * 0.018 * 0.25 + 0.018 * 0.3 * 0.25, 8);
    expect(results[1].volume).toBeLessThan(0.3 * 0.3 * 0.018 - Math.PI * 0.04 * 0.04 * 0.018);
    await saveScreenshot(page, 'solids-union-subtract-intersect');
    expect(errors).toEqual([]);
  });

  it('leaves no solid alive and the library memory flat over 100 merges after warm-up', async () => {
    const { page, errors } = await browser.open('/e2e/pages/solids.html');
    await page.waitForSelector('body[data-ready="true"]');
    await page.evaluate(() => window.solidsPage.cycle(10));
    const before = await page.evaluate(() => window.solidsPage.memory());
    await page.evaluate(() => window.solidsPage.cycle(100));
    expect(await page.evaluate(() => window.solidsPage.memory())).toEqual({ live: 0, heap: before.heap });
    expect(before.live).toBe(0);
    expect(errors).toEqual([]);
  }, 120_000);
});
