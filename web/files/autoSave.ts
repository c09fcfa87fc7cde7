// Backups of a document with unsaved changes, written at an interval into the application data
// folder, pruned by generations and total size, and listed for the welcome screen.
import { appDataDir, join, mkdir, readDir, readTextFile, remove, stat, writeTextFile } from '../host/fs';
import { projectFingerprintText, serializeCurrentProject, type PlainSource } from './documentRecord';
import { isDesktopShell } from './platform';

export const AUTO_SAVE_FOLDER = 'autosave';
export const UNSAVED_KEY = 'unsaved';
export const UNSAVED_MAX_GENERATIONS = 20;
const EXTENSION = '.brenv4';
const SEPARATOR = '__';

export interface AutoSaveEntry {
  key: string;
  path: string;
  /** Milliseconds: the file's modification time, or the time in its name. */
  mtime: number;
  /** Bytes, 0 when unknown. */
  size: number;
}

export interface AutoSaveListItem {
  path: string;
  key: string;
  timestamp: number;
  thumbnail: string;
  size: number;
}

export interface AutoSaveResult {
  skipped: boolean;
  path: string | null;
  fingerprint: string;
}

/** The djb2 hash of the path, unsigned, in lower-case hex; `unsaved` without a path. */
export function autoSaveKeyForPath(path: string | null | undefined): string {
  if (!path) return UNSAVED_KEY;
  let hash = 5381;
  for (let i = 0; i < path.length; i++) hash = (Math.imul(hash, 33) + path.charCodeAt(i)) | 0;
  return (hash >>> 0).toString(16);
}

export function autoSaveFileName(key: string, ms: number): string {
  return `${key}${SEPARATOR}${ms}${EXTENSION}`;
}

export function parseAutoSaveFileName(name: string): { key: string; timestamp: number } | null {
  if (!name.endsWith(EXTENSION)) return null;
  const stem = name.slice(0, -EXTENSION.length);
  const at = stem.lastIndexOf(SEPARATOR);
  if (at < 1) return null;
  const digits = stem.slice(at + SEPARATOR.length);
  const timestamp = digits.trim() === '' ? Number.NaN : Number(digits);
  if (!Number.isFinite(timestamp)) return null;
  return { key: stem.slice(0, at), timestamp };
}

async function autoSaveFolder(): Promise<string> {
  const folder = await join(await appDataDir(), AUTO_SAVE_FOLDER);
  await mkdir(folder, { recursive: true });
  return folder;
}

export async function readAutoSaveEntries(): Promise<AutoSaveEntry[]> {
  if (!isDesktopShell()) return [];
  const folder = await autoSaveFolder();
  const entries: AutoSaveEntry[] = [];
  for (const item of await readDir(folder)) {
    const parsed = parseAutoSaveFileName(item.name);
    if (!parsed || item.isDirectory) continue;
    try {
      const path = await join(folder, item.name);
      let mtime = parsed.timestamp;
      let size = 0;
      try {
        const info = await stat(path);
        size = Number.isFinite(info.size) ? info.size : 0;
        if (info.mtime) mtime = info.mtime.getTime();
      } catch {
        // the name's time and an unknown size will do
      }
      entries.push({ key: parsed.key, path, mtime, size });
    } catch {
      console.warn('[autoSave] エントリの処理に失敗 (スキップ):', item.name);
    }
  }
  return entries;
}

export async function listAutoSaves(): Promise<AutoSaveListItem[]> {
  const entries = await readAutoSaveEntries();
  entries.sort((a, b) => b.mtime - a.mtime);
  return entries.map((e) => ({ path: e.path, key: e.key, timestamp: e.mtime, thumbnail: '', size: e.size }));
}

export interface PruneLimits {
  maxGenerations: number;
  maxSizeBytes: number;
  unsavedKey?: string;
  unsavedMaxGenerations?: number;
  /** The backup just written: never deleted, and the newest of its document whatever the clocks say. */
  keepPath?: string;
}

