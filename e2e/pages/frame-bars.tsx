// The real frame with its menu bar and toolbars, and a handle for the browser tests to arrange
// documents, selections and cut lists and to read the stores back.
import { StrictMode, useEffect, useState } from 'react';
import { createRoot } from 'react-dom/client';
import '../../web/styles.css';
import { CutListBase } from '../../web/cutlist/CutListItems';
import { CutListManager } from '../../web/cutlist/CutListManager';
import { useCutListSettingsStore } from '../../web/cutlist/cutListSettingsStore';
import { createLumber } from '../../web/document/records';
import type { ModelPlain } from '../../web/document/recordTypes';
import { useRecentFilesStore } from '../../web/files/recentFilesStore';
import { AppRoot } from '../../web/frame/AppRoot';
import { ContextMenu } from '../../web/frame/components/ContextMenu';
import { usePanelLayoutStore } from '../../web/frame/panelLayoutStore';
import { applyStoredTheme, useThemeStore } from '../../web/frame/theme/themeStore';
import { registerInterfaceFont } from '../../web/frame/theme/interfaceFont';
import { useAnnotationTextSizeStore } from '../../web/state/annotationTextSizeStore';
import { useAppModeStore } from '../../web/state/appModeStore';
import { useDialogStore } from '../../web/state/dialogStore';
import { useEditorStore } from '../../web/state/editorStore';
import { useHistoryStore } from '../../web/state/historyStore';
import { useLayerStore } from '../../web/state/layerStore';
import { useObjectStore } from '../../web/state/objectStore';
import { useSettingsStore } from '../../web/state/settingsStore';
import { useWalkthroughStore } from '../../web/state/walkthroughStore';
import { EditorViewport } from '../../web/viewport/EditorViewport';

applyStoredTheme();
registerInterfaceFont();

let openContextMenu: (at: { x: number; y: number } | null) => void = () => undefined;

function ContextMenuProbe() {
  const [at, setAt] = useState<{ x: number; y: number } | null>(null);
  useEffect(() => {
    openContextMenu = setAt;
  }, []);
  if (!at) return null;
  return (
    <ContextMenu
      x={at.x}
      y={at.y}
      onClose={() => setAt(null)}
      items={[
        { label: 'First', onSelect: () => void (document.title = 'context First') },
        { separator: true },
        { label: 'Delete', danger: true, onSelect: () => void (document.title = 'context Delete') },
      ]}
    />
  );
}

const api = {
  stores: {
    useAnnotationTextSizeStore,
    useAppModeStore,
    useCutListSettingsStore,
    useDialogStore,
    useEditorStore,
    useHistoryStore,
    useLayerStore,
    useObjectStore,
    usePanelLayoutStore,
    useRecentFilesStore,
    useSettingsStore,
    useThemeStore,
    useWalkthroughStore,
  },
  EditorViewport,
  /** Replaces the document with lumber pieces of these lengths (metres), side by side; answers their ids. */
  lumbers(lengths: number[]): string[] {
    const plains = lengths.map(
      (z, i) =>
        createLumber({ size: { x: 0.089, y: 0.038, z }, position: { x: i * 0.2, y: 0.019, z: 0 } } as never) as ModelPlain,
    );
    useObjectStore.getState().restoreSnapshot(plains, []);
    useEditorStore.getState().setDirty(false);
    return useObjectStore.getState().objects.map((o) => o.id);
  },
  select(ids: string[]): void {
    useEditorStore.getState().selectObjects(ids);
  },
  /** Lays the cut list out and gives its first stock piece a custom length when asked. */
  cutList(customLengthMm: number | null): number {
    const manager = CutListManager.getInstance();
    manager.CreateItemList(useObjectStore.getState().objects);
    const base = manager.ItemList.find((i): i is CutListBase => i instanceof CutListBase);
    if (base && customLengthMm !== null) manager.SetBaseCustomLength(base, customLengthMm);
    return manager.SerializeBaseOverrides().length;
  },
  cutListOverrides(): number {
    return CutListManager.getInstance().SerializeBaseOverrides().length;
  },
  openContextMenu(x: number, y: number): void {
    openContextMenu({ x, y });
  },
};

(window as unknown as { framebars: typeof api }).framebars = api;

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <AppRoot />
    <ContextMenuProbe />
  </StrictMode>,
);
