// What the PDF preview shows: the drawing pages, and the summary tables laid over them or on
// pages of their own by the same plan the document follows.
import { i18n } from '../../i18n/index';
import type { CutListSummary } from '../summary';
import { hasMaterialContent, hasPaintContent, hasScrewContent, planSummaryTable } from './composeCutListPdf';
import type { CutListPageGeometry } from './pageGeometry';
import {
  cutListSummaryTable,
  paintSummaryTable,
  screwSummaryTable,
  type SummaryTable,
} from './summaryTables';
import type { PaintAggregate, ScrewAggregate } from './tallies';

export type SummaryKind = 'material' | 'paint' | 'screw';
export const SUMMARY_KINDS: readonly SummaryKind[] = ['material', 'paint', 'screw'];

export interface PreviewSummaries {
  material: CutListSummary | null;
  paint: PaintAggregate | null;
  screw: ScrewAggregate | null;
}

export type IncludedSummaries = Record<SummaryKind, boolean>;

const RENDERER_NAMES: Record<SummaryKind, string> = {
  material: 'renderCutListSummaryImage',
  paint: 'renderPaintSummaryImage',
  screw: 'renderScrewSummaryImage',
};

export function summaryHasContent(kind: SummaryKind, summaries: PreviewSummaries): boolean {
  if (kind === 'material') return hasMaterialContent(summaries.material);
  if (kind === 'paint') return hasPaintContent(summaries.paint);
  return hasScrewContent(summaries.screw);
}

function tableOf(kind: SummaryKind, summaries: PreviewSummaries, widthMm: number): SummaryTable {
  if (kind === 'material') return cutListSummaryTable(summaries.material!, widthMm);
  if (kind === 'paint')
    return paintSummaryTable(summaries.paint!, i18n.t('cutlist.pdfBody.paintSummaryTitle'), widthMm);
  return screwSummaryTable(summaries.screw!, widthMm);
}

export interface PreviewTableImage {
  kind: SummaryKind;
  dataUrl: string;
  topMm: number;
  widthMm: number;
  heightMm: number;
}

export interface PreviewSheet {
  /** The drawing page's image; none for a page that holds a table alone. */
  image: string | null;
  tables: PreviewTableImage[];
  /** The table a page of its own was added for, with the title its footer reads. */
  separate: { kind: SummaryKind; title: string } | null;
}

export interface PreviewLayout {
  sheets: PreviewSheet[];
  /** The summaries that made it into the preview, in document order. */
  included: SummaryKind[];
}

export interface KindedTable {
  kind: SummaryKind;
  table: SummaryTable;
}

/** The tables the preview and the document hold: switched on, with content, in document order. */
export function previewTables(
  summaries: PreviewSummaries,
  include: IncludedSummaries,
  widthMm: number,
): KindedTable[] {
  const tables: KindedTable[] = [];
  for (const kind of SUMMARY_KINDS) {
    if (!include[kind] || !summaryHasContent(kind, summaries)) continue;
    try {
      tables.push({ kind, table: tableOf(kind, summaries, widthMm) });
    } catch (error) {
      console.warn(`[CutListPdfPreviewDialog] ${RENDERER_NAMES[kind]} failed:`, error);
    }
  }
  return tables;
}

/**
 * The preview's pages. A table whose image cannot be drawn is left out (and logged), and the
 * tables after it are placed as if it were not there, as the saved document will have them.
 */
export function buildPreviewLayout(
  images: readonly string[],
  lastPageBottomMm: number | null,
  tables: readonly KindedTable[],
  g: CutListPageGeometry,
): PreviewLayout {
  const sheets: PreviewSheet[] = images.map((image) => ({ image, tables: [], separate: null }));
  const included: SummaryKind[] = [];
  if (sheets.length === 0) return { sheets, included };
  let bottom = lastPageBottomMm ?? g.drawTopMm;
  for (const { kind, table } of tables) {
    const plan = planSummaryTable(table, bottom, g);
    const added: PreviewSheet[] = [];
    const onLastPage: PreviewTableImage[] = [];
    try {
      for (const piece of plan.pieces) {
        const image = table.render(piece.from, piece.to, piece.withFooter);
        const placed = { kind, dataUrl: image.dataUrl, topMm: piece.topMm, ...sizeOf(image) };
        if (piece.newPage)
          added.push({ image: null, tables: [placed], separate: { kind, title: table.title } });
        else onLastPage.push(placed);
      }
    } catch (error) {
      console.warn(`[CutListPdfPreviewDialog] ${RENDERER_NAMES[kind]} failed:`, error);
      continue;
    }
    sheets[sheets.length - 1]!.tables.push(...onLastPage);
    sheets.push(...added);
    included.push(kind);
    bottom = plan.bottomMm;
  }
  return { sheets, included };
}

const sizeOf = (image: { widthMm: number; heightMm: number }) => ({
  widthMm: image.widthMm,
  heightMm: image.heightMm,
});

/**
 * The page count as the pages label shows it: a count in the language's `one` category stands bare
 * ("Pages: 1"), any other reads with its unit ("Pages: 3 pages", "ページ数: 1 ページ").
 */
export function pageCountText(count: number, language: string): string {
  const category = new Intl.PluralRules(language).select(count);
  return category === 'one' ? String(count) : i18n.t('cutlist.pdfPagesUnit', { n: count, lng: language });
}
