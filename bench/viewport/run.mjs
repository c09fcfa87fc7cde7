// Opens the bench page of the built app in headless Chromium and prints the frame figures.
import { resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { startStaticServer } from '../../e2e/server.mjs';

const root = resolve(import.meta.dirname, '..', '..');
const sizes = (process.argv[2] ?? '100,500,2000').split(',').map(Number);
const rounds = Number(process.argv[3] ?? 5);
const frames = Number(process.argv[4] ?? 12);

const server = await startStaticServer(resolve(root, 'dist'));
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
});
try {
  const page = await browser.newPage({ viewport: { width: 900, height: 1300 } });
  page.on('pageerror', (error) => console.error('page error:', error));
  await page.goto(`${server.url}/bench/viewport/page.html`);
  await page.waitForFunction(() => 'runViewportBench' in window);
  console.log(
    `viewport frame (ms; ${rounds} interleaved rounds x ${frames} forced frames = ${rounds * frames} a side per size; 800x600; software WebGL)`,
  );
  console.log(
    'lumbers  ours med/p90        bare med/p90        ratio med  ratio p90  calls ours/bare  triangles ours/bare  programs  geometries  textures',
  );
  for (const size of sizes) {
    const [p] = await page.evaluate(
      ([s, r, f]) => window.runViewportBench(s, r, f),
      [[size], rounds, frames],
    );
    const cell = (a, b) => `${a.toFixed(2)} / ${b.toFixed(2)}`.padEnd(20);
    console.log(
      `${String(p.count).padEnd(9)}${cell(p.ours.median, p.ours.p90)}${cell(p.bare.median, p.bare.p90)}` +
        `${p.ratioMedian.toFixed(2).padEnd(11)}${p.ratioP90.toFixed(2).padEnd(11)}` +
        `${`${p.ours.calls} / ${p.bare.calls}`.padEnd(17)}${`${p.ours.triangles} / ${p.bare.triangles}`.padEnd(21)}` +
        `${`${p.ours.programs}/${p.bare.programs}`.padEnd(10)}${`${p.ours.geometries}/${p.bare.geometries}`.padEnd(12)}${p.ours.textures}/${p.bare.textures}`,
    );
  }
} finally {
  await browser.close();
  await server.close();
}
