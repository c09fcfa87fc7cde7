// The thumbnail of a previous-generation design: base64 of a raw-deflated BMP, redrawn as a data
// URL. The bitmap's size is read from its header and capped before any canvas is made.
import { MAX_THUMBNAIL_BYTES, base64ToBytesOrNull, inflateRawCapped } from './legacyInflate';

/** Far more than any thumbnail: a 4096 x 4096 picture. */
export const MAX_THUMBNAIL_PIXELS = 4096 * 4096;

/** Width and height from a BMP header, or null when the bytes are no bitmap of a sane size. */
export function bmpSize(bytes: Uint8Array): { width: number; height: number } | null {
  if (bytes.length < 26 || bytes[0] !== 0x42 || bytes[1] !== 0x4d) return null;
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const width = view.getInt32(18, true);
  // A negative height is a top-down bitmap.
  const height = Math.abs(view.getInt32(22, true));
  if (width <= 0 || height <= 0 || width * height > MAX_THUMBNAIL_PIXELS) return null;
  return { width, height };
}

/** A data URL of the thumbnail (WebP where the web view writes it), or the empty text. */
export async function legacyThumbnailToDataUrl(base64: string): Promise<string> {
  try {
    const compressed = base64ToBytesOrNull(base64.trim());
    if (!compressed) return '';
    const bytes = inflateRawCapped(compressed, MAX_THUMBNAIL_BYTES);
    if (typeof bytes === 'string') return '';
    const size = bmpSize(bytes);
    if (!size || typeof createImageBitmap !== 'function' || typeof document === 'undefined') return '';
    const bitmap = await createImageBitmap(new Blob([bytes as BlobPart], { type: 'image/bmp' }));
    try {
      if (bitmap.width * bitmap.height > MAX_THUMBNAIL_PIXELS || bitmap.width === 0) return '';
      const canvas = document.createElement('canvas');
      canvas.width = bitmap.width;
      canvas.height = bitmap.height;
      const context = canvas.getContext('2d');
      if (!context) return '';
      context.drawImage(bitmap, 0, 0);
      const url = canvas.toDataURL('image/webp', 0.9);
      return url.startsWith('data:image/') ? url : '';
    } finally {
      bitmap.close();
    }
  } catch {
    return '';
  }
}
