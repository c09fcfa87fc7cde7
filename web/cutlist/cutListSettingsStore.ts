import { create } from 'zustand';
import { subscribeWithSelector } from 'zustand/middleware';
import { useEditorStore } from '../state/editorStore';
import { readStoredNumber, writeStoredText } from '../state/storage';

export type PackingMode = 'guillotine' | 'shelf' | 'adjacent';
export const PACKING_MODES: readonly PackingMode[] = ['guillotine', 'shelf', 'adjacent'];

export const CUT_UNIT_PRICE_KEY = 'brenv4.cutListCutUnitPrice';
export const DEFAULT_CUT_WIDTH_MM = 3;
export const MIN_PANE_WIDTH_PX = 320;
export const MAX_PANE_WIDTH_PX = 1600;

export interface CutListSettingsState {
  /** Kerf: the width lost per cut, whole millimetres. */
  cutWidthMm: number;
  /** Width of the 3D pane beside the sheet. */
  paneWidthPx: number;
  packingMode: PackingMode;
  /** Money per cut in the active region's currency. */
  cutUnitPrice: number;
  setCutWidthMm: (value: number) => void;
  setPaneWidthPx: (value: number) => void;
  setPackingMode: (mode: PackingMode) => void;
  setCutUnitPrice: (value: number) => void;
}

const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));

function normalizeCutWidthMm(value: unknown): number {
  const n = typeof value === 'number' && Number.isFinite(value) ? value : DEFAULT_CUT_WIDTH_MM;
  return clamp(Math.round(n), 0, 20);
}

function normalizePaneWidthPx(value: unknown): number {
  const n = typeof value === 'number' && Number.isFinite(value) ? value : MIN_PANE_WIDTH_PX;
  return clamp(Math.round(n), MIN_PANE_WIDTH_PX, MAX_PANE_WIDTH_PX);
}

function normalizeCutUnitPrice(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) && value > 0 ? value : 0;
}

function markDocumentChanged(): void {
  useEditorStore.getState().setDirty(true);
}

export const useCutListSettingsStore = create<CutListSettingsState>()(
  subscribeWithSelector((set, get) => ({
    cutWidthMm: DEFAULT_CUT_WIDTH_MM,
    paneWidthPx: MIN_PANE_WIDTH_PX,
    packingMode: 'guillotine',
    cutUnitPrice: normalizeCutUnitPrice(readStoredNumber(CUT_UNIT_PRICE_KEY)),
    setCutWidthMm: (value) => {
      const cutWidthMm = normalizeCutWidthMm(value);
      if (cutWidthMm === get().cutWidthMm) return;
      set({ cutWidthMm });
      markDocumentChanged();
    },
    setPaneWidthPx: (value) => {
      const paneWidthPx = normalizePaneWidthPx(value);
      if (paneWidthPx !== get().paneWidthPx) set({ paneWidthPx });
    },
    setPackingMode: (packingMode) => {
      if (!PACKING_MODES.includes(packingMode) || packingMode === get().packingMode) return;
      set({ packingMode });
      markDocumentChanged();
    },
    setCutUnitPrice: (value) => {
      const cutUnitPrice = normalizeCutUnitPrice(value);
      if (cutUnitPrice === get().cutUnitPrice) return;
      set({ cutUnitPrice });
      writeStoredText(CUT_UNIT_PRICE_KEY, String(cutUnitPrice));
    },
  })),
);
