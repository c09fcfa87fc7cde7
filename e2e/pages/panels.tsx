// The real frame with its property panel and scene tree, and a handle for the browser tests.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import '../../web/styles.css';
import * as records from '../../web/document/records';
import type { ModelPlain } from '../../web/document/recordTypes';
import { AppRoot } from '../../web/frame/AppRoot';
import { registerInterfaceFont } from '../../web/frame/theme/interfaceFont';
import { applyStoredTheme, useThemeStore } from '../../web/frame/theme/themeStore';
import { usePaintStore } from '../../web/materials/paintStore';
import { useEditorStore } from '../../web/state/editorStore';
import { useHistoryStore } from '../../web/state/historyStore';
import { useLayerStore } from '../../web/state/layerStore';
import { useLeftPanelStore } from '../../web/state/leftPanelStore';
import { useObjectStore } from '../../web/state/objectStore';
import { usePaintToolStore } from '../../web/state/paintToolStore';
import { redoStep, undoStep } from '../../web/state/snapshot';
import { EditorViewport } from '../../web/viewport/EditorViewport';

applyStoredTheme();
registerInterfaceFont();

const api = {
  records,
  EditorViewport,
  stores: {
    useObjectStore,
    useEditorStore,
    useLayerStore,
    useHistoryStore,
    useLeftPanelStore,
    usePaintStore,
    usePaintToolStore,
    useThemeStore,
  },
  undoStep,
  redoStep,
  /** Replaces the document's objects with these records, with an empty history and a clean document. */
  setObjects(plains: ModelPlain[]): string[] {
    useObjectStore.getState().restoreSnapshot(plains, []);
    useHistoryStore.getState().clearHistory();
    useEditorStore.getState().setDirty(false);
    return useObjectStore.getState().objects.map((o) => o.id);
  },
  record(id: string): ModelPlain | undefined {
    return useObjectStore.getState().objects.find((o) => o.id === id)?.toPlain();
  },
  undoCount(): number {
    return useHistoryStore.getState().undoStack.length;
  },
};

(window as unknown as { panelsTest: typeof api }).panelsTest = api;
createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <AppRoot />
  </StrictMode>,
);
