// Opens one bench page of the built app in headless Chromium (software WebGL), waits for its entry
// function and hands the page to the caller; the browser and the server close afterwards.
import { resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { startStaticServer } from '../e2e/server.mjs';

const root = resolve(import.meta.dirname, '..');

/**
 * @template T
 * @param {string} path page path under the served root, e.g. 'bench/paints/page.html'
 * @param {string} entry the window function the page defines once it is ready
 * @param {(page: import('playwright-core').Page) => Promise<T>} use
 * @param {{ width: number, height: number }} [viewport]
 * @returns {Promise<T>}
 */
export async function withBenchPage(path, entry, use, viewport = { width: 1400, height: 1000 }) {
  const server = await startStaticServer(resolve(root, 'dist'));
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--js-flags=--expose-gc'],
  });
  try {
    const page = await browser.newPage({ viewport });
    page.on('pageerror', (error) => console.error('page error:', error));
    await page.addInitScript(() => localStorage.setItem('brenv4.lang', 'en'));
    await page.goto(`${server.url}/${path}`);
    await page.waitForFunction((name) => name in window, entry, { timeout: 120_000 });
    return await use(page);
  } finally {
    await browser.close();
    await server.close();
  }
}

/** "1.23 [1.10-1.40]": the median of per-round ratios and the lowest and highest round. */
export const ratioText = (r) => `${r.median.toFixed(2)} [${r.min.toFixed(2)}-${r.max.toFixed(2)}]`;
