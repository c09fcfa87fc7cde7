import { readFileSync } from 'node:fs';
import { encode } from 'fast-png';
import { jsPDF } from 'jspdf';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { bytesToBase64 } from '../../files/base64';
import { placeSummaryTable, type TablePlacement } from './composeCutListPdf';
import { cutListPageGeometry, type CutListOrientation } from './pageGeometry';
import { i18n, setLanguage } from '../../i18n/index';
import { buildPreviewLayout, pageCountText, type KindedTable, type SummaryKind } from './previewSheets';
import { TABLE_MM, type SummaryTable } from './summaryTables';

afterEach(() => vi.restoreAllMocks());

const png = `data:image/png;base64,${bytesToBase64(
  encode({ width: 2, height: 2, data: new Uint8Array(16).fill(180), channels: 4 }),
)}`;

const heightMm = (count: number, withFooter: boolean) =>
  TABLE_MM.titleBand +
  TABLE_MM.titleGap +
  TABLE_MM.header +
  count * TABLE_MM.row +
  (withFooter ? TABLE_MM.footerGap + TABLE_MM.footer : 0) +
  TABLE_MM.bottom;

function table(kind: SummaryKind, rows: number, broken = false): KindedTable {
  const t: SummaryTable = {
    title: `${kind} title`,
    rows,
    heightMm,
    render: (from, to, withFooter) => {
      if (broken) throw new Error(`${kind}: Canvas 2D context が取得できません`);
      return {
        dataUrl: `${kind}:${from}-${to}${withFooter ? '+' : ''}`,
        widthMm: 190,
        heightMm: heightMm(to - from, withFooter),
      };
    },
  };
  return { kind, table: t };
}

/** Where the document puts each table image: [page index from 0, top, which rows]. */
function documentPlacements(
  pages: number,
  bottomMm: number,
  tables: readonly KindedTable[],
  orientation: CutListOrientation,
) {
  const geometry = cutListPageGeometry(orientation, 'a4');
  const doc = new jsPDF({ orientation, unit: 'mm', format: 'a4' });
  for (let i = 1; i < pages; i++) doc.addPage('a4', orientation);
  const placed: [number, number, string][] = [];
  const state: TablePlacement = {
    doc,
    geometry,
    orientation,
    paperSize: 'a4',
    bottomMm,
    fontBase64: bytesToBase64(new Uint8Array(readFileSync('fonts/mplus.ttf'))),
    fontEmbedded: false,
  };
  let rendered = '';
  const addImage = doc.addImage.bind(doc) as (...args: unknown[]) => jsPDF;
  vi.spyOn(doc, 'addImage').mockImplementation(((...args: unknown[]) => {
    placed.push([doc.getNumberOfPages() - 1, args[3] as number, rendered]);
    return addImage(...args);
  }) as never);
  for (const { table: t } of tables) {
    placeSummaryTable(state, {
      ...t,
      render: (from, to, withFooter) => {
        const image = t.render(from, to, withFooter);
        rendered = image.dataUrl;
        return { ...image, dataUrl: png };
      },
    });
  }
  return { placed, pageCount: doc.getNumberOfPages() };
}

function previewPlacements(layout: ReturnType<typeof buildPreviewLayout>) {
  return layout.sheets.flatMap((sheet, page) =>
    sheet.tables.map((t) => [page, t.topMm, t.dataUrl] as [number, number, string]),
  );
}

describe('buildPreviewLayout', () => {
  it.each<[string, CutListOrientation, number, KindedTable[]]>([
    [
      'three short tables under the drawing',
      'portrait',
      60,
      [table('material', 3), table('paint', 4), table('screw', 2)],
    ],
    [
      'a table that no longer fits moved to a page of its own',
      'portrait',
      200,
      [table('material', 3), table('screw', 8)],
    ],
    ['a long table continued page after page', 'landscape', 120, [table('material', 2), table('screw', 70)]],
  ])('places %s where the document does', (_, orientation, bottom, tables) => {
    const g = cutListPageGeometry(orientation, 'a4');
    const layout = buildPreviewLayout(['p1', 'p2'], bottom, tables, g);
    const pdf = documentPlacements(2, bottom, tables, orientation);
    expect(previewPlacements(layout).map(([p, top, url]) => [p, +top.toFixed(6), url])).toEqual(
      pdf.placed.map(([p, top, url]) => [p, +top.toFixed(6), url]),
    );
    expect(layout.sheets).toHaveLength(pdf.pageCount);
    expect(layout.included).toEqual(tables.map((t) => t.kind));
    // Pages added for a table read its title in their footer; drawing pages keep their image.
    for (const sheet of layout.sheets.slice(2)) {
      expect(sheet.image).toBeNull();
      expect(sheet.separate?.title).toBe(`${sheet.tables[0]!.kind} title`);
    }
    expect(layout.sheets.slice(0, 2).map((s) => s.image)).toEqual(['p1', 'p2']);
  });

  it('shows a long table in row slices, the header on each and the footer on the last', () => {
    const g = cutListPageGeometry('portrait', 'a4');
    const layout = buildPreviewLayout(['p1'], 250, [table('screw', 100)], g);
    const slices = layout.sheets.slice(1).map((s) => s.tables[0]!.dataUrl);
    expect(slices.length).toBeGreaterThan(1);
    expect(slices.at(-1)).toMatch(/-100\+$/);
    expect(slices.slice(0, -1).every((s) => !s.endsWith('+'))).toBe(true);
    for (const sheet of layout.sheets.slice(1)) {
      expect(sheet.tables[0]!.topMm).toBe(g.drawTopMm);
      expect(sheet.tables[0]!.heightMm).toBeLessThanOrEqual(g.drawHeightMm);
    }
  });

  it('leaves out a table that cannot be drawn and places the next as if it were not there', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const g = cutListPageGeometry('portrait', 'a4');
    const without = buildPreviewLayout(['p1'], 100, [table('material', 3), table('screw', 5)], g);
    const broken = buildPreviewLayout(
      ['p1'],
      100,
      [table('material', 3), table('paint', 30, true), table('screw', 5)],
      g,
    );
    expect(broken).toEqual(without);
    expect(broken.included).toEqual(['material', 'screw']);
    expect(warn).toHaveBeenCalledWith(
      '[CutListPdfPreviewDialog] renderPaintSummaryImage failed:',
      expect.any(Error),
    );
  });

  it('shows no tables without drawing pages', () => {
    const layout = buildPreviewLayout([], null, [table('material', 3)], cutListPageGeometry());
    expect(layout).toEqual({ sheets: [], included: [] });
  });
});

describe('pageCountText', () => {
  afterEach(() => setLanguage('ja'));
  it.each([
    ['en', 1, 'Pages: 1'],
    ['en', 2, 'Pages: 2 pages'],
    ['en', 0, 'Pages: 0 pages'],
    ['ja', 1, 'ページ数: 1 ページ'],
    ['ja', 3, 'ページ数: 3 ページ'],
  ] as const)('in %s, %i page(s) read %j', async (language, count, label) => {
    await setLanguage(language);
    expect(i18n.t('cutlist.pdfPagesLabel', { pages: pageCountText(count, i18n.language) })).toBe(label);
  });
});
