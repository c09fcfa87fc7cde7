// Every locked package comes from the registry the npm client is configured with (an entry
// without an address is fetched from that registry), carries an integrity hash, and no install
// script runs (.npmrc tells npm to ignore them).
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';

const npm = (...args) => execFileSync('npm', args, { encoding: 'utf8' }).trim();
const registry = npm('config', 'get', 'registry').replace(/\/?$/, '/');
const lock = JSON.parse(readFileSync(new URL('../package-lock.json', import.meta.url), 'utf8'));

const checks = { 'lock addresses': [], 'install scripts': [] };
for (const [path, entry] of Object.entries(lock.packages ?? {})) {
  if (path === '' || entry.link || entry.inBundle) continue;
  if (entry.resolved && !entry.resolved.startsWith(registry)) checks['lock addresses'].push(`${path}: ${entry.resolved}`);
  if (!entry.integrity) checks['lock addresses'].push(`${path}: no integrity hash`);
}
if (npm('config', 'get', 'ignore-scripts') !== 'true') checks['install scripts'].push('ignore-scripts is not true');

let failed = 0;
for (const [name, problems] of Object.entries(checks)) {
  if (problems.length) failed += 1;
  for (const p of problems) console.error(`[check-deps] ${name}: ${p}`);
}
console.log(`deps: ${Object.keys(checks).length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
