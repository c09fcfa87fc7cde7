import { existsSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';
import { saveScreenshot, useBrowser } from '../browser';

const DIST = resolve(import.meta.dirname, '..', '..', 'dist');

const PREVIEW = '/e2e/pages/data-preview.html';

const SERVED: Record<string, string> = {
  '/favicon.svg': '<svg',
  '/app-icon.svg': '<svg',
  '/v4-main-logo-w.png': '\x89PNG',
  '/v4-main-logo-b.png': '\x89PNG',
  '/textures/snap_dot.png': '\x89PNG',
  '/textures/wire_mesh_hex.png': '\x89PNG',
  '/textures/texWoodG.bmp': 'BM',
  '/textures/wood/spf/color.jpg': '\xff\xd8\xff',
  '/textures/wood/iron/normal.jpg': '\xff\xd8\xff',
};

describe('served data in the browser', () => {
  const browser = useBrowser();

  it('draws all 77 built-in part models', async () => {
    const { page, errors } = await browser.open(`${PREVIEW}?view=models`);
    await page.waitForFunction(() => window.previewReady === true, null, { timeout: 30000 });
    expect(await page.evaluate(() => window.previewInfo)).toEqual({ models: 77 });
    await saveScreenshot(page, 'data-models');
    expect(errors).toEqual([]);
  });

  it('shows every texture set, bitmap and wire mesh on boxes', async () => {
    const { page, errors } = await browser.open(`${PREVIEW}?view=textures`);
    await page.waitForFunction(() => window.previewReady === true, null, { timeout: 30000 });
    expect(await page.evaluate(() => window.previewInfo)).toEqual({ failed: [] });
    await saveScreenshot(page, 'data-textures');
    expect(errors).toEqual([]);
  });

  it('serves the pictures at their fixed paths', async () => {
    const { page } = await browser.open('/');
    const heads = await page.evaluate(async (paths) => {
      const out: Record<string, string> = {};
      for (const p of paths) {
        const r = await fetch(p);
        const bytes = new Uint8Array(await r.arrayBuffer()).slice(0, 4);
        out[p] = r.ok ? String.fromCharCode(...bytes) : `HTTP ${r.status}`;
      }
      return out;
    }, Object.keys(SERVED));
    for (const [path, magic] of Object.entries(SERVED))
      expect(heads[path].startsWith(magic), path).toBe(true);
  });
});

describe('served fonts in the browser', () => {
  const browser = useBrowser();

  it('draw extruded Japanese and Latin text and load as page fonts', async () => {
    // The large fonts are generated, not committed: the build must have run the generator first.
    expect(
      existsSync(resolve(DIST, 'fonts/NotoSansJP-Regular.json')),
      'run scripts/data/build-fonts before vite build',
    ).toBe(true);
    const { page, errors } = await browser.open(`${PREVIEW}?view=fonts`);
    await page.waitForFunction(() => window.previewReady === true, null, { timeout: 60000 });
    const info = (await page.evaluate(() => window.previewInfo)) as { loaded: string[]; jpGlyphs: number };
    expect(info.loaded).toEqual(['ok', 'ok', 'ok']);
    expect(info.jpGlyphs).toBeGreaterThan(30000);
    await saveScreenshot(page, 'data-fonts');
    expect(errors).toEqual([]);
  });
});
