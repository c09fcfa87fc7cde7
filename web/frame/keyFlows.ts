// The frame's flows as the editor's keys reach them.
import { newDocument } from '../files/projectFlows';
import { i18n } from '../i18n';
import { useEditorStore } from '../state/editorStore';
import { commitPendingEdits } from '../state/pendingEdits';
import { linkKeyFlows } from '../viewport/keyLinks';
import { confirmDialog } from './dialogs/confirmDialog';
import { runMenuAction } from './menuController';
import { saveFromMenu } from './saveFlows';

/** Ctrl+N: a yes-or-no question when something is unsaved, then a new document. */
export async function newDocumentByKey(): Promise<void> {
  commitPendingEdits();
  if (useEditorStore.getState().isDirty) {
    const go = await confirmDialog({
      title: i18n.t('notify.unsavedNewTitle'),
      message: i18n.t('notify.unsavedNewMsg'),
      confirmLabel: i18n.t('notify.unsavedNewAction'),
    });
    if (!go) return;
  }
  newDocument();
}

export function linkEditorKeyFlows(): void {
  linkKeyFlows({
    runMenuAction,
    // The keys write at once: no overlap check stands between the user and the file.
    saveByKey: (saveAs) => saveFromMenu(saveAs, { direct: true }),
    newByKey: newDocumentByKey,
  });
}
