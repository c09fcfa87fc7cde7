// The user's paint shelf on disk: `paints/user.shelf.brenv_paint.json` in the application data
// folder. Desktop host only; in a browser both operations answer nothing at once.
import { isDesktopShell } from '../host/bridge';
import {
  appDataDir,
  exists,
  join,
  mkdir,
  readFile,
  readTextFile,
  writeFile,
  writeTextFile,
} from '../host/fs';
import { WriteChains } from '../files/writeChain';
import { sanitizeCatalog } from './paintRecords';
import { SHELF_NAME, usePaintStore } from './paintStore';
import { PAINT_SHELF_ID, type PaintCatalog } from './paints';

export const PAINT_SHELF_SCHEMA = 'brenv-paint-shelf';
export const PAINT_SHELF_VERSION = 1;
export const SHELF_FILE_NAME = 'user.shelf.brenv_paint.json';
const TAG = '[paintPersistence]';

const isRecord = (v: unknown): v is Record<string, unknown> =>
  typeof v === 'object' && v !== null && !Array.isArray(v);

export function shelfFileText(shelf: PaintCatalog, forced: boolean): string {
  const body = forced ? { ...shelf, id: PAINT_SHELF_ID, name: SHELF_NAME, isPreset: false } : shelf;
  const { id, name, isPreset, paints, createdAt, updatedAt, ...rest } = body;
  const ordered = { id, name, isPreset, paints, createdAt, updatedAt, ...rest };
  return JSON.stringify(
    { schema: PAINT_SHELF_SCHEMA, version: PAINT_SHELF_VERSION, shelf: ordered },
    null,
    2,
  );
}

async function shelfPath(): Promise<string> {
  const folder = await join(await appDataDir(), 'paints');
  if (!(await exists(folder))) await mkdir(folder, { recursive: true });
  return join(folder, SHELF_FILE_NAME);
}

/** True once a shelf file that could not be read was found: it is kept aside before the first write. */
let unreadableFileFound = false;
const chains = new WriteChains<PaintCatalog>();

async function keepUnreadableFileAside(path: string): Promise<void> {
  if (!unreadableFileFound) return;
  if (await exists(path)) {
    const stamp = new Date().toISOString().replace(/[:.]/g, '-');
    const aside = `${path}.unreadable-${stamp}`;
    await writeFile(aside, await readFile(path));
    console.warn(`${TAG} 読めなかった塗料棚ファイルを保存前に退避しました: ${aside}`);
  }
  unreadableFileFound = false;
}

export async function saveShelf(shelf: PaintCatalog): Promise<string | undefined> {
  if (!isDesktopShell()) return undefined;
  return chains.write(SHELF_FILE_NAME, shelf, async (latest) => {
    const path = await shelfPath();
    await keepUnreadableFileAside(path);
    await writeTextFile(path, shelfFileText(latest, true));
    return path;
  });
}

export async function loadShelf(): Promise<PaintCatalog | undefined> {
  if (!isDesktopShell()) return undefined;
  const path = await shelfPath();
  if (!(await exists(path))) return undefined;
  try {
    const data: unknown = JSON.parse(await readTextFile(path));
    if (!isRecord(data) || data.schema !== PAINT_SHELF_SCHEMA) {
      const schema = isRecord(data) ? String(data.schema) : String(data);
      console.warn(`${TAG} schema 不一致でスキップ: ${SHELF_FILE_NAME} (schema=${schema})`);
      unreadableFileFound = true;
      return undefined;
    }
    if (!isRecord(data.shelf) || !Array.isArray(data.shelf.paints)) {
      console.warn(`${TAG} shelf フィールドが欠落: ${SHELF_FILE_NAME}`);
      unreadableFileFound = true;
      return undefined;
    }
    if (data.version !== PAINT_SHELF_VERSION)
      console.warn(
        `${TAG} バージョン差 (${String(data.version)} ≠ 1) が検出されましたが読み込みを続行: ${SHELF_FILE_NAME}`,
      );
    return { ...sanitizeCatalog(data.shelf, TAG), id: PAINT_SHELF_ID, name: SHELF_NAME, isPreset: false };
  } catch (error) {
    console.warn(`${TAG} 読み込み失敗でスキップ: ${SHELF_FILE_NAME}`, error);
    unreadableFileFound = true;
    return undefined;
  }
}

/** The start-up task: the stored shelf, when there is one, replaces the empty shelf. */
export async function loadPaintShelfAtStartup(): Promise<void> {
  const shelf = await loadShelf();
  if (shelf) usePaintStore.getState().restoreShelf(shelf);
}
