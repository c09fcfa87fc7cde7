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
import { PreviewSpace } from '../../web/viewport/PreviewSpace';
import { ASSETS_BASE_URL } from '../../web/welcome/endpoints';

applyStoredTheme();
registerInterfaceFont();

let host: FakeHost | null = null;

const api = {
  ASSETS_BASE_URL,
  EditorViewport,
  PreviewSpace,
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

import { useDialogStore } from '../../web/state/dialogStore';
import { useLayerStore } from '../../web/state/layerStore';
import { useSettingsStore } from '../../web/state/settingsStore';
import { useWalkthroughStore } from '../../web/state/walkthroughStore';

// For the tests that share one page: what the page held once it drew, and the way back to it
// (stores, settings, storage, the desktop host and the camera).
const sharedStores = { ...api.stores, useLayerStore, useDialogStore, useWalkthroughStore };
let opened: {
  stores: Record<string, unknown>;
  settings: Record<string, unknown>;
  storage: [string, string][];
  position: { x: number; y: number; z: number };
  target: { x: number; y: number; z: number };
  title: string;
} | null = null;
(window as unknown as { partsPage: { keep(): void; back(): void } }).partsPage = {
  keep(): void {
    const v = EditorViewport.getInstance();
    opened = {
      stores: Object.fromEntries(Object.entries(sharedStores).map(([name, s]) => [name, s.getState()])),
      settings: useSettingsStore.getState() as unknown as Record<string, unknown>,
      storage: Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)!]),
      position: v.getActiveCamera().position.clone(),
      target: v.getCameraTarget().clone(),
      title: document.title,
    };
  },
  back(): void {
    const start = opened!;
    api.uninstallHost();
    useWalkthroughStore.getState().exit();
    useObjectStore.getState().clearAll();
    // The settings go back through their setters, which store them and apply them.
    const settings = useSettingsStore.getState() as unknown as Record<string, unknown>;
    for (const [name, value] of Object.entries(start.settings)) {
      const setter = settings[`set${name[0].toUpperCase()}${name.slice(1)}`];
      if (typeof value !== 'function' && typeof setter === 'function' && !Object.is(settings[name], value))
        (setter as (v: unknown) => void)(value);
    }
    for (const [name, s] of Object.entries(sharedStores))
      (s.setState as (state: unknown, replace: true) => void)(start.stores[name], true);
    localStorage.clear();
    for (const [k, val] of start.storage) localStorage.setItem(k, val);
    EditorViewport.getInstance().restoreCamera(start.position, start.target);
    document.title = start.title;
    (document.activeElement as HTMLElement | null)?.blur?.();
  },
};
