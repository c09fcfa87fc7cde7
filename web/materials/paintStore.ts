import { create } from 'zustand';
import type { FaceKey, ModelPlain } from '../document/recordTypes';
import { readStoredChoice, writeStoredText } from '../state/storage';
import { sanitizeCatalog } from './paintRecords';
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
  addPaintToShelf: (paint: Paint) => void;
  updatePaintInShelf: (paint: Paint) => void;
  deletePaintFromShelf: (id: string) => void;
  /** Copies a picked paint into the document's snapshot once; marks the document changed. */
  recordPaintUsage: (id: string, paint: Paint) => void;
  /** The shelf's paint of this id, else the snapshot's; catalogue paints are never resolved directly. */
  resolvePaint: (id: string | null | undefined) => Paint | null;
}

function emptyCatalog(id: string, name: string): PaintCatalog {
  const now = new Date().toISOString();
  return { id, name, isPreset: false, createdAt: now, updatedAt: now, paints: [] };
}

export const SHELF_NAME = '塗料棚';
const now = () => new Date().toISOString();

let markDocumentChanged: () => void = () => undefined;

/** The editor store marks the document changed when a paint is first recorded in it. */
export function setPaintUsageMarksDocument(mark: () => void): void {
  markDocumentChanged = mark;
}

// Every face of every part asks once while a design opens: the paints by id, the shelf's first
// over the snapshot's, made again only when either list is replaced (the actions never edit one).
let index: { shelf: readonly Paint[]; snapshot: readonly Paint[]; byId: Map<string, Paint> } | null = null;
function paintsById(shelf: readonly Paint[], snapshot: readonly Paint[]): Map<string, Paint> {
  if (index && index.shelf === shelf && index.snapshot === snapshot) return index.byId;
  const byId = new Map<string, Paint>();
  for (const list of [shelf, snapshot]) for (const paint of list) if (!byId.has(paint.id)) byId.set(paint.id, paint);
  index = { shelf, snapshot, byId };
  return byId;
}

export const usePaintStore = create<PaintState>()((set, get) => {
  const changeShelf = (paints: Paint[]) => set({ shelf: { ...get().shelf, paints, updatedAt: now() } });
  return {
    presetDiy: PRESET_DIY_CATALOG,
    shelf: emptyCatalog(PAINT_SHELF_ID, SHELF_NAME),
    snapshot: emptyCatalog(PAINT_SNAPSHOT_ID, PAINT_SNAPSHOT_ID),
    restoreShelf: (catalog) =>
      set({
        shelf: {
          ...sanitizeCatalog(catalog, '[paintStore]'),
          id: PAINT_SHELF_ID,
          name: SHELF_NAME,
          isPreset: false,
        },
      }),
    restoreSnapshot: (catalog) =>
      set({
        snapshot: {
          ...sanitizeCatalog(catalog, '[paintStore]'),
          id: PAINT_SNAPSHOT_ID,
          name: PAINT_SNAPSHOT_ID,
          isPreset: false,
        },
      }),
    clearSnapshot: () => set({ snapshot: emptyCatalog(PAINT_SNAPSHOT_ID, PAINT_SNAPSHOT_ID) }),
    addPaintToShelf: (paint) => {
      const { paints } = get().shelf;
      if (paints.some((p) => p.id === paint.id)) return;
      changeShelf([...paints, structuredClone(paint)]);
    },
    updatePaintInShelf: (paint) => {
      const { paints } = get().shelf;
      if (!paints.some((p) => p.id === paint.id)) return;
      changeShelf(paints.map((p) => (p.id === paint.id ? structuredClone(paint) : p)));
    },
    deletePaintFromShelf: (id) => {
      const { paints } = get().shelf;
      if (!paints.some((p) => p.id === id)) return;
      changeShelf(paints.filter((p) => p.id !== id));
    },
    recordPaintUsage: (id, paint) => {
      const { shelf, snapshot } = get();
      if (snapshot.paints.some((p) => p.id === id)) return;
      const source = shelf.paints.find((p) => p.id === id) ?? paint;
      const copy = { ...structuredClone(source), id };
      set({ snapshot: { ...snapshot, paints: [...snapshot.paints, copy], updatedAt: now() } });
      markDocumentChanged();
    },
    resolvePaint: (id) => {
      if (!id) return null;
      const { shelf, snapshot } = get();
      return paintsById(shelf.paints, snapshot.paints).get(id) ?? null;
    },
  };
});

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

export type PaintMode = 'shelf' | 'swatch';
const PAINT_MODE_KEY = 'brenvo.paintMode';

export const usePaintModeStore = create<{ mode: PaintMode; setMode: (mode: PaintMode) => void }>()((set) => ({
  mode: readStoredChoice<PaintMode>(PAINT_MODE_KEY, ['shelf', 'swatch']) ?? 'swatch',
  setMode: (mode) => {
    writeStoredText(PAINT_MODE_KEY, mode);
    set({ mode });
  },
}));
