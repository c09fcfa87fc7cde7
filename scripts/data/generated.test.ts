// The committed data files are exactly what their generators write: regenerate into a temporary
// folder and compare byte for byte, in both directions (nothing missing, nothing extra, nothing edited).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, relative, resolve } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';

const ROOT = resolve(import.meta.dirname, '..', '..');
const PYTHON = '/usr/bin/python3';

interface Generator {
  script: string;
  /** Folders (relative to the root) the generator owns completely, and single files it owns. */
  folders: string[];
  files: string[];
}

const GENERATORS: Generator[] = [
  { script: 'textures.py', folders: ['textures'], files: [] },
  {
    script: 'images.py',
    folders: [],
    files: [
      'icons/public/favicon.svg',
      'icons/public/app-icon.svg',
      'icons/public/v4-main-logo-w.png',
      'icons/public/v4-main-logo-b.png',
      'icons/32x32.png',
      'icons/32x32.rgba',
      'icons/128x128.png',
      'icons/128x128@2x.png',
      'icons/icon.icns',
      'icons/icon.ico',
    ],
  },
  { script: 'sound.py', folders: ['assets/sound'], files: [] },
  { script: 'meshes.py', folders: ['assets/mesh'], files: [] },
  { script: 'palette.py', folders: [], files: ['web/materials/paletteTable.ts'] },
];

function listFiles(base: string, folder: string): string[] {
  const dir = join(base, folder);
  const out: string[] = [];
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) out.push(...listFiles(base, relative(base, path)));
    else out.push(relative(base, path));
  }
  return out.sort();
}

const temps: string[] = [];
afterAll(() => temps.forEach((t) => rmSync(t, { recursive: true, force: true })));

describe.each(GENERATORS)('scripts/data/$script', ({ script, folders, files }) => {
  it('writes exactly the committed files', { timeout: 120_000 }, () => {
    const out = mkdtempSync(join(tmpdir(), 'brenvo-data-'));
    temps.push(out);
    execFileSync(PYTHON, [join(ROOT, 'scripts', 'data', script), out], { stdio: 'pipe' });
    for (const folder of folders) expect(listFiles(out, folder)).toEqual(listFiles(ROOT, folder));
    const all = [...folders.flatMap((f) => listFiles(out, f)), ...files];
    const differing = all.filter((f) => {
      const committed = join(ROOT, f);
      try {
        statSync(committed);
      } catch {
        return true;
      }
      return !readFileSync(committed).equals(readFileSync(join(out, f)));
    });
    expect(differing).toEqual([]);
  });
});
