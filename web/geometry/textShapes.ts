import { BoxGeometry, type BufferGeometry, type Mesh } from 'three';
import type { Font } from 'three/addons/loaders/FontLoader.js';
import { TextGeometry } from 'three/addons/geometries/TextGeometry.js';
import { Text } from 'troika-three-text';
import type { Vec3 } from '../document/recordTypes';
import { formatLength, resolveLengthUnit } from '../document/units';
import { useSettingsStore } from '../state/settingsStore';

export interface ExtrudeTextResult {
  geometry: BufferGeometry;
  /** Width / height of the text's natural extent; null for the box fallback, whose proportions mean nothing. */
  aspectRatio: number | null;
  isFallback: boolean;
}

const fallback = (size: Vec3): ExtrudeTextResult => ({
  geometry: new BoxGeometry(size.x, size.y, size.z),
  aspectRatio: null,
  isFallback: true,
});

/** Extruded glyphs scaled to fill the size box exactly; a box when there is no font or nothing
 * to draw (blank text would give an invisible object that cannot be picked). */
export function buildExtrudeTextGeometry(
  text: string,
  size: Vec3,
  font: Font | null | undefined,
): ExtrudeTextResult {
  const shown = text === '' ? 'Text' : text;
  if (!font) return fallback(size);
  const g = new TextGeometry(shown, { font, size: 1, depth: 1, curveSegments: 6, bevelEnabled: false });
  g.computeBoundingBox();
  const box = g.boundingBox;
  const pos = g.getAttribute('position');
  if (!box || !pos || pos.count === 0 || box.isEmpty()) {
    g.dispose();
    return fallback(size);
  }
  const cx = (box.min.x + box.max.x) / 2,
    cy = (box.min.y + box.max.y) / 2,
    cz = (box.min.z + box.max.z) / 2;
  g.translate(-cx, -cy, -cz);
  const w = Math.max(0.001, box.max.x - box.min.x);
  const h = Math.max(0.001, box.max.y - box.min.y);
  const d = Math.max(0.001, box.max.z - box.min.z);
  g.scale(size.x / w, size.y / h, size.z / d);
  g.computeBoundingBox();
  return { geometry: g, aspectRatio: w / h, isFallback: false };
}

export interface Text3DFontFamily {
  id: string;
  i18nKey: string;
  regular: string;
  bold?: string;
}

export const TEXT3D_FONT_FAMILIES: readonly Text3DFontFamily[] = [
  {
    id: 'noto-sans-jp',
    i18nKey: 'notoSansJp',
    regular: '/fonts/NotoSansJP/NotoSansJP-Medium.ttf',
    bold: '/fonts/NotoSansJP/NotoSansJP-Bold.ttf',
  },
];
export const DEFAULT_TEXT3D_FONT_FAMILY = TEXT3D_FONT_FAMILIES[0].id;
export const LOCAL_FONT_PREFIX = 'local:';

export function resolveText3DFontUrl(
  familyId: string | null | undefined,
  bold: boolean,
  localFontUrl: string | null = null,
): string {
  if (familyId?.startsWith(LOCAL_FONT_PREFIX) && localFontUrl) return localFontUrl;
  const family = TEXT3D_FONT_FAMILIES.find((f) => f.id === familyId) ?? TEXT3D_FONT_FAMILIES[0];
  return bold && family.bold ? family.bold : family.regular;
}

export interface Text3DOptions {
  fontSize?: number;
  color?: number;
  anchorX?: 'left' | 'center' | 'right' | number;
  anchorY?: 'top' | 'top-baseline' | 'middle' | 'bottom-baseline' | 'bottom' | number;
  billboard?: boolean;
  maxWidth?: number;
  font?: string;
  bold?: boolean;
  italic?: boolean;
}

/** The text object's members this code sets (its shipped declarations type them too narrowly). */
export type Text3D = Mesh & {
  text: string;
  fontSize: number;
  color: number | string;
  anchorX: Text3DOptions['anchorX'];
  anchorY: Text3DOptions['anchorY'];
  font: string | null;
  maxWidth: number;
  sync(callback?: () => void): void;
  dispose(): void;
};

/** A signed-distance-field text object; its layout runs in the text library's worker. */
export function createText3D(text: string, options: Text3DOptions = {}): Text3D {
  const t = new Text() as unknown as Text3D;
  t.text = text;
  t.fontSize = options.fontSize ?? 0.02;
  t.color = options.color ?? 0x333333;
  t.anchorX = options.anchorX ?? 'center';
  t.anchorY = options.anchorY ?? 'middle';
  if (options.font) t.font = options.font;
  else {
    const { text3dFontFamily, text3dLocalFontUrl } = useSettingsStore.getState();
    t.font = resolveText3DFontUrl(
      text3dFontFamily || DEFAULT_TEXT3D_FONT_FAMILY,
      options.bold ?? false,
      text3dLocalFontUrl,
    );
  }
  if ((options.maxWidth ?? 0) > 0) t.maxWidth = options.maxWidth!;
  t.userData.billboard = options.billboard ?? false;
  t.userData.italic = options.italic ?? false;
  t.sync();
  return t;
}

export interface LengthText3DOptions extends Text3DOptions {
  decimals?: number;
  trimTrailingZeros?: boolean;
}

/** A length caption: the symbol straight before the value, the unit shown only in imperial. */
export function lengthCaption(
  metres: number,
  symbol = '',
  options: { decimals?: number; trimTrailingZeros?: boolean } = {},
): string {
  const length = formatLength(metres, {
    decimals: options.decimals ?? 1,
    withUnit: resolveLengthUnit() === 'imperial',
    trimTrailingZeros: options.trimTrailingZeros,
  });
  return symbol ? `${symbol}${length}` : length;
}

export function createLengthText3D(metres: number, symbol = '', options: LengthText3DOptions = {}): Text3D {
  const { decimals, trimTrailingZeros, ...rest } = options;
  return createText3D(lengthCaption(metres, symbol, { decimals, trimTrailingZeros }), {
    fontSize: 0.015,
    color: 0x333333,
    anchorX: 'center',
    anchorY: 'bottom',
    ...rest,
  });
}
