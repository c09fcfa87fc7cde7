// Every native file dialog of the page. Each opens in the documents folder; a cancelled dialog,
// or one that answers anything but one path, gives null.
import { i18n } from '../i18n/index';
import { open, save, type DialogFilter } from '../host/dialog';
import {
  baseName,
  dirname,
  exists,
  join,
  readFile,
  readTextFile,
  writeFile,
  writeTextFile,
} from '../host/fs';
import { isDesktopShell } from '../host/bridge';
import { decodeStandardSetBytes } from '../materials/standardSetFile';
import { userDocumentsDir } from './documents';
import { base64ToBytes } from './base64';
import { downloadBytes, pickBrowserFile } from './browserFiles';

export interface TextFileResult {
  text: string;
  fileName: string;
  path: string;
}

export interface BytesFileResult {
  bytes: Uint8Array;
  fileName: string;
  path: string;
}

export interface MeshFileResult extends BytesFileResult {
  /** The bytes of a file beside the model, as an ArrayBuffer, or null. */
  sidecarResolver: (name: string) => Promise<ArrayBuffer | null>;
}

const onePath = (answer: unknown): string | null =>
  typeof answer === 'string' && answer !== '' ? answer : null;

async function defaultFile(baseNameWithExtension: string): Promise<string | undefined> {
  const dir = await userDocumentsDir();
  if (!dir) return undefined;
  try {
    return await join(dir, baseNameWithExtension);
  } catch {
    return undefined;
  }
}

async function openOne(titleKey: string, filter: DialogFilter): Promise<string | null> {
  const defaultPath = (await userDocumentsDir()) ?? undefined;
  return onePath(
    await open({
      title: i18n.t(titleKey),
      multiple: false,
      directory: false,
      defaultPath,
      filters: [filter],
    }),
  );
}

async function saveOne(title: string, fileName: string, filter: DialogFilter): Promise<string | null> {
  return onePath(await save({ title, defaultPath: await defaultFile(fileName), filters: [filter] }));
}

export async function saveProjectDialog(base: string): Promise<string | null> {
  return saveOne(i18n.t('dialog.fileSaveAsTitle'), `${base}.brenv4`, {
    name: i18n.t('dialog.fileFilterProject'),
    extensions: ['brenv4'],
  });
}

export async function openProjectDialog(): Promise<TextFileResult | null> {
  const path = await openOne('dialog.fileOpenProjectTitle', {
    name: i18n.t('dialog.fileFilterProjectLegacy'),
    extensions: ['brenv4', 'brenv', 'json'],
  });
  if (!path) return null;
  return { text: await readTextFile(path), fileName: baseName(path), path };
}

/** A design by its path, or null when it is gone or unreadable. */
export async function readProjectByPath(path: string): Promise<TextFileResult | null> {
  try {
    if (!(await exists(path))) return null;
    return { text: await readTextFile(path), fileName: baseName(path), path };
  } catch {
    return null;
  }
}

export async function openImageBytes(): Promise<BytesFileResult | null> {
  const path = await openOne('dialog.fileOpenImageTitle', {
    name: i18n.t('dialog.fileFilterImage'),
    extensions: ['png', 'jpg', 'jpeg', 'gif', 'bmp', 'webp'],
  });
  if (!path) return null;
  return { bytes: await readFile(path), fileName: baseName(path), path };
}

export async function openMeshBytes(): Promise<MeshFileResult | null> {
  const path = await openOne('dialog.fileOpen3dModelTitle', {
    name: i18n.t('dialog.fileFilter3dModel'),
    extensions: ['stl', 'obj', 'gltf', 'glb'],
  });
  if (!path) return null;
  const bytes = await readFile(path);
  const folder = await dirname(path);
  // Side files (buffers, textures, materials) sit beside the model; only their names count.
  const sidecarResolver = async (name: string): Promise<ArrayBuffer | null> => {
    const last = baseName(name);
    if (!last) return null;
    try {
      const bytes = await readFile(await join(folder, last));
      return bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) as ArrayBuffer;
    } catch (error) {
      console.warn('[fileDialogs] サイドカー取得失敗', last, error);
      return null;
    }
  };
  return { bytes, fileName: baseName(path), path, sidecarResolver };
}

