// Where everything sits on a cut-list page, in millimetres.
import { sanitizeFileName } from '../../files/fileNames';
import { i18n } from '../../i18n/index';

export type CutListOrientation = 'portrait' | 'landscape';
export type CutListPaperSize = 'a4' | 'letter';

const PAPER_MM: Record<CutListPaperSize, { short: number; long: number }> = {
  a4: { short: 210, long: 297 },
  letter: { short: 215.9, long: 279.4 },
};

const FRAME_INSET_MM = 8;
/** Off-screen pixels on the drawing area's longer side. */
export const RENDER_LONG_SIDE_PX = 2920;

export interface CutListPageGeometry {
  widthMm: number;
  heightMm: number;
  edgeWidthMm: number;
  edgeHeightMm: number;
  frameLeftMm: number;
  frameTopMm: number;
  drawLeftMm: number;
  drawTopMm: number;
  drawWidthMm: number;
  drawHeightMm: number;
  footerBaselineY: number;
  rtWidth: number;
  rtHeight: number;
}

export function cutListPageGeometry(
  orientation: CutListOrientation = 'portrait',
  paperSize: CutListPaperSize = 'a4',
): CutListPageGeometry {
  const paper = PAPER_MM[paperSize] ?? PAPER_MM.a4;
  const landscape = orientation === 'landscape';
  const widthMm = landscape ? paper.long : paper.short;
  const heightMm = landscape ? paper.short : paper.long;
  const edgeWidthMm = widthMm - 2 * FRAME_INSET_MM;
  const edgeHeightMm = heightMm - 2 * FRAME_INSET_MM;
  const drawWidthMm = edgeWidthMm - 4;
  const drawHeightMm = edgeHeightMm - 8 - 6 - 2;
  const longer = Math.max(drawWidthMm, drawHeightMm);
  const pxPerMm = RENDER_LONG_SIDE_PX / longer;
  return {
    widthMm,
    heightMm,
    edgeWidthMm,
    edgeHeightMm,
    frameLeftMm: FRAME_INSET_MM,
    frameTopMm: FRAME_INSET_MM,
    drawLeftMm: FRAME_INSET_MM + 2,
    drawTopMm: FRAME_INSET_MM + 8,
    drawWidthMm,
    drawHeightMm,
    footerBaselineY: FRAME_INSET_MM + edgeHeightMm - 2,
    rtWidth: Math.round(drawWidthMm * pxPerMm),
    rtHeight: Math.round(drawHeightMm * pxPerMm),
  };
}

/** What the orientation choice reads of a sheet item. */
export interface OrientationItem {
  readonly Type: string;
  readonly BaseLength?: number;
}

const LANDSCAPE_FROM_M = 2;

export function defaultCutListOrientation(itemList: readonly OrientationItem[]): CutListOrientation {
  return itemList.some((item) => item.Type === 'CutDiagram' && (item.BaseLength ?? 0) > LANDSCAPE_FROM_M)
    ? 'landscape'
    : 'portrait';
}

/**
 * The file's base name: the drawing's title (or the untitled one) and the cut-list suffix. The title
 * is cleaned, so a slash or dots in it cannot point the save dialog at another folder.
 */
export function cutListPdfFileName(drawingTitle: string | null | undefined): string {
  const fallback = i18n.t('cutlist.pdfBody.defaultDrawingTitle');
  return sanitizeFileName(cutListDrawingTitle(drawingTitle), fallback) + i18n.t('cutlist.pdfBody.cutListFileSuffix');
}

/** The trimmed drawing title, or the untitled one. */
export function cutListDrawingTitle(drawingTitle: string | null | undefined): string {
  return (drawingTitle ?? '').trim() || i18n.t('cutlist.pdfBody.defaultDrawingTitle');
}
