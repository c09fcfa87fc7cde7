// Rebuilding the cut list drops every custom base length: ask before each road that does it.
import { CutListManager } from '../../cutlist/CutListManager';
import { useCutListSettingsStore, type PackingMode } from '../../cutlist/cutListSettingsStore';
import { i18n } from '../../i18n';
import { useObjectStore } from '../../state/objectStore';
import { confirmDialog } from '../dialogs/confirmDialog';

/** True when nothing would be lost, or the user agreed to lose the custom lengths. */
export async function mayDiscardCustomLengths(): Promise<boolean> {
  if (CutListManager.getInstance().SerializeBaseOverrides().length === 0) return true;
  return confirmDialog({
    title: i18n.t('toolbar.cutlist.regenerateConfirmTitle'),
    message: i18n.t('toolbar.cutlist.regenerateConfirmMsg'),
    confirmLabel: i18n.t('toolbar.cutlist.regenerateConfirmOk'),
  });
}

function rebuild(keepCamera: boolean): void {
  CutListManager.getInstance().CreateItemList(useObjectStore.getState().objects, keepCamera);
}

/** Lays every part out again from scratch; manual adjustments and the camera go. */
export async function rearrangeCutList(): Promise<void> {
  if (!(await mayDiscardCustomLengths())) return;
  rebuild(false);
}

/** A new kerf in metres, stored as whole millimetres; a refusal keeps the old kerf. */
export async function changeKerf(metres: number): Promise<void> {
  const settings = useCutListSettingsStore.getState();
  const mm = Math.min(20, Math.max(0, Math.round(metres * 1000)));
  if (mm === settings.cutWidthMm) return;
  if (!(await mayDiscardCustomLengths())) return;
  useCutListSettingsStore.getState().setCutWidthMm(mm);
  rebuild(true);
}

export async function changePackingMode(mode: PackingMode): Promise<void> {
  if (mode === useCutListSettingsStore.getState().packingMode) return;
  if (!(await mayDiscardCustomLengths())) return;
  useCutListSettingsStore.getState().setPackingMode(mode);
  rebuild(true);
}
