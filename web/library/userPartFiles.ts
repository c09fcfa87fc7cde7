// The user's imported parts on disk: one JSON file per part in `parts/` of the application data
// folder, written on import, read once at start-up, removed with the part. Desktop host only.
import { isDesktopShell } from '../host/bridge';
import { appDataDir, exists, join, mkdir, readDir, readFile, remove, stat, writeFile } from '../host/fs';
import { isRgb, isVec3, usableMaterial, usableMeshLists } from '../document/meshChecks';
import type { Vec3 } from '../document/recordTypes';
import type { DmeshData } from './dmesh';
import { useUserPartsStore } from './userPartsStore';

export type UserPartSourceFormat = 'stl' | 'obj' | 'gltf' | 'mqo' | 'dmesh';

export interface UserPartRecord {
  id: string;
  label: string;
  /** Folder name in the parts shelf; empty means the user folder. */
  category: string;
  remarks?: string;
  sourceFormat: UserPartSourceFormat;
  sourceFileName: string;
  /** ISO 8601. */
  createdAt: string;
  /** Centimetres, y up, centred. */
  mesh: DmeshData;
  /** PNG data URL, or empty. */
  thumbnailDataUrl: string;
  noOutline?: boolean;
}

export const USER_PART_SCHEMA = 'brenv4-user-part';
export const USER_PART_VERSION = '4.0';
export const USER_PARTS_FOLDER = 'parts';
const TAG = '[userPartsPersistence]';
const SOURCE_FORMATS: ReadonlySet<string> = new Set(['stl', 'obj', 'gltf', 'mqo', 'dmesh']);

/** The part's file name: the id made safe for every file system, plus ".json". */
export function userPartFileName(id: string): string {
  return `${id.replace(/[^A-Za-z0-9._-]/g, '_')}.json`;
}

/** The file's text: the envelope without indentation. */
export function userPartFileText(record: UserPartRecord): string {
  return JSON.stringify({ schema: USER_PART_SCHEMA, version: USER_PART_VERSION, part: record });
}

async function partsFolder(): Promise<string> {
  const folder = await join(await appDataDir(), USER_PARTS_FOLDER);
  if (!(await exists(folder))) await mkdir(folder, { recursive: true });
  return folder;
}

/** Writes the part's file (replacing one of the same id); answers its path, nothing in a browser. */
export async function saveUserPart(record: UserPartRecord): Promise<string | undefined> {
  if (!isDesktopShell()) return undefined;
  const path = await join(await partsFolder(), userPartFileName(record.id));
  await writeFile(path, new TextEncoder().encode(userPartFileText(record)));
  return path;
}

/** Removes the part's file when there is one. */
export async function deleteUserPart(id: string): Promise<void> {
  if (!isDesktopShell()) return;
  const path = await join(await partsFolder(), userPartFileName(id));
  if (await exists(path)) await remove(path);
}

const isRecord = (v: unknown): v is Record<string, unknown> =>
  typeof v === 'object' && v !== null && !Array.isArray(v);

const text = (v: unknown): string => (typeof v === 'string' ? v : '');

const VEC3_FIELDS = ['size', 'offset'] as const;
const VEC3_LIST_FIELDS = ['snapVertices', 'aabbVertices'] as const;
const NUMBER_FIELDS = ['weight', 'price', 'specular'] as const;
const TEXT_FIELDS = ['makerName', 'brandName', 'makerUrl', 'remarks'] as const;

/** The mesh's fields beside vertices and faces, each dropped when it is not of its type. */
function usableExtras(raw: Record<string, unknown>): Partial<DmeshData> {
  const extras: Partial<DmeshData> = {};
  for (const key of VEC3_FIELDS) if (isVec3(raw[key])) extras[key] = raw[key] as Vec3;
  for (const key of VEC3_LIST_FIELDS) {
    const list = raw[key];
    if (Array.isArray(list)) extras[key] = list.filter(isVec3);
  }
  for (const key of NUMBER_FIELDS) if (Number.isFinite(raw[key])) extras[key] = raw[key] as number;
  for (const key of TEXT_FIELDS) if (typeof raw[key] === 'string') extras[key] = raw[key] as string;
  if (isRgb(raw.color)) extras.color = raw.color;
  if (Array.isArray(raw.subPartsNames))
    extras.subPartsNames = raw.subPartsNames.filter((n): n is string => typeof n === 'string');
  if (Array.isArray(raw.materials)) extras.materials = raw.materials.map(usableMaterial);
  if (raw.noOutline === true) extras.noOutline = true;
  return extras;
}

/**
 * The mesh as the mesh builder can take it, or null when not one triangle can be drawn; the lists
 * as `usableMeshLists` leaves them, the other fields keeping only what is of their type.
 */
