// The online parts catalogue's feeds and downloads. Addresses inside the feeds are the server's
// word only: each is resolved against the asset server and fetched over https alone, with a
// ceiling on its size.
import { z } from 'zod';
import { bytesToBase64 } from '../files/base64';
import { ASSETS_BASE_URL, ENDPOINTS, isSafeCategoryName } from '../welcome/endpoints';
import { feedObject, localizedTextSchema, parseFeedList } from '../welcome/feedSchemas';
import { fetchAssetBytes, fetchAssetJson } from '../welcome/fetchAssetJson';

z.config({ jitless: true });

export const CATALOG_FILE_TIMEOUT_MS = 30_000;
/** Part files carry their textures; a few hundred megabytes is no part any more. */
export const MAX_CATALOG_FILE_BYTES = 256 * 1024 * 1024;
export const MAX_THUMBNAIL_BYTES = 4 * 1024 * 1024;

const categorySchema = z.object({ id: z.string(), order: z.number(), name: localizedTextSchema });
const indexItemSchema = z.object({
  id: z.string(),
  categoryId: z.string(),
  name: localizedTextSchema,
  thumbnailUrl: z.string(),
  kind: z.string().optional(),
  fileCount: z.number().optional(),
});
const jaText = z.object({ ja: z.string() });
const fileEntrySchema = z.object({ fileUrl: z.string(), name: jaText, thumbnailUrl: z.string().optional() });
const itemDetailSchema = z.object({
  id: z.string(),
  name: jaText,
  description: jaText.optional(),
  thumbnailUrl: z.string(),
  combineMode: z.string().optional(),
  files: z.array(fileEntrySchema).min(1),
});

export type PartsCatalogCategory = z.infer<typeof categorySchema>;
export type PartsCatalogItem = z.infer<typeof indexItemSchema>;
export type PartsCatalogFileEntry = z.infer<typeof fileEntrySchema>;
export type PartsCatalogItemDetail = z.infer<typeof itemDetailSchema>;

export interface PartsCatalogFeed {
  categories: PartsCatalogCategory[];
  items: PartsCatalogItem[];
}

export interface PartsCategoryFeed {
  items: PartsCatalogItemDetail[];
}

/** The index; categories whose id could not go into an address are left out with a log. */
export async function fetchPartsIndex(signal?: AbortSignal): Promise<PartsCatalogFeed> {
  const body = feedObject(await fetchAssetJson(ENDPOINTS.partsIndex, { revalidate: true, signal }), 'parts index');
  const categories = parseFeedList(categorySchema, body.categories, 'parts index categories').filter((c) => {
    if (isSafeCategoryName(c.id)) return true;
    console.warn('[partsCatalog] category id refused:', JSON.stringify(String(c.id).slice(0, 80)));
    return false;
  });
  const items = parseFeedList(indexItemSchema, body.items, 'parts index items');
  return { categories, items };
}

export async function fetchPartsCategory(categoryId: string): Promise<PartsCategoryFeed> {
  const body = feedObject(
    await fetchAssetJson(ENDPOINTS.partsByCategory(categoryId), { revalidate: true }),
    'parts category',
  );
  return { items: parseFeedList(itemDetailSchema, body.items, 'parts category items') };
}

export type CatalogFileFormat = 'mqo' | 'stl' | 'obj' | 'dmesh' | 'gltf';

/** The format of a catalogue file by the suffix of its address (query and fragment aside). */
export function catalogFileFormat(url: string): CatalogFileFormat | null {
  const bare = url.replace(/[?#].*$/s, '');
  const dot = bare.lastIndexOf('.');
  if (dot < 0) return null;
  const suffix = bare.slice(dot + 1).toLowerCase();
  switch (suffix) {
    case 'mqo':
    case 'stl':
    case 'obj':
    case 'dmesh':
      return suffix;
    case 'glb':
    case 'gltf':
      return 'gltf';
    default:
      return null;
  }
}

/** The file's name: the last path segment without query and fragment. */
export function catalogFileName(url: string): string {
  return url.replace(/[?#].*$/s, '').split('/').pop() ?? '';
}

/** A feed's address, relative ones taken from the asset server. */
export function resolveCatalogUrl(url: string): string {
  return new URL(url, `${ASSETS_BASE_URL}/`).href;
}

/** The bytes of a catalogue part file, within 30 s for the whole body. */
export function fetchCatalogFileBytes(url: string): Promise<Uint8Array> {
  return fetchAssetBytes(resolveCatalogUrl(url), {
    timeoutMs: CATALOG_FILE_TIMEOUT_MS,
    maxBytes: MAX_CATALOG_FILE_BYTES,
    failureMessage: (address, status) => `fetch failed: ${address} (status ${status})`,
  });
}

/** A catalogue text file, without a leading byte order mark. */
export async function fetchCatalogFileText(url: string): Promise<string> {
  const text = new TextDecoder('utf-8').decode(await fetchCatalogFileBytes(url));
  return text.charCodeAt(0) === 0xfeff ? text.slice(1) : text;
}

/** A thumbnail as a PNG data URL; the empty text when it cannot be had. */
export async function fetchThumbnailDataUrl(url: string): Promise<string> {
  try {
    const bytes = await fetchAssetBytes(resolveCatalogUrl(url), {
      timeoutMs: CATALOG_FILE_TIMEOUT_MS,
      maxBytes: MAX_THUMBNAIL_BYTES,
      failureMessage: (address, status) => `fetch failed: ${address} (status ${status})`,
    });
    return `data:image/png;base64,${bytesToBase64(bytes)}`;
  } catch (error) {
    console.warn('[partsCatalog] thumbnail fetch failed:', url, error);
    return '';
  }
}
