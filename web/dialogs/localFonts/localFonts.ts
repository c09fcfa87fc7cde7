// The fonts installed on the computer, through the web view's Local Font Access interface.
import { extractCollectionFace, isFontCollection } from './fontCollection';

/** One installed font as the web view gives it. */
export interface LocalFontRecord {
  family: string;
  fullName: string;
  style: string;
  postscriptName: string;
  blob(): Promise<Blob>;
}

type QueryLocalFonts = () => Promise<readonly LocalFontRecord[]>;

export const LOCAL_FONT_ACCESS_UNSUPPORTED = 'Local Font Access API is not supported in this environment';

function localFontQuery(): QueryLocalFonts | null {
  const query = (globalThis as { queryLocalFonts?: unknown }).queryLocalFonts;
  return typeof query === 'function' ? () => (query as QueryLocalFonts).call(globalThis) : null;
}

export function isLocalFontAccessSupported(): boolean {
  return localFontQuery() !== null;
}

/** Every installed font; the first call may show the system's permission prompt. */
export async function queryAllLocalFonts(): Promise<LocalFontRecord[]> {
  const query = localFontQuery();
  if (!query) throw new Error(LOCAL_FONT_ACCESS_UNSUPPORTED);
  return [...(await query())];
}

/**
 * An object URL of the font file of the first installed font named `postscriptName`, or null when
 * none is installed. A face of a collection is handed over as a font file of its own.
 */
export async function loadLocalFontUrl(postscriptName: string): Promise<string | null> {
  const font = (await queryAllLocalFonts()).find((f) => f.postscriptName === postscriptName);
  if (!font) return null;
  const bytes = new Uint8Array(await (await font.blob()).arrayBuffer());
  const face = isFontCollection(bytes) ? (extractCollectionFace(bytes, postscriptName) ?? bytes) : bytes;
  return URL.createObjectURL(new Blob([face as Uint8Array<ArrayBuffer>], { type: 'font/ttf' }));
}

/** By family, then by full name, both in the collation of `locale` (the reader's by default). */
export function sortLocalFonts<T extends Pick<LocalFontRecord, 'family' | 'fullName'>>(fonts: readonly T[], locale?: string): T[] {
  const collator = new Intl.Collator(locale);
  return [...fonts].sort((a, b) => collator.compare(a.family, b.family) || collator.compare(a.fullName, b.fullName));
}

/** Fonts whose family or full name contains the search text, ignoring case; a blank search keeps all. */
export function filterLocalFonts<T extends Pick<LocalFontRecord, 'family' | 'fullName'>>(fonts: readonly T[], search: string): readonly T[] {
  if (search.trim() === '') return fonts;
  const needle = search.toLowerCase();
  return fonts.filter((f) => f.family.toLowerCase().includes(needle) || f.fullName.toLowerCase().includes(needle));
}
