// The one dispatcher behind every menu item, toolbar button and shortcut that names an action id.
import { newDocument } from '../files/projectFlows';
import { isDesktopShell } from '../host/bridge';
import { i18n } from '../i18n';
import { useDialogStore } from '../state/dialogStore';
import { useObjectStore } from '../state/objectStore';
import { hideSelectedObjects, showAllHiddenObjects } from '../state/visibilityActions';
import { EditorViewport } from '../viewport/EditorViewport';
import { manualUrl, SITE_BASE } from '../welcome/endpoints';
import { notify } from './dialogs/snackbar';
import { MenuActionId, type MenuActionIdValue } from './menuActionIds';
import { runOverlapCheck } from './overlapCheck';
import { confirmSaveIfDirty, openFromMenu, saveFromMenu } from './saveFlows';

type Run = () => void | Promise<void>;

const definitions = new Map<string, Run>();

/** Adds an action; an id is defined once. */
export function registerMenuAction(id: string, run: Run): void {
  if (definitions.has(id)) throw new Error(`[menuController] action id registered twice: ${id}`);
  definitions.set(id, run);
}

export function isMenuActionRegistered(id: string): boolean {
  return definitions.has(id);
}

/** Runs the action behind an id; an unknown id only warns. A failure is logged, never thrown. */
export async function runMenuAction(id: MenuActionIdValue | string): Promise<void> {
  const run = definitions.get(id);
  if (!run) {
    console.warn('[menuController] unknown action id:', id);
    return;
  }
  try {
    await run();
  } catch (error) {
    console.error(`[menuController] ${id} failed`, error);
  }
}

const dialogs = () => useDialogStore.getState();
const viewport = () => EditorViewport.getInstance();

async function quit(): Promise<void> {
  if (!isDesktopShell()) return;
  const { close } = await import('../host/window');
  try {
    await close();
  } catch (error) {
    console.error('[menuController] window close failed', error);
  }
}

const table: [MenuActionIdValue, Run][] = [
  [
    MenuActionId.New,
    async () => {
      if (await confirmSaveIfDirty('new')) newDocument();
    },
  ],
  [MenuActionId.Open, openFromMenu],
  [MenuActionId.Save, () => saveFromMenu(false).then(() => undefined)],
  [MenuActionId.SaveAs, () => saveFromMenu(true).then(() => undefined)],
  [MenuActionId.ExportStl, () => dialogs().openStlExport()],
  [MenuActionId.ExportMp4, () => dialogs().openMp4Export()],
  [MenuActionId.ExportLaser, () => dialogs().openLaserExport()],
  [MenuActionId.Quit, quit],
  [MenuActionId.Undo, () => viewport().performUndo()],
  [MenuActionId.Redo, () => viewport().performRedo()],
  [MenuActionId.Group, () => useObjectStore.getState().groupSelected()],
  [MenuActionId.Ungroup, () => useObjectStore.getState().ungroupSelected()],
  [MenuActionId.MergeUnion, () => useObjectStore.getState().mergeSelected('union')],
  [MenuActionId.MergeDifference, () => useObjectStore.getState().mergeSelected('difference')],
  [MenuActionId.MergeIntersection, () => useObjectStore.getState().mergeSelected('intersection')],
  [MenuActionId.Unmerge, () => useObjectStore.getState().unmergeSelected()],
  [MenuActionId.SelectAll, () => useObjectStore.getState().selectAll()],
  [MenuActionId.Copy, () => useObjectStore.getState().copySelected()],
  [MenuActionId.Cut, () => useObjectStore.getState().cutSelected()],
  [MenuActionId.Paste, () => useObjectStore.getState().paste()],
  [
    MenuActionId.HideSelected,
    () => {
      hideSelectedObjects({ notifyWhenNothing: true });
    },
  ],
  [
    MenuActionId.ShowAll,
    () => {
      showAllHiddenObjects();
    },
  ],
  [MenuActionId.FocusSelection, () => viewport().focusOnSelection()],
  [MenuActionId.ResetRotation, () => viewport().resetRotationOfSelection()],
  [MenuActionId.CopyForPartsFigure, () => useObjectStore.getState().copyForPartsFigure()],
  [
    MenuActionId.CheckOverlap,
    async () => {
      await runOverlapCheck({ silentWhenNone: false });
    },
  ],
  [MenuActionId.OpenSettings, () => dialogs().openSettings()],
  [MenuActionId.OpenHomepage, () => openLink(`${SITE_BASE}/`)],
  [MenuActionId.OpenGuide, () => openLink(manualUrl('guide'))],
  [MenuActionId.OpenQuickstart, () => openLink(manualUrl('quickstart'))],
  [MenuActionId.OpenManual, () => openLink(manualUrl('reference'))],
  [MenuActionId.OpenShortcuts, () => dialogs().openShortcuts()],
  [MenuActionId.OpenDeflection, () => dialogs().openDeflection()],
  [MenuActionId.About, () => dialogs().openAbout()],
  [MenuActionId.OpenWelcome, () => dialogs().openWelcome()],
];

for (const [id, run] of table) registerMenuAction(id, run);

/** Opens an address in the system browser; a failure is told, never thrown. */
export async function openLink(url: string): Promise<void> {
  try {
    const { openExternal } = await import('../host/system');
    await openExternal(url);
  } catch (error) {
    console.error('[menuController] opening a link failed', url, error);
    notify(i18n.t('notify.browserOpenFailed'), { severity: 'error' });
  }
}
