// Pure arithmetic of a viewport capture: the crop in device pixels, the logo's box and its variant.

export interface CaptureRect {
  left: number;
  top: number;
  width: number;
  height: number;
}

export interface CanvasCrop {
  sx: number;
  sy: number;
  sw: number;
  sh: number;
}

export interface LogoBox {
  x: number;
  y: number;
  w: number;
  h: number;
}

export const LOGO_FOR_LIGHT = '/v4-main-logo-w.png';
export const LOGO_FOR_DARK = '/v4-main-logo-b.png';

/** A rectangle relative to the canvas's on-screen box, in the canvas's device pixels. */
export function cropToCanvas(
  rect: CaptureRect,
  css: { width: number; height: number },
  pixels: { width: number; height: number },
): CanvasCrop | null {
  if (rect.width <= 0 || rect.height <= 0 || css.width <= 0 || css.height <= 0) return null;
  if (pixels.width <= 0 || pixels.height <= 0) return null;
  const fx = pixels.width / css.width;
  const fy = pixels.height / css.height;
  const left = Math.max(0, Math.round(rect.left * fx));
  const top = Math.max(0, Math.round(rect.top * fy));
  const right = Math.min(pixels.width, Math.round((rect.left + rect.width) * fx));
  const bottom = Math.min(pixels.height, Math.round((rect.top + rect.height) * fy));
  if (right - left < 1 || bottom - top < 1) return null;
  return { sx: left, sy: top, sw: right - left, sh: bottom - top };
}

/** The logo's box in the lower right corner of a W × H picture, or null when it would not fit. */
export function placeLogo(W: number, H: number, lw: number, lh: number): LogoBox | null {
  if (!(lw > 0) || !(lh > 0)) return null;
  const width = Math.min(Math.min(320, Math.max(96, W * 0.22)), W * 0.5);
  if (width < 48) return null;
  const height = (lh / lw) * width;
  if (height > H * 0.5) return null;
  const margin = Math.max(6, Math.round(width * 0.05));
  return {
    x: Math.round(W - width - margin),
    y: Math.round(H - height - margin),
    w: Math.round(width),
    h: Math.round(height),
  };
}

/**
 * Average Rec. 709 luminance (0..255) of every fourth pixel under the box, in RGBA rows of a
 * `width`-pixel picture; 255 when the box holds no pixel.
 */
export function luminanceUnder(rgba: ArrayLike<number>, width: number, box: LogoBox): number {
  let sum = 0;
  let count = 0;
  let n = 0;
  for (let y = box.y; y < box.y + box.h; y++) {
    for (let x = box.x; x < box.x + box.w; x++) {
      if (n++ % 4 !== 0) continue;
      const i = (y * width + x) * 4;
      if (i < 0 || i + 2 >= rgba.length) continue;
      sum += 0.2126 * rgba[i] + 0.7152 * rgba[i + 1] + 0.0722 * rgba[i + 2];
      count++;
    }
  }
  return count === 0 ? 255 : sum / count;
}

/** Dark lettering on light backgrounds, light lettering on dark ones. */
export function logoForLuminance(luminance: number): string {
  return luminance >= 128 ? LOGO_FOR_LIGHT : LOGO_FOR_DARK;
}
