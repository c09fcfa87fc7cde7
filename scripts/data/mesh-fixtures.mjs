#!/usr/bin/env node
// Writes the importer's test files under e2e/library/fixtures/: STL (binary and text), OBJ, GLB and
// glTF with side files, all from three.js's exporters running in Chromium, and an MQO text.
// Regenerate with: npx vite build && node scripts/data/mesh-fixtures.mjs (the test pages are served over dist/)
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { startStaticServer } from '../../e2e/server.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const out = join(root, 'e2e/library/fixtures');
const server = await startStaticServer(join(root, 'dist'));
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
});
try {
  const page = await browser.newPage();
  await page.goto(`${server.url}/e2e/pages/library.html`);
  await page.waitForFunction(() => 'libraryTest' in window);
  const files = await page.evaluate(() => window.libraryTest.makeMeshFixtures());
  mkdirSync(out, { recursive: true });
  for (const [name, base64] of Object.entries(files)) {
    writeFileSync(join(out, name), Buffer.from(base64, 'base64'));
    console.log(`wrote ${name}`);
  }
} finally {
  await browser.close();
  await server.close();
}
