// The slide album: named views of the design in show order. Every edit marks the document changed
// (none is an undo step); a slide read from a file keeps its members as they were.
import { create } from 'zustand';
import { subscribeWithSelector } from 'zustand/middleware';
import type { Vec3 } from '../document/recordTypes';
import { useEditorStore, type DrawMode, type PartsLabelDisplayMode } from './editorStore';
import { useMovableStore } from './movableStore';

export interface SnapCamera {
  position: Vec3;
  target: Vec3;
  fov: number;
  presetView?: string;
  isOrthographic: boolean;
  zoom?: number;
  orthoFrustum?: { left: number; right: number; top: number; bottom: number };
  partsLabelDisplayMode?: PartsLabelDisplayMode;
  showShadow?: boolean;
  showFloor?: boolean;
  drawMode?: DrawMode;
  isWalkthrough?: boolean;
}

export interface Snap {
  id: number;
  name: string;
  camera: SnapCamera;
  visibleLayerIds?: number[];
}

export type NewSnap = Omit<Snap, 'id'>;

interface SnapAlbumState {
  snaps: Snap[];
  addSnap: (snap: NewSnap) => Snap;
  removeSnap: (id: number) => void;
  updateSnap: (id: number, patch: Partial<NewSnap>) => void;
  moveSnap: (id: number, direction: 'up' | 'down') => void;
  reorderSnap: (id: number, beforeId: number | null) => void;
  restoreSnaps: (snaps: readonly Snap[]) => void;
  resetAlbum: () => void;
}

const markChanged = () => useEditorStore.getState().setDirty(true);

export function nextSnapId(snaps: readonly Snap[]): number {
  return snaps.reduce((max, s) => Math.max(max, Number.isFinite(s.id) ? s.id : 0), 0) + 1;
}

export const useSnapAlbumStore = create<SnapAlbumState>()(
  subscribeWithSelector((set, get) => ({
    snaps: [],

    addSnap: (snap) => {
      const rest = { ...snap } as Partial<Snap>;
      delete rest.id;
      const added = { id: nextSnapId(get().snaps), ...rest } as Snap;
      set({ snaps: [...get().snaps, added] });
      markChanged();
      return added;
    },

    removeSnap: (id) => {
      // The slide's motions go first, each with the groups below it.
      const triggered = useMovableStore.getState().groups.filter((g) => g.triggerSnapId === id);
      for (const g of triggered) useMovableStore.getState().removeGroup(g.id);
      const snaps = get().snaps;
      if (snaps.some((s) => s.id === id)) set({ snaps: snaps.filter((s) => s.id !== id) });
      markChanged();
    },

    updateSnap: (id, patch) => {
      const snaps = get().snaps;
      if (snaps.some((s) => s.id === id))
        set({ snaps: snaps.map((s) => (s.id === id ? { ...s, ...patch, id: s.id } : s)) });
      markChanged();
    },

    moveSnap: (id, direction) => {
      const snaps = [...get().snaps];
      const at = snaps.findIndex((s) => s.id === id);
      const other = direction === 'up' ? at - 1 : at + 1;
      if (at >= 0 && other >= 0 && other < snaps.length) {
        [snaps[at], snaps[other]] = [snaps[other], snaps[at]];
        set({ snaps });
      }
      markChanged();
    },

    reorderSnap: (id, beforeId) => {
      const snaps = get().snaps;
      const moving = snaps.find((s) => s.id === id);
      if (moving && beforeId !== id) {
        const rest = snaps.filter((s) => s !== moving);
        const at = beforeId === null ? -1 : rest.findIndex((s) => s.id === beforeId);
        const next = at < 0 ? [...rest, moving] : [...rest.slice(0, at), moving, ...rest.slice(at)];
        if (next.some((s, i) => s !== snaps[i])) set({ snaps: next });
      }
      markChanged();
    },

    restoreSnaps: (snaps) => set({ snaps: snaps.map((s) => structuredClone(s)) }),

    resetAlbum: () => {
      if (get().snaps.length > 0) set({ snaps: [] });
    },
  })),
);
