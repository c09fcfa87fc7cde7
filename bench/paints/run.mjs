// Opening a design painted face by face in headless Chromium: prints the figures of bench/paints/page.ts.
// Arguments: parts, rounds.
import { ratioText, withBenchPage } from '../browserPage.mjs';

const parts = Number(process.argv[2] ?? 2000);
const rounds = Number(process.argv[3] ?? 7);

await withBenchPage('bench/paints/page.html', 'runPaintsBench', async (page) => {
  console.log(`opening a design of ${parts} lumbers, every face painted (readProjectContent + applyLoadedProject, meshes built);`);
  console.log(`${rounds} rounds, the two in alternating order; "map" = the same opening with paints looked up in a prepared map`);
  console.log(['paints shelf+file'.padEnd(18), 'ours ms'.padEnd(9), 'map ms'.padEnd(9), 'ratio'.padEnd(18), 'look-ups'.padEnd(9), 'file KiB'].join(' '));
  for (const [shelf, kept] of [
    [500, 500],
    [50, 50],
  ]) {
    const f = await page.evaluate((a) => window.runPaintsBench(...a), [parts, shelf, kept, rounds]);
    console.log(
      [`${f.shelf}+${f.kept}`.padEnd(18), f.oursMs.toFixed(0).padEnd(9), f.mapMs.toFixed(0).padEnd(9), ratioText(f.ratio).padEnd(18), String(f.lookups).padEnd(9), String(f.kib)].join(' '),
    );
  }
}, { width: 900, height: 700 });
