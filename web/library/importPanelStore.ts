import { create } from 'zustand';

interface ImportPanelState {
  open: boolean;
  openPanel: () => void;
  closePanel: () => void;
}

/** Whether the import panel is shown; the shape shelf opens it, the panel closes itself. */
export const useImportPanelStore = create<ImportPanelState>()((set) => ({
  open: false,
  openPanel: () => set({ open: true }),
  closePanel: () => set({ open: false }),
}));
