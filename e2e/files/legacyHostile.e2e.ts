// Hostile previous-generation designs and a seeded fuzz run over the corpus, read in Chromium as
// the open roads read them: each a clear message or a sound import, quickly, stores unchanged.
import { readFileSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { join } from 'node:path';
import { deflateRawSync } from 'node:zlib';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { useBrowser } from '../browser';
import { settings } from '../frame/barsPage';
import type { FuzzReport, ReadOutcome } from '../pages/legacy';

const CORPUS = join(import.meta.dirname, '../../web/files/legacy/corpus');
const DESIGNS = ['stock', 'annotations', 'paints-folders', 'meshes', 'cutlist'];
const corpus = Object.fromEntries(DESIGNS.map((n) => [n, readFileSync(join(CORPUS, `${n}.brenv`), 'utf8')]));
const PARSE_FAILED = 'XMLの解析に失敗しました: ';

let hits = 0;
let server: Server;
let address = '';
beforeAll(async () => {
  server = createServer((_req, res) => {
    hits += 1;
    res.end('<!ENTITY x "fetched">');
  });
  await new Promise<void>((done) => server.listen(0, '127.0.0.1', done));
  address = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
});
afterAll(() => new Promise<void>((done) => server.close(() => done())));

const model = (inner: string) => `<?xml version="1.0" encoding="utf-8"?><_2xModel>${inner}</_2xModel>`;
const objects = (inner: string) => model(`<_2xObject>${inner}</_2xObject>`);
const board = (extra: string) => `<_2xBoard><Location>0,0,0</Location><Size>0.3,0.02,0.9</Size>${extra}</_2xBoard>`;

/** Ten levels of ten references each: 10^10 "lol"s if anything expanded them. */
function billionLaughs(): string {
  const entities = ['<!ENTITY l0 "lol">'];
  for (let i = 1; i <= 9; i += 1) entities.push(`<!ENTITY l${i} "${`&l${i - 1};`.repeat(10)}">`);
  return `<?xml version="1.0"?><!DOCTYPE lolz [${entities.join('')}]><_2xModel><_2xLayer><_2xLayerInfoItem><LayerName>&l9;</LayerName></_2xLayerInfoItem></_2xLayer></_2xModel>`;
}

/** A 1000 x 1000 BMP header whose size fields claim 100000 x 100000 pixels, raw-deflated. */
function giantThumbnail(): string {
  const header = Buffer.alloc(54 + 3000);
  header.write('BM', 0, 'latin1');
  header.writeInt32LE(100000, 18);
  header.writeInt32LE(100000, 22);
  header.writeUInt16LE(24, 28);
  return deflateRawSync(header).toString('base64');
}

async function ready(page: Page): Promise<void> {
  await page.waitForFunction(() => 'legacyLab' in window && document.querySelector('[data-testid=app-menu-bar]') !== null);
}

function read(page: Page, text: string, name = 'hostile.brenv', keepRecords = false): Promise<ReadOutcome> {
  return page.evaluate(
    ([t, n, k]) => (window as never as { legacyLab: { read: (t: string, n: string, k: boolean) => Promise<ReadOutcome> } }).legacyLab.read(t, n, k),
    [text, name, keepRecords] as const,
  );
}

describe('hostile previous-generation designs in Chromium', () => {
  const browser = useBrowser();

  it('refuses or soundly imports each, quickly, and changes no store', async () => {
    const { page, errors } = await browser.open('/e2e/pages/legacy.html', settings());
    await ready(page);
    const refused: [string, string][] = [
      ['billion laughs', billionLaughs()],
      ['an external file entity', '<?xml version="1.0"?><!DOCTYPE m [<!ENTITY x SYSTEM "file:///etc/passwd">]><_2xModel><_2xLayer><_2xLayerInfoItem><LayerName>&x;</LayerName></_2xLayerInfoItem></_2xLayer></_2xModel>'],
      ['an external address entity', `<?xml version="1.0"?><!DOCTYPE m SYSTEM "${address}/dtd" [<!ENTITY x SYSTEM "${address}/x">]><_2xModel>&x;</_2xModel>`],
      ['100,000 nested elements', `<_2xModel>${'<a>'.repeat(100000)}${'</a>'.repeat(100000)}</_2xModel>`],
    ];
    const timings: string[] = [];
    for (const [what, text] of refused) {
      const outcome = await read(page, text);
      timings.push(`${what}: ${outcome.ms.toFixed(0)} ms`);
      expect(outcome.ok, what).toBe(false);
      expect(outcome.message?.startsWith(PARSE_FAILED), `${what}: ${outcome.message}`).toBe(true);
      expect(outcome.storesKept, what).toBe(true);
    }
    expect(hits, 'requests to the counting server').toBe(0);

    const bomb = deflateRawSync(Buffer.alloc(256 * 1024 * 1024)).toString('base64');
    const sound: [string, string, (o: ReadOutcome) => void][] = [
      ['a deflate bomb picture', objects(`<_2xPicture><UniqueID>P</UniqueID><Location>0,0,0</Location><Size>0.3,0,0.2</Size><ImageMode>true</ImageMode><ImageBase64>${bomb}</ImageBase64></_2xPicture>`), (o) => {
        expect((o.records?.[0] as { imageBase64: string }).imageBase64).toBe('');
      }],
      ['a thumbnail of 100000 x 100000 pixels', model(`<Thumbnail>${giantThumbnail()}</Thumbnail><_2xObject>${board('')}</_2xObject>`), (o) => {
        expect(o.thumbnail).toBe('');
        expect(o.objects).toBe(1);
      }],
      ['a model name climbing out', objects(`<_2xPolygon><Location>0,0,0</Location><Size>1,1,1</Size><ModelName>..\\..\\etc\\passwd</ModelName></_2xPolygon>`), (o) => {
        expect(o.records?.[0]).toMatchObject({ modelName: '../../etc/passwd', vertices: [] });
        expect(o.alerts).toBe(1);
      }],
      ['a script address for a paint', model(`<_2xPaintManager><Paint><PaintID>1</PaintID><PaintURL>javascript:alert(document.domain)</PaintURL></Paint><Paint><PaintID>2</PaintID><PaintURL>https://example.com/p</PaintURL></Paint></_2xPaintManager><_2xObject>${board('<PaintID>1</PaintID>')}</_2xObject>`), (o) => {
        expect(o.paintUrls).toEqual([null, 'https://example.com/p']);
      }],
      ['repeated unique ids', objects(board('<UniqueID>X</UniqueID>').repeat(3)), (o) => {
        expect(o.ids?.[0]).toBe('legacy-X');
        expect(new Set(o.ids).size).toBe(3);
      }],
      ['sizes ",,", "NaN,1,1" and "Infinity,1,1"', objects(['<Size>,,</Size>', '<Size>NaN,1,1</Size>', '<Size>Infinity,1,1</Size>'].map((s) => `<_2xLumber><Location>0,0,0</Location>${s}</_2xLumber>`).join('') + board('')), (o) => {
        expect(o.objects).toBe(1);
      }],
      ['cut angles of 90 and 89.9999', objects(board('<CutValue>90,0,0,0,0,0,0,0</CutValue>') + board('<CutValue>0,0,0,0,-89.9999,0,0,0</CutValue>')), (o) => {
        expect(o.objects).toBe(2);
        expect(o.records?.every((r) => ((r as { edgeCuts?: unknown[] }).edgeCuts ?? []).length === 1)).toBe(true);
      }],
    ];
    for (const [what, text, check] of sound) {
      const outcome = await read(page, text, 'hostile.brenv', true);
      timings.push(`${what}: ${outcome.ms.toFixed(0)} ms`);
      expect(outcome.ok, `${what}: ${outcome.message}`).toBe(true);
      expect(outcome.badMeshes, what).toEqual([]);
      expect(outcome.storesKept, what).toBe(true);
      check(outcome);
    }
    console.log(`[legacy hostile] ${timings.join('; ')}`);
    expect(errors).toEqual([]);
  }, 240_000);

  it('fuzzes the corpus with a fixed seed: every case imports soundly or fails clearly', async () => {
    const { page, errors } = await browser.open('/e2e/pages/legacy.html', settings());
    await ready(page);
    const report = await page.evaluate(
      ([texts, seed]) =>
        (window as never as { legacyLab: { fuzz: (c: Record<string, string>, s: number, n: number) => Promise<FuzzReport> } }).legacyLab.fuzz(texts, seed, 48),
      [corpus, 20261216] as const,
    );
    console.log(
      `[legacy fuzz] ${report.cases} cases: ${report.imported} imported, ${report.failed} refused; slowest ${report.maxMs.toFixed(0)} ms (${report.slowest}); ` +
        `kinds ${JSON.stringify(report.byKind)}; reasons ${JSON.stringify(report.reasons)}`,
    );
    expect(report.problems).toEqual([]);
    expect(report.cases).toBe(DESIGNS.length * 48);
    expect(report.imported).toBeGreaterThan(0);
    expect(report.failed).toBeGreaterThan(0);
    expect(report.maxMs, 'no case hangs').toBeLessThan(30_000);
    expect(errors).toEqual([]);
  }, 300_000);
});
