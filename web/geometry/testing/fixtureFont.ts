import { Font } from 'three/addons/loaders/FontLoader.js';

const box = (w: number, h: number): string => `m 0 0 l ${w} 0 l ${w} ${h} l 0 ${h} z`;

/** A small typeface: letters and digits are boxes of known size, the blank draws nothing. */
export function fixtureFontData(): Record<string, unknown> {
  const glyphs: Record<string, { ha: number; x_min: number; x_max: number; o: string }> = {};
  for (const ch of 'ATextabcdefghijklmnopqrsuvwxyz0123456789.')
    glyphs[ch] = { ha: 600, x_min: 0, x_max: 500, o: box(500, ch === 'A' ? 1000 : 500) };
  glyphs[' '] = { ha: 300, x_min: 0, x_max: 0, o: '' };
  return {
    familyName: 'Fixture',
    resolution: 1000,
    ascender: 1000,
    descender: -200,
    underlinePosition: -100,
    underlineThickness: 50,
    boundingBox: { xMin: 0, yMin: 0, xMax: 1000, yMax: 1000 },
    glyphs,
  };
}

export const fixtureFont = (): Font => new Font(fixtureFontData() as never);
