// Opens the placement bench page of the built app in headless Chromium and prints its figures.
// Arguments: sizes (comma-separated part counts), rounds, pointer moves per round and tool.
import { resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { startStaticServer } from '../../e2e/server.mjs';

const root = resolve(import.meta.dirname, '..', '..');
const sizes = (process.argv[2] ?? '500,2000').split(',').map(Number);
const rounds = Number(process.argv[3] ?? 5);
const moves = Number(process.argv[4] ?? 40);

const server = await startStaticServer(resolve(root, 'dist'));
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
});
try {
  const page = await browser.newPage({ viewport: { width: 900, height: 1300 } });
  page.on('pageerror', (error) => console.error('page error:', error));
  await page.goto(`${server.url}/bench/placement/page.html`);
  await page.waitForFunction(() => 'runPlacementBench' in window);
  const results = await page.evaluate(
    ([s, r, m]) => window.runPlacementBench(s, r, m),
    [sizes, rounds, moves],
  );
  console.log(
    `placement pointer move, ms (800x600, software WebGL; ${rounds} rounds x ${moves} moves per tool;`,
  );
  console.log(
    'of frame = median of the per-round ratios of a move to one bare three.js frame of the same parts)',
  );
  console.log(
    [
      'parts'.padEnd(6),
      'tool'.padEnd(16),
      'move med/p90'.padEnd(16),
      'bare frame'.padEnd(11),
      'of frame',
    ].join(' '),
  );
  for (const point of results)
    for (const t of point.tools)
      console.log(
        [
          String(point.count).padEnd(6),
          t.tool.padEnd(16),
          `${t.medianMs.toFixed(2)} / ${t.p90Ms.toFixed(2)}`.padEnd(16),
          point.bareMs.toFixed(1).padEnd(11),
          t.ofFrame.toFixed(3),
        ].join(' '),
      );
} finally {
  await browser.close();
  await server.close();
}
