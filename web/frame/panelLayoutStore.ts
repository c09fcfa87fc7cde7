import { create } from 'zustand';
import { readStoredBoolean, readStoredText, writeStoredText } from '../state/storage';

const ALIGN_OPEN_KEY = 'brenv4.viewToolbar.alignOpen';
const VIEW_TOOLBAR_OPEN_KEY = 'brenv4.viewToolbar.open';
const RIGHT_PANEL_OPEN_KEY = 'brenv4.rightPanel.open';
export const SIDE_PANEL_WIDTH_KEY = 'brenv4.sidePanelWidth';
export const SIDE_PANEL_MIN_WIDTH = 200;
export const SIDE_PANEL_MAX_WIDTH = 640;
export const SIDE_PANEL_DEFAULT_WIDTH = 320;

export interface PanelLayoutState {
  alignOpen: boolean;
  viewToolbarOpen: boolean;
  rightPanelOpen: boolean;
  setAlignOpen: (open: boolean) => void;
  toggleAlignOpen: () => void;
  setViewToolbarOpen: (open: boolean) => void;
  toggleViewToolbarOpen: () => void;
  setRightPanelOpen: (open: boolean) => void;
  toggleRightPanelOpen: () => void;
}

export const usePanelLayoutStore = create<PanelLayoutState>()((set, get) => {
  const put = (key: string, field: 'alignOpen' | 'viewToolbarOpen' | 'rightPanelOpen', open: boolean) => {
    writeStoredText(key, open ? 'true' : 'false');
    set({ [field]: open });
  };
  return {
    alignOpen: readStoredBoolean(ALIGN_OPEN_KEY) ?? false,
    viewToolbarOpen: readStoredBoolean(VIEW_TOOLBAR_OPEN_KEY) ?? true,
    rightPanelOpen: readStoredBoolean(RIGHT_PANEL_OPEN_KEY) ?? true,
    setAlignOpen: (open) => put(ALIGN_OPEN_KEY, 'alignOpen', open),
    toggleAlignOpen: () => put(ALIGN_OPEN_KEY, 'alignOpen', !get().alignOpen),
    setViewToolbarOpen: (open) => put(VIEW_TOOLBAR_OPEN_KEY, 'viewToolbarOpen', open),
    toggleViewToolbarOpen: () => put(VIEW_TOOLBAR_OPEN_KEY, 'viewToolbarOpen', !get().viewToolbarOpen),
    setRightPanelOpen: (open) => put(RIGHT_PANEL_OPEN_KEY, 'rightPanelOpen', open),
    toggleRightPanelOpen: () => put(RIGHT_PANEL_OPEN_KEY, 'rightPanelOpen', !get().rightPanelOpen),
  };
});

export function clampSidePanelWidth(width: number): number {
  return Math.min(SIDE_PANEL_MAX_WIDTH, Math.max(SIDE_PANEL_MIN_WIDTH, Math.round(width)));
}

/** The stored right-panel width; anything unreadable or out of range gives the default. */
export function readSidePanelWidth(): number {
  const value = Number.parseInt(readStoredText(SIDE_PANEL_WIDTH_KEY) ?? '', 10);
  if (!Number.isFinite(value) || value < SIDE_PANEL_MIN_WIDTH || value > SIDE_PANEL_MAX_WIDTH)
    return SIDE_PANEL_DEFAULT_WIDTH;
  return value;
}

export function writeSidePanelWidth(width: number): void {
  writeStoredText(SIDE_PANEL_WIDTH_KEY, String(width));
}
