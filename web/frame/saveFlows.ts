// The save, open and unsaved-changes flows shared by the menu, the toolbars, the keys, the
// window's close request, the welcome screen and the command line.
import {
  applyLoadedProject,
  loadProjectFromPath,
  openProject,
  saveProject,
  type LoadFromPathOptions,
} from '../files/projectFlows';
import { isDesktopShell } from '../files/platform';
import { i18n } from '../i18n';
import { useEditorStore } from '../state/editorStore';
import { useObjectStore } from '../state/objectStore';
import { commitPendingEdits } from '../state/pendingEdits';
import { useSettingsStore } from '../state/settingsStore';
import { confirmDialog, confirmSaveDialog } from './dialogs/confirmDialog';
import { notify } from './dialogs/snackbar';
import { runOverlapCheck } from './overlapCheck';

export type SaveResult = 'saved' | 'cancelled' | 'failed';
export type UnsavedReason = 'close' | 'new' | 'open';

const t = (key: string, options?: Record<string, unknown>) => i18n.t(key, options ?? {});

function savedNow(): void {
  useEditorStore.getState().setDirty(false);
  notify(t('notify.saved'), { severity: 'success', duration: 1500 });
}

function saveFailed(error: unknown): SaveResult {
  console.error('saveProject failed', error);
  notify(t('notify.saveFailedSimple'), { severity: 'error', duration: 0 });
  return 'failed';
}

/**
 * Writes the document: to its file, or through the save dialog when it has none or `saveAs` is
 * set. `direct` is the keyboard's road: no overlap check runs first.
 */
export async function saveFromMenu(saveAs = false, options: { direct?: boolean } = {}): Promise<SaveResult> {
  try {
    commitPendingEdits();
    if (!options.direct && useSettingsStore.getState().overlapCheckOnSave)
      await runOverlapCheck({ silentWhenNone: true });
    const path = await saveProject(useObjectStore.getState().objects, undefined, saveAs);
    if (path === null && isDesktopShell()) return 'cancelled';
    savedNow();
    return 'saved';
  } catch (error) {
    return saveFailed(error);
  }
}

const QUESTION_KEYS: Record<UnsavedReason, string> = {
  close: 'confirm.saveMessageClose',
  new: 'confirm.saveMessageNew',
  open: 'confirm.saveMessageOpen',
};

/** True when the caller may go on: nothing unsaved, the user discarded, or the save went through. */
export async function confirmSaveIfDirty(reason: UnsavedReason): Promise<boolean> {
  commitPendingEdits();
  if (!useEditorStore.getState().isDirty) return true;
  const answer = await confirmSaveDialog({
    title: t('confirm.saveTitle'),
    message: t(QUESTION_KEYS[reason] ?? QUESTION_KEYS.open),
  });
  if (answer === 'cancel') return false;
  if (answer === 'discard') return true;
  return (await saveFromMenu(false)) === 'saved';
}

/** A read that failed says why: the reader's text is the reason (a broken file, a refused one). */
function notifyOpenFailed(error: unknown): void {
  const reason = error instanceof Error ? error.message : String(error);
  notify(t('dialog.fileOpenFailedReason', { reason }), { severity: 'error', duration: 0 });
}

/** Open with the file dialog, after the unsaved-changes question. */
export async function openFromMenu(): Promise<void> {
  if (!(await confirmSaveIfDirty('open'))) return;
  try {
    const loaded = await openProject();
    if (!loaded) return;
    applyLoadedProject(loaded);
    notify(t('notify.opened'), { severity: 'success', duration: 1500 });
  } catch (error) {
    console.error('openProject failed', error);
    notifyOpenFailed(error);
  }
}

const UNBOUND: LoadFromPathOptions = { addToRecent: false, bindAsLastSaved: false };

async function openByPath(path: string, options: LoadFromPathOptions, failureLog: string): Promise<boolean> {
  commitPendingEdits();
  if (useEditorStore.getState().isDirty) {
    const go = await confirmDialog({
      title: t('dialog.fileOpenProjectTitle'),
      message: t('notify.unsavedConfirmMsg'),
      confirmLabel: t('notify.unsavedConfirmAction'),
    });
    if (!go) return false;
  }
  try {
    const loaded = await loadProjectFromPath(path, options);
    if (!loaded) {
      notify(t('notify.fileNotFound'), { severity: 'warning' });
      return false;
    }
    applyLoadedProject(loaded);
    notify(t('notify.opened'), { severity: 'success', duration: 1500 });
    return true;
  } catch (error) {
    console.error(failureLog, error);
    notifyOpenFailed(error);
    return false;
  }
}

/** A recent file or the command line's file: added to the recent files and bound to the document. */
export const openProjectFromPath = (path: string) => openByPath(path, {}, 'openProjectFromPath failed');
/** Samples and community designs are never overwritten: a later save asks for a name. */
export const handleOpenSample = (path: string) => openByPath(path, UNBOUND, 'handleOpenSample failed');
/** A backup opens unbound, like a sample. */
export const handleOpenBackup = (path: string) => openByPath(path, UNBOUND, 'handleOpenBackup failed');
