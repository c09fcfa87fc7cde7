#!/usr/bin/env node
// One-off: reads the message key list from the design document (markdown) given as the first
// argument and writes web/i18n/keys.json: every key in tree order, arrays marked.
// Usage: node scripts/i18n/harvest-keys.mjs <document.md>
import { readFileSync, writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import path from 'node:path';

const source = process.argv[2];
if (!source) {
  console.error('usage: harvest-keys.mjs <document.md>');
  process.exit(2);
}
const lines = readFileSync(source, 'utf8').split('\n');
const start = lines.findIndex((l) => /^# Part .*Message key list/.test(l));
if (start < 0) throw new Error('[harvest-keys] key list section not found');
const end = lines.findIndex((l, i) => i > start && l.startsWith('# Part '));

const keys = [];
const arrays = [];
const groups = [];
for (const line of lines.slice(start, end < 0 ? undefined : end)) {
  const group = /^Group `([A-Za-z0-9_]+)` \((\d+) keys\):/.exec(line);
  if (group) groups.push({ name: group[1], count: Number(group[2]) });
  const entry = /^- `([A-Za-z0-9_.]+)`: (.*)$/.exec(line);
  if (!entry) continue;
  const parent = entry[1];
  for (const m of entry[2].matchAll(/`([A-Za-z0-9_]+)`( \(array\))?/g)) {
    const key = `${parent}.${m[1]}`;
    keys.push(key);
    if (m[2]) arrays.push(key);
  }
}

for (const g of groups) {
  const n = keys.filter((k) => k.split('.')[0] === g.name).length;
  if (n !== g.count) throw new Error(`[harvest-keys] group ${g.name}: ${n} keys, expected ${g.count}`);
}
if (new Set(keys).size !== keys.length) throw new Error('[harvest-keys] duplicate keys');

const out = path.join(path.dirname(fileURLToPath(import.meta.url)), '../../web/i18n/keys.json');
writeFileSync(out, JSON.stringify({ keys, arrays }, null, 1) + '\n');
console.log(`${keys.length} keys in ${groups.length} groups, ${arrays.length} arrays -> ${out}`);
