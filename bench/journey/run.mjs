// Opens the journey bench page of the built app in headless Chromium and prints its figures.
// Arguments: parts, rounds, forced frames per round and kind, hover moves per round.
import { resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { startStaticServer } from '../../e2e/server.mjs';

const root = resolve(import.meta.dirname, '..', '..');
const [parts, rounds, frames, picks] = [2000, 3, 4, 12].map((d, i) => Number(process.argv[2 + i] ?? d));
/** Targets as the largest allowed ratio to the bare scene's frame. */
const TARGETS = { orbit: 1.5, drag: 1, hover: 1 };

const server = await startStaticServer(resolve(root, 'dist'));
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
});
const ms = (s) => `${s.median.toFixed(1)} / ${s.p90.toFixed(1)}`;
const range = (r) => `${r.median.toFixed(2)} [${r.min.toFixed(2)}-${r.max.toFixed(2)}]`;
try {
  const page = await browser.newPage({ viewport: { width: 900, height: 1300 } });
  page.on('pageerror', (error) => console.error('page error:', error));
  await page.goto(`${server.url}/bench/journey/page.html`);
  await page.waitForFunction(() => 'runJourneyBench' in window);
  const p = await page.evaluate(
    ([a, b, c, d]) => window.runJourneyBench(a, b, c, d),
    [parts, rounds, frames, picks],
  );
  console.log(
    `journey on ${p.parts} parts (${p.meshes} meshes, file ${(p.fileBytes / 1e6).toFixed(1)} MB); 800x600, software WebGL;`,
  );
  console.log(
    `${p.rounds} rounds after a warm-up, each: open, ${p.frames} orbit and ${p.frames} drag frames of each side taken in turn, ${p.picks} hover moves, one cut-list build`,
  );
  console.log(
    'ms: median / p90 over all rounds; ratio = median of the per-round ratios [lowest-highest round]',
  );
  console.log(
    [
      'step'.padEnd(34),
      'ours'.padEnd(18),
      'bare'.padEnd(18),
      'ratio med'.padEnd(18),
      'ratio p90'.padEnd(18),
      'target',
    ].join(' '),
  );
  const row = (name, c, target) =>
    console.log(
      [
        name.padEnd(34),
        ms(c.ours).padEnd(18),
        ms(c.bare).padEnd(18),
        range(c.ratio.median).padEnd(18),
        range(c.ratio.p90).padEnd(18),
        target === undefined
          ? '-'
          : `<= ${target} (med ${(c.ratio.median.median / target).toFixed(2)}, p90 ${(c.ratio.p90.median / target).toFixed(2)} of it)`,
      ].join(' '),
    );
  row('open to first frame', p.open);
  row('orbit frame', p.orbit, TARGETS.orbit);
  row('drag frame, snapping on', p.drag, TARGETS.drag);
  row('hover pick per move / bare frame', p.hover, TARGETS.hover);
  const d = p.dragSplit;
  console.log(
    `${'drag frame split, med / p90'.padEnd(34)} move ${ms(d.move)}, script ${ms(d.submit)}, GPU wait ${ms(d.wait)}; bare script ${ms(d.bareSubmit)}, GPU wait ${ms(d.bareWait)}`,
  );
  const { ours, bare } = p.dragDrawn;
  console.log(
    `${'drag frame drawn, ours / bare'.padEnd(34)} ${ours.calls} / ${bare.calls} draw calls, ${ours.triangles} / ${bare.triangles} triangles`,
  );
  console.log(`${'cut-list build (CreateItemList)'.padEnd(34)} ${ms(p.cutList)}`);
  console.log(
    `checks: the drag moved the part ${p.dragCheck.movedMm.toFixed(0)} mm, a snap showed on ${p.dragCheck.snapped} of ${p.dragCheck.moves} moves; ${p.hoverHits} of ${p.rounds * p.picks} hover moves found a target`,
  );
} finally {
  await browser.close();
  await server.close();
}
