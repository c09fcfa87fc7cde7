// Turning catalogue items into user parts: loading their files, previewing them, committing them.
import { i18n } from '../i18n';
import { parseDmesh, type DmeshData } from './dmesh';
import { layoutDmeshDataRow, mergeDmeshData } from './dmeshMerge';
import { centerDmeshData, importMeshFile, parseMqo } from './meshImporter';
import { renderPartThumbnail } from './partThumbnail';
import {
  catalogFileFormat,
  catalogFileName,
  fetchCatalogFileBytes,
  fetchCatalogFileText,
  fetchThumbnailDataUrl,
  type CatalogFileFormat,
  type PartsCatalogFileEntry,
  type PartsCatalogItemDetail,
} from './partsCatalogFeed';
import { saveUserPart, type UserPartRecord, type UserPartSourceFormat } from './userPartFiles';
import { newUserPartId, useUserPartsStore } from './userPartsStore';

export interface LoadedCatalogFile {
  dmesh: DmeshData;
  format: CatalogFileFormat;
}

export type CatalogItemKind = 'single' | 'merged' | 'variant';

export interface LoadedCatalogDetail {
  detail: PartsCatalogItemDetail;
  kind: CatalogItemKind;
  loaded: LoadedCatalogFile[];
  previewMesh: DmeshData;
  serverThumb: string;
}

const transparent = (mesh: DmeshData): boolean =>
  (mesh.materials ?? []).some((m) => m.alphaMode === 'BLEND' || m.alphaMode === 'MASK');

export async function loadCatalogPartFile(entry: PartsCatalogFileEntry): Promise<LoadedCatalogFile> {
  const format = catalogFileFormat(entry.fileUrl);
  if (!format) throw new Error(`unsupported part format: ${entry.fileUrl}`);
  switch (format) {
    case 'mqo':
      return { dmesh: parseMqo(await fetchCatalogFileText(entry.fileUrl)), format };
    case 'dmesh':
      return { dmesh: parseDmesh(await fetchCatalogFileText(entry.fileUrl)), format };
    case 'stl':
    case 'obj': {
      const { data } = await importMeshFile(await fetchCatalogFileBytes(entry.fileUrl), format, { unit: 'mm', upAxis: 'y' });
      return { dmesh: data, format };
    }
    case 'gltf': {
      const { data } = await importMeshFile(await fetchCatalogFileBytes(entry.fileUrl), 'gltf', { unit: 'm', upAxis: 'y' });
      return { dmesh: transparent(data) ? { ...data, noOutline: true } : data, format };
    }
  }
}

export async function loadCatalogPartDetail(item: PartsCatalogItemDetail): Promise<LoadedCatalogDetail> {
  const [loaded, serverThumb] = await Promise.all([
    Promise.all(item.files.map((file) => loadCatalogPartFile(file))),
    fetchThumbnailDataUrl(item.thumbnailUrl),
  ]);
  if (loaded.length === 1) {
    const only = { ...loaded[0], dmesh: centerDmeshData(loaded[0].dmesh) };
    return { detail: item, kind: 'single', loaded: [only], previewMesh: only.dmesh, serverThumb };
  }
  if (item.combineMode === 'merged') {
    const previewMesh = centerDmeshData(mergeDmeshData(loaded.map((l) => l.dmesh)));
    return { detail: item, kind: 'merged', loaded, previewMesh, serverThumb };
  }
  const centred = loaded.map((l) => ({ ...l, dmesh: centerDmeshData(l.dmesh) }));
  return {
    detail: item,
    kind: 'variant',
    loaded: centred,
    previewMesh: layoutDmeshDataRow(centred.map((l) => l.dmesh)),
    serverThumb,
  };
}

const FALLBACK_THUMB_COLOR = { r: 0.7, g: 0.7, b: 0.75 };

/** Makes, saves and adds a user part; a failed write only logs, and `saved` says so. */
export async function createUserPartFromMesh(
  mesh: DmeshData,
  label: string,
  category: string,
  sourceFileName: string,
  sourceFormat: UserPartSourceFormat,
  thumbnail?: string,
  remarks?: string,
): Promise<{ part: UserPartRecord; saved: boolean }> {
  let thumbnailDataUrl = thumbnail ?? '';
  if (!thumbnailDataUrl) {
    try {
      thumbnailDataUrl = await renderPartThumbnail(mesh, mesh.color ?? FALLBACK_THUMB_COLOR, { width: 128, height: 128 });
    } catch (error) {
      console.warn('[partsCatalog] thumbnail fallback failed:', error);
      thumbnailDataUrl = '';
    }
  }
  const part: UserPartRecord = {
    id: newUserPartId(),
    label,
    category,
    sourceFormat,
    sourceFileName,
    createdAt: new Date().toISOString(),
    mesh,
    thumbnailDataUrl,
  };
  if (remarks) part.remarks = remarks;
  if (mesh.noOutline) part.noOutline = true;
  let saved = true;
  try {
    await saveUserPart(part);
  } catch (error) {
    console.warn('[partsCatalog] saveUserPart failed:', error);
    saved = false;
  }
  useUserPartsStore.getState().addPart(part);
  return { part, saved };
}

export interface CommittedCatalogPart {
  parts: UserPartRecord[];
  kind: CatalogItemKind;
  name: string;
  /** False when a part file could not be written: the part lives only for this run. */
  saved: boolean;
}

export async function commitCatalogPart(loaded: LoadedCatalogDetail, folder: string): Promise<CommittedCatalogPart> {
  const target = folder.trim() || i18n.t('parts.userCategory');
  const { detail } = loaded;
  const name = detail.name.ja || detail.id;
  const first = detail.files[0];
  if (loaded.kind !== 'variant') {
    const mesh = loaded.kind === 'merged' ? loaded.previewMesh : loaded.loaded[0].dmesh;
    const made = await createUserPartFromMesh(
      mesh,
      name,
      target,
      catalogFileName(first.fileUrl),
      loaded.loaded[0].format,
      loaded.serverThumb || undefined,
      detail.description?.ja || undefined,
    );
    return { parts: [made.part], kind: loaded.kind, name, saved: made.saved };
  }
  // A set goes into a folder of its own name, whatever folder was chosen.
  const parts: UserPartRecord[] = [];
  let saved = true;
  for (const [index, file] of detail.files.entries()) {
    const own = file.thumbnailUrl ? await fetchThumbnailDataUrl(file.thumbnailUrl) : '';
    const thumb = own || (index === 0 ? loaded.serverThumb : '');
    const made = await createUserPartFromMesh(
      loaded.loaded[index].dmesh,
      file.name.ja || catalogFileName(file.fileUrl),
      name,
      catalogFileName(file.fileUrl),
      loaded.loaded[index].format,
      thumb || undefined,
    );
    parts.push(made.part);
    saved &&= made.saved;
  }
  return { parts, kind: 'variant', name, saved };
}
