// The material swatches and the two colour-text helpers shared by every colour field.

export interface MaterialSwatch {
  hex: string;
  /** The shown name is the message `swatch.` + this key. */
  nameKey: string;
}

const ROWS: readonly (readonly [string, string])[] = [
  ['white', '#ffffff'], ['ivory', '#f5ecdc'], ['paleRed', '#fecaca'], ['paleOrange', '#fed7aa'],
  ['paleYellow', '#fef08a'], ['paleGreen', '#bbf7d0'], ['paleBlue', '#bfdbfe'], ['palePurple', '#e9d5ff'],
  ['lightGray', '#d4d4d4'], ['beige', '#e7d3b3'], ['lightRed', '#f87171'], ['lightOrange', '#fb923c'],
  ['lightYellow', '#facc15'], ['lightGreen', '#4ade80'], ['lightBlue', '#60a5fa'], ['lightPurple', '#c084fc'],
  ['gray', '#737373'], ['wood', '#c9a36a'], ['red', '#ef4444'], ['orange', '#f97316'],
  ['yellow', '#eab308'], ['green', '#22c55e'], ['blue', '#3b82f6'], ['purple', '#a855f7'],
  ['darkGray', '#404040'], ['darkWood', '#8a5a2b'], ['darkRed', '#b91c1c'], ['darkOrange', '#c2410c'],
  ['mustard', '#a16207'], ['darkGreen', '#15803d'], ['darkBlue', '#1d4ed8'], ['darkPurple', '#7e22ce'],
  ['black', '#1f1f1f'], ['brown', '#5a3a1c'], ['maroon', '#7f1d1d'], ['brownOrange', '#7c2d12'],
  ['olive', '#713f12'], ['forest', '#14532d'], ['navy', '#1e3a8a'], ['violet', '#581c87'],
];

/** Forty colours in five rows of eight, light to dark. */
export const MATERIAL_SWATCHES: readonly MaterialSwatch[] = Object.freeze(
  ROWS.map(([nameKey, hex]) => Object.freeze({ hex, nameKey })),
);

const SIX_DIGITS = /^#[0-9a-fA-F]{6}$/;

/** Black or white text, whichever reads better on the given `#rrggbb` colour. */
export function contrastTextColor(hex: string): '#000' | '#fff' {
  if (!SIX_DIGITS.test(hex)) return '#000';
  const r = parseInt(hex.slice(1, 3), 16);
  const g = parseInt(hex.slice(3, 5), 16);
  const b = parseInt(hex.slice(5, 7), 16);
  return (299 * r + 587 * g + 114 * b) / 1000 >= 128 ? '#000' : '#fff';
}

/** `#rrggbb` in lower case from six or three hex digits with or without `#`; null otherwise. */
export function normalizeHexColor(text: string): string | null {
  const trimmed = text.trim().toLowerCase();
  const digits = trimmed.startsWith('#') ? trimmed.slice(1) : trimmed;
  if (/^[0-9a-f]{6}$/.test(digits)) return `#${digits}`;
  if (/^[0-9a-f]{3}$/.test(digits)) return `#${[...digits].map((d) => d + d).join('')}`;
  return null;
}
