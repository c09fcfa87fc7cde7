// What the import panel works out from its state: width, colour, material summary, size texts.
import type { MeshMaterialRecord, Rgb, Vec3 } from '../document/recordTypes';
import { readStoredNumber, writeStoredText } from '../state/storage';

export const IMPORT_PANEL_WIDTH_KEY = 'brenv4.importPanel.width';
export const IMPORT_PANEL_WIDTH = { default: 480, min: 360, max: 720 } as const;
export const IMPORT_DEFAULT_COLOR = '#b5b5bb';

export type ImportUnit = 'mm' | 'cm' | 'm' | 'inch';
export type ImportUpAxis = 'y' | 'z';
export const IMPORT_UNITS: readonly ImportUnit[] = ['mm', 'cm', 'm', 'inch'];

export const clampImportPanelWidth = (width: number): number =>
  Math.min(IMPORT_PANEL_WIDTH.max, Math.max(IMPORT_PANEL_WIDTH.min, width));

export function readImportPanelWidth(): number {
  const stored = readStoredNumber(IMPORT_PANEL_WIDTH_KEY);
  return stored === undefined ? IMPORT_PANEL_WIDTH.default : clampImportPanelWidth(stored);
}

export function writeImportPanelWidth(width: number): void {
  writeStoredText(IMPORT_PANEL_WIDTH_KEY, String(Math.round(width)));
}

/** "#" and six hexadecimal digits as channels 0..1; anything else is grey. */
export function hexColorToRgb(text: string): Rgb {
  const m = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(text);
  if (!m) return { r: 0.7, g: 0.7, b: 0.7 };
  return { r: parseInt(m[1], 16) / 255, g: parseInt(m[2], 16) / 255, b: parseInt(m[3], 16) / 255 };
}

/** The file's name without its last extension ("a.b.stl" gives "a.b"). */
export function nameWithoutExtension(fileName: string): string {
  const dot = fileName.lastIndexOf('.');
  return dot > 0 ? fileName.slice(0, dot) : fileName;
}

export interface MaterialSummary {
  matCount: number;
  texCount: number;
  /** Characters of all texture data URLs. */
  size: number;
}

export function materialSummary(materials: readonly MeshMaterialRecord[] | undefined): MaterialSummary {
  let texCount = 0;
  let size = 0;
  for (const m of materials ?? []) {
    for (const url of [m.baseColorTextureDataUrl, m.normalMapDataUrl, m.metallicRoughnessMapDataUrl]) {
      if (!url) continue;
      texCount += 1;
      size += url.length;
    }
  }
  return { matCount: materials?.length ?? 0, texCount, size };
}

export const LARGE_TEXTURE_CHARS = 1024 * 1024;

export function byteSizeText(size: number): string {
  if (size < 1024) return `${size} B`;
  if (size < 1024 * 1024) return `${(size / 1024).toFixed(1)} KB`;
  return `${(size / (1024 * 1024)).toFixed(1)} MB`;
}

export const isTransparentModel = (materials: readonly MeshMaterialRecord[] | undefined): boolean =>
  (materials ?? []).some((m) => m.alphaMode === 'BLEND' || m.alphaMode === 'MASK');

/** Extents in centimetres, one decimal each, joined by " × " and followed by " cm". */
export const sizeText = (size: Vec3): string =>
  `${size.x.toFixed(1)} × ${size.y.toFixed(1)} × ${size.z.toFixed(1)} cm`;
