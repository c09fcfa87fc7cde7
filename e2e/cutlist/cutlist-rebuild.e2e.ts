import { describe, expect, it } from 'vitest';
import { saveScreenshot, useBrowser } from '../browser';
import { lab } from './lab';

describe('rebuilding the cut-list sheet', () => {
  const browser = useBrowser();

  async function open() {
    const session = await browser.open('/e2e/pages/cutlist.html');
    await session.page.waitForFunction(() => document.title === 'cutlist ready');
    return session;
  }

  it.each([
    ['furniture', 'guillotine'],
    ['mitred', 'shelf'],
  ])('draws the %s benchmark parts in %s mode', async (corpus, mode) => {
    const { page } = await open();
    await lab(page, 'corpus', corpus, 100, mode);
    await lab(page, 'render');
    const shot = await saveScreenshot(page, `cutlist-corpus-${corpus}`);
    expect(shot).toMatch(/\.png$/);
  });

  it('gives the GPU memory back after repeated rebuilds and a reset', async () => {
    const { page } = await open();
    await lab(page, 'corpus', 'uniform', 40, 'guillotine');
    await lab(page, 'reset');
    const empty = await lab<{ geometries: number; textures: number }>(page, 'memory');
    for (let i = 0; i < 4; i++) {
      await lab(page, 'corpus', i % 2 ? 'furniture' : 'uniform', 40, 'guillotine');
      await lab(page, 'render');
    }
    const full = await lab<{ geometries: number; textures: number }>(page, 'memory');
    expect(full.geometries).toBeGreaterThan(empty.geometries);
    await lab(page, 'reset');
    expect(await lab(page, 'memory')).toEqual(empty);
  });
});