/** The paths to delete: old generations per document, then the oldest while the total is too large. */
export function pruneAutoSaves(entries: readonly AutoSaveEntry[], limits: PruneLimits): string[] {
  const g = Math.max(1, Math.floor(limits.maxGenerations) || 1);
  const s = Math.max(0, limits.maxSizeBytes || 0);
  const u =
    limits.unsavedMaxGenerations === undefined
      ? g
      : Math.max(1, Math.floor(limits.unsavedMaxGenerations) || 1);
  const kept = (e: AutoSaveEntry) => e.path === limits.keepPath;
  const newestFirst = (a: AutoSaveEntry, b: AutoSaveEntry) =>
    Number(kept(b)) - Number(kept(a)) || b.mtime - a.mtime;

  const groups = new Map<string, AutoSaveEntry[]>();
  for (const entry of entries) {
    const group = groups.get(entry.key) ?? [];
    group.push(entry);
    groups.set(entry.key, group);
  }
  const doomed = new Set<AutoSaveEntry>();
  for (const [key, group] of groups) {
    const limit = limits.unsavedKey !== undefined && key === limits.unsavedKey ? u : g;
    group.sort(newestFirst);
    group.slice(limit).forEach((e) => doomed.add(e));
  }

  const rest = entries.filter((e) => !doomed.has(e)).sort((a, b) => -newestFirst(a, b));
  let total = rest.reduce((sum, e) => sum + e.size, 0);
  for (const entry of rest) {
    if (total <= s) break;
    if (kept(entry)) continue;
    doomed.add(entry);
    total -= entry.size;
  }
  if (total > s)
    console.warn(
      `[autoSave] the newest backup alone (${total} bytes) is over the size limit of ${s} bytes; it is kept`,
    );
  return entries.filter((e) => doomed.has(e)).map((e) => e.path);
}

export async function applyAutoSavePruning(
  maxGenerations: number,
  maxSizeBytes: number,
  keepPath?: string,
): Promise<void> {
  const entries = await readAutoSaveEntries();
  const paths = pruneAutoSaves(entries, {
    maxGenerations,
    maxSizeBytes,
    unsavedKey: UNSAVED_KEY,
    unsavedMaxGenerations: UNSAVED_MAX_GENERATIONS,
    keepPath,
  });
  for (const path of paths) await remove(path).catch(() => undefined);
}

/** Writes a backup unless the design is unchanged since the last one; answers the new fingerprint. */
export async function writeAutoSave(
  objects: readonly PlainSource[],
  lastSavedPath: string | null,
  nowMs: number,
  maxGenerations: number,
  maxSizeBytes: number,
  lastFingerprint: string | null,
  onWrite?: () => void,
): Promise<AutoSaveResult> {
  const fingerprint = projectFingerprintText(objects);
  if (!isDesktopShell()) return { skipped: false, path: null, fingerprint };
  if (lastFingerprint !== null && lastFingerprint === fingerprint)
    return { skipped: true, path: null, fingerprint };
  onWrite?.();
  const { json } = serializeCurrentProject(objects);
  const folder = await autoSaveFolder();
  const path = await join(folder, autoSaveFileName(autoSaveKeyForPath(lastSavedPath), nowMs));
  // The host writes through a temporary file and a rename: a crash leaves the old backups whole.
  await writeTextFile(path, json);
  try {
    await applyAutoSavePruning(maxGenerations, maxSizeBytes, path);
  } catch (error) {
    console.warn('[autoSave] pruning failed', error);
  }
  return { skipped: false, path, fingerprint };
}

export async function readAutoSaveThumbnail(path: string): Promise<string> {
  try {
    const parsed: unknown = JSON.parse(await readTextFile(path));
    const thumbnail = (parsed as { thumbnail?: unknown } | null)?.thumbnail;
    return typeof thumbnail === 'string' ? thumbnail : '';
  } catch {
    return '';
  }
}

export async function deleteAutoSave(path: string): Promise<void> {
  await remove(path);
}

/** "0 B", bytes, kilobytes rounded, or megabytes with one decimal. */
export function formatBackupSize(bytes: number): string {
  if (!Number.isFinite(bytes) || bytes <= 0) return '0 B';
  if (bytes < 1024) return `${Math.round(bytes)} B`;
  if (bytes < 1024 * 1024) return `${Math.round(bytes / 1024)} KB`;
  return `${(bytes / (1024 * 1024)).toFixed(1)} MB`;
}
