// Print pages drawn as images: frame, titles, each view in its slot and the captions under them.
import { loadTableFonts, TABLE_FONT_LIST } from '../pdf/summaryTables';
import type { PrintPageImage, PrintViewRender } from './printExport';
import { PRINT_PX_PER_MM, type PrintPageLayout } from './printLayout';

const PT_TO_MM = 25.4 / 72;

function context2d(canvas: HTMLCanvasElement): CanvasRenderingContext2D {
  const context = canvas.getContext('2d');
  if (!context) throw new Error('[PrintPageRenderer] 2D Canvas コンテキストが取得できません');
  return context;
}

function loadImage(dataUrl: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error('[PrintPageRenderer] 画像のロードに失敗しました'));
    image.src = dataUrl;
  });
}

/** A page's picture of a view: drawn as it is, or rendered when the drawing comes to it. */
type SlotImage = CanvasImageSource | PrintViewRender;

/**
 * Draws a view rendered for this page into its slot and lets it go. Reading a pixel makes the page
 * draw it now: until then the page's pending drawing would hold the view's pixels, and the next
 * view, put on the same kept canvas, would have to be copied into fresh memory first.
 */
async function drawRendered(
  ctx: CanvasRenderingContext2D,
  viewKey: string,
  render: PrintViewRender,
  place: [number, number, number, number],
): Promise<void> {
  const image = await render();
  if (!image) throw new Error(`no off-screen image of ${viewKey}`);
  try {
    ctx.drawImage(image, ...place);
    ctx.getImageData(0, 0, 1, 1);
  } finally {
    image.close();
  }
}

async function drawPage(page: PrintPageLayout, images: ReadonlyMap<string, SlotImage>): Promise<string> {
  const mm = (v: number) => v * PRINT_PX_PER_MM;
  const canvas = document.createElement('canvas');
  canvas.width = Math.round(mm(page.widthMm));
  canvas.height = Math.round(mm(page.heightMm));
  try {
    const ctx = context2d(canvas);
    ctx.fillStyle = '#ffffff';
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    const inset = page.frameInsetMm;
    ctx.strokeStyle = '#bbbbbb';
    ctx.lineWidth = 1;
    ctx.strokeRect(mm(inset), mm(inset), mm(page.widthMm - 2 * inset), mm(page.heightMm - 2 * inset));

    ctx.fillStyle = '#222222';
    ctx.font = `500 ${mm(10 * PT_TO_MM)}px ${TABLE_FONT_LIST}`;
    ctx.textBaseline = 'alphabetic';
    ctx.textAlign = 'left';
    ctx.fillText(page.titleLeft, mm(page.titleLeftXMm), mm(page.titleBaselineMm));
    ctx.textAlign = 'right';
    ctx.fillText(page.titleRight, mm(page.titleRightXMm), mm(page.titleBaselineMm));

    for (const slot of page.slots) {
      const image = images.get(slot.source.viewKey);
      const place: [number, number, number, number] = [mm(slot.x), mm(slot.y), mm(slot.width), mm(slot.height)];
      if (typeof image === 'function') await drawRendered(ctx, slot.source.viewKey, image, place);
      else if (image) ctx.drawImage(image, ...place);
      else {
        ctx.strokeStyle = '#dddddd';
        ctx.strokeRect(...place);
      }
    }
    ctx.fillStyle = '#444444';
    ctx.font = `500 ${mm(8 * PT_TO_MM)}px ${TABLE_FONT_LIST}`;
    ctx.textAlign = 'center';
    for (const slot of page.slots)
      if (slot.showCaption) ctx.fillText(slot.source.caption, mm(slot.captionX), mm(slot.captionY));
    return canvas.toDataURL('image/png');
  } finally {
    canvas.width = 0;
    canvas.height = 0;
  }
}

/**
 * One PNG data URL per page; `images` holds each view's picture by its view key: a PNG data URL
 * (loaded first), a bitmap, or a render that gives a bitmap, called when the page drawing comes to
 * the view's slot, one view at a time, and let go once drawn. A render that gives nothing fails
 * the pages.
 */
export async function renderPrintPages(
  pages: readonly PrintPageLayout[],
  images: Readonly<Record<string, PrintPageImage>>,
): Promise<string[]> {
  await loadTableFonts();
  const loaded = new Map<string, SlotImage>();
  for (const [viewKey, image] of Object.entries(images)) {
    if (typeof image !== 'string') loaded.set(viewKey, image);
    else if (image) loaded.set(viewKey, await loadImage(image));
  }
  const out: string[] = [];
  for (const page of pages) out.push(await drawPage(page, loaded));
  return out;
}
