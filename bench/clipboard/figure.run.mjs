// The parts-figure animation frame in headless Chromium: prints the figures of bench/clipboard/page.ts.
// Arguments: copies (comma-separated), rounds, frames per round.
import { ratioText, withBenchPage } from '../browserPage.mjs';

const sizes = (process.argv[2] ?? '200,1000').split(',').map(Number);
const rounds = Number(process.argv[3] ?? 6);
const frames = Number(process.argv[4] ?? 10);

await withBenchPage('bench/clipboard/page.html', 'runFigureBench', async (page) => {
  const points = await page.evaluate(([s, r, f]) => window.runFigureBench(s, r, f), [sizes, rounds, frames]);
  console.log(`parts-figure animation frame, ms (800x600, software WebGL; ${rounds} rounds x ${frames} forced frames of each kind,`);
  console.log('in turn): "animated" = one eased-move step over every copy + the engine frame; "plain" = the engine frame of');
  console.log('the same scene, nothing moved; "moved" = the same meshes nudged without store writes (shadows drawn anew)');
  console.log(
    ['copies'.padEnd(7), 'objects'.padEnd(8), 'animated med/p90'.padEnd(18), 'plain med/p90'.padEnd(16), 'moved med/p90'.padEnd(16), 'ratio med'.padEnd(18), 'ratio p90'.padEnd(18), 'vs moved'.padEnd(18), 'calls', 'triangles'].join(' '),
  );
  for (const p of points)
    console.log(
      [
        String(p.copies).padEnd(7),
        String(p.objects).padEnd(8),
        `${p.animatedMs.median.toFixed(1)} / ${p.animatedMs.p90.toFixed(1)}`.padEnd(18),
        `${p.plainMs.median.toFixed(1)} / ${p.plainMs.p90.toFixed(1)}`.padEnd(16),
        `${p.movedMs.median.toFixed(1)} / ${p.movedMs.p90.toFixed(1)}`.padEnd(16),
        ratioText(p.ratio).padEnd(18),
        ratioText(p.ratioP90).padEnd(18),
        ratioText(p.ratioMoved).padEnd(18),
        String(p.calls),
        String(p.triangles),
      ].join(' '),
    );
  console.log(`(animation steps per animated frame: ${points.map((p) => p.stepsPerFrame.toFixed(2)).join(', ')})`);
}, { width: 900, height: 700 });
