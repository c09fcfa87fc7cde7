// The file tab's two actions: reading a chosen mesh file, and importing it as a user part.
import type { Rgb } from '../../document/recordTypes';
import { pickBrowserFile } from '../../files/browserFiles';
import { openMeshBytes } from '../../files/fileDialogs';
import { notify } from '../../frame/dialogs/snackbar';
import { isDesktopShell } from '../../host/bridge';
import { i18n } from '../../i18n';
import { hexColorToRgb, isTransparentModel, nameWithoutExtension } from '../importPanelModel';
import { useImportPanelStore } from '../importPanelStore';
import { convertToPartModel, meshImportFormat, parseMeshFile, partModelSize, type ResolveExternal } from '../meshImporter';
import { renderPartThumbnail } from '../partThumbnail';
import { saveUserPart, type UserPartRecord } from '../userPartFiles';
import { newUserPartId, useUserPartsStore } from '../userPartsStore';
import { useImportFileState, type ImportFileState } from './importFileState';

const t = (key: string, options?: Record<string, unknown>) => i18n.t(key, options);

/** The file's own colour when it has one, else the chosen one. */
export const previewColor = (s: Pick<ImportFileState, 'mesh' | 'color'>): Rgb => s.mesh?.color ?? hexColorToRgb(s.color);

interface PickedFile {
  bytes: Uint8Array;
  fileName: string;
  /** Reads a file beside the chosen one (desktop only). */
  sidecar?: (name: string) => Promise<ArrayBuffer | null>;
}

const GLB_MAGIC = [0x67, 0x6c, 0x54, 0x46];

/**
 * The side files a glTF text file names, read ahead so the importer can take them by name. Only
 * what the file lists is read, and only from beside it (the sidecar reader keeps the last path
 * segment).
 */
async function sideFilesOf(bytes: Uint8Array, sidecar: PickedFile['sidecar']): Promise<ResolveExternal | undefined> {
  if (!sidecar || GLB_MAGIC.every((b, i) => bytes[i] === b)) return undefined;
  let json: { buffers?: { uri?: unknown }[]; images?: { uri?: unknown }[] };
  try {
    json = JSON.parse(new TextDecoder().decode(bytes)) as typeof json;
  } catch {
    return undefined;
  }
  const uris = [...(json.buffers ?? []), ...(json.images ?? [])]
    .map((entry) => entry?.uri)
    .filter((uri): uri is string => typeof uri === 'string' && uri !== '' && !uri.startsWith('data:'));
  const files = new Map<string, ArrayBuffer>();
  for (const uri of new Set(uris)) {
    const found = await sidecar(uri);
    if (found) files.set(uri, found);
  }
  return (name) => files.get(name) ?? null;
}

async function pickFile(): Promise<PickedFile | null> {
  if (isDesktopShell()) {
    const picked = await openMeshBytes();
    return picked && { bytes: picked.bytes, fileName: picked.fileName, sidecar: picked.sidecarResolver };
  }
  const file = await pickBrowserFile(['.stl', '.obj', '.gltf', '.glb']);
  return file && { bytes: new Uint8Array(await file.arrayBuffer()), fileName: file.name };
}

/** Asks for a file and reads it; a cancel changes nothing, a failure is notified. */
export async function chooseMeshFile(): Promise<void> {
  let picked: PickedFile | null;
  try {
    picked = await pickFile();
  } catch (error) {
    console.error('[ImportPartDialog] ファイル読み込みエラー:', error);
    notify(t('dialog.fileReadFailed', { reason: errorText(error) }), { severity: 'error' });
    return;
  }
  if (!picked) return;
  const format = meshImportFormat(picked.fileName);
  if (!format) {
    notify(t('dialog.unsupportedExt', { name: picked.fileName }), { severity: 'error' });
    return;
  }
  try {
    const resolve = format === 'gltf' ? await sideFilesOf(picked.bytes, picked.sidecar) : undefined;
    const mesh = await parseMeshFile(picked.bytes, format, resolve);
    const state = useImportFileState.getState();
    state.patch({
      mesh,
      format,
      fileName: picked.fileName,
      name: state.name === '' ? nameWithoutExtension(picked.fileName) : state.name,
      hideEdges: isTransparentModel(mesh.materials) ? true : state.hideEdges,
    });
  } catch (error) {
    console.error('[ImportPartDialog] ファイル読み込みエラー:', error);
    notify(t('dialog.fileReadFailed', { reason: errorText(error) }), { severity: 'error' });
  }
}

export const errorText = (error: unknown): string => (error instanceof Error ? error.message : String(error));

/** Imports the loaded file as a user part and closes the panel. */
export async function submitFileImport(defaultFolder: string): Promise<void> {
  const state = useImportFileState.getState();
  if (!state.mesh || !state.format || state.busy) return;
  state.patch({ busy: true });
  try {
    const color = previewColor(state);
    const mesh = { ...convertToPartModel(state.mesh, { unit: state.unit, upAxis: state.upAxis }), color };
    const thumbnailDataUrl = await renderPartThumbnail(mesh, color, { width: 128, height: 128 });
    const label = state.name.trim() || nameWithoutExtension(state.fileName);
    const record: UserPartRecord = {
      id: newUserPartId(),
      label,
      category: state.folder || defaultFolder,
      sourceFormat: state.format,
      sourceFileName: state.fileName,
      createdAt: new Date().toISOString(),
      mesh,
      thumbnailDataUrl,
    };
    const remarks = state.remarks.trim();
    if (remarks !== '') record.remarks = remarks;
    if (state.hideEdges) record.noOutline = true;
    try {
      await saveUserPart(record);
    } catch (error) {
      console.warn('[ImportPartDialog] saveUserPart failed:', error);
      notify(t('dialog.partImportSaveFailed'), { severity: 'warning', duration: 6000 });
    }
    useUserPartsStore.getState().addPart(record);
    const size = partModelSize(mesh);
    notify(
      t('dialog.partImportedTpl', { name: label, x: size.x.toFixed(1), y: size.y.toFixed(1), z: size.z.toFixed(1) }),
      { severity: 'success' },
    );
    useImportPanelStore.getState().closePanel();
  } catch (error) {
    console.error('[ImportPartDialog] handleSubmit failed:', error);
    notify(t('dialog.importFailed', { reason: errorText(error) }), { severity: 'error', duration: 6000 });
  } finally {
    useImportFileState.getState().patch({ busy: false });
  }
}
