#!/usr/bin/env node
// Prints the size of the served data, raw and Brotli-compressed (as the program's asset table
// stores it), per file and in total, and names every file over 5 MB.
// Usage: node scripts/data/size-report.mjs [--quality N]   (Brotli quality, default 9; 11 takes minutes)
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join, relative, resolve } from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';

const root = resolve(import.meta.dirname, '..', '..');
const qi = process.argv.indexOf('--quality');
const quality = qi > 0 ? Number(process.argv[qi + 1]) : 9;
const FOLDERS = ['textures', 'fonts', 'icons/public', 'assets/sound', 'assets/mesh'];
const BIG = 5 * 1024 * 1024;

function walk(dir) {
  let out = [];
  for (const e of readdirSync(dir, { withFileTypes: true })) {
    const p = join(dir, e.name);
    if (e.isDirectory()) out = out.concat(walk(p));
    else out.push(p);
  }
  return out;
}

const rows = [];
for (const folder of FOLDERS) {
  const dir = join(root, folder);
  try {
    statSync(dir);
  } catch {
    console.log(`(missing: ${folder})`);
    continue;
  }
  for (const file of walk(dir)) {
    const raw = readFileSync(file);
    const packed = brotliCompressSync(raw, {
      params: {
        [constants.BROTLI_PARAM_QUALITY]: quality,
        [constants.BROTLI_PARAM_LGWIN]: 24,
        [constants.BROTLI_PARAM_SIZE_HINT]: raw.length,
      },
    });
    rows.push({ file: relative(root, file), raw: raw.length, packed: packed.length });
  }
}

const mb = (n) => (n / 1024 / 1024).toFixed(2).padStart(7) + ' MB';
rows.sort((a, b) => b.packed - a.packed);
for (const r of rows) console.log(`${mb(r.raw)} ${mb(r.packed)}  ${r.file}`);
const raw = rows.reduce((s, r) => s + r.raw, 0);
const packed = rows.reduce((s, r) => s + r.packed, 0);
console.log(`\n${rows.length} files: ${mb(raw)} raw, ${mb(packed)} Brotli (quality ${quality})`);
const big = rows.filter((r) => r.raw > BIG);
if (big.length) console.log(`over 5 MB: ${big.map((r) => r.file).join(', ')}`);
