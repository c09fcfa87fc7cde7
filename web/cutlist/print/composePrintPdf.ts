// The print document: one page image filling each landscape page, saved through the host or downloaded.
import { jsPDF } from 'jspdf';
import { sanitizeFileName } from '../../files/fileNames';
import { i18n } from '../../i18n/index';
import { saveCutListPdf, type SaveCutListPdfResult } from '../pdf/composeCutListPdf';
import type { CutListPaperSize } from '../pdf/pageGeometry';
import { PRINT_PAPER_MM } from './printLayout';

/** The trimmed drawing title, or the untitled one. */
export function printDrawingTitle(title: string | null | undefined): string {
  return (title ?? '').trim() || i18n.t('cutlist.print.pdfDefaultTitle');
}

export function composePrintPdf(pageImages: readonly string[], title: string, paper: CutListPaperSize): jsPDF {
  if (pageImages.length === 0) throw new Error('composePrintPdf: 空のページ画像配列が渡されました');
  const { width, height } = PRINT_PAPER_MM[paper] ?? PRINT_PAPER_MM.a4;
  const doc = new jsPDF({ orientation: 'landscape', unit: 'mm', format: paper, compress: true });
  pageImages.forEach((image, index) => {
    if (index > 0) doc.addPage(paper, 'landscape');
    doc.addImage(image, 'PNG', 0, 0, width, height, undefined, 'FAST');
  });
  doc.setProperties({ title: printDrawingTitle(title) });
  return doc;
}

export function savePrintPdf(doc: jsPDF, baseName: string): Promise<SaveCutListPdfResult> {
  return saveCutListPdf(doc, baseName);
}

/**
 * The file's base name: the drawing's title (or the untitled one) and the print suffix. The title is
 * cleaned, so a slash or dots in it cannot point the save dialog at another folder.
 */
export function printPdfFileName(title: string | null | undefined): string {
  const fallback = i18n.t('cutlist.print.pdfDefaultTitle');
  return sanitizeFileName(printDrawingTitle(title), fallback) + i18n.t('cutlist.print.pdfFileSuffix');
}
