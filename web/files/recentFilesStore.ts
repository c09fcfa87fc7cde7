import { create } from 'zustand';
import { subscribeWithSelector } from 'zustand/middleware';
import { baseName } from '../host/fs';
import { readStoredText, writeStoredText } from '../state/storage';

export const RECENT_FILES_KEY = 'brenv4.recentFiles';
export const RECENT_FILES_LIMIT = 12;

export interface RecentFileEntry {
  path: string;
  name: string;
  /** Milliseconds since the epoch. */
  openedAt: number;
  thumbnail?: string;
}

interface RecentFilesState {
  /** Newest first, one per path. */
  list: RecentFileEntry[];
  addRecentFile: (path: string, name?: string, thumbnail?: string) => void;
  removeRecentFile: (path: string) => void;
  clearRecentFiles: () => void;
  /** Puts back a list read earlier, when opening the file just added failed. */
  restoreRecentFiles: (list: RecentFileEntry[]) => void;
}

const isThumbnail = (value: unknown): value is string =>
  typeof value === 'string' && value.startsWith('data:image/');

function readEntry(value: unknown): RecentFileEntry | null {
  if (typeof value !== 'object' || value === null) return null;
  const { path, name, openedAt, thumbnail } = value as Record<string, unknown>;
  if (typeof path !== 'string' || typeof name !== 'string' || typeof openedAt !== 'number') return null;
  const entry: RecentFileEntry = { path, name, openedAt };
  if (isThumbnail(thumbnail)) entry.thumbnail = thumbnail;
  return entry;
}

/** The stored list; anything unreadable gives an empty one. */
export function readRecentFiles(): RecentFileEntry[] {
  try {
    const value: unknown = JSON.parse(readStoredText(RECENT_FILES_KEY) ?? 'null');
    if (!Array.isArray(value)) return [];
    return value
      .map(readEntry)
      .filter((e) => e !== null)
      .slice(0, RECENT_FILES_LIMIT);
  } catch {
    return [];
  }
}

export const useRecentFilesStore = create<RecentFilesState>()(
  subscribeWithSelector((set, get) => {
    const write = (list: RecentFileEntry[]) => {
      set({ list });
      writeStoredText(RECENT_FILES_KEY, JSON.stringify(list));
    };
    return {
      list: readRecentFiles(),
      addRecentFile: (path, name, thumbnail) => {
        if (!path) return;
        const previous = get().list.find((e) => e.path === path);
        const entry: RecentFileEntry = { path, name: name || baseName(path), openedAt: Date.now() };
        const kept = thumbnail === undefined ? previous?.thumbnail : thumbnail;
        if (kept) entry.thumbnail = kept;
        write([entry, ...get().list.filter((e) => e.path !== path)].slice(0, RECENT_FILES_LIMIT));
      },
      removeRecentFile: (path) => write(get().list.filter((e) => e.path !== path)),
      clearRecentFiles: () => write([]),
      restoreRecentFiles: (list) => write(list),
    };
  }),
);
