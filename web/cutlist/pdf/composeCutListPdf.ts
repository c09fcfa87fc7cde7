// The cut-list PDF: one page per page image, then the summary tables below the drawings or on
// framed pages of their own, and saving through the host or as a download.
import { jsPDF } from 'jspdf';
import { bytesToBase64 } from '../../files/base64';
import { downloadBytes } from '../../files/browserFiles';
import { savePdfBytes } from '../../files/fileDialogs';
import { isDesktopShell } from '../../host/bridge';
import type { CutListSummary } from '../summary';
import {
  cutListPageGeometry,
  type CutListOrientation,
  type CutListPageGeometry,
  type CutListPaperSize,
} from './pageGeometry';
import {
  cutListSummaryTable,
  loadTableFonts,
  paintSummaryTable,
  screwSummaryTable,
  TABLE_MM,
  type SummaryTable,
} from './summaryTables';
import type { PaintAggregate, ScrewAggregate } from './tallies';
import { i18n } from '../../i18n/index';

export const PDF_FONT_FILE = 'mplus.ttf';
export const PDF_FONT_FAMILY = 'mplus';
const PDF_FONT_URL = '/fonts/mplus.ttf';
export const TABLE_GAP_MM = 4;

let pdfFontSource: () => Promise<Uint8Array> = async () => {
  const response = await fetch(PDF_FONT_URL);
  if (!response.ok) throw new Error(`${PDF_FONT_URL}: ${response.status} ${response.statusText}`);
  return new Uint8Array(await response.arrayBuffer());
};
let pdfFontBase64: Promise<string> | null = null;

/** Where the PDF font's bytes come from (the served file unless told otherwise, as in tests). */
export function setPdfFontSource(source: () => Promise<Uint8Array>): void {
  pdfFontSource = source;
  pdfFontBase64 = null;
}

/** The PDF font as base64, read once per page; a failed read is tried again next time. */
export function loadPdfFont(): Promise<string> {
  pdfFontBase64 ??= pdfFontSource()
    .then(bytesToBase64)
    .catch((error: unknown) => {
      pdfFontBase64 = null;
      throw error;
    });
  return pdfFontBase64;
}

/** The running state of a document while tables are placed. */
export interface TablePlacement {
  doc: jsPDF;
  geometry: CutListPageGeometry;
  orientation: CutListOrientation;
  paperSize: CutListPaperSize;
  /** Where the content of the last page ends, millimetres from the top. */
  bottomMm: number;
  /** The PDF font as base64; embedded at the first page that writes text. */
  fontBase64: string;
  fontEmbedded: boolean;
}

function ensurePdfFont(state: TablePlacement): void {
  if (!state.fontEmbedded) {
    state.doc.addFileToVFS(PDF_FONT_FILE, state.fontBase64);
    state.doc.addFont(PDF_FONT_FILE, PDF_FONT_FAMILY, 'normal');
    state.fontEmbedded = true;
  }
  state.doc.setFont(PDF_FONT_FAMILY, 'normal');
}

function addTablePage(state: TablePlacement, title: string): void {
  const { doc, geometry: g } = state;
  doc.addPage(state.paperSize, state.orientation);
  ensurePdfFont(state);
  doc.setDrawColor(0, 0, 0);
  doc.setLineWidth(0.3);
  doc.rect(g.frameLeftMm, g.frameTopMm, g.edgeWidthMm, g.edgeHeightMm);
  doc.setFontSize(9);
  doc.setTextColor(0, 0, 0);
  doc.text(title, g.widthMm / 2, g.footerBaselineY, { align: 'center', baseline: 'alphabetic' });
}

/** How many rows of the remaining ones a fresh page holds (at least one, so the table advances). */
export function rowsOnFreshPage(
  table: Pick<SummaryTable, 'rows' | 'heightMm'>,
  from: number,
  drawHeightMm: number,
): number {
  const remaining = table.rows - from;
  if (table.heightMm(remaining, true) <= drawHeightMm) return remaining;
  const fixed = table.heightMm(0, false);
  return Math.min(remaining, Math.max(1, Math.floor((drawHeightMm - fixed) / TABLE_MM.row + 1e-9)));
}

/** One image of a table: rows [from, to) placed at `topMm`, on the current page or a new one. */
export interface TablePiece {
  newPage: boolean;
  topMm: number;
  from: number;
  to: number;
  withFooter: boolean;
}

/**
 * Where a table goes: below the content when it fits there, else on new framed pages. A table
 * taller than the drawing area continues page after page at a row boundary, its header drawn
 * again on each, its footer on the last. The preview lays its tables out by this same plan.
 */
