import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { encode } from 'fast-png';
import { jsPDF } from 'jspdf';
import { beforeAll, describe, expect, it } from 'vitest';
import { bytesToBase64 } from '../../files/base64';
import {
  composeCutListPdf,
  placeSummaryTable,
  rowsOnFreshPage,
  setPdfFontSource,
  type TablePlacement,
} from './composeCutListPdf';
import { cutListPageGeometry, type CutListOrientation, type CutListPaperSize } from './pageGeometry';
import { TABLE_MM, type SummaryTable } from './summaryTables';

const dir = mkdtempSync(join(tmpdir(), 'cutlist-pdf-'));
const fontBytes = new Uint8Array(readFileSync('fonts/mplus.ttf'));

function pngDataUrl(width: number, height: number): string {
  const data = new Uint8Array(width * height * 4).fill(200);
  return `data:image/png;base64,${bytesToBase64(encode({ width, height, data, channels: 4 }))}`;
}

/** A table of `rows` rows; every rendered slice is recorded. */
function fakeTable(title: string, rows: number) {
  const slices: [number, number, boolean][] = [];
  const heightMm = (count: number, withFooter: boolean) =>
    TABLE_MM.titleBand +
    TABLE_MM.titleGap +
    TABLE_MM.header +
    count * TABLE_MM.row +
    (withFooter ? TABLE_MM.footerGap + TABLE_MM.footer : 0) +
    TABLE_MM.bottom;
  const table: SummaryTable = {
    title,
    rows,
    heightMm,
    render: (from, to, withFooter) => {
      slices.push([from, to, withFooter]);
      return { dataUrl: pngDataUrl(4, 4), widthMm: 190, heightMm: heightMm(to - from, withFooter) };
    },
  };
  return { table, slices };
}

function writePdf(doc: jsPDF, name: string): string {
  const path = join(dir, name);
  writeFileSync(path, new Uint8Array(doc.output('arraybuffer')));
  return path;
}

const poppler = (tool: string, ...args: string[]) => execFileSync(tool, args, { encoding: 'utf8' });
const pageSizes = (path: string) =>
  [
    ...poppler('pdfinfo', '-f', '1', '-l', '999', path).matchAll(
      /Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts/g,
    ),
  ].map((m) => [Math.round(Number(m[1])), Math.round(Number(m[2]))]);

function placement(orientation: CutListOrientation = 'portrait', bottomMm?: number): TablePlacement {
  const geometry = cutListPageGeometry(orientation, 'a4');
  const doc = new jsPDF({ orientation, unit: 'mm', format: 'a4' });
  doc.addImage(pngDataUrl(4, 4), 'PNG', 0, 0, geometry.widthMm, geometry.heightMm);
  return {
    doc,
    geometry,
    orientation,
    paperSize: 'a4',
    bottomMm: bottomMm ?? geometry.drawTopMm,
    fontBase64: bytesToBase64(fontBytes),
    fontEmbedded: false,
  };
}

beforeAll(() => setPdfFontSource(async () => fontBytes));

describe('placeSummaryTable', () => {
  it('puts a table that fits under the drawing on the same page', () => {
    const state = placement('portrait', 100);
    const { table, slices } = fakeTable('資材サマリ', 3);
    placeSummaryTable(state, table);
    expect(state.doc.getNumberOfPages()).toBe(1);
    expect(slices).toEqual([[0, 3, true]]);
    expect(state.bottomMm).toBeCloseTo(104 + table.heightMm(3, true), 9);
  });

  it('moves a table that does not fit to a framed page of its own whose footer reads its title', () => {
    const state = placement('portrait', 250);
    const { table } = fakeTable('ビス・釘サマリ', 6);
    placeSummaryTable(state, table);
    expect(state.doc.getNumberOfPages()).toBe(2);
    expect(state.bottomMm).toBeCloseTo(16 + table.heightMm(6, true), 9);
    const path = writePdf(state.doc, 'moved.pdf');
    expect(poppler('pdftotext', '-f', '2', '-l', '2', path, '-')).toContain('ビス・釘サマリ');
    expect(poppler('pdffonts', path)).toMatch(/mplus|MPLUS/i);
  });

  it('continues a table taller than the drawing area at row boundaries, the footer on its last page', () => {
    const state = placement('landscape');
    const g = state.geometry;
    const { table, slices } = fakeTable('塗料サマリ', 70);
    placeSummaryTable(state, table);
    const perPage = Math.floor((g.drawHeightMm - table.heightMm(0, false)) / TABLE_MM.row);
    // Every row drawn once, in order, each slice fitting the drawing area.
    expect(slices[0]).toEqual([0, perPage, false]);
    expect(slices.flatMap(([from, to]) => Array.from({ length: to - from }, (_, i) => from + i))).toEqual(
      Array.from({ length: 70 }, (_, i) => i),
    );
    expect(slices.map(([, , footer]) => footer)).toEqual(slices.map((_, i) => i === slices.length - 1));
    for (const [from, to, footer] of slices)
      expect(table.heightMm(to - from, footer)).toBeLessThanOrEqual(g.drawHeightMm);
    expect(state.doc.getNumberOfPages()).toBe(1 + slices.length);
    const path = writePdf(state.doc, 'long.pdf');
    // The font file is embedded once, however many pages write text.
    expect(poppler('pdffonts', path).match(/mplus/gi)).toHaveLength(1);
    const text = poppler('pdftotext', path, '-');
    expect(text.match(/塗料サマリ/g)).toHaveLength(slices.length);
  });

  it('always advances by a row even when a single row cannot fit', () => {
    const { table } = fakeTable('x', 3);
    expect(rowsOnFreshPage(table, 0, 5)).toBe(1);
    expect(rowsOnFreshPage(table, 2, 1000)).toBe(1);
  });
});

describe('composeCutListPdf', () => {
  it('refuses a document without page images', async () => {
    await expect(
      composeCutListPdf({ imageDataUrls: [], drawingTitle: 't', orientation: 'portrait', paperSize: 'a4' }),
    ).rejects.toThrow('composeCutListPdf: 画像が 1 枚もありません');
  });

  it.each<[CutListPaperSize, CutListOrientation, [number, number]]>([
    ['a4', 'portrait', [595, 842]],
    ['a4', 'landscape', [842, 595]],
    ['letter', 'portrait', [612, 792]],
    ['letter', 'landscape', [792, 612]],
  ])('makes %s %s pages with the title set', async (paperSize, orientation, size) => {
    const doc = await composeCutListPdf({
      imageDataUrls: [pngDataUrl(8, 8), pngDataUrl(8, 8)],
      drawingTitle: '本棚',
      orientation,
      paperSize,
    });
    const path = writePdf(doc, `${paperSize}-${orientation}.pdf`);
    expect(pageSizes(path)).toEqual([size, size]);
    expect(poppler('pdfinfo', path)).toMatch(/Title:\s+本棚/);
    // No table page, so no font.
    expect(poppler('pdffonts', path)).not.toMatch(/mplus/i);
  });
});
