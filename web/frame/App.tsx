import { useEffect, useRef } from 'react';
import { ConfirmDialogHost } from './dialogs/confirmDialog';
import { SnackbarProvider } from './dialogs/snackbar';
import { HomeButton } from './HomeButton';
import { AppMenuBar } from './menus/AppMenuBar';
import { ModeToolbars } from './toolbars/ModeToolbars';
import { LeftPanelTabs } from './LeftPanelTabs';
import { linkPartsShelf } from './partsShelfLink';
import { useLocationHash } from './locationHash';
import { usePanelLayoutStore } from './panelLayoutStore';
import { RightPanel } from './RightPanel';
import { startFrameHostTasks } from './frameHostTasks';
import { runStartupTasksOnce } from './startupTasks';
import { StatusBar } from './StatusBar';
import { useAppModeStore, type AppMode } from '../state/appModeStore';
import { useCutListSettingsStore } from '../cutlist/cutListSettingsStore';
import { CutListPaneSplitter } from '../cutlist/ui/CutListPaneSplitter';
import { CutListSheetView } from '../cutlist/ui/CutListSheetView';
import { PrintModeView } from '../cutlist/print/PrintModeView';
import { SettingsDialog } from '../dialogs/settings/SettingsDialog';
import { ViewNavPrompt } from '../dialogs/settings/ViewNavPrompt';
import { ShortcutsDialog } from '../dialogs/shortcuts/ShortcutsDialog';
import { DeflectionDialog } from '../dialogs/deflection/DeflectionDialog';
import { AboutDialog } from '../dialogs/about/AboutDialog';
import { CATALOG_HASH, UiCatalogPage } from '../dialogs/gallery/UiCatalogPage';
import { CaptureOverlay } from '../exports/CaptureOverlay';
import { LaserExportDialogHost } from '../exports/LaserExportDialog';
import { Mp4ExportDialogHost } from '../exports/Mp4ExportDialog';
import { StlExportDialogHost } from '../exports/StlExportDialog';
import { ImportPartDialog } from '../library/ui/ImportPartDialog';
import { StandardSetManagerHost } from '../materials/ui/StandardSetManagerModal';
import { EditorViewport } from '../viewport/EditorViewport';
import { Viewport } from '../viewport/Viewport';
import { ToolModeBar } from '../tools/ToolModeBar';
import { WelcomeDialog } from '../welcome/WelcomeDialog';
import { SimulationPanel } from '../panels/SimulationPanel';
import { WalkthroughPanel } from '../panels/WalkthroughPanel';

linkPartsShelf();

const VIGNETTE =
  'radial-gradient(ellipse at 50% 50%, var(--color-viewport-vignette-center) 0%, var(--color-viewport-vignette-center) 50%, var(--color-viewport-vignette-edge) 100%)';

function WorkArea({ mode }: { mode: AppMode }) {
  const paneWidthPx = useCutListSettingsStore((s) => s.paneWidthPx);
  const cutListRow = useRef<HTMLDivElement>(null);
  if (mode === 'print')
    return (
      <div className="flex flex-1 min-w-0 min-h-0" data-slot="print-mode">
        <PrintModeView />
      </div>
    );
  if (mode === 'cutlist') {
    return (
      <div ref={cutListRow} className="flex flex-1 min-w-0 min-h-0">
        <div className="relative shrink-0 h-full" style={{ width: paneWidthPx }} data-testid="view-box">
          <Viewport />
        </div>
        <CutListPaneSplitter containerRef={cutListRow} />
        <div className="flex-1 min-w-0 h-full" data-slot="cutlist-sheet">
          <CutListSheetView />
        </div>
      </div>
    );
  }
  if (mode === 'movable') {
    return (
      <div className="flex flex-1 min-w-0 min-h-0">
        <div className="shrink-0 h-full" data-slot="simulation-panel">
          <SimulationPanel />
        </div>
        <div className="relative flex-1 min-w-0 h-full" data-testid="view-box">
          <Viewport />
          <ToolModeBar />
          <HomeButton />
        </div>
      </div>
    );
  }
  return (
    <div className="relative flex-1 min-w-0 min-h-0" data-testid="view-box">
      <Viewport />
      <div className="absolute inset-0 pointer-events-none" style={{ background: VIGNETTE }} aria-hidden />
      <LeftPanelTabs />
      <ToolModeBar />
      <HomeButton />
      <CaptureOverlay />
    </div>
  );
}

function Screen({ mode }: { mode: AppMode }) {
  const rightPanelOpen = usePanelLayoutStore((s) => s.rightPanelOpen);
  return (
    <div className="flex flex-col w-full h-full bg-bg-app text-fg-primary" data-testid="app" data-mode={mode}>
      <AppMenuBar />
      <ModeToolbars mode={mode} />
      <div className="flex flex-1 min-h-0">
        <WorkArea mode={mode} />
        {mode === 'design' && <ImportPartDialog />}
        {rightPanelOpen && mode !== 'movable' && mode !== 'print' && <RightPanel />}
      </div>
      <StatusBar />
    </div>
  );
}

/** The application frame: the screen laid out for the current mode (or the gallery), and the dialog hosts. */
export function App() {
  const appMode = useAppModeStore((s) => s.appMode);
  const hash = useLocationHash();

  useEffect(() => {
    void runStartupTasksOnce();
  }, []);

  useEffect(() => startFrameHostTasks(), []);

  useEffect(() => {
    EditorViewport.getInstance().setManipulatorVisible(appMode === 'design' || appMode === 'movable');
  }, [appMode]);

  return (
    <SnackbarProvider maxStack={5}>
      {hash === CATALOG_HASH ? <UiCatalogPage /> : <Screen mode={appMode} />}
      <WalkthroughPanel />
      <StlExportDialogHost />
      <LaserExportDialogHost />
      <Mp4ExportDialogHost />
      <StandardSetManagerHost />
      <SettingsDialog />
      <ShortcutsDialog />
      <DeflectionDialog />
      <AboutDialog />
      <ViewNavPrompt />
      <ConfirmDialogHost />
      <WelcomeDialog />
    </SnackbarProvider>
  );
}
