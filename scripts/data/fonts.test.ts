// The served fonts are what scripts/data/fonts.py writes: the small ones are committed and compared
// byte for byte with a fresh run; the large ones are produced by scripts/data/build-fonts before the
// page build, and checked here against the generator's current inputs.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { Font, type FontData } from 'three/examples/jsm/loaders/FontLoader.js';
import { afterAll, describe, expect, it } from 'vitest';

const ROOT = resolve(import.meta.dirname, '..', '..');
const PYTHON = '/usr/bin/python3';
const FONTS_PY = join(ROOT, 'scripts', 'data', 'fonts.py');
const COMMITTED = [
  'fonts/Roboto_Italic.json',
  'fonts/NotoSansJP/OFL.txt',
  'fonts/mplus.ttf',
  'fonts/mplus-OFL.txt',
  'fonts/Roboto-LICENSE.txt',
];
const GENERATED = [
  'fonts/NotoSansJP-Regular.json',
  'fonts/NotoSansJP/NotoSansJP-Medium.ttf',
  'fonts/NotoSansJP/NotoSansJP-Bold.ttf',
];
const BUILT = existsSync(join(ROOT, '.stamp-fonts'));

const temps: string[] = [];
afterAll(() => temps.forEach((t) => rmSync(t, { recursive: true, force: true })));

function runFonts(args: string[]): string {
  const out = mkdtempSync(join(tmpdir(), 'brenvo-fonts-'));
  temps.push(out);
  execFileSync(PYTHON, [FONTS_PY, out, ...args], { stdio: 'pipe' });
  return out;
}

/** Table tags of an sfnt file, and its version tag. */
function sfntTables(path: string): { version: number; tags: string[] } {
  const b = readFileSync(path);
  const count = b.readUInt16BE(4);
  const tags: string[] = [];
  for (let i = 0; i < count; i += 1) tags.push(b.toString('latin1', 12 + i * 16, 16 + i * 16));
  return { version: b.readUInt32BE(0), tags };
}

function shapesOf(font: Font, text: string) {
  return font.generateShapes(text, 1);
}

describe('fonts', () => {
  it('committed fonts and licences are exactly what the generator writes', { timeout: 120_000 }, () => {
    const out = runFonts(['--only', ...COMMITTED]);
    const differing = COMMITTED.filter(
      (f) => !readFileSync(join(ROOT, f)).equals(readFileSync(join(out, f))),
    );
    expect(differing).toEqual([]);
  });

  it('the large conversions write the same bytes twice', { timeout: 120_000 }, () => {
    const a = runFonts(['--sample', '150', '--only', ...GENERATED]);
    const b = runFonts(['--sample', '150', '--only', ...GENERATED]);
    for (const f of GENERATED)
      expect(readFileSync(join(a, f)).equals(readFileSync(join(b, f))), f).toBe(true);
  });

  it('the Latin typeface draws closed letters with their holes', () => {
    const font = new Font(
      JSON.parse(readFileSync(join(ROOT, 'fonts/Roboto_Italic.json'), 'utf8')) as FontData,
    );
    const o = shapesOf(font, 'o');
    expect(o).toHaveLength(1);
    expect(o[0].holes).toHaveLength(1);
    expect(shapesOf(font, 'Brenvo').length).toBe(6);
  });

  it.each(['fonts/mplus.ttf'])('%s has TrueType outlines', (f) => {
    const { version, tags } = sfntTables(join(ROOT, f));
    expect(version).toBe(0x00010000);
    expect(tags).toEqual(expect.arrayContaining(['glyf', 'loca', 'cmap', 'name', 'OS/2']));
    expect(tags).not.toContain('CFF ');
  });
});

describe.skipIf(!BUILT)('generated fonts in fonts/', () => {
  it('match the generator and its current inputs', () => {
    expect(() =>
      execFileSync(PYTHON, [join(ROOT, 'scripts', 'data', 'build-fonts'), '--check'], { stdio: 'pipe' }),
    ).not.toThrow();
  });

  it('the Japanese typeface covers every kanji of the face, kana, Latin and "?", with holes right', () => {
    const data = JSON.parse(readFileSync(join(ROOT, GENERATED[0]), 'utf8')) as FontData & {
      glyphs: Record<string, unknown>;
    };
    const chars = Object.keys(data.glyphs);
    const kanji = chars.filter((c) => /\p{Script=Han}/u.test(c));
    expect(kanji.length).toBeGreaterThan(30000);
    for (const c of ['?', 'A', 'あ', 'ア', '木', '材', '棚', '鬱', '㐀', '𠀋', '々', '〒', '１'])
      expect(chars, c).toContain(c);
    expect(chars.some((c) => c >= '\uAC00' && c <= '\uD7AF')).toBe(false);
    const font = new Font(data);
    const mouth = shapesOf(font, '口');
    expect(mouth).toHaveLength(1);
    expect(mouth[0].holes).toHaveLength(1);
    expect(shapesOf(font, '日').flatMap((s) => s.holes)).toHaveLength(2);
    expect(shapesOf(font, '木材').length).toBeGreaterThanOrEqual(2);
  });

  it.each(GENERATED.slice(1))('%s has TrueType outlines for the whole Japanese face', (f) => {
    const { version, tags } = sfntTables(join(ROOT, f));
    expect(version).toBe(0x00010000);
    expect(tags).toEqual(expect.arrayContaining(['glyf', 'loca', 'cmap', 'GSUB']));
    expect(tags).not.toContain('CFF ');
    const b = readFileSync(join(ROOT, f));
    const maxp = tags.indexOf('maxp');
    const offset = b.readUInt32BE(12 + maxp * 16 + 8);
    expect(b.readUInt16BE(offset + 4)).toBeGreaterThan(30000);
  });
});
