// Opens the bench page of the built app in headless Chromium and prints the figures.
// Arguments: objects, rounds. With BENCH_TRACE=file it also records a Chrome trace there and
// prints, for each case of each round, the renderer's style, layout, paint and raster work.
import { readFileSync } from 'node:fs';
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
  const trace = process.env.BENCH_TRACE;
  const categories = [
    'devtools.timeline',
    'disabled-by-default-devtools.timeline',
    'disabled-by-default-devtools.timeline.frame',
    'blink.user_timing',
  ];
  if (trace) await browser.startTracing(page, { path: trace, categories });
  const result = await page.evaluate(([n, r]) => window.runFrameBarsBench(n, r), [objects, rounds]);
  if (trace) await browser.stopTracing();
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
  if (trace) printTraceCounts(trace);
} finally {
  await browser.close();
  await server.close();
}

/** Count and milliseconds of each kind of rendering work on the page's main thread, per case. */
function printTraceCounts(path) {
  const events = JSON.parse(readFileSync(path, 'utf8')).traceEvents;
  const main = new Set(
    events.filter((e) => e.name === 'thread_name' && e.args.name === 'CrRendererMain').map((e) => `${e.pid}:${e.tid}`),
  );
  const kinds = ['UpdateLayoutTree', 'Layout', 'PrePaint', 'Paint', 'Layerize', 'RasterTask', 'DrawFrame'];
  const begun = new Map();
  const cases = [];
  for (const e of events) {
    if (e.cat !== 'blink.user_timing' || (e.ph !== 'b' && e.ph !== 'e')) continue;
    const key = `${e.name}:${e.id2?.local ?? e.id}`;
    if (e.ph === 'b') begun.set(key, e.ts);
    else if (begun.has(key)) cases.push({ name: e.name, from: begun.get(key), to: e.ts });
  }
  console.log(`trace ${path}: count/ms of each kind of work while each case ran (raster on any thread)`);
  console.log('case'.padEnd(20), 'ms'.padStart(7), ...kinds.map((k) => k.padStart(17)));
  for (const c of cases.sort((a, b) => a.from - b.from)) {
    const sums = Object.fromEntries(kinds.map((k) => [k, [0, 0]]));
    for (const e of events) {
      if (!(e.name in sums) || e.ts < c.from || e.ts > c.to) continue;
      if (e.name !== 'RasterTask' && e.name !== 'DrawFrame' && !main.has(`${e.pid}:${e.tid}`)) continue;
      sums[e.name][0]++;
      sums[e.name][1] += (e.dur ?? 0) / 1000;
    }
    const cells = kinds.map((k) => `${sums[k][0]}/${sums[k][1].toFixed(0)}`.padStart(17));
    console.log(c.name.padEnd(20), ((c.to - c.from) / 1000).toFixed(0).padStart(7), ...cells);
  }
}
