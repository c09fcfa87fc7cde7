// Colours as the colour fields write them.
import type { Rgb } from '../../document/recordTypes';
import { normalizeHexColor } from '../../frame/components/colors';

const channelHex = (v: number) =>
  Math.round(Math.min(1, Math.max(0, v)) * 255)
    .toString(16)
    .padStart(2, '0');
export const rgbToHex = (c: Rgb) => `#${channelHex(c.r)}${channelHex(c.g)}${channelHex(c.b)}`;
/** A typed colour; anything that is not #rgb or #rrggbb becomes the fallback (white). */
export function hexToRgbColor(text: string, fallback: Rgb = { r: 1, g: 1, b: 1 }): Rgb {
  const hex = text.trim().startsWith('#') ? normalizeHexColor(text) : null;
  if (!hex) return { ...fallback };
  const at = (i: number) => parseInt(hex.slice(i, i + 2), 16) / 255;
  return { r: at(1), g: at(3), b: at(5) };
}