export function drawableMesh(raw: unknown): DmeshData | null {
  if (!isRecord(raw) || !Array.isArray(raw.vertices) || !Array.isArray(raw.faces)) return null;
  const { vertices, faces } = usableMeshLists(raw.vertices, raw.faces);
  const count = vertices.length;
  const drawable = faces.some((f) => {
    for (let k = 1; k + 1 < f.indices.length; k++) {
      if (f.indices[0] < count && f.indices[k] < count && f.indices[k + 1] < count) return true;
    }
    return false;
  });
  if (!drawable) return null;
  return { ...usableExtras(raw), vertices, faces };
}

/** A record read from a file with what older files lack filled in; null when it cannot be used. */
export function normalizeUserPart(raw: Record<string, unknown>, fileTime: string): UserPartRecord | null {
  const id = text(raw.id).trim();
  if (id === '') return null;
  const mesh = drawableMesh(raw.mesh);
  if (!mesh) return null;
  const record: UserPartRecord = {
    id,
    label: text(raw.label),
    category: text(raw.category),
    sourceFormat: (SOURCE_FORMATS.has(text(raw.sourceFormat))
      ? raw.sourceFormat
      : 'dmesh') as UserPartSourceFormat,
    sourceFileName: text(raw.sourceFileName),
    createdAt: typeof raw.createdAt === 'string' && raw.createdAt !== '' ? raw.createdAt : fileTime,
    mesh,
    thumbnailDataUrl: text(raw.thumbnailDataUrl),
  };
  const remarks = text(raw.remarks);
  if (remarks !== '') record.remarks = remarks;
  if (raw.noOutline === true) record.noOutline = true;
  return record;
}

export type UserPartFileVerdict =
  { kind: 'part'; part: UserPartRecord; warning?: string } | { kind: 'skip'; message: string };

/**
 * Reads one file's text; `name` is the file name for the log lines, `fileTime` the creation time
 * given to a record without one (the empty text leaves that to the caller).
 */
export function readUserPartFile(content: string, name: string, fileTime: string): UserPartFileVerdict {
  const data: unknown = JSON.parse(content.charCodeAt(0) === 0xfeff ? content.slice(1) : content);
  if (!isRecord(data) || data.schema !== USER_PART_SCHEMA) {
    return { kind: 'skip', message: `${TAG} schema 不一致でスキップ: ${name}` };
  }
  if (!isRecord(data.part)) return { kind: 'skip', message: `${TAG} part フィールド欠落: ${name}` };
  const part = normalizeUserPart(data.part, fileTime);
  if (!part) return { kind: 'skip', message: `${TAG} 描画できるメッシュがないためスキップ: ${name}` };
  if (data.version === USER_PART_VERSION) return { kind: 'part', part };
  const warning = `${TAG} バージョン差 (${String(data.version)} ≠ ${USER_PART_VERSION}) を検出: ${name}`;
  return { kind: 'part', part, warning };
}

async function fileTimeOf(path: string): Promise<string> {
  const info = await stat(path).catch(() => null);
  return (info?.mtime ?? new Date()).toISOString();
}

/** Every usable part file of the folder, in file-name order; [] in a browser. */
export async function loadUserParts(): Promise<UserPartRecord[]> {
  if (!isDesktopShell()) return [];
  const folder = await partsFolder();
  const entries = (await readDir(folder))
    .filter((e) => !e.isDirectory && e.name.toLowerCase().endsWith('.json'))
    .sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
  const parts: UserPartRecord[] = [];
  const seen = new Set<string>();
  const decoder = new TextDecoder();
  for (const { name } of entries) {
    try {
      const path = await join(folder, name);
      const content = decoder.decode(await readFile(path));
      const verdict = readUserPartFile(content, name, '');
      if (verdict.kind === 'skip') {
        console.warn(verdict.message);
        continue;
      }
      if (seen.has(verdict.part.id)) {
        console.warn(`${TAG} 同じ id が読み込み済みのためスキップ: ${name} (id=${verdict.part.id})`);
        continue;
      }
      if (verdict.warning) console.warn(verdict.warning);
      // A file older than creation times takes the file's own.
      if (verdict.part.createdAt === '') verdict.part.createdAt = await fileTimeOf(path);
      seen.add(verdict.part.id);
      parts.push(verdict.part);
    } catch (error) {
      console.warn(`${TAG} 読み込み失敗でスキップ: ${name}`, error);
    }
  }
  return parts;
}

/** Start-up: the files' parts into the store, when there are any. */
export async function loadUserPartsAtStartup(): Promise<void> {
  const parts = await loadUserParts();
  if (parts.length > 0) useUserPartsStore.getState().restoreParts(parts);
}
