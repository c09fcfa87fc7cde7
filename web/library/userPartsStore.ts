// The user's imported parts in memory. Files are read and written elsewhere (userPartFiles.ts);
// this store only holds the list for the shelf, the catalogue and the model resolver.
import { create } from 'zustand';
import { subscribeWithSelector } from 'zustand/middleware';
import type { UserPartRecord } from './userPartFiles';

export const USER_PART_PREFIX = 'User/';
const MODEL_SUFFIX = '.dmesh';

/** "up_", the time in base 36, "_", and a random number below 2^24 - 1 in base 36. */
export function newUserPartId(): string {
  const random = Math.floor(Math.random() * 16777215);
  return `up_${Date.now().toString(36)}_${random.toString(36)}`;
}

export const userPartModelName = (id: string): string => `${USER_PART_PREFIX}${id}${MODEL_SUFFIX}`;

export const isUserPartModelName = (name: string): boolean =>
  name.startsWith(USER_PART_PREFIX) && name.endsWith(MODEL_SUFFIX);

export function userPartIdFromModelName(name: string): string | null {
  if (!isUserPartModelName(name) || name.length < USER_PART_PREFIX.length + MODEL_SUFFIX.length) return null;
  return name.slice(USER_PART_PREFIX.length, name.length - MODEL_SUFFIX.length);
}

export interface UserPartsState {
  parts: UserPartRecord[];
  /** Replaces the list, oldest first. */
  restoreParts: (parts: readonly UserPartRecord[]) => void;
  /** Replaces the part of the same id where it stands, else appends. */
  addPart: (part: UserPartRecord) => void;
  removePart: (id: string) => void;
  updatePartMeta: (id: string, patch: Partial<Omit<UserPartRecord, 'id'>>) => void;
  getPart: (id: string) => UserPartRecord | undefined;
}

const byCreatedAt = (a: UserPartRecord, b: UserPartRecord) =>
  a.createdAt < b.createdAt ? -1 : a.createdAt > b.createdAt ? 1 : 0;

export const useUserPartsStore = create<UserPartsState>()(
  subscribeWithSelector((set, get) => ({
    parts: [],
    restoreParts: (parts) => set({ parts: [...parts].sort(byCreatedAt) }),
    addPart: (part) =>
      set((state) => {
        const at = state.parts.findIndex((p) => p.id === part.id);
        if (at < 0) return { parts: [...state.parts, part] };
        const parts = [...state.parts];
        parts[at] = part;
        return { parts };
      }),
    removePart: (id) =>
      set((state) => {
        if (!state.parts.some((p) => p.id === id)) return state;
        return { parts: state.parts.filter((p) => p.id !== id) };
      }),
    updatePartMeta: (id, patch) =>
      set((state) => {
        const at = state.parts.findIndex((p) => p.id === id);
        if (at < 0) return state;
        const parts = [...state.parts];
        parts[at] = { ...parts[at], ...patch, id };
        return { parts };
      }),
    getPart: (id) => get().parts.find((p) => p.id === id),
  })),
);
