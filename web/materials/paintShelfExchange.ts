// Exporting the paint shelf to a file and importing one by appending or replacing.
import { exportPaintShelfFile, importPaintShelfFile } from '../files/fileDialogs';
import { notify } from '../frame/dialogs/snackbar';
import { isDesktopShell } from '../host/bridge';
import { i18n } from '../i18n/index';
import { EditorViewport } from '../viewport/EditorViewport';
import { PAINT_SHELF_SCHEMA, PAINT_SHELF_VERSION, saveShelf, shelfFileText } from './paintPersistence';
import { sanitizeCatalog } from './paintRecords';
import { usePaintStore } from './paintStore';
import type { PaintCatalog } from './paints';

const TAG = '[PaintPanel]';
const LONG = 6000;

const withSaveFailed = (text: string) => `${text} (${i18n.t('dialog.saveFailed')})`;

/** The shelf file's base name for today, in UTC. */
export function shelfExportBaseName(now = new Date()): string {
  return `brenvo-paint-shelf-${now.toISOString().slice(0, 10)}`;
}

export async function exportPaintShelfToFile(): Promise<void> {
  if (!isDesktopShell()) {
    notify(i18n.t('dialog.paintExportAppOnly'), { severity: 'info' });
    return;
  }
  const { shelf } = usePaintStore.getState();
  try {
    const path = await exportPaintShelfFile(shelfFileText(shelf, false), shelfExportBaseName());
    if (!path) return;
    notify(i18n.t('dialog.paintExportedTpl', { count: shelf.paints.length }), { severity: 'success' });
  } catch (error) {
    console.warn(`${TAG} export failed:`, error);
    notify(i18n.t('dialog.paintExportFailed'), { severity: 'error', duration: LONG });
  }
}

export interface LoadedShelf {
  shelf: PaintCatalog;
  fileName: string;
}

const isRecord = (v: unknown): v is Record<string, unknown> =>
  typeof v === 'object' && v !== null && !Array.isArray(v);

/** A chosen shelf file, checked; null when cancelled or refused (the refusal is shown). */
export async function readPaintShelfImport(): Promise<LoadedShelf | null> {
  if (!isDesktopShell()) {
    notify(i18n.t('dialog.paintImportAppOnly'), { severity: 'info' });
    return null;
  }
  let data: unknown;
  let fileName: string;
  try {
    const file = await importPaintShelfFile();
    if (!file) return null;
    fileName = file.fileName;
    data = JSON.parse(file.text);
  } catch (error) {
    console.warn(`${TAG} import failed:`, error);
    notify(i18n.t('dialog.paintImportReadFailed'), { severity: 'error', duration: LONG });
    return null;
  }
  if (!isRecord(data) || data.schema !== PAINT_SHELF_SCHEMA) {
    const schema =
      isRecord(data) && typeof data.schema === 'string'
        ? data.schema
        : i18n.t('dialog.paintImportSchemaUnknown');
    notify(i18n.t('dialog.paintImportSchemaMismatch', { schema }), { severity: 'error', duration: LONG });
    return null;
  }
  if (!isRecord(data.shelf) || !Array.isArray(data.shelf.paints)) {
    notify(i18n.t('dialog.paintImportInvalid'), { severity: 'error', duration: LONG });
    return null;
  }
  if (data.version !== PAINT_SHELF_VERSION)
    console.warn(`${TAG} paint shelf version mismatch (${String(data.version)} vs 1)`);
  return { shelf: sanitizeCatalog(data.shelf, TAG), fileName };
}

async function saveAfterImport(label: string): Promise<boolean> {
  try {
    await saveShelf(usePaintStore.getState().shelf);
    return true;
  } catch (error) {
    console.warn(`${TAG} saveShelf failed after ${label}:`, error);
    return false;
  }
}

/** Adds the loaded paints whose ids are not on the shelf; answers the added and skipped counts. */
export async function appendImportedShelf(loaded: PaintCatalog): Promise<{ added: number; skipped: number }> {
  const store = usePaintStore.getState();
  let added = 0;
  let skipped = 0;
  for (const paint of loaded.paints) {
    if (usePaintStore.getState().shelf.paints.some((p) => p.id === paint.id)) skipped += 1;
    else {
      store.addPaintToShelf(paint);
      added += 1;
    }
  }
  const saved = await saveAfterImport('import-append');
  let text = i18n.t('paint.importAppendedTpl', { count: added });
  if (skipped > 0) text += i18n.t('paint.importSkippedTpl', { count: skipped });
  if (saved) notify(text, { severity: 'success' });
  else notify(withSaveFailed(text), { severity: 'warning', duration: LONG });
  return { added, skipped };
}

export async function replaceShelfWithImported(loaded: PaintCatalog): Promise<void> {
  usePaintStore.getState().restoreShelf(loaded);
  try {
    EditorViewport.getInstance().rebuildAllMeshes();
  } catch (error) {
    console.warn(`${TAG} rebuildAllMeshes failed (non-fatal):`, error);
  }
  const saved = await saveAfterImport('import-replace');
  const text = i18n.t('paint.importReplacedTpl', { count: usePaintStore.getState().shelf.paints.length });
  if (saved) notify(text, { severity: 'success' });
  else notify(withSaveFailed(text), { severity: 'warning', duration: LONG });
}
