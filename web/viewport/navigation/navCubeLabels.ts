// The face labels of the navigation cube: a coloured square with the face's name fitted inside.
import { CanvasTexture, LinearFilter, type Texture } from 'three';

export const CUBE_FACES = ['front', 'back', 'left', 'right', 'top', 'bottom'] as const;
export type CubeFace = (typeof CUBE_FACES)[number];

export const LABEL_CANVAS_PX = 256;
const LABEL_BACKGROUND = '#7ECEF4';
const LABEL_TEXT = '#14365C';
const LABEL_FONT_FAMILY = "'Noto Sans JP', sans-serif";
const START_PX = 87;
const MIN_PX = 12;
const MAX_PX = 128;

export function isCubeFace(value: unknown): value is CubeFace {
  return typeof value === 'string' && (CUBE_FACES as readonly string[]).includes(value);
}

/** Exactly two ideographs (U+4E00..U+9FFF) get the narrower box. */
export function labelWidthLimit(text: string, canvasPx = LABEL_CANVAS_PX): number {
  const chars = [...text];
  const twoIdeographs =
    chars.length === 2 && chars.every((c) => c.codePointAt(0)! >= 0x4e00 && c.codePointAt(0)! <= 0x9fff);
  return (twoIdeographs ? 0.7 : 0.9) * canvasPx;
}

/** Shrinks by 2 while too wide, grows by 1 while narrower, and takes one back if that overshot. */
export function fitLabelFontSize(widthAt: (px: number) => number, limit: number): number {
  let size = START_PX;
  while (widthAt(size) > limit && size > MIN_PX) size -= 2;
  while (widthAt(size) < limit && size < MAX_PX) size += 1;
  if (widthAt(size) > limit) size -= 1;
  return size;
}

export function labelFont(px: number): string {
  return `bold ${px}px ${LABEL_FONT_FAMILY}`;
}

/** Draws the label; null where no canvas can be made (unit tests). */
export function drawFaceLabel(text: string, rotateQuarter: boolean): Texture | null {
  if (typeof document === 'undefined') return null;
  const canvas = document.createElement('canvas');
  canvas.width = canvas.height = LABEL_CANVAS_PX;
  const ctx = canvas.getContext('2d');
  if (!ctx) return null;
  ctx.fillStyle = LABEL_BACKGROUND;
  ctx.fillRect(0, 0, LABEL_CANVAS_PX, LABEL_CANVAS_PX);
  const size = fitLabelFontSize((px) => {
    ctx.font = labelFont(px);
    return ctx.measureText(text).width;
  }, labelWidthLimit(text));
  ctx.font = labelFont(size);
  ctx.textAlign = 'center';
  ctx.textBaseline = 'middle';
  ctx.lineJoin = 'round';
  ctx.miterLimit = 2;
  ctx.lineWidth = Math.max(2, Math.floor(0.15 * size));
  ctx.strokeStyle = '#ffffff';
  const c = LABEL_CANVAS_PX / 2;
  ctx.strokeText(text, c, c);
  ctx.fillStyle = LABEL_TEXT;
  ctx.fillText(text, c, c);
  const texture = new CanvasTexture(canvas);
  texture.minFilter = LinearFilter;
  texture.magFilter = LinearFilter;
  texture.generateMipmaps = false;
  if (rotateQuarter) {
    texture.center.set(0.5, 0.5);
    texture.rotation = -Math.PI / 2;
  }
  return texture;
}
