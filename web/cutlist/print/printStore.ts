// What the print mode lays out: its settings start afresh each time the mode opens.
import { create } from 'zustand';

export type PrintMode = 'selective' | 'projection';
export type PrintThirdView = 'right-isome' | 'left-isome' | 'perspective' | 'none';
export type PrintLayout = '1up' | '4up';

export interface PrintSettings {
  mode: PrintMode;
  thirdView: PrintThirdView;
  includeCurrent: boolean;
  /** Slide id to whether it is printed. */
  selectedSnapIds: Readonly<Record<number, boolean>>;
  layout: PrintLayout;
}

interface PrintState extends PrintSettings {
  setMode: (mode: PrintMode) => void;
  setThirdView: (view: PrintThirdView) => void;
  toggleIncludeCurrent: () => void;
  toggleSnapSelected: (snapId: number) => void;
  setLayout: (layout: PrintLayout) => void;
  resetForEntry: () => void;
}

export const PRINT_DEFAULTS: PrintSettings = Object.freeze({
  mode: 'selective',
  thirdView: 'right-isome',
  includeCurrent: true,
  selectedSnapIds: Object.freeze({}),
  layout: '4up',
});

export const usePrintStore = create<PrintState>()((set, get) => ({
  ...PRINT_DEFAULTS,
  setMode: (mode) => set({ mode }),
  setThirdView: (thirdView) => set({ thirdView }),
  toggleIncludeCurrent: () => set({ includeCurrent: !get().includeCurrent }),
  toggleSnapSelected: (snapId) =>
    set({ selectedSnapIds: { ...get().selectedSnapIds, [snapId]: !get().selectedSnapIds[snapId] } }),
  setLayout: (layout) => set({ layout }),
  resetForEntry: () => set({ ...PRINT_DEFAULTS }),
}));
