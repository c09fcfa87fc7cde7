import { create } from 'zustand';
import { subscribeWithSelector } from 'zustand/middleware';
import { toolGuideText, useEditorStore } from './editorStore';

export type AppMode = 'design' | 'movable' | 'cutlist' | 'print';

interface AppModeState {
  appMode: AppMode;
  setAppMode: (mode: AppMode) => void;
}

export const useAppModeStore = create<AppModeState>()(
  subscribeWithSelector((set, get) => ({
    appMode: 'design',
    setAppMode: (mode) => {
      if (mode === get().appMode) return;
      // Another mode starts from a clean editor: no selection, no pending picture, the move tool.
      useEditorStore.setState({
        selectedObjectIds: [],
        primarySelectionId: null,
        pendingPictureData: null,
        picturePlacementRotationStep: 0,
        maniLocate: 1,
        toolMode: 'move',
        statusMessage: toolGuideText('move'),
      });
      set({ appMode: mode });
    },
  })),
);

export function isMovableMode(): boolean {
  return useAppModeStore.getState().appMode === 'movable';
}

export function isCutListOrPrintMode(): boolean {
  const mode = useAppModeStore.getState().appMode;
  return mode === 'cutlist' || mode === 'print';
}
