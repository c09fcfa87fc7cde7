// A rectangle of the 3D view to the clipboard, with the logo stamped into its lower right corner.
import { isDesktopShell } from '../files/platform';
import { copyRgbaToClipboard } from '../host/system';
import { EditorViewport } from '../viewport/EditorViewport';
import {
  LOGO_FOR_LIGHT,
  cropToCanvas,
  logoForLuminance,
  luminanceUnder,
  placeLogo,
  type CaptureRect,
} from './captureGeometry';

const LOGO_OPACITY = 0.9;

/** Each logo address is loaded at most once per page life. */
const logoCache = new Map<string, Promise<HTMLImageElement>>();

function loadLogo(url: string): Promise<HTMLImageElement> {
  let pending = logoCache.get(url);
  if (!pending) {
    pending = new Promise<HTMLImageElement>((resolve, reject) => {
      const image = new Image();
      image.onload = () => resolve(image);
      image.onerror = () => reject(new Error(`logo load failed: ${url}`));
      image.src = url;
    });
    logoCache.set(url, pending);
  }
  return pending;
}

async function stampLogo(canvas: HTMLCanvasElement, ctx: CanvasRenderingContext2D): Promise<void> {
  const light = await loadLogo(LOGO_FOR_LIGHT);
  const box = placeLogo(canvas.width, canvas.height, light.naturalWidth, light.naturalHeight);
  if (!box) return;
  const under = ctx.getImageData(box.x, box.y, box.w, box.h).data;
  const url = logoForLuminance(luminanceUnder(under, box.w, { x: 0, y: 0, w: box.w, h: box.h }));
  const logo = url === LOGO_FOR_LIGHT ? light : await loadLogo(url);
  ctx.save();
  ctx.globalAlpha = LOGO_OPACITY;
  ctx.drawImage(logo, box.x, box.y, box.w, box.h);
  ctx.restore();
}

/** The canvas as a picture on the clipboard: raw pixels through the host, a PNG in a browser. */
export async function copyCanvasToClipboard(canvas: HTMLCanvasElement): Promise<void> {
  if (isDesktopShell()) {
    const ctx = canvas.getContext('2d');
    if (!ctx) throw new Error('2d context unavailable');
    const pixels = ctx.getImageData(0, 0, canvas.width, canvas.height).data;
    await copyRgbaToClipboard(
      new Uint8Array(pixels.buffer, pixels.byteOffset, pixels.byteLength),
      canvas.width,
      canvas.height,
    );
    return;
  }
  const blob = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, 'image/png'));
  if (!blob) throw new Error('png encode failed');
  await navigator.clipboard.write([new ClipboardItem({ 'image/png': blob })]);
}

/**
 * Renders the view once and copies the crop in the same task, since the drawing buffer is not
 * kept after it; then stamps the logo and writes the picture to the clipboard.
 */
export async function captureImage(rect: CaptureRect): Promise<HTMLCanvasElement> {
  const viewport = EditorViewport.getInstance();
  const renderer = viewport.getRenderer();
  if (!renderer) throw new Error('renderer not ready');
  const source = renderer.domElement;
  const box = source.getBoundingClientRect();
  const crop = cropToCanvas(
    { left: rect.left - box.left, top: rect.top - box.top, width: rect.width, height: rect.height },
    { width: box.width, height: box.height },
    { width: source.width, height: source.height },
  );
  if (!crop) throw new Error('empty capture area');
  const canvas = document.createElement('canvas');
  canvas.width = crop.sw;
  canvas.height = crop.sh;
  const ctx = canvas.getContext('2d');
  if (!ctx) throw new Error('2d context unavailable');
  viewport.renderOnce();
  ctx.drawImage(source, crop.sx, crop.sy, crop.sw, crop.sh, 0, 0, crop.sw, crop.sh);
  try {
    await stampLogo(canvas, ctx);
  } catch (error) {
    console.warn('[captureImage] logo compose skipped:', error);
  }
  await copyCanvasToClipboard(canvas);
  return canvas;
}
