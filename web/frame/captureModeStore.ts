import { create } from 'zustand';
import { useEditorStore } from '../state/editorStore';

export interface CaptureModeState {
  active: boolean;
  /** Clears the selection first, so that no outline shows in the captured picture. */
  begin: () => void;
  end: () => void;
}

export const useCaptureModeStore = create<CaptureModeState>()((set) => ({
  active: false,
  begin: () => {
    useEditorStore.getState().clearSelection();
    set({ active: true });
  },
  end: () => set({ active: false }),
}));
