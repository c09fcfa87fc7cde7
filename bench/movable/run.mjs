// Opens the movable bench page of the built app in headless Chromium and prints the frame figures.
// Arguments: parts, moved parts, groups, rounds, frames per round.
import { resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { startStaticServer } from '../../e2e/server.mjs';

const root = resolve(import.meta.dirname, '..', '..');
const [parts, moved, groups, rounds, frames] = [2000, 1000, 50, 5, 6].map((d, i) =>
  Number(process.argv[2 + i] ?? d),
);

const server = await startStaticServer(resolve(root, 'dist'));
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
});
const ms = (s) => `${s.median.toFixed(2)} / ${s.p90.toFixed(2)}`;
const ratio = (r) => `${r.median.toFixed(3)} [${r.min.toFixed(3)}-${r.max.toFixed(3)}]`;
try {
  const page = await browser.newPage({ viewport: { width: 900, height: 700 } });
  page.on('pageerror', (error) => console.error('page error:', error));
  await page.goto(`${server.url}/bench/movable/page.html`);
  await page.waitForFunction(() => 'runMovableBench' in window);
  const p = await page.evaluate(
    ([a, b, c, d, e]) => window.runMovableBench(a, b, c, d, e),
    [parts, moved, groups, rounds, frames],
  );
  console.log(
    `movable frame, ms (800x600, software WebGL; ${p.parts} parts, ${p.moved} moved by ${p.groups} nested playing groups;`,
  );
  console.log(
    `${rounds} rounds x ${frames} forced frames of each kind, taken in turn; ratio = median of the per-round ratios [lowest-highest])`,
  );
  console.log(
    ['kind'.padEnd(30), 'med / p90'.padEnd(16), 'calls', 'triangles', 'programs', 'geometries'].join('  '),
  );
  for (const [name, side] of [
    ['playing (movable mode)', p.ours],
    ['bare loop writes the poses', p.bare],
  ])
    console.log(
      [name.padEnd(30), ms(side).padEnd(16), side.calls, side.triangles, side.programs, side.geometries].join(
        '  ',
      ),
    );
  console.log(`ratio median ${ratio(p.ratio.median)}   p90 ${ratio(p.ratio.p90)}`);
  console.log(`pose work alone (applyMovableTransforms), ms median ${p.poseOnly.toFixed(3)}`);
} finally {
  await browser.close();
  await server.close();
}
