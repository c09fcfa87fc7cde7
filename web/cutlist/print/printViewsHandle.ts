// The off-screen renders of a set of boxes, page by page in slot order.
import type { PixelSize, PrintViewRender } from './printExport';
import type { PrintViewBoxHandle } from './PrintViewBox';

const nextFrame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));

/** Each view as a PNG data URL, one at a time; the empty text for a view that failed. */
export async function renderBoxes(
  boxes: ReadonlyMap<string, PrintViewBoxHandle>,
  sizes: ReadonlyMap<string, PixelSize>,
): Promise<Record<string, string>> {
  const images: Record<string, string> = {};
  for (const [viewKey, size] of sizes) {
    const box = boxes.get(viewKey);
    images[viewKey] = box ? box.getHighResDataUrl(size.width, size.height) : '';
    // One view at a time: the page keeps answering between two large renders.
    await nextFrame();
  }
  return images;
}

/** Each view's render as a bitmap, no PNG made, for the page drawing to call; null for a view that failed. */
export function boxRenders(
  boxes: ReadonlyMap<string, PrintViewBoxHandle>,
  sizes: ReadonlyMap<string, PixelSize>,
): Record<string, PrintViewRender> {
  const renders: Record<string, PrintViewRender> = {};
  for (const [viewKey, { width, height }] of sizes) {
    renders[viewKey] = async () => {
      const box = boxes.get(viewKey);
      // The page keeps answering between two large renders.
      await nextFrame();
      return box ? box.getHighResImage(width, height) : null;
    };
  }
  return renders;
}
