// The standard set manager and editor (and the paint panel) over the real stores, for the
// browser tests: real clicks and typing, the stores exposed to read back what happened.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import '../../web/styles.css';
import { i18n } from '../../web/i18n';
import { Button } from '../../web/frame/components/Button';
import { ConfirmDialogHost } from '../../web/frame/dialogs/confirmDialog';
import { SnackbarProvider } from '../../web/frame/dialogs/snackbar';
import { registerInterfaceFont } from '../../web/frame/theme/interfaceFont';
import { applyStoredTheme } from '../../web/frame/theme/themeStore';
import { decodeStandardSetBytes, parseStandardSetFile } from '../../web/materials/standardSetFile';
import { useStandardSetStore } from '../../web/materials/standardSetStore';
import { StandardSetManagerHost } from '../../web/materials/ui/StandardSetManagerModal';
import { useDialogStore } from '../../web/state/dialogStore';
import { useSettingsStore } from '../../web/state/settingsStore';
import { useEditorStore } from '../../web/state/editorStore';
import { usePaintToolStore } from '../../web/state/paintToolStore';
import { usePaintModeStore, usePaintStore } from '../../web/materials/paintStore';
import { PaintPanel } from '../../web/materials/ui/paint/PaintPanel';
import { EditorViewport } from '../../web/viewport/EditorViewport';

declare global {
  interface Window {
    materialsPage: {
      standards: typeof useStandardSetStore;
      dialogs: typeof useDialogStore;
      parseStandardSetFile: typeof parseStandardSetFile;
      decodeStandardSetBytes: typeof decodeStandardSetBytes;
      paints: typeof usePaintStore;
      paintTool: typeof usePaintToolStore;
      paintMode: typeof usePaintModeStore;
      editor: typeof useEditorStore;
      rebuilds: number;
    };
  }
}

const params = new URLSearchParams(location.search);

function Page() {
  const openManager = useDialogStore((s) => s.openStandardSetManager);
  if (params.get('view') === 'paint')
    return (
      <main className="h-full flex">
        <div className="w-[380px] h-full border-r border-border">
          <PaintPanel />
        </div>
      </main>
    );
  return (
    <main className="p-4 flex flex-col gap-3 h-full">
      <h1 className="m-0 text-[14px]">Materials</h1>
      <div>
        <Button onClick={openManager} data-testid="open-manager">
          Manage sets
        </Button>
      </div>
    </main>
  );
}

function main(): void {
  window.materialsPage = {
    standards: useStandardSetStore,
    dialogs: useDialogStore,
    parseStandardSetFile,
    decodeStandardSetBytes,
    paints: usePaintStore,
    paintTool: usePaintToolStore,
    paintMode: usePaintModeStore,
    editor: useEditorStore,
    rebuilds: 0,
  };
  // Count the viewport's full rebuilds, which paint edits ask for.
  const viewport = EditorViewport.getInstance();
  viewport.rebuildAllMeshes = () => {
    window.materialsPage.rebuilds += 1;
  };
  const lang = params.get('lang') ?? 'en';
  void i18n.changeLanguage(lang);
  document.documentElement.lang = lang;
  useStandardSetStore.getState().syncActiveSetWithLanguage(lang === 'en' ? 'en-US' : 'ja-JP');
  useSettingsStore.setState({ lengthUnit: 'metric', weightUnit: 'metric' });
  applyStoredTheme();
  registerInterfaceFont();
  createRoot(document.getElementById('root')!).render(
    <StrictMode>
      <SnackbarProvider>
        <Page />
        <StandardSetManagerHost />
        <ConfirmDialogHost />
      </SnackbarProvider>
    </StrictMode>,
  );
}

main();

// For the tests that share one page: the stores, storage and window.open as the page opened.
const opened = {
  stores: [useStandardSetStore, useDialogStore, useSettingsStore, useEditorStore, usePaintStore, usePaintToolStore, usePaintModeStore].map(
    (store) => [store, store.getState()] as const,
  ),
  storage: Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)!] as const),
  open: window.open,
};
(window as unknown as { materialsPageReset: () => void }).materialsPageReset = () => {
  for (const [store, state] of opened.stores) (store.setState as (s: unknown, replace: true) => void)(state, true);
  localStorage.clear();
  for (const [k, v] of opened.storage) localStorage.setItem(k, v);
  window.open = opened.open;
  delete (window as unknown as { opened?: string[] }).opened;
  window.materialsPage.rebuilds = 0;
};
