// Opens the print bench page of the built app in headless Chromium and prints the figures.
// Arguments: sizes (comma-separated part counts), rounds and the summary bench's part count.
import { resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { startStaticServer } from '../../e2e/server.mjs';

const root = resolve(import.meta.dirname, '..', '..');
// An empty size list ("") runs the summary bench alone.
const sizes = (process.argv[2] ?? '100,1000').split(',').map(Number).filter((n) => n > 0);
const rounds = Number(process.argv[3] ?? 7);

const server = await startStaticServer(resolve(root, 'dist'));
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
});
const ratio = (r) => `${r.median.toFixed(2)} [${r.min.toFixed(2)}-${r.max.toFixed(2)}]`;
try {
  const page = await browser.newPage({ viewport: { width: 900, height: 700 } });
  page.on('pageerror', (error) => console.error('page error:', error));
  // A cross-origin isolated page reads the clock in 5 µs steps instead of 100 µs: the summary's
  // figures are a tenth of a millisecond.
  await page.route('**/*', async (route) => {
    const response = await route.fetch();
    const headers = { ...response.headers(), 'cross-origin-opener-policy': 'same-origin', 'cross-origin-embedder-policy': 'require-corp' };
    await route.fulfill({ response, headers });
  });
  await page.goto(`${server.url}/bench/print/page.html`);
  await page.waitForFunction(() => 'runPrintBench' in window);
  if (sizes.length > 0) {
    const points = await page.evaluate(([s, r]) => window.runPrintBench(s, r), [sizes, rounds]);
    console.log(`print view off screen at 1638x1020, 8 samples, software WebGL; ${rounds} rounds, each side first in turn;`);
    console.log('ours = the view as the PDF export takes it (a bitmap, no PNG); "as PNG" = the same view as a PNG data URL (getHighResDataUrl)');
    console.log('ratio = median of the per-round ratios to bare [lowest-highest round]');
    console.log(
      ['parts'.padEnd(6), 'ours ms'.padEnd(9), 'bare ms'.padEnd(9), 'as PNG ms'.padEnd(10), 'ratio'.padEnd(18), 'ratio as PNG'.padEnd(18), 'calls ours/bare'.padEnd(16), 'triangles ours/bare'.padEnd(20), 'programs'.padEnd(9), 'PNG KiB'].join(' '),
    );
    for (const p of points)
      console.log(
        [
          String(p.count).padEnd(6),
          p.oursMs.toFixed(1).padEnd(9),
          p.bareMs.toFixed(1).padEnd(9),
          p.asPngMs.toFixed(1).padEnd(10),
          ratio(p.ratio).padEnd(18),
          ratio(p.ratioAsPng).padEnd(18),
          `${p.oursCalls}/${p.calls}`.padEnd(16),
          `${p.oursTriangles}/${p.triangles}`.padEnd(20),
          String(p.programs).padEnd(9),
          String(p.pngKiB),
        ].join(' '),
      );
  }
  const summaryParts = Number(process.argv[4] ?? 500);
  const s = await page.evaluate(([n, r]) => window.runSummaryBench(n, r), [summaryParts, rounds]);
  const ms = (v) => v.toFixed(3);
  console.log('');
  console.log(`cut-list summary panel after a sheet drag (a part dropped off its stock piece), ${s.parts} parts in ${s.groups} stock groups; ${s.rounds} rounds x ${s.drags} drops a side, the sides in turn${s.finerClock ? '' : '; COARSE 100 us clock'}`);
  console.log('panel = the change notification with the panel rendered and committed; bare = Summarize and its figures written into DOM text by hand; layout (untimed on every side) for scale');
  console.log(['panel ms'.padEnd(9), 'Summarize ms'.padEnd(13), 'bare ms'.padEnd(8), 'layout ms'.padEnd(10), 'ratio to Summarize'.padEnd(19), 'ratio to bare'].join(' '));
  console.log([ms(s.panelMs).padEnd(9), ms(s.summarizeMs).padEnd(13), ms(s.bareMs).padEnd(8), ms(s.layoutMs).padEnd(10), ratio(s.ratio).padEnd(19), ratio(s.ratioToBare)].join(' '));
} finally {
  await browser.close();
  await server.close();
}
