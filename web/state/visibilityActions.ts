// Hiding the selection and showing every hidden object: shared by the menu and the keys.
import { useEditorStore } from './editorStore';
import { notify, t } from './links';
import { useObjectStore } from './objectStore';
import { commitPendingSnapshot, saveSnapshot } from './snapshot';

/** One undo step hides every selected object and clears the selection; answers whether it ran. */
export function hideSelectedObjects(options: { notifyWhenNothing?: boolean } = {}): boolean {
  const selected = [...useEditorStore.getState().selectedObjectIds];
  if (selected.length === 0) {
    if (options.notifyWhenNothing) notify(t('notify.noSelection'), { severity: 'warning', duration: 1500 });
    return false;
  }
  saveSnapshot();
  const { updateObject } = useObjectStore.getState();
  for (const id of selected) updateObject(id, { visible: false });
  useEditorStore.getState().clearSelection();
  commitPendingSnapshot();
  return true;
}

/** Objects hidden on their own (a hidden folder is left as it is) become visible in one step. */
export function showAllHiddenObjects(): number {
  const hidden = useObjectStore
    .getState()
    .objects.filter((o) => o.visible === false)
    .map((o) => o.id);
  if (hidden.length === 0) {
    notify(t('notify.noHidden'), { severity: 'info', duration: 1500 });
    return 0;
  }
  saveSnapshot();
  const { updateObject } = useObjectStore.getState();
  for (const id of hidden) updateObject(id, { visible: true });
  commitPendingSnapshot();
  notify(t('notify.showHidden', { count: hidden.length }), { severity: 'success', duration: 1500 });
  return hidden.length;
}
