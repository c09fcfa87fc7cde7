// Opens the local font bench page of the built app in headless Chromium and prints the figures.
// Arguments: fonts, rounds, search text typed.
import { resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { startStaticServer } from '../../e2e/server.mjs';

const root = resolve(import.meta.dirname, '..', '..');
const fonts = Number(process.argv[2] ?? 3000);
const rounds = Number(process.argv[3] ?? 7);
const key = process.argv[4] ?? 'k';
const server = await startStaticServer(resolve(root, 'dist'));
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu'],
});
try {
  const page = await browser.newPage({ viewport: { width: 1200, height: 900 } });
  page.on('pageerror', (error) => console.error('page error:', error));
  await page.goto(`${server.url}/bench/local-fonts/page.html`);
  await page.waitForFunction(() => 'runLocalFontsBench' in window);
  const r = await page.evaluate(([count, times, text]) => window.runLocalFontsBench(count, times, text), [fonts, rounds, key]);
  console.log(
    `local font picker, ${fonts} fonts, ${rounds} rounds; search "${key}" matches ${r.matches} ` +
      `(rows in the DOM: picker ${r.rendered.picker}, bare list ${r.rendered.bare})`,
  );
  console.log('case'.padEnd(30), 'ms picker'.padEnd(11), 'ms bare'.padEnd(11), 'ratio med [min-max]  target <= 1.5');
  for (const [name, s] of [
    ['open, list shown', r.open],
    ['search keystroke', r.type],
  ]) {
    console.log(
      name.padEnd(30),
      s.picker.toFixed(1).padEnd(11),
      s.bare.toFixed(1).padEnd(11),
      `${s.ratio.toFixed(2)} [${s.min.toFixed(2)}-${s.max.toFixed(2)}]`,
    );
  }
} finally {
  await browser.close();
  await server.close();
}
