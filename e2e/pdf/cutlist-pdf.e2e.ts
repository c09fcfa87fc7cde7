import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { useBrowser } from '../browser';
import { withSharedPage } from '../sharedPage';
import type { PdfCase } from '../pages/pdf';

const OUT = resolve(import.meta.dirname, '..', '..', 'test-results', 'pdf');
const poppler = (tool: string, ...args: string[]) => execFileSync(tool, args, { encoding: 'utf8' });

function pageSizes(path: string): [number, number][] {
  return [
    ...poppler('pdfinfo', '-f', '1', '-l', '999', path).matchAll(
      /Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts/g,
    ),
  ].map((m) => [Math.round(Number(m[1])), Math.round(Number(m[2]))]);
}

const bars = (count: number, length: number, width: number) =>
  Array.from({ length: count }, () => ({ length, width, parts: [0.6, 0.45, 0.3] }));

// The page turns each case into a document of its own (each case sets its language), so the
// tests of the first group share one.
const PDF_PAGE = '/e2e/pages/pdf.html';
const pdfPageReady = {
  ready: (page: Page) =>
    page.waitForFunction(() => 'pdfPage' in window, null, { timeout: 30000 }).then(() => undefined),
};

describe('cut-list PDF written in the browser', () => {
  const shared = withSharedPage(PDF_PAGE, pdfPageReady);

  async function write(name: string, c: PdfCase) {
    const { page, errors } = shared;
    const result = await page.evaluate((input) => window.pdfPage.makePdf(input), c);
    mkdirSync(OUT, { recursive: true });
    const path = resolve(OUT, `${name}.pdf`);
    writeFileSync(path, Buffer.from(result.base64, 'base64'));
    poppler('pdftoppm', '-r', '40', '-png', path, resolve(OUT, name));
    expect(errors).toEqual([]);
    return { path, drawingPages: result.pages };
  }

  it('puts a small design and its tables on one A4 portrait page', async () => {
    const { path, drawingPages } = await write('small-a4-portrait', {
      bars: bars(2, 1.82, 0.089),
      orientation: 'portrait',
      paperSize: 'a4',
      title: '本棚 小',
      groups: 2,
      screwRows: 3,
    });
    expect(drawingPages).toBe(1);
    expect(pageSizes(path)).toEqual([[595, 842]]);
    expect(poppler('pdfinfo', path)).toMatch(/Title:\s+本棚 小/);
    // Tables below the drawing are images: no text page, so no embedded font.
    expect(poppler('pdffonts', path)).not.toMatch(/mplus/i);
  }, 60000);

  it('spreads a large design over landscape pages and continues a long table with its title under each frame', async () => {
    const { path, drawingPages } = await write('large-a4-landscape', {
      bars: [...bars(30, 3.6, 0.089), ...bars(12, 6, 0.14)],
      orientation: 'landscape',
      paperSize: 'a4',
      title: 'ウッドデッキ',
      groups: 8,
      screwRows: 60,
    });
    expect(drawingPages).toBeGreaterThan(1);
    const sizes = pageSizes(path);
    expect(sizes.length).toBeGreaterThan(drawingPages + 1);
    for (const size of sizes) expect(size).toEqual([842, 595]);
    const fonts = poppler('pdffonts', path);
    expect(fonts.match(/mplus/gi)).toHaveLength(1);
    expect(fonts).toMatch(/mplus\s+CID TrueType\s+Identity-H\s+yes/);
    const tablePages = poppler(
      'pdftotext',
      '-f',
      String(drawingPages + 1),
      '-l',
      String(sizes.length),
      path,
      '-',
    );
    expect(tablePages.match(/ビス・釘サマリ/g)!.length).toBeGreaterThanOrEqual(2);
  }, 120000);

  it('makes Letter pages in both orientations', async () => {
    for (const orientation of ['portrait', 'landscape'] as const) {
      const { path } = await write(`letter-${orientation}`, {
        bars: bars(3, 2.4, 0.089),
        orientation,
        paperSize: 'letter',
        title: 'Shelf',
        groups: 1,
        screwRows: 50,
        language: 'en',
      });
      const sizes = pageSizes(path);
      for (const size of sizes) expect(size).toEqual(orientation === 'portrait' ? [612, 792] : [792, 612]);
      expect(poppler('pdfinfo', path)).toMatch(/Title:\s+Shelf/);
      expect(poppler('pdftotext', path, '-')).toMatch(/Screw \/ nail summary/);
    }
  }, 120000);

  it('gives no pages for a sheet without stock', async () => {
    const { page } = shared;
    expect(await page.evaluate(() => window.pdfPage.emptyPages())).toBeNull();
  });
});

// Each sheet comes from a page of its own: the manager keeps what it was given.
describe('cut-list PDF from the cut-list manager', () => {
  const browser = useBrowser();

  it.each([
    ['short', 1.82, 'portrait'],
    ['long', 3.6, 'landscape'],
  ] as const)(
    'renders the manager sheet of %s bars (%f m) in %s with the material table',
    async (name, length, orientation) => {
      const { page, errors } = await browser.open(PDF_PAGE);
      await pdfPageReady.ready(page);
      const parts = [
        ...Array.from({ length: 5 }, () => ({
          kind: 'lumber' as const,
          name: '2×4材',
          size: [0.038, 0.089, 0.6 + Math.random() * 0.5] as [number, number, number],
          standard: [0.038, 0.089, length] as [number, number, number],
          unitPrice: 698,
        })),
        {
          kind: 'board' as const,
          name: '針葉樹合板',
          size: [0.4, 0.012, 0.9] as [number, number, number],
          standard: [0.91, 0.012, 1.82] as [number, number, number],
          unitPrice: 1980,
        },
      ];
      const result = await page.evaluate(
        ([input, title]) => window.pdfPage.makeManagerPdf!(input, null, title),
        [parts, `棚 ${name}`] as const,
      );
      expect(result.orientation).toBe(orientation);
      expect(result.groups).toBe(2);
      mkdirSync(OUT, { recursive: true });
      const path = resolve(OUT, `manager-${name}.pdf`);
      writeFileSync(path, Buffer.from(result.base64, 'base64'));
      poppler('pdftoppm', '-r', '60', '-png', path, resolve(OUT, `manager-${name}`));
      const sizes = pageSizes(path);
      expect(sizes[0]).toEqual(orientation === 'portrait' ? [595, 842] : [842, 595]);
      expect(poppler('pdfinfo', path)).toMatch(new RegExp(`Title:\\s+棚 ${name}`));
      expect(errors).toEqual([]);
    },
    120000,
  );
});
