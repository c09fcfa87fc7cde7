// The real frame with the parts shelf, the import panel and the online catalogue, and a handle
// for the browser tests.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import '../../web/styles.css';
import { AppRoot } from '../../web/frame/AppRoot';
import { registerInterfaceFont } from '../../web/frame/theme/interfaceFont';
import { applyStoredTheme } from '../../web/frame/theme/themeStore';
import { FakeHost } from '../../web/host/fakeHost';
import { useImportPanelStore } from '../../web/library/importPanelStore';
import { useImportFileState } from '../../web/library/ui/importFileState';
import { useUserPartsStore } from '../../web/library/userPartsStore';
import { useAppModeStore } from '../../web/state/appModeStore';
import { useEditorStore } from '../../web/state/editorStore';
import { useHistoryStore } from '../../web/state/historyStore';
import { useLeftPanelStore } from '../../web/state/leftPanelStore';
import { useObjectStore } from '../../web/state/objectStore';
import { EditorViewport } from '../../web/viewport/EditorViewport';
import { ASSETS_BASE_URL } from '../../web/welcome/endpoints';

applyStoredTheme();
registerInterfaceFont();

let host: FakeHost | null = null;

const api = {
  ASSETS_BASE_URL,
  EditorViewport,
  stores: {
    useAppModeStore,
    useEditorStore,
    useHistoryStore,
    useImportFileState,
    useImportPanelStore,
    useLeftPanelStore,
    useObjectStore,
    useUserPartsStore,
  },
  undoCount: () => useHistoryStore.getState().undoStack.length,
  /** A desktop host whose part-file writes and removals fail; the file dialogs and everything else answer nothing. */
  installFailingHost(): void {
    host = new FakeHost();
    host.answer('path.appDataDir', () => '/data');
    host.answer('fs.exists', () => true);
    host.answer('fs.writeFile', () => {
      throw new Error('disk full');
    });
    host.answer('fs.remove', () => {
      throw new Error('permission denied');
    });
    host.install();
  },
  uninstallHost(): void {
    host?.uninstall();
    host = null;
  },
  importPreview(): { children: number; textures: number; geometries: number } | null {
    const viewport = EditorViewport.getInstance();
    const mesh = viewport.importPreviewMesh;
    const memory = viewport.renderer?.info.memory;
    return mesh ? { children: mesh.children.length, textures: memory?.textures ?? -1, geometries: memory?.geometries ?? -1 } : null;
  },
  memory(): { textures: number; geometries: number } {
    const info = EditorViewport.getInstance().renderer?.info.memory;
    return { textures: info?.textures ?? -1, geometries: info?.geometries ?? -1 };
  },
};

(window as unknown as { partsTest: typeof api }).partsTest = api;
createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <AppRoot />
  </StrictMode>,
);
