// Saving the edited set: form edits 500 ms after the last one, additions and deletions at once,
// and a pending save written when the editor closes so the last edits are never lost.
import { useCallback, useEffect, useRef } from 'react';
import { notify } from '../../frame/dialogs/snackbar';
import { i18n } from '../../i18n/index';
import { saveUserSet } from '../standardPersistence';
import { useStandardSetStore } from '../standardSetStore';

export const EDITOR_SAVE_DELAY_MS = 500;

async function writeSet(setId: string): Promise<void> {
  const set = useStandardSetStore.getState().sets.find((s) => s.id === setId);
  if (!set?.editable) return;
  try {
    await saveUserSet(set);
  } catch (error) {
    console.warn('[StandardEditorModal] saveUserSet failed:', error);
    notify(i18n.t('dialog.saveFailed'), { severity: 'error', duration: 6000 });
  }
}

export function useEditorSaves() {
  const timer = useRef<{ handle: ReturnType<typeof setTimeout>; setId: string } | null>(null);

  const flush = useCallback(() => {
    const pending = timer.current;
    if (!pending) return;
    clearTimeout(pending.handle);
    timer.current = null;
    void writeSet(pending.setId);
  }, []);

  const scheduleSave = useCallback(
    (setId: string) => {
      if (timer.current && timer.current.setId !== setId) flush();
      if (timer.current) clearTimeout(timer.current.handle);
      const handle = setTimeout(() => {
        timer.current = null;
        void writeSet(setId);
      }, EDITOR_SAVE_DELAY_MS);
      timer.current = { handle, setId };
    },
    [flush],
  );

  const saveNow = useCallback((setId: string) => {
    if (timer.current?.setId === setId) {
      clearTimeout(timer.current.handle);
      timer.current = null;
    }
    void writeSet(setId);
  }, []);

  useEffect(() => flush, [flush]);
  return { scheduleSave, saveNow, flush };
}
