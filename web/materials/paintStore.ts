import { create } from 'zustand';
import type { FaceKey, ModelPlain } from '../document/recordTypes';
import {
  PAINT_SHELF_ID,
  PAINT_SNAPSHOT_ID,
  PRESET_DIY_CATALOG,
  type Paint,
  type PaintCatalog,
} from './paints';

export interface PaintState {
  presetDiy: Readonly<PaintCatalog>;
  shelf: PaintCatalog;
  snapshot: PaintCatalog;
  restoreShelf: (catalog: PaintCatalog) => void;
  restoreSnapshot: (catalog: PaintCatalog) => void;
  clearSnapshot: () => void;
  /** The shelf's paint of this id, else the snapshot's; catalogue paints are never resolved directly. */
  resolvePaint: (id: string | null | undefined) => Paint | null;
}

function emptyCatalog(id: string, name: string): PaintCatalog {
  const now = new Date().toISOString();
  return { id, name, isPreset: false, createdAt: now, updatedAt: now, paints: [] };
}

const SHELF_NAME = '塗料棚';

export const usePaintStore = create<PaintState>()((set, get) => ({
  presetDiy: PRESET_DIY_CATALOG,
  shelf: emptyCatalog(PAINT_SHELF_ID, SHELF_NAME),
  snapshot: emptyCatalog(PAINT_SNAPSHOT_ID, PAINT_SNAPSHOT_ID),
  restoreShelf: (catalog) =>
    set({ shelf: { ...structuredClone(catalog), id: PAINT_SHELF_ID, name: SHELF_NAME, isPreset: false } }),
  restoreSnapshot: (catalog) =>
    set({
      snapshot: {
        ...structuredClone(catalog),
        id: PAINT_SNAPSHOT_ID,
        name: PAINT_SNAPSHOT_ID,
        isPreset: false,
      },
    }),
  clearSnapshot: () => set({ snapshot: emptyCatalog(PAINT_SNAPSHOT_ID, PAINT_SNAPSHOT_ID) }),
  resolvePaint: (id) => {
    if (!id) return null;
    const { shelf, snapshot } = get();
    return shelf.paints.find((p) => p.id === id) ?? snapshot.paints.find((p) => p.id === id) ?? null;
  },
}));

/** Module-level form for the mesh builders, which run outside React. */
export function resolvePaint(id: string | null | undefined): Paint | null {
  return usePaintStore.getState().resolvePaint(id);
}

/** Lumber and boards may paint a face of their own; every other kind paints as a whole. */
export function resolveFacePaintId(plain: ModelPlain, faceKey?: FaceKey): string | undefined {
  if (faceKey && (plain.type === 'lumber' || plain.type === 'board'))
    return plain.faceOverrides?.[faceKey] ?? plain.defaultPaintId;
  return plain.defaultPaintId;
}
