import { create } from 'zustand';
import { useEditorStore } from '../state/editorStore';
import { EditorViewport } from '../viewport/EditorViewport';

export interface CaptureModeState {
  active: boolean;
  /** Clears the selection and the hover first, so that no outline shows in the captured picture. */
  begin: () => void;
  end: () => void;
}

export const useCaptureModeStore = create<CaptureModeState>()((set) => ({
  active: false,
  begin: () => {
    useEditorStore.getState().clearSelection();
    EditorViewport.getInstance().clearHoverVisuals();
    set({ active: true });
  },
  end: () => set({ active: false }),
}));
