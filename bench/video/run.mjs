// Opens the export check page in headless Chromium and prints the recording figures.
// Arguments: frames per recording, rounds.
import { resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { startStaticServer } from '../../e2e/server.mjs';
import { printVideoFigures } from './report.mjs';

const root = resolve(import.meta.dirname, '..', '..');
const frames = Number(process.argv[2] ?? 30);
const rounds = Number(process.argv[3] ?? 5);

const server = await startStaticServer(resolve(root, 'dist'));
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
});
try {
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  await context.addInitScript(() => {
    localStorage.setItem('brenv4.welcomeShowOnStartup', 'false');
    localStorage.setItem('brenv4.graphicsQuality', 'manual');
    localStorage.setItem('brenv4.manualPixelRatioStep', '1');
  });
  const page = await context.newPage();
  page.on('pageerror', (error) => console.error('page error:', error));
  await page.goto(`${server.url}/e2e/pages/exports.html`);
  await page.waitForFunction(
    () => window.exportsTest?.EditorViewport.getInstance().getRenderer() != null,
    null,
    { timeout: 120_000 },
  );
  await page.evaluate(() => window.exportsTest.slideDesign());
  const r = await page.evaluate(
    ([f, n]) => window.exportsTest.benchVideo(1280, 720, 30, f, n),
    [frames, rounds],
  );
  printVideoFigures(r, { frames, rounds, where: 'headless Chromium, software WebGL' });
} finally {
  await browser.close();
  await server.close();
}
