import { execFileSync } from 'node:child_process';
import { resolveObjectURL } from 'node:buffer';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { extractCollectionFace, isFontCollection } from './fontCollection';
import {
  filterLocalFonts,
  loadLocalFontUrl,
  queryAllLocalFonts,
  sortLocalFonts,
  type LocalFontRecord,
} from './localFonts';

const HELPER = resolve(import.meta.dirname, '../../../scripts/data/fontcollection.py');
const DEJAVU = '/usr/share/fonts/truetype/dejavu';
const FACES = ['DejaVuSans.ttf', 'DejaVuSansMono.ttf', 'DejaVuSerif-Bold.ttf'].map((f) => join(DEJAVU, f));

interface TableDigest {
  postscriptName: string;
  tables: Record<string, string>;
}

function describeTables(path: string, index = 0): TableDigest {
  return JSON.parse(execFileSync('/usr/bin/python3', [HELPER, 'tables', path, String(index)], { encoding: 'utf8' }));
}

function record(family: string, fullName: string, postscriptName = fullName.replace(/ /g, ''), bytes?: Uint8Array): LocalFontRecord {
  return { family, fullName, style: 'Regular', postscriptName, blob: async () => new Blob([(bytes ?? new Uint8Array()) as Uint8Array<ArrayBuffer>]) };
}

describe('listing', () => {
  const fonts = [
    record('Zapf', 'Zapf Bold'),
    record('Ärger', 'Ärger Regular'),
    record('Arial', 'Arial Bold'),
    record('Arial', 'Arial'),
    record('arial', 'arial Narrow'),
  ];

  it.each([
    { locale: 'en', order: ['Ärger Regular', 'arial Narrow', 'Arial', 'Arial Bold', 'Zapf Bold'] },
    { locale: 'sv', order: ['arial Narrow', 'Arial', 'Arial Bold', 'Zapf Bold', 'Ärger Regular'] },
  ])('orders by family, then full name, in the $locale collation', ({ locale, order }) => {
    expect(sortLocalFonts(fonts, locale).map((f) => f.fullName)).toEqual(order);
  });

  describe.each([
    { search: '', found: 5 },
    { search: '   ', found: 5 },
    { search: 'ARIAL', found: 3 },
    { search: 'arial', found: 3 },
    { search: 'narrow', found: 1 },
    { search: 'bold', found: 2 },
    { search: 'gER reg', found: 1 },
    { search: 'Helvetica', found: 0 },
  ])('search "$search"', ({ search, found }) => {
    it('keeps fonts whose family or full name holds it, in any case', () => expect(filterLocalFonts(fonts, search)).toHaveLength(found));
  });
});

describe('font files', () => {
  let dir = '';
  let collection = new Uint8Array();

  beforeAll(() => {
    dir = mkdtempSync(join(tmpdir(), 'brenvo-ttc-'));
    execFileSync('/usr/bin/python3', [HELPER, 'make', join(dir, 'three.ttc'), ...FACES]);
    collection = new Uint8Array(readFileSync(join(dir, 'three.ttc')));
  });
  afterAll(() => rmSync(dir, { recursive: true, force: true }));
  afterEach(() => {
    delete (globalThis as { queryLocalFonts?: unknown }).queryLocalFonts;
  });

  it.each([
    { name: 'DejaVuSans', index: 0 },
    { name: 'DejaVuSansMono', index: 1 },
    { name: 'DejaVuSerif-Bold', index: 2 },
  ])('copies face $index ($name) out of a collection into a font file that checks out', ({ name, index }) => {
    expect(isFontCollection(collection)).toBe(true);
    const face = extractCollectionFace(collection, name)!;
    expect(isFontCollection(face)).toBe(false);
    const path = join(dir, `${name}.ttf`);
    writeFileSync(path, face);
    const extracted = describeTables(path);
    const original = describeTables(join(dir, 'three.ttc'), index);
    expect(extracted.postscriptName).toBe(name);
    // The head table alone changes: its whole-file checksum is made for the new file.
    const { head: _h1, ...got } = extracted.tables;
    const { head: _h2, ...want } = original.tables;
    expect(got).toEqual(want);
    expect(Object.keys(extracted.tables)).toContain('head');
  });

  it('finds no face for a name the collection lacks, nor in a plain font file', () => {
    expect(extractCollectionFace(collection, 'DejaVuSerif')).toBeNull();
    expect(extractCollectionFace(new Uint8Array(readFileSync(FACES[0])), 'DejaVuSans')).toBeNull();
  });

  async function urlBytes(url: string): Promise<Uint8Array> {
    return new Uint8Array(await resolveObjectURL(url)!.arrayBuffer());
  }

  it('loads the first font of that name, a collection face as its own file, and null for an unknown name', async () => {
    const plain = new Uint8Array(readFileSync(FACES[2]));
    (globalThis as { queryLocalFonts?: unknown }).queryLocalFonts = async () => [
      record('DejaVu Sans Mono', 'DejaVu Sans Mono', 'DejaVuSansMono', collection),
      record('DejaVu Serif', 'DejaVu Serif Bold', 'DejaVuSerif-Bold', plain),
      record('DejaVu Serif', 'DejaVu Serif Bold', 'DejaVuSerif-Bold', new Uint8Array([1, 2, 3])),
    ];
    expect(await queryAllLocalFonts()).toHaveLength(3);
    const mono = await loadLocalFontUrl('DejaVuSansMono');
    expect(Buffer.from(await urlBytes(mono!)).equals(extractCollectionFace(collection, 'DejaVuSansMono')!)).toBe(true);
    const serif = await loadLocalFontUrl('DejaVuSerif-Bold');
    expect(Buffer.from(await urlBytes(serif!)).equals(plain)).toBe(true);
    expect(await loadLocalFontUrl('Missing')).toBeNull();
  });

  it('fails with a plain message where the web view offers no font query', async () => {
    const message = 'Local Font Access API is not supported in this environment';
    await expect(queryAllLocalFonts()).rejects.toThrow(message);
    await expect(loadLocalFontUrl('DejaVuSans')).rejects.toThrow(message);
  });
});
