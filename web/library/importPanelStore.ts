import { create } from 'zustand';
import { useAppModeStore } from '../state/appModeStore';
import { useLeftPanelStore } from '../state/leftPanelStore';

interface ImportPanelState {
  open: boolean;
  openPanel: () => void;
  closePanel: () => void;
}

/** The panel belongs to the design mode's standard tab; anywhere else it is closed. */
const inPlace = (): boolean =>
  useAppModeStore.getState().appMode === 'design' && useLeftPanelStore.getState().activeTab === 'standard';

/** Whether the import panel is shown; the shape shelf opens it, the panel closes itself. */
export const useImportPanelStore = create<ImportPanelState>()((set) => ({
  open: false,
  openPanel: () => set({ open: inPlace() }),
  closePanel: () => set({ open: false }),
}));

const closeWhenOutOfPlace = () => {
  if (useImportPanelStore.getState().open && !inPlace()) useImportPanelStore.getState().closePanel();
};
useAppModeStore.subscribe(closeWhenOutOfPlace);
useLeftPanelStore.subscribe(closeWhenOutOfPlace);