/** Writes a standard set file; outside the host it is offered as a download. */
export async function exportStandardSetFile(text: string, base: string): Promise<string | null> {
  const fileName = `${base}.brenv_std.json`;
  if (!isDesktopShell()) {
    downloadBytes(text, fileName, 'application/json');
    return fileName;
  }
  const path = await saveOne(i18n.t('dialog.fileExportStandardSetTitle'), fileName, {
    name: i18n.t('dialog.fileFilterStandardSetJson'),
    extensions: ['brenv_std.json', 'json'],
  });
  if (!path) return null;
  await writeTextFile(path, text);
  return path;
}

const STANDARD_SET_EXTENSIONS = ['brenv_std.json', 'brenv_std', 'stdbrenv', 'json'];

/** A chosen standard set file's text, decoded from plain or compressed bytes. */
export async function importStandardSetFile(): Promise<TextFileResult | null> {
  if (!isDesktopShell()) {
    const file = await pickBrowserFile(STANDARD_SET_EXTENSIONS.map((e) => `.${e}`));
    if (!file) return null;
    const bytes = new Uint8Array(await file.arrayBuffer());
    return { text: await decodeStandardSetBytes(bytes), fileName: file.name, path: file.name };
  }
  const path = await openOne('dialog.fileImportStandardSetTitle', {
    name: i18n.t('dialog.fileFilterStandardSet'),
    extensions: STANDARD_SET_EXTENSIONS,
  });
  if (!path) return null;
  return { text: await decodeStandardSetBytes(await readFile(path)), fileName: baseName(path), path };
}

export async function exportPaintShelfFile(text: string, base: string): Promise<string | null> {
  const path = await saveOne(i18n.t('dialog.fileExportPaintShelfTitle'), `${base}.brenv_paint.json`, {
    name: i18n.t('dialog.fileFilterPaintShelfJson'),
    extensions: ['brenv_paint.json', 'json'],
  });
  if (!path) return null;
  await writeTextFile(path, text);
  return path;
}

export async function importPaintShelfFile(): Promise<TextFileResult | null> {
  const path = await openOne('dialog.fileImportPaintShelfTitle', {
    name: i18n.t('dialog.fileFilterPaintShelf'),
    extensions: ['brenv_paint.json', 'json'],
  });
  if (!path) return null;
  return { text: await readTextFile(path), fileName: baseName(path), path };
}

export async function savePdfBytes(bytes: Uint8Array, base: string): Promise<string | null> {
  const path = await saveOne(i18n.t('dialog.fileSavePdfTitle'), `${base}.pdf`, {
    name: i18n.t('dialog.fileFilterPdf'),
    extensions: ['pdf'],
  });
  if (!path) return null;
  await writeFile(path, bytes);
  return path;
}

export async function saveBinaryBytes(
  bytes: Uint8Array,
  base: string,
  filterName: string,
  extensions: string[],
): Promise<string | null> {
  if (extensions.length === 0) throw new Error('saveBinaryBytes: the extension list is empty');
  const path = await saveOne(i18n.t('dialog.fileSaveAsTitle'), `${base}.${extensions[0]}`, {
    name: filterName,
    extensions,
  });
  if (!path) return null;
  await writeFile(path, bytes);
  return path;
}

export async function saveTextFile(
  text: string,
  base: string,
  filterName: string,
  extensions: string[],
): Promise<string | null> {
  if (extensions.length === 0) throw new Error('saveTextFile: the extension list is empty');
  const path = await saveOne(i18n.t('dialog.fileSaveAsTitle'), `${base}.${extensions[0]}`, {
    name: filterName,
    extensions,
  });
  if (!path) return null;
  await writeTextFile(path, text);
  return path;
}

export async function chooseFolder(): Promise<string | null> {
  const defaultPath = (await userDocumentsDir()) ?? undefined;
  return onePath(
    await open({ title: i18n.t('dialog.folderSelectTitle'), multiple: false, directory: true, defaultPath }),
  );
}

const PNG_DATA_URL_PREFIX = 'data:image/png;base64,';

export async function writePngToDir(folder: string, base: string, pngDataUrl: string): Promise<string> {
  if (!pngDataUrl.startsWith(PNG_DATA_URL_PREFIX))
    throw new Error('writePngToDir: PNG dataURL ではありません');
  const path = await join(folder, `${base}.png`);
  await writeFile(path, base64ToBytes(pngDataUrl.slice(PNG_DATA_URL_PREFIX.length)));
  return path;
}
