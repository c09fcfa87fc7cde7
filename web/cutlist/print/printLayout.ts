// Where views, titles and captions sit on a print page, in millimetres. Pages are always landscape.
import type { CutListPaperSize } from '../pdf/pageGeometry';
import type { PrintLayout, PrintMode } from './printStore';
import type { PrintSource } from './printSources';

export const PRINT_PAPER_MM: Record<CutListPaperSize, { width: number; height: number }> = {
  a4: { width: 297, height: 210 },
  letter: { width: 279.4, height: 215.9 },
};

export const PRINT_FRAME_INSET_MM = 8;
export const PRINT_TITLE_BASELINE_MM = 13;
const TITLE_INSET_MM = 10;
const DRAW_LEFT_MM = 10;
const DRAW_TOP_MM = 16;
const CELL_GAP_MM = 4;
const CAPTION_BAND_MM = 5;
const CAPTION_BELOW_MM = 1 + 2.8;
/** Off-screen and page pixels per millimetre. */
export const PRINT_PX_PER_MM = 12;

export interface PrintSlot {
  source: PrintSource;
  x: number;
  y: number;
  width: number;
  height: number;
  captionX: number;
  captionY: number;
  showCaption: boolean;
}

export interface PrintPageLayout {
  widthMm: number;
  heightMm: number;
  frameInsetMm: number;
  titleBaselineMm: number;
  titleLeftXMm: number;
  titleRightXMm: number;
  draw: { x: number; y: number; width: number; height: number };
  titleLeft: string;
  titleRight: string;
  /** Cells without a view are left out; their place stays blank. */
  slots: PrintSlot[];
}

function pageFrame(paper: CutListPaperSize, titleLeft: string, titleRight: string): PrintPageLayout {
  const { width, height } = PRINT_PAPER_MM[paper] ?? PRINT_PAPER_MM.a4;
  return {
    widthMm: width,
    heightMm: height,
    frameInsetMm: PRINT_FRAME_INSET_MM,
    titleBaselineMm: PRINT_TITLE_BASELINE_MM,
    titleLeftXMm: TITLE_INSET_MM,
    titleRightXMm: width - TITLE_INSET_MM,
    draw: { x: DRAW_LEFT_MM, y: DRAW_TOP_MM, width: width - 20, height: height - 26 },
    titleLeft,
    titleRight,
    slots: [],
  };
}

function cellSlot(page: PrintPageLayout, source: PrintSource, column: number, row: number): PrintSlot {
  const cellWidth = (page.draw.width - CELL_GAP_MM) / 2;
  const cellHeight = (page.draw.height - CELL_GAP_MM) / 2;
  const x = page.draw.x + column * (cellWidth + CELL_GAP_MM);
  const y = page.draw.y + row * (cellHeight + CELL_GAP_MM);
  const height = cellHeight - CAPTION_BAND_MM;
  return {
    source,
    x,
    y,
    width: cellWidth,
    height,
    captionX: x + cellWidth / 2,
    captionY: y + height + CAPTION_BELOW_MM,
    showCaption: true,
  };
}

const PROJECTION_CELLS: Record<string, [number, number]> = {
  'projection:top': [0, 0],
  'projection:third': [1, 0],
  'projection:front': [0, 1],
  'projection:side': [1, 1],
};

export function layoutPrintPages(
  sources: readonly PrintSource[],
  mode: PrintMode,
  layout: PrintLayout,
  title: string,
  paper: CutListPaperSize,
): PrintPageLayout[] {
  if (sources.length === 0) return [];
  if (mode === 'projection') {
    const page = pageFrame(paper, title, '1 / 1');
    for (const source of sources) {
      const cell = PROJECTION_CELLS[source.viewKey];
      if (cell) page.slots.push(cellSlot(page, source, cell[0], cell[1]));
    }
    return [page];
  }
  const perPage = layout === '1up' ? 1 : 4;
  const count = Math.ceil(sources.length / perPage);
  const pages: PrintPageLayout[] = [];
  for (let index = 0; index < count; index++) {
    const group = sources.slice(index * perPage, (index + 1) * perPage);
    const numbering = `${index + 1} / ${count}`;
    if (perPage === 1) {
      const source = group[0]!;
      const page = pageFrame(paper, `${title} — ${source.caption}`, numbering);
      const { x, y, width, height } = page.draw;
      page.slots.push({ source, x, y, width, height, captionX: x + width / 2, captionY: y + height, showCaption: false });
      pages.push(page);
      continue;
    }
    const page = pageFrame(paper, title, numbering);
    group.forEach((source, cell) => page.slots.push(cellSlot(page, source, cell % 2, Math.floor(cell / 2))));
    pages.push(page);
  }
  return pages;
}

/** A slot's off-screen size in pixels. */
export function slotPixels(slot: Pick<PrintSlot, 'width' | 'height'>): { width: number; height: number } {
  return {
    width: Math.max(1, Math.round(slot.width * PRINT_PX_PER_MM)),
    height: Math.max(1, Math.round(slot.height * PRINT_PX_PER_MM)),
  };
}
