// Export PDF: every view rendered off screen at its slot's size, the pages drawn, composed and saved.
import type { jsPDF } from 'jspdf';
import { notify as postNotification, type NotifyOptions } from '../../frame/dialogs/snackbar';
import { i18n } from '../../i18n/index';
import type { SaveCutListPdfResult } from '../pdf/composeCutListPdf';
import type { CutListPaperSize } from '../pdf/pageGeometry';
import { composePrintPdf, printPdfFileName, savePrintPdf } from './composePrintPdf';
import { layoutPrintPages, slotPixels, type PrintPageLayout } from './printLayout';
import type { PrintViewImage } from './printRenderer';
import type { PrintSource } from './printSources';
import type { PrintLayout, PrintMode } from './printStore';
import { renderPrintPages } from './renderPrintPages';

export interface PixelSize {
  width: number;
  height: number;
}

/** A view's off-screen render as a bitmap, made when it is called; null when it failed. */
export type PrintViewRender = () => Promise<PrintViewImage | null>;

/**
 * A view's picture as the pages take it: a PNG data URL, a bitmap of the pixels themselves, or a
 * render that gives one when the page drawing comes to the view.
 */
export type PrintPageImage = string | PrintViewImage | PrintViewRender;

/** What the projection sheet and the selective pages offer their owner. */
export interface PrintViewsHandle {
  resetAll(): void;
  /** Each view rendered off screen at its size as a PNG data URL, by view key; the empty text for a view that failed. */
  getDataUrls(sizes: ReadonlyMap<string, PixelSize>): Promise<Record<string, string>>;
  /**
   * Each view's off-screen render at its size as a bitmap, by view key, no PNG made. The export
   * takes these when offered: the page drawing renders each view when it comes to its slot, draws
   * its pixels and lets it go, so one view is held at a time and only the pages are encoded.
   */
  viewRenders?(sizes: ReadonlyMap<string, PixelSize>): Record<string, PrintViewRender>;
}

export interface PrintExportInput {
  sources: readonly PrintSource[];
  mode: PrintMode;
  layout: PrintLayout;
  title: string;
  paper: CutListPaperSize;
}

export interface PrintExportDeps {
  nextFrame: () => Promise<void>;
  notify: (message: string, options?: NotifyOptions) => void;
  renderPages: (pages: readonly PrintPageLayout[], images: Readonly<Record<string, PrintPageImage>>) => Promise<string[]>;
  composePdf: (images: readonly string[], title: string, paper: CutListPaperSize) => jsPDF;
  savePdf: (doc: jsPDF, baseName: string) => Promise<SaveCutListPdfResult>;
}

export type PrintExportOutcome = 'saved' | 'canceled' | 'failed';

const nextAnimationFrame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));

export const defaultPrintExportDeps = (): PrintExportDeps => ({
  nextFrame: nextAnimationFrame,
  notify: postNotification,
  renderPages: renderPrintPages,
  composePdf: composePrintPdf,
  savePdf: savePrintPdf,
});

/** Every slot's pixel size by view key, page after page. */
export function slotSizes(pages: readonly PrintPageLayout[]): Map<string, PixelSize> {
  const sizes = new Map<string, PixelSize>();
  for (const page of pages) for (const slot of page.slots) sizes.set(slot.source.viewKey, slotPixels(slot));
  return sizes;
}

/** Every view at its slot's size: renders the page drawing calls, or PNG data URLs made first. */
async function viewImages(views: PrintViewsHandle, sizes: ReadonlyMap<string, PixelSize>): Promise<Record<string, PrintPageImage>> {
  // A view no render could draw fails the page drawing, so it cannot reach the file as an empty frame.
  if (views.viewRenders) return views.viewRenders(sizes);
  const images = await views.getDataUrls(sizes);
  const missing = [...sizes.keys()].filter((viewKey) => !images[viewKey]);
  if (missing.length > 0) throw new Error(`no off-screen image of ${missing.join(', ')}`);
  return images;
}

export async function exportPrintPdf(
  views: PrintViewsHandle,
  input: PrintExportInput,
  deps: PrintExportDeps = defaultPrintExportDeps(),
): Promise<PrintExportOutcome> {
  try {
    await deps.nextFrame();
    await deps.nextFrame();
    const pages = layoutPrintPages(input.sources, input.mode, input.layout, input.title, input.paper);
    const pageImages = await deps.renderPages(pages, await viewImages(views, slotSizes(pages)));
    const doc = deps.composePdf(pageImages, input.title, input.paper);
    const result = await deps.savePdf(doc, printPdfFileName(input.title));
    if (result.canceled) return 'canceled';
    deps.notify(
      result.savedPath ? i18n.t('cutlist.print.pdfSaved', { path: result.savedPath }) : i18n.t('cutlist.print.pdfDownloaded'),
      { severity: 'success', duration: 3000 },
    );
    return 'saved';
  } catch (error) {
    console.error('[PrintModeView] PDF export failed:', error);
    deps.notify(i18n.t('cutlist.print.pdfExportFailed'), { severity: 'error' });
    return 'failed';
  }
}
