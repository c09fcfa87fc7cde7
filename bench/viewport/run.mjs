// Opens the bench page of the built app in headless Chromium and prints the frame figures.
// Arguments: sizes (comma-separated lumber counts), rounds, frames per round and kind of frame.
import { resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { startStaticServer } from '../../e2e/server.mjs';

const root = resolve(import.meta.dirname, '..', '..');
const sizes = (process.argv[2] ?? '100,500,2000').split(',').map(Number);
const rounds = Number(process.argv[3] ?? 6);
const frames = Number(process.argv[4] ?? 10);

const server = await startStaticServer(resolve(root, 'dist'));
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
});
const ms = (side) => `${side.median.toFixed(1)} / ${side.p90.toFixed(1)}`;
const ratio = (r) => `${r.median.toFixed(2)} [${r.min.toFixed(2)}-${r.max.toFixed(2)}]`;
try {
  const page = await browser.newPage({ viewport: { width: 900, height: 1300 } });
  page.on('pageerror', (error) => console.error('page error:', error));
  await page.goto(`${server.url}/bench/viewport/page.html`);
  await page.waitForFunction(() => 'runViewportBench' in window);
  console.log(
    `viewport frame, ms (800x600, software WebGL; ${rounds} rounds x ${frames} forced frames = ${rounds * frames} of each kind per size,`,
  );
  console.log('the three kinds taken in turn; ratio = median of the per-round ratios [lowest-highest round])');
  console.log(
    [
      'lumbers'.padEnd(8),
      'frame'.padEnd(7),
      'ours med/p90'.padEnd(20),
      'bare med/p90'.padEnd(20),
      'ratio med'.padEnd(18),
      'ratio p90'.padEnd(18),
      'calls ours/bare'.padEnd(17),
      'triangles'.padEnd(15),
      'programs'.padEnd(9),
      'geometries'.padEnd(11),
      'textures',
    ].join(' '),
  );
  for (const size of sizes) {
    const [p] = await page.evaluate(([s, r, f]) => window.runViewportBench(s, r, f), [[size], rounds, frames]);
    for (const [kind, ours, r] of [
      ['still', p.still, p.stillRatio],
      ['moving', p.moving, p.movingRatio],
    ]) {
      console.log(
        [
          String(p.count).padEnd(8),
          kind.padEnd(7),
          ms(ours).padEnd(20),
          ms(p.bare).padEnd(20),
          ratio(r.median).padEnd(18),
          ratio(r.p90).padEnd(18),
          `${ours.calls} / ${p.bare.calls}`.padEnd(17),
          `${ours.triangles} / ${p.bare.triangles}`.padEnd(15),
          `${ours.programs}/${p.bare.programs}`.padEnd(9),
          `${ours.geometries}/${p.bare.geometries}`.padEnd(11),
          `${ours.textures}/${p.bare.textures}`,
        ].join(' '),
      );
    }
  }
} finally {
  await browser.close();
  await server.close();
}
