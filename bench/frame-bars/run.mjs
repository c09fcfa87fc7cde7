// Opens the bench page of the built app in headless Chromium and prints the figures.
// Arguments: objects, rounds.
import { resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { startStaticServer } from '../../e2e/server.mjs';

const root = resolve(import.meta.dirname, '..', '..');
const objects = Number(process.argv[2] ?? 5000);
const rounds = Number(process.argv[3] ?? 5);
const server = await startStaticServer(resolve(root, 'dist'));
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
});
try {
  const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  page.on('pageerror', (error) => console.error('page error:', error));
  await page.addInitScript(() => {
    localStorage.setItem('brenv4.lang', 'en');
    localStorage.setItem('brenv4.viewToolbar.open', 'true');
  });
  await page.goto(`${server.url}/bench/frame-bars/page.html`);
  await page.waitForFunction(() => 'runFrameBarsBench' in window, undefined, { timeout: 120_000 });
  const result = await page.evaluate(([n, r]) => window.runFrameBarsBench(n, r), [objects, rounds]);
  console.log(`menu bar and toolbars, ${objects} objects, ${rounds} rounds of 200 steps each, mounted (on) against not (off)`);
  console.log('case'.padEnd(34), 'ms on'.padEnd(9), 'ms off'.padEnd(9), 'ratio med [min-max]'.padEnd(22), 'renders on/off');
  const cases = [
    ['200 updateObject writes (resize)', result.writes],
    ['200 orbit steps, align bar open', result.orbit],
  ];
  for (const [name, s] of cases) {
    console.log(
      name.padEnd(34),
      s.msOn.toFixed(1).padEnd(9),
      s.msOff.toFixed(1).padEnd(9),
      `${s.ratio.toFixed(2)} [${s.ratioMin.toFixed(2)}-${s.ratioMax.toFixed(2)}]`.padEnd(22),
      `${s.rendersOn}/${s.rendersOff}`,
    );
  }
  console.log('the steps alone, each with the style and layout it leaves (no frames between them):');
  for (const [name, s] of cases) {
    console.log(
      name.padEnd(34),
      s.stepOn.toFixed(1).padEnd(9),
      s.stepOff.toFixed(1).padEnd(9),
      `${s.stepRatio.toFixed(2)} [${s.stepRatioMin.toFixed(2)}-${s.stepRatioMax.toFixed(2)}]`,
    );
  }
} finally {
  await browser.close();
  await server.close();
}
