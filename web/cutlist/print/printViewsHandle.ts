// The off-screen renders of a set of boxes, page by page in slot order.
import type { PixelSize } from './printExport';
import type { PrintViewBoxHandle } from './PrintViewBox';

const nextFrame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));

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
