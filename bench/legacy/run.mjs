// Opens the bench page of the built app in headless Chromium and prints the figures.
// Arguments: megabytes, rounds.
import { resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { startStaticServer } from '../../e2e/server.mjs';

const root = resolve(import.meta.dirname, '..', '..');
const megabytes = Number(process.argv[2] ?? 50);
const rounds = Number(process.argv[3] ?? 5);
const server = await startStaticServer(resolve(root, 'dist'));
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--js-flags=--max-old-space-size=8192'],
});
try {
  const page = await browser.newPage();
  page.on('pageerror', (error) => console.error('page error:', error));
  await page.goto(`${server.url}/bench/legacy/page.html`);
  await page.waitForFunction(() => 'runLegacyBench' in window);
  const r = await page.evaluate(([m, n]) => window.runLegacyBench(m, n), [megabytes, rounds]);
  console.log(`previous-generation import of a generated ${r.megabytes.toFixed(1)} MB design (${r.objects} objects, ${r.records} records), ${rounds} rounds`);
  console.log('import (parse, walk, records)'.padEnd(32), `${r.oursMs.toFixed(0)} ms`);
  console.log('bare DOMParser parse'.padEnd(32), `${r.bareMs.toFixed(0)} ms`);
  console.log('ratio, median [min-max]'.padEnd(32), `${r.ratio.toFixed(2)} [${r.ratioMin.toFixed(2)}-${r.ratioMax.toFixed(2)}]  (target <= 2)`);
} finally {
  await browser.close();
  await server.close();
}
