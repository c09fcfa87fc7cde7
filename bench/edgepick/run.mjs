// Opens the edge pick bench page of the built app in headless Chromium and prints its figures.
// Arguments: sizes (comma-separated board counts), rounds, pointer moves per round.
import { resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { startStaticServer } from '../../e2e/server.mjs';

const root = resolve(import.meta.dirname, '..', '..');
const sizes = (process.argv[2] ?? '500,2000').split(',').map(Number);
const rounds = Number(process.argv[3] ?? 6);
const moves = Number(process.argv[4] ?? 40);

const server = await startStaticServer(resolve(root, 'dist'));
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
});
const ms = (f) => `${f.medianMs.toFixed(2)} / ${f.p90Ms.toFixed(2)}`;
try {
  const page = await browser.newPage({ viewport: { width: 900, height: 1300 } });
  page.on('pageerror', (error) => console.error('page error:', error));
  await page.goto(`${server.url}/bench/edgepick/page.html`);
  await page.waitForFunction(() => 'runEdgePickBench' in window);
  const results = await page.evaluate(
    ([s, r, m]) => window.runEdgePickBench(s, r, m),
    [sizes, rounds, moves],
  );
  console.log(
    `edge tool pointer move, ms (800x600, software WebGL; ${rounds} rounds x ${moves} moves of each kind;`,
  );
  console.log(
    'of frame = median of the per-round ratios of the move median (p90) to the bare frame median; target <= 0.1 at 2,000)',
  );
  console.log(
    [
      'boards'.padEnd(7),
      'move'.padEnd(13),
      'ours med/p90'.padEnd(16),
      'bare frame'.padEnd(11),
      'of frame med'.padEnd(13),
      'of frame p90'.padEnd(13),
      'met',
    ].join(' '),
  );
  for (const p of results)
    for (const [kind, f, met] of [
      [
        'hover',
        p.hover,
        `${Math.round(p.hoveredShare * 100)}% found a target; bare ${p.bareCalls} calls, ${p.bareTriangles} triangles`,
      ],
      ['area preview', p.area, `${p.areaEdges} edges at the largest`],
    ])
      console.log(
        [
          String(p.count).padEnd(7),
          kind.padEnd(13),
          ms(f).padEnd(16),
          p.bareMs.toFixed(1).padEnd(11),
          f.ofFrame.toFixed(3).padEnd(13),
          f.ofFrameP90.toFixed(3).padEnd(13),
          met,
        ].join(' '),
      );
} finally {
  await browser.close();
  await server.close();
}
