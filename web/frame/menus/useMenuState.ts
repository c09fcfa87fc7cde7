import { useRecentFilesStore } from '../../files/recentFilesStore';
import { isDesktopShell, isMac } from '../../files/platform';
import { useAnnotationTextSizeStore } from '../../state/annotationTextSizeStore';
import { useAppModeStore } from '../../state/appModeStore';
import { useEditorStore } from '../../state/editorStore';
import { useHistoryStore } from '../../state/historyStore';
import { useSettingsStore } from '../../state/settingsStore';
import { useWalkthroughStore } from '../../state/walkthroughStore';
import { useSelectionFacts } from '../toolbars/selectionFacts';
import type { MenuState } from './menuModel';

/** The stores as the menus read them; used only while a menu is open. */
export function useMenuState(): MenuState {
  const recent = useRecentFilesStore((s) => s.list);
  const canUndo = useHistoryStore((s) => s.undoStack.length > 0);
  const canRedo = useHistoryStore((s) => s.redoStack.length > 0);
  const facts = useSelectionFacts();
  const drawMode = useEditorStore((s) => s.drawMode);
  const showShadow = useEditorStore((s) => s.showShadow);
  const showFloor = useEditorStore((s) => s.showFloor);
  const perspective = useEditorStore((s) => s.perspectiveStrength);
  const coordSpace = useEditorStore((s) => s.coordSpace);
  const partsLabel = useEditorStore((s) => s.partsLabelDisplayMode);
  const outlineEnabled = useSettingsStore((s) => s.outlineEnabled);
  const textSize = useAnnotationTextSizeStore((s) => s.textSize);
  const walkthroughActive = useWalkthroughStore((s) => s.active);
  const appMode = useAppModeStore((s) => s.appMode);
  return {
    mac: isMac(),
    desktop: isDesktopShell(),
    recentPaths: recent.map((e) => e.path),
    canUndo,
    canRedo,
    ...facts,
    drawMode,
    showShadow,
    showFloor,
    outlineEnabled,
    perspective,
    textSize,
    coordSpace,
    partsLabel,
    walkthroughActive,
    appMode,
  };
}
