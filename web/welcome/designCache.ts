// Sample and community designs kept in the application data folder, one file per item id.
import { isDesktopShell } from '../host/bridge';
import { appDataDir, exists, join, mkdir, writeFile } from '../host/fs';
import { downloadDesign } from './designDownload';

export type CacheFolder = 'samples-cache' | 'community-cache';

/** The cached file's name: the id with anything but ASCII letters, digits, ".", "_" and "-" as "_". */
export function cacheFileName(id: string): string {
  return `${id.replace(/[^A-Za-z0-9._-]/g, '_')}.brenv4`;
}

async function cachePath(folder: CacheFolder, id: string): Promise<string> {
  return join(await appDataDir(), folder, cacheFileName(id));
}

async function findCached(folder: CacheFolder, id: string): Promise<string | null> {
  if (!isDesktopShell()) return null;
  const path = await cachePath(folder, id);
  return (await exists(path)) ? path : null;
}

const NEEDS_HOST = 'デザインのダウンロードはデスクトップ版でのみ利用できます';

/** Downloads, checks and writes; nothing is written when the download or the check fails. */
async function downloadToCache(folder: CacheFolder, id: string, address: string, base: string): Promise<string> {
  if (!isDesktopShell()) throw new Error(NEEDS_HOST);
  const bytes = await downloadDesign(address, { base, fileName: cacheFileName(id) });
  const dir = await join(await appDataDir(), folder);
  if (!(await exists(dir))) await mkdir(dir, { recursive: true });
  const path = await join(dir, cacheFileName(id));
  await writeFile(path, bytes);
  return path;
}

export const findCachedSample = (id: string) => findCached('samples-cache', id);

export const downloadSampleToCache = (id: string, fileUrl: string, base: string) =>
  downloadToCache('samples-cache', id, fileUrl, base);

export async function ensureSampleFile(id: string, fileUrl: string, base: string): Promise<string> {
  return (await findCachedSample(id)) ?? downloadSampleToCache(id, fileUrl, base);
}

export const findCachedPost = (id: string) => findCached('community-cache', id);

/** From `fileUrl`, else from a different `directFileUrl`; the first failure is the one reported. */
export async function downloadPostToCache(
  id: string,
  fileUrl: string,
  directFileUrl: string | undefined,
  base: string,
): Promise<string> {
  try {
    return await downloadToCache('community-cache', id, fileUrl, base);
  } catch (first) {
    if (!directFileUrl || directFileUrl === fileUrl) throw first;
    console.warn(`[communityCache] fileUrl failed, falling back to directFileUrl: ${fileUrl}`);
    try {
      return await downloadToCache('community-cache', id, directFileUrl, base);
    } catch {
      throw first;
    }
  }
}

export async function ensurePostFile(
  id: string,
  fileUrl: string,
  directFileUrl: string | undefined,
  base: string,
): Promise<string> {
  return (await findCachedPost(id)) ?? downloadPostToCache(id, fileUrl, directFileUrl, base);
}
