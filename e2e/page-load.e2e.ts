import { describe, expect, it } from 'vitest';
import { useBrowser } from './browser';

describe('start page', () => {
  const browser = useBrowser();

  it('loads with no console error and renders into #root', async () => {
    // The welcome screen's feeds would go online; e2e/welcome checks them against a local stub.
    const { page, errors } = await browser.open('/', async (ctx) => {
      await ctx.addInitScript(() => localStorage.setItem('brenv4.welcomeShowOnStartup', 'false'));
    });
    await page.waitForLoadState('networkidle');
    expect(await page.title()).toBe('Brenvo');
    expect(await page.locator('html').getAttribute('lang')).toBe('en');
    expect(await page.locator('#root').count()).toBe(1);
    expect(errors).toEqual([]);
  });

  it('can create a WebGL 2 context', async () => {
    const { page } = await browser.open('/');
    const info = await page.evaluate(() => {
      const gl = document.createElement('canvas').getContext('webgl2');
      if (!gl) return null;
      return { version: gl.getParameter(gl.VERSION) as string, maxTexture: gl.getParameter(gl.MAX_TEXTURE_SIZE) as number };
    });
    expect(info).not.toBeNull();
    expect(info?.version).toMatch(/WebGL 2/);
    expect(info?.maxTexture).toBeGreaterThanOrEqual(2048);
  });
});
