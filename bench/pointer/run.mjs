// Opens the pointer bench page of the built app in headless Chromium and prints its figures.
// Arguments: part counts (comma-separated), rounds, drag frames per round and kind.
import { resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { startStaticServer } from '../../e2e/server.mjs';

const root = resolve(import.meta.dirname, '..', '..');
const sizes = (process.argv[2] ?? '500,2000').split(',').map(Number);
const rounds = Number(process.argv[3] ?? 6);
const frames = Number(process.argv[4] ?? 12);
// BENCH_ROWS=area,hover runs only the rows named (hover, area, moveDrag, resizeDrag).
const rows = process.env.BENCH_ROWS ? process.env.BENCH_ROWS.split(',') : undefined;

// The browser tests' WebGL: Mesa's llvmpipe through ANGLE's GL backend, no multisampling;
// BENCH_GL=swiftshader goes back to Chromium's own software renderer. Both sides of every ratio
// run in the same page, so either way the ratios compare like with like.
const swiftshader = process.env.BENCH_GL === 'swiftshader';
const glArgs = swiftshader
  ? ['--disable-gpu', '--enable-unsafe-swiftshader', '--use-angle=swiftshader']
  : ['--use-gl=angle', '--use-angle=gl-egl', '--ignore-gpu-blocklist', '--disable-gpu-compositing'];

const server = await startStaticServer(resolve(root, 'dist'));
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', ...glArgs, '--webgl-antialiasing-mode=none'],
});
const fig = (f, digits) => `${f.median.toFixed(digits)} / ${f.p90.toFixed(digits)}`;
const range = (r) => `${r.median.toFixed(2)} [${r.min.toFixed(2)}-${r.max.toFixed(2)}]`;
try {
  const probe = await browser.newPage();
  const renderer = await probe.evaluate(() => {
    const gl = document.createElement('canvas').getContext('webgl2');
    const info = gl?.getExtension('WEBGL_debug_renderer_info');
    return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : 'an unnamed WebGL renderer';
  });
  await probe.close();
  console.log(
    `pointer bench: 800x600, ${renderer}, no multisampling; ${rounds} rounds after a warm-up; moves timed in batches of 40;`,
  );
  console.log(
    'ours and peer: median / p90 over all rounds; ratio = median of the per-round ratios of medians [lowest-highest round]',
  );
  for (const parts of sizes) {
    const page = await browser.newPage({ viewport: { width: 900, height: 700 } });
    page.on('pageerror', (error) => console.error('page error:', error));
    if (process.env.BENCH_TRACE) page.on('console', (m) => console.log(m.text()));
    await page.goto(`${server.url}/bench/pointer/page.html`);
    await page.waitForFunction(() => 'runPointerBench' in window);
    const p = await page.evaluate(
      ([a, b, c, d]) => window.runPointerBench(a, b, c, d),
      [parts, rounds, frames, rows],
    );
    console.log(`\n${p.parts} parts (${p.meshes} meshes), ${p.frames} drag frames of each kind per round`);
    console.log(
      ['step'.padEnd(44), 'ours'.padEnd(18), 'peer'.padEnd(18), 'ratio'.padEnd(20), 'target'].join(' '),
    );
    const row = (name, c, digits) =>
      c &&
      console.log(
        [
          name.padEnd(44),
          fig(c.ours, digits).padEnd(18),
          fig(c.peer, digits).padEnd(18),
          range(c.ratio).padEnd(20),
          `<= ${c.target} (${c.ratio.median <= c.target ? 'met' : 'NOT met'})`,
        ].join(' '),
      );
    row('hover move, µs (peer: one bare ray cast)', p.hover, 1);
    row('area preview move, half the view, µs (same)', p.area, 1);
    row('move-drag frame with snapping, ms (peer: still)', p.moveDrag, 2);
    row('resize-drag frame, ms (peer: still frame)', p.resizeDrag, 2);
    const c = (k) => `${k.calls} calls, ${k.triangles} triangles, ${k.programs} programs, ${k.geometries} geometries, ${k.textures} textures`;
    console.log(`still frame:  ${c(p.still)}`);
    console.log(`moving frame: ${c(p.moving)}`);
    const k = p.checks;
    console.log(
      `checks: ${k.hoverTargets} hover moves found a target; the area (its corner ${k.areaLift} px over the view's bottom) held ${k.areaIds} ids and wrote the selection ${k.areaWrites} times while timed; ` +
        `a move drag went ${k.movedMm.toFixed(0)} mm with a snap shown on ${k.snappedFrames} of ${p.rounds * p.frames} frames; a resize changed ${k.resizedMm.toFixed(0)} mm; peer hits ${k.peerHits}`,
    );
    await page.close();
  }
} finally {
  await browser.close();
  await server.close();
}