export function planSummaryTable(
  table: Pick<SummaryTable, 'rows' | 'heightMm'>,
  bottomMm: number,
  g: Pick<CutListPageGeometry, 'drawTopMm' | 'drawHeightMm'>,
): { pieces: TablePiece[]; bottomMm: number } {
  const areaBottom = g.drawTopMm + g.drawHeightMm;
  const top = bottomMm + TABLE_GAP_MM;
  const fullHeight = table.heightMm(table.rows, true);
  if (areaBottom - top >= fullHeight)
    return {
      pieces: [{ newPage: false, topMm: top, from: 0, to: table.rows, withFooter: true }],
      bottomMm: top + fullHeight,
    };
  const pieces: TablePiece[] = [];
  let from = 0;
  let bottom = bottomMm;
  do {
    const count = rowsOnFreshPage(table, from, g.drawHeightMm);
    const last = from + count >= table.rows;
    pieces.push({ newPage: true, topMm: g.drawTopMm, from, to: from + count, withFooter: last });
    bottom = g.drawTopMm + table.heightMm(count, last);
    from += count;
  } while (from < table.rows);
  return { pieces, bottomMm: bottom };
}

/** Draws a table where `planSummaryTable` puts it and moves the running bottom past it. */
export function placeSummaryTable(state: TablePlacement, table: SummaryTable): void {
  const g = state.geometry;
  const plan = planSummaryTable(table, state.bottomMm, g);
  for (const piece of plan.pieces) {
    const image = table.render(piece.from, piece.to, piece.withFooter);
    if (piece.newPage) addTablePage(state, table.title);
    // Like the page images: left to itself, a compressed document packs each table with the
    // slowest filter and level, which took most of the time of writing a large cut list.
    state.doc.addImage(
      image.dataUrl,
      'PNG',
      g.drawLeftMm,
      piece.topMm,
      image.widthMm,
      image.heightMm,
      undefined,
      'FAST',
    );
    state.bottomMm = piece.topMm + image.heightMm;
  }
}

export interface ComposeCutListPdfInput {
  imageDataUrls: readonly string[];
  drawingTitle: string;
  orientation: CutListOrientation;
  paperSize: CutListPaperSize;
  cutListSummary?: CutListSummary | null;
  paintAggregate?: PaintAggregate | null;
  screwAggregate?: ScrewAggregate | null;
  lastPageBottomMm?: number | null;
}

export const hasMaterialContent = (s: CutListSummary | null | undefined): s is CutListSummary =>
  !!s && s.groups.length > 0;
export const hasPaintContent = (a: PaintAggregate | null | undefined): a is PaintAggregate =>
  !!a && (a.rows.length > 0 || a.unpaintedArea > 0);
export const hasScrewContent = (a: ScrewAggregate | null | undefined): a is ScrewAggregate =>
  !!a && a.rows.length > 0;

/** The tables with content, in document order, drawn at the drawing width. */
export function summaryTablesFor(
  input: Pick<ComposeCutListPdfInput, 'cutListSummary' | 'paintAggregate' | 'screwAggregate'>,
  widthMm: number,
): SummaryTable[] {
  const tables: SummaryTable[] = [];
  if (hasMaterialContent(input.cutListSummary))
    tables.push(cutListSummaryTable(input.cutListSummary, widthMm));
  if (hasPaintContent(input.paintAggregate))
    tables.push(
      paintSummaryTable(input.paintAggregate, i18n.t('cutlist.pdfBody.paintSummaryTitle'), widthMm),
    );
  if (hasScrewContent(input.screwAggregate)) tables.push(screwSummaryTable(input.screwAggregate, widthMm));
  return tables;
}

export async function composeCutListPdf(input: ComposeCutListPdfInput): Promise<jsPDF> {
  if (input.imageDataUrls.length === 0) throw new Error('composeCutListPdf: 画像が 1 枚もありません');
  const { orientation, paperSize } = input;
  const geometry = cutListPageGeometry(orientation, paperSize);
  const doc = new jsPDF({ orientation, unit: 'mm', format: paperSize, compress: true });
  input.imageDataUrls.forEach((dataUrl, index) => {
    if (index > 0) doc.addPage(paperSize, orientation);
    doc.addImage(dataUrl, 'PNG', 0, 0, geometry.widthMm, geometry.heightMm, undefined, 'FAST');
  });
  const tables = summaryTablesFor(input, geometry.drawWidthMm);
  if (tables.length > 0) {
    const [fontBase64] = await Promise.all([loadPdfFont(), loadTableFonts()]);
    const state: TablePlacement = {
      doc,
      geometry,
      orientation,
      paperSize,
      bottomMm: input.lastPageBottomMm ?? geometry.drawTopMm,
      fontBase64,
      fontEmbedded: false,
    };
    for (const table of tables) placeSummaryTable(state, table);
  }
  doc.setProperties({ title: input.drawingTitle });
  return doc;
}

export interface SaveCutListPdfResult {
  canceled: boolean;
  savedPath?: string;
}

export async function saveCutListPdf(doc: jsPDF, baseName: string): Promise<SaveCutListPdfResult> {
  const bytes = new Uint8Array(doc.output('arraybuffer'));
  if (!isDesktopShell()) {
    downloadBytes(bytes, `${baseName}.pdf`, 'application/pdf');
    return { canceled: false };
  }
  const savedPath = await savePdfBytes(bytes, baseName);
  return savedPath ? { canceled: false, savedPath } : { canceled: true };
}
