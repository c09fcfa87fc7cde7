import type { Patch } from 'immer';
import { create } from 'zustand';
import { subscribeWithSelector } from 'zustand/middleware';
import type { Layer } from '../document/layers';

export const HISTORY_LIMIT = 100;

export interface HistoryEntry {
  /** Turn the object list (as plain records) from before the change into after it. */
  patches: Patch[];
  inversePatches: Patch[];
  selectedIdsBefore: string[];
  selectedIdsAfter: string[];
  layersBefore: Layer[];
  layersAfter: Layer[];
}

interface HistoryState {
  /** Oldest first. */
  undoStack: HistoryEntry[];
  /** The most recently undone last. */
  redoStack: HistoryEntry[];
  pushEntry: (entry: HistoryEntry) => void;
  popUndo: () => HistoryEntry | null;
  popRedo: () => HistoryEntry | null;
  clearHistory: () => void;
  canUndo: () => boolean;
  canRedo: () => boolean;
}

export const useHistoryStore = create<HistoryState>()(
  subscribeWithSelector((set, get) => ({
    undoStack: [],
    redoStack: [],
    pushEntry: (entry) => {
      const undoStack = [...get().undoStack, entry];
      if (undoStack.length > HISTORY_LIMIT) undoStack.shift();
      set({ undoStack, redoStack: [] });
    },
    popUndo: () => {
      const { undoStack, redoStack } = get();
      const entry = undoStack[undoStack.length - 1];
      if (!entry) return null;
      set({ undoStack: undoStack.slice(0, -1), redoStack: [...redoStack, entry] });
      return entry;
    },
    popRedo: () => {
      const { undoStack, redoStack } = get();
      const entry = redoStack[redoStack.length - 1];
      if (!entry) return null;
      set({ redoStack: redoStack.slice(0, -1), undoStack: [...undoStack, entry] });
      return entry;
    },
    clearHistory: () => {
      const { undoStack, redoStack } = get();
      if (undoStack.length === 0 && redoStack.length === 0) return;
      set({ undoStack: [], redoStack: [] });
    },
    canUndo: () => get().undoStack.length > 0,
    canRedo: () => get().redoStack.length > 0,
  })),
);
