// Frames with a spinning part preview in headless Chromium: prints the figures of bench/library/page.ts.
// Arguments: triangles, rounds, frames per round.
import { ratioText, withBenchPage } from '../browserPage.mjs';

const triangles = Number(process.argv[2] ?? 100_000);
const rounds = Number(process.argv[3] ?? 6);
const frames = Number(process.argv[4] ?? 10);

await withBenchPage('bench/library/page.html', 'runPreviewBench', async (page) => {
  const p = await page.evaluate(([t, r, f]) => window.runPreviewBench(t, r, f), [triangles, rounds, frames]);
  console.log(`frames with a spinning part preview, ms (800x600, software WebGL; ${rounds} rounds x ${frames} forced frames, in turn)`);
  console.log('ours = engine frame of an empty design with the preview turning; bare = three.js scene holding the same mesh, turned');
  console.log(['triangles'.padEnd(10), 'ours med/p90'.padEnd(16), 'bare med/p90'.padEnd(16), 'ratio med'.padEnd(18), 'ratio p90'.padEnd(18), 'no preview'.padEnd(16), 'calls o/b'.padEnd(10), 'tris o/b'].join(' '));
  console.log(
    [
      String(p.triangles).padEnd(10),
      `${p.oursMs.median.toFixed(1)} / ${p.oursMs.p90.toFixed(1)}`.padEnd(16),
      `${p.bareMs.median.toFixed(1)} / ${p.bareMs.p90.toFixed(1)}`.padEnd(16),
      ratioText(p.ratio).padEnd(18),
      ratioText(p.ratioP90).padEnd(18),
      `${p.idleMs.median.toFixed(1)} / ${p.idleMs.p90.toFixed(1)}`.padEnd(16),
      `${p.oursCalls}/${p.bareCalls}`.padEnd(10),
      `${p.oursTriangles}/${p.bareTriangles}`,
    ].join(' '),
  );
  console.log(`(programs ${p.programs}; "no preview" = the engine's frame of the same empty design, preview cleared)`);
}, { width: 900, height: 1300 });
