// The set manager's import and export of standard set files.
import { sanitizeFileName } from '../files/documentRecord';
import { exportStandardSetFile, importStandardSetFile } from '../files/fileDialogs';
import { notify } from '../frame/dialogs/snackbar';
import { i18n, localeForLanguage } from '../i18n/index';
import { newStandardSetId } from './standardConstants';
import { saveUserSet } from './standardPersistence';
import { parseStandardSetFile, serializeStandardSetFile } from './standardSetFile';
import { useStandardSetStore } from './standardSetStore';

const TAG = '[StandardSetManagerModal]';
const LONG = 6000;

/** A text followed by " (Save failed)", for a change that stands but was not written. */
export function withSaveFailed(text: string): string {
  return `${text} (${i18n.t('dialog.saveFailed')})`;
}

export async function importStandardSetFromFile(): Promise<void> {
  try {
    const file = await importStandardSetFile();
    if (!file) return;
    const parsed = parseStandardSetFile(file.fileName, file.text);
    const id = newStandardSetId();
    const store = useStandardSetStore.getState();
    store.addSet({ ...parsed.set, id });
    const added = useStandardSetStore.getState().sets.find((s) => s.id === id);
    if (!added) throw new Error(`set ${id} was not added`);
    const name = added.name;
    const key = parsed.format === 'xml' ? 'dialog.setImportFromXmlTpl' : 'dialog.setImportFromJsonTpl';
    let saved = true;
    try {
      await saveUserSet(added);
    } catch (error) {
      saved = false;
      console.warn(`${TAG} saveUserSet failed after import:`, error);
    }
    const text = i18n.t(key, { name });
    if (saved) notify(text, { severity: 'success' });
    else notify(withSaveFailed(text), { severity: 'warning', duration: LONG });
    if (parsed.skippedDiyMaterial > 0)
      notify(i18n.t('dialog.setImportSkippedDiyTpl', { count: parsed.skippedDiyMaterial }), {
        severity: 'warning',
        duration: LONG,
      });
    if (added.region === localeForLanguage()) {
      useStandardSetStore.getState().setActiveSet(id);
    } else {
      const notice =
        added.region === 'en-US'
          ? 'dialog.setImportRegionMismatchEnTpl'
          : 'dialog.setImportRegionMismatchJaTpl';
      notify(i18n.t(notice, { name }), { severity: 'info', duration: LONG });
    }
  } catch (error) {
    console.warn(`${TAG} import failed:`, error);
    const reason = error instanceof Error ? error.message : String(error);
    notify(i18n.t('dialog.setImportFailedTpl', { reason }), { severity: 'error', duration: LONG });
  }
}

export async function exportStandardSetToFile(setId: string): Promise<void> {
  const region = localeForLanguage();
  const set = useStandardSetStore.getState().sets.find((s) => s.id === setId && s.region === region);
  if (!set) {
    notify(i18n.t('dialog.setExportNotFound'), { severity: 'error' });
    return;
  }
  try {
    const base = sanitizeFileName(set.name.trim(), sanitizeFileName(set.id, 'standard-set'));
    const path = await exportStandardSetFile(serializeStandardSetFile(set), base);
    if (!path) return;
    notify(i18n.t('dialog.setExportedTpl', { name: set.name }), { severity: 'success' });
  } catch (error) {
    console.warn(`${TAG} export failed:`, error);
    const reason = error instanceof Error ? error.message : String(error);
    notify(i18n.t('dialog.setExportFailedTpl', { reason }), { severity: 'error' });
  }
}
