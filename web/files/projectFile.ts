// The design file: the record it holds, the writer that builds it and the reader that checks it.
import type { CutListBaseOverride, CutListLayout } from '../cutlist/summary';
import type { Layer } from '../document/layers';
import { usableMaterial, usableMeshLists } from '../document/meshChecks';
import type { ModelPlain, PicturePlain, PolygonPlain, Quat, Vec3 } from '../document/recordTypes';
import { MOVABLE_GROUP_DEFAULTS } from '../state/movableGroups';

export const PROJECT_FILE_VERSION = 1;
export const PROJECT_FILE_EXTENSION = 'brenv4';

export interface ProjectCamera {
  position: Vec3;
  target: Vec3;
}

/** Records of stores that live elsewhere; the file keeps them as they come. */
export type MovableGroupRecord = Record<string, unknown> & {
  id: string;
  kind: 'rotate' | 'move';
  targetObjectIds: string[];
};
export type SnapRecord = Record<string, unknown> & {
  id: number;
  camera: ProjectCamera & Record<string, unknown>;
};

export type { CutListBaseOverride, CutListLayout };

export type ProjectPackingMode = 'guillotine' | 'shelf' | 'adjacent';

export interface ProjectCutList {
  cutWidthMm: number;
  packingMode?: ProjectPackingMode;
  layouts: CutListLayout[];
  baseOverrides?: CutListBaseOverride[];
  cutCountOverride?: number;
}

export interface ProjectPaint {
  snapshot: { paints: unknown[] } & Record<string, unknown>;
}

export interface PictureImageEntry {
  id: number;
  imageBase64: string;
}

export interface PolygonMeshEntry {
  meshId: string;
  vertices: unknown[];
  faces: unknown[];
  materials?: unknown[];
}

export type ProjectTextSize = 'small' | 'medium' | 'large';

export interface ProjectDocument {
  version: number;
  thumbnail?: string;
  camera: ProjectCamera;
  objects: ModelPlain[];
  layers?: Layer[];
  movableGroups?: MovableGroupRecord[];
  snaps?: SnapRecord[];
  cutList?: ProjectCutList;
  paint?: ProjectPaint;
  pictureImageTable?: PictureImageEntry[];
  polygonMeshTable?: PolygonMeshEntry[];
  annotationTextSize?: ProjectTextSize;
}

export const DEFAULT_PROJECT_CAMERA: Readonly<ProjectCamera> = Object.freeze({
  position: Object.freeze({ x: 3, y: 2.5, z: 3 }),
  target: Object.freeze({ x: 0, y: 0, z: 0 }),
});

export const READ_ERRORS = {
  notObject: '無効なプロジェクトファイルです',
  noVersion: 'バージョン情報がありません',
  noObjects: 'オブジェクトデータがありません',
  notJson: 'JSONの解析に失敗しました。ファイルが破損している可能性があります。',
} as const;

export const unsupportedVersionText = (version: number): string =>
  `未対応のバージョンです (v${version})。アプリを更新してください。`;

export const missingMeshText = (key: string): string =>
  `polygon mesh "${key}" が polygonMeshTable に存在しません。古い形式または壊れたファイルの可能性があります。`;

export const badObjectText = (index: number): string =>
  `オブジェクトデータ ${index + 1} 件目が壊れています。ファイルが破損している可能性があります。`;

const MOVABLE_PLAY_DEFAULTS = {
  playTrigger: MOVABLE_GROUP_DEFAULTS.playTrigger,
  playDelaySec: MOVABLE_GROUP_DEFAULTS.playDelaySec,
  playDurationSec: MOVABLE_GROUP_DEFAULTS.playDurationSec,
  playMode: MOVABLE_GROUP_DEFAULTS.playMode,
  playRepeat: MOVABLE_GROUP_DEFAULTS.playRepeat,
} as const;

const PACKING_MODES: readonly string[] = ['guillotine', 'shelf', 'adjacent'];

// ---------------------------------------------------------------------------------------------
// Writer

export interface ProjectCutListData {
  cutWidthMm: number;
  packingMode?: ProjectPackingMode;
  layouts: readonly CutListLayout[];
  baseOverrides?: readonly CutListBaseOverride[] | null;
  cutCountOverride?: number | null;
}

export interface BuildProjectInput {
  objects: readonly ModelPlain[];
  cameraPosition: Vec3;
  cameraTarget: Vec3;
  layers?: readonly Layer[];
  snaps?: readonly SnapRecord[];
  cutList?: ProjectCutListData;
  paint?: { snapshot: ProjectPaint['snapshot'] };
  thumbnail?: string;
  annotationTextSize?: ProjectTextSize;
  movableGroups?: readonly MovableGroupRecord[];
}

const copyVec = (v: Vec3): Vec3 => ({ x: v.x, y: v.y, z: v.z });

/** Millimetres with one decimal, a trailing ".0" dropped. */
function mmText(metres: number): string {
  const text = (metres * 1000).toFixed(1);
  return text.endsWith('.0') ? text.slice(0, -2) : text;
}

export function polygonMeshKey(plain: Pick<PolygonPlain, 'name' | 'size' | 'modelName'>): string {
  const size = [plain.size.x, plain.size.y, plain.size.z].map(mmText).join(' x ');
  const base = `${plain.name}|${size}`;
  return plain.modelName ? `${base}|${plain.modelName}` : base;
}

function meshContentText(plain: PolygonPlain): string {
  const materials = plain.materials && plain.materials.length > 0 ? plain.materials : undefined;
  return JSON.stringify([plain.vertices, plain.faces, materials]);
}

export function buildProjectDocument(input: BuildProjectInput): ProjectDocument {
  const meshTable: PolygonMeshEntry[] = [];
  // Per base key, the content of each entry made under it, so equal meshes share one entry and
  // a different mesh under a taken key gets its own.
  const meshesByKey = new Map<string, { meshId: string; content: string }[]>();
  const imageTable: PictureImageEntry[] = [];
  const imageIds = new Map<string, number>();

  const objects = input.objects.map((plain): ModelPlain => {
    if (plain.type === 'polygon') {
      const key = polygonMeshKey(plain);
      const content = meshContentText(plain);
      const taken = meshesByKey.get(key) ?? [];
      let meshId = taken.find((entry) => entry.content === content)?.meshId;
      if (meshId === undefined) {
        meshId = taken.length === 0 ? key : `${key}#${taken.length + 1}`;
        taken.push({ meshId, content });
        meshesByKey.set(key, taken);
        const entry: PolygonMeshEntry = {
          meshId,
          vertices: structuredClone(plain.vertices),
          faces: structuredClone(plain.faces),
        };
        if (plain.materials && plain.materials.length > 0) entry.materials = structuredClone(plain.materials);
        meshTable.push(entry);
      }
      const record = { ...plain, meshRef: meshId } as Partial<PolygonPlain> & { meshRef: string };
      delete record.vertices;
      delete record.faces;
      delete record.materials;
      return record as unknown as ModelPlain;
    }
    if (plain.type === 'picture' && typeof plain.imageBase64 === 'string' && plain.imageBase64 !== '') {
      let id = imageIds.get(plain.imageBase64);
      if (id === undefined) {
        id = imageTable.length + 1;
        imageIds.set(plain.imageBase64, id);
        imageTable.push({ id, imageBase64: plain.imageBase64 });
      }
      const record = { ...plain, imageBase64Id: id } as Partial<PicturePlain> & { imageBase64Id: number };
      delete record.imageBase64;
      return record as unknown as ModelPlain;
    }
    return { ...plain };
  });

  // Members are added in the file's order; the thumbnail goes second.
  const ordered = { version: PROJECT_FILE_VERSION } as ProjectDocument;
  if (input.thumbnail) ordered.thumbnail = input.thumbnail;
  ordered.camera = { position: copyVec(input.cameraPosition), target: copyVec(input.cameraTarget) };
  ordered.objects = objects;
  if (input.layers) ordered.layers = input.layers.map((l) => ({ ...l, color: { ...l.color } }));
  if (input.movableGroups && input.movableGroups.length > 0)
    ordered.movableGroups = input.movableGroups.map((g) => structuredClone(g));
  if (input.snaps) ordered.snaps = input.snaps.map((s) => structuredClone(s));
  if (input.cutList) ordered.cutList = buildCutList(input.cutList);
  if (input.paint && input.paint.snapshot.paints.length > 0)
    ordered.paint = { snapshot: structuredClone(input.paint.snapshot) };
  if (imageTable.length > 0) ordered.pictureImageTable = imageTable;
  if (meshTable.length > 0) ordered.polygonMeshTable = meshTable;
  if (input.annotationTextSize && input.annotationTextSize !== 'medium')
    ordered.annotationTextSize = input.annotationTextSize;
  return ordered;
}

function buildCutList(data: ProjectCutListData): ProjectCutList {
  const cutList: ProjectCutList = { cutWidthMm: data.cutWidthMm } as ProjectCutList;
  if (data.packingMode) cutList.packingMode = data.packingMode;
  cutList.layouts = data.layouts.map(copyLayout);
  if (data.baseOverrides && data.baseOverrides.length > 0)
    cutList.baseOverrides = data.baseOverrides.map((o) => ({
      standardKey: o.standardKey,
      baseId: o.baseId,
      customLengthMm: o.customLengthMm,
    }));
  if (typeof data.cutCountOverride === 'number') cutList.cutCountOverride = data.cutCountOverride;
  return cutList;
}

function copyLayout(layout: CutListLayout): CutListLayout {
  const copy: CutListLayout = { baseId: layout.baseId, partsId: layout.partsId, x: layout.x, z: layout.z };
  if (layout.reverseTB) copy.reverseTB = true;
  if (layout.reverseLR) copy.reverseLR = true;
  return copy;
}

export function stringifyProjectDocument(document: ProjectDocument): string {
  return JSON.stringify(document);
}

// ---------------------------------------------------------------------------------------------
// Reader

type Loose = Record<string, unknown>;

const isRecord = (value: unknown): value is Loose =>
  typeof value === 'object' && value !== null && !Array.isArray(value);
const isNumber = (value: unknown): value is number => typeof value === 'number';
const isFiniteNumber = (value: unknown): value is number =>
  typeof value === 'number' && Number.isFinite(value);
const isText = (value: unknown): value is string => typeof value === 'string';

function isVec(value: unknown): value is Vec3 {
  return isRecord(value) && isFiniteNumber(value.x) && isFiniteNumber(value.y) && isFiniteNumber(value.z);
}

/**
 * A polygon's mesh fields (a mesh table entry or an inline record) as the mesh builder can take
 * them: it throws on a broken material, vertex, face or corner coordinates.
 */
function usableMesh<T extends Loose>(mesh: T): T {
  const out: Loose = { ...mesh };
  if (Array.isArray(mesh.vertices) && Array.isArray(mesh.faces))
    Object.assign(out, usableMeshLists(mesh.vertices, mesh.faces));
  if (Array.isArray(mesh.materials)) out.materials = mesh.materials.map(usableMaterial);
  else delete out.materials;
  return out as T;
}

/** A camera the viewport can take, or null. */
function readCamera(value: unknown): ProjectCamera | null {
  if (!isRecord(value) || !isVec(value.position) || !isVec(value.target)) return null;
  return value as unknown as ProjectCamera;
}

function defaultCamera(): ProjectCamera {
  return { position: { ...DEFAULT_PROJECT_CAMERA.position }, target: { ...DEFAULT_PROJECT_CAMERA.target } };
}

function isRgb(value: unknown): boolean {
  return isRecord(value) && isFiniteNumber(value.r) && isFiniteNumber(value.g) && isFiniteNumber(value.b);
}

/** A folder the stores can take, or null to drop it. */
function readLayer(value: unknown): Layer | null {
  if (!isRecord(value) || !Number.isInteger(value.id) || !isText(value.name)) return null;
  if (typeof value.visible !== 'boolean' || typeof value.locked !== 'boolean' || !isRgb(value.color))
    return null;
  if (value.parentId !== null && value.parentId !== undefined && !isFiniteNumber(value.parentId)) return null;
  if (value.colorMode !== undefined && typeof value.colorMode !== 'boolean') return null;
  return value as unknown as Layer;
}

function readSnap(value: unknown): SnapRecord | null {
  if (!isRecord(value) || !isFiniteNumber(value.id) || !readCamera(value.camera)) return null;
  if (value.visibleLayerIds !== undefined && !Array.isArray(value.visibleLayerIds)) return null;
  return value as SnapRecord;
}

function readMovableGroup(value: unknown): MovableGroupRecord | null {
  if (!isRecord(value) || !isText(value.id)) return null;
  if (value.kind !== 'rotate' && value.kind !== 'move') return null;
  if (value.axisPosition === undefined || value.axisPosition === null) return null;
  if (value.axisQuaternion === undefined || value.axisQuaternion === null) return null;
  if (!Array.isArray(value.targetObjectIds)) return null;
  const group: Loose = { ...value };
  for (const [key, fallback] of Object.entries(MOVABLE_PLAY_DEFAULTS)) {
    if (group[key] === undefined || group[key] === null) group[key] = fallback;
  }
  return group as MovableGroupRecord;
}

function readCutList(value: unknown): ProjectCutList | undefined {
  if (!isRecord(value) || !isNumber(value.cutWidthMm) || !Array.isArray(value.layouts)) return undefined;
  const cutList = { cutWidthMm: value.cutWidthMm } as ProjectCutList;
  if (isText(value.packingMode) && PACKING_MODES.includes(value.packingMode))
    cutList.packingMode = value.packingMode as ProjectPackingMode;
  cutList.layouts = value.layouts.filter(
    (l): l is CutListLayout =>
      isRecord(l) && isNumber(l.baseId) && isText(l.partsId) && isNumber(l.x) && isNumber(l.z),
  );
  if (Array.isArray(value.baseOverrides))
    cutList.baseOverrides = value.baseOverrides.filter(
      (o): o is CutListBaseOverride =>
        isRecord(o) &&
        isText(o.standardKey) &&
        isNumber(o.baseId) &&
        isFiniteNumber(o.customLengthMm) &&
        o.customLengthMm > 0,
    );
  if (isFiniteNumber(value.cutCountOverride) && value.cutCountOverride >= 0)
    cutList.cutCountOverride = Math.round(value.cutCountOverride);
  return cutList;
}

function readPaint(value: unknown): ProjectPaint | undefined {
  if (!isRecord(value) || !isRecord(value.snapshot) || !Array.isArray(value.snapshot.paints))
    return undefined;
  return { snapshot: value.snapshot as ProjectPaint['snapshot'] };
}

/** The flat vertex list of a merged record's geometry, or null when there is none. */
function mergedPositions(record: Loose): { array: unknown[]; geometry: Loose; data: Loose } | null {
  const merged = record.mergedGeometry;
  if (!isRecord(merged)) return null;
  const geometry = merged.meshGeometry;
  if (!isRecord(geometry) || !isRecord(geometry.data)) return null;
  const attributes = geometry.data.attributes;
  if (!isRecord(attributes) || !isRecord(attributes.position)) return null;
  const array = attributes.position.array;
  if (!Array.isArray(array) || array.length < 3) return null;
  return { array, geometry, data: geometry.data };
}

function rotate(v: Vec3, q: Quat): Vec3 {
  // v + 2w(u × v) + 2u × (u × v), u the vector part of q.
  const tx = 2 * (q.y * v.z - q.z * v.y);
  const ty = 2 * (q.z * v.x - q.x * v.z);
  const tz = 2 * (q.x * v.y - q.y * v.x);
  return {
    x: v.x + q.w * tx + (q.y * tz - q.z * ty),
    y: v.y + q.w * ty + (q.z * tx - q.x * tz),
    z: v.z + q.w * tz + (q.x * ty - q.y * tx),
  };
}

/** Moves a merged record's mesh to be centred on its own origin, keeping it where it was. */
export function recenterMergedGeometry<T extends ModelPlain | Loose>(record: T): T {
  const loose = record as Loose;
  const found = mergedPositions(loose);
  if (!found) return record;
  const { array } = found;
  const min = [Infinity, Infinity, Infinity];
  const max = [-Infinity, -Infinity, -Infinity];
  const count = array.length - (array.length % 3);
  for (let i = 0; i < count; i += 1) {
    const value = array[i];
    if (typeof value !== 'number' || Number.isNaN(value)) return record;
    const axis = i % 3;
    if (value < min[axis]) min[axis] = value;
    if (value > max[axis]) max[axis] = value;
  }
  const c = { x: (min[0] + max[0]) / 2, y: (min[1] + max[1]) / 2, z: (min[2] + max[2]) / 2 };
  if (Math.abs(c.x) < 1e-7 && Math.abs(c.y) < 1e-7 && Math.abs(c.z) < 1e-7) return record;
  const centre = [c.x, c.y, c.z];
  const shifted = (array as number[]).map((value, i) => (i < count ? value - centre[i % 3] : value));

  const data = { ...found.data };
  const attributes = { ...(data.attributes as Loose) };
  attributes.position = { ...(attributes.position as Loose), array: shifted };
  data.attributes = attributes;
  const sphere = data.boundingSphere;
  if (isRecord(sphere) && Array.isArray(sphere.center) && sphere.center.length >= 3) {
    const center = sphere.center as unknown[];
    if (center.slice(0, 3).every(isNumber))
      data.boundingSphere = {
        ...sphere,
        center: [
          (center[0] as number) - c.x,
          (center[1] as number) - c.y,
          (center[2] as number) - c.z,
          ...center.slice(3),
        ],
      };
  }
  const mergedGeometry = { ...(loose.mergedGeometry as Loose), meshGeometry: { ...found.geometry, data } };
  const q = isRecord(loose.quaternion) ? (loose.quaternion as unknown as Quat) : { x: 0, y: 0, z: 0, w: 1 };
  const p = isVec(loose.position) ? loose.position : { x: 0, y: 0, z: 0 };
  const moved = rotate(c, q);
  return {
    ...loose,
    position: { ...p, x: p.x + moved.x, y: p.y + moved.y, z: p.z + moved.z },
    mergedGeometry,
  } as T;
}

export function normalizeProjectDocument(value: unknown): ProjectDocument {
  if (!isRecord(value)) throw new Error(READ_ERRORS.notObject);
  const { version } = value;
  if (!isNumber(version)) throw new Error(READ_ERRORS.noVersion);
  if (version > PROJECT_FILE_VERSION) throw new Error(unsupportedVersionText(version));
  if (!Array.isArray(value.objects)) throw new Error(READ_ERRORS.noObjects);

  const camera = readCamera(value.camera) ?? defaultCamera();

  let layers: Layer[] | undefined;
  if (Array.isArray(value.layers)) {
    layers = [];
    for (const entry of value.layers) {
      const layer = readLayer(entry);
      if (layer) layers.push(layer);
    }
  }

  let movableGroups: MovableGroupRecord[] | undefined;
  if (Array.isArray(value.movableGroups)) {
    const kept = value.movableGroups.map(readMovableGroup).filter((g) => g !== null);
    if (kept.length > 0) movableGroups = kept;
  }

  let snaps: SnapRecord[] | undefined;
  if (Array.isArray(value.snaps)) snaps = value.snaps.map(readSnap).filter((s) => s !== null);

  const cutList = readCutList(value.cutList);
  const paint = readPaint(value.paint);

  let pictureImageTable: PictureImageEntry[] | undefined;
  const images = new Map<number, string>();
  if (Array.isArray(value.pictureImageTable)) {
    pictureImageTable = value.pictureImageTable.filter(
      (e): e is PictureImageEntry => isRecord(e) && isNumber(e.id) && isText(e.imageBase64),
    );
    for (const entry of pictureImageTable) images.set(entry.id, entry.imageBase64);
  }

  let polygonMeshTable: PolygonMeshEntry[] | undefined;
  const meshes = new Map<string, PolygonMeshEntry>();
  if (Array.isArray(value.polygonMeshTable)) {
    polygonMeshTable = value.polygonMeshTable
      .filter(
        (e): e is PolygonMeshEntry =>
          isRecord(e) && isText(e.meshId) && Array.isArray(e.vertices) && Array.isArray(e.faces),
      )
      .map((e) => usableMesh(e as unknown as Loose) as unknown as PolygonMeshEntry);
    for (const entry of polygonMeshTable) meshes.set(entry.meshId, entry);
  }

  // Objects of a dropped folder go to the root folder.
  const folderIds = layers ? new Set(layers.map((l) => l.id)) : null;
  const objects = value.objects.map((element, index): ModelPlain => {
    if (!isRecord(element)) throw new Error(badObjectText(index));
    let record: Loose = element;
    if (record.type === 'merged') record = recenterMergedGeometry(record);
    else if (record.type === 'polygon' && isText(record.meshRef)) {
      const entry = meshes.get(record.meshRef);
      if (!entry) throw new Error(missingMeshText(record.meshRef));
      record = { ...record };
      delete record.meshRef;
      record.vertices = entry.vertices;
      record.faces = entry.faces;
      if (entry.materials) record.materials = entry.materials;
    } else if (record.type === 'polygon') {
      record = usableMesh(record);
    } else if (record.type === 'picture') {
      const id = record.imageBase64Id;
      const fromTable = isNumber(id) ? images.get(id) : undefined;
      const own = isText(record.imageBase64) ? record.imageBase64 : undefined;
      record = { ...record };
      record.imageBase64 = fromTable ?? own ?? '';
      delete record.imageBase64Id;
    }
    if (folderIds && !folderIds.has(record.layerId as number)) record = { ...record, layerId: 0 };
    return record as unknown as ModelPlain;
  });

  const result = { version } as ProjectDocument;
  if (isText(value.thumbnail) && value.thumbnail.startsWith('data:image/'))
    result.thumbnail = value.thumbnail;
  result.camera = camera;
  result.objects = objects;
  if (layers) result.layers = layers;
  if (movableGroups) result.movableGroups = movableGroups;
  if (snaps) result.snaps = snaps;
  if (cutList) result.cutList = cutList;
  if (paint) result.paint = paint;
  if (pictureImageTable) result.pictureImageTable = pictureImageTable;
  if (polygonMeshTable) result.polygonMeshTable = polygonMeshTable;
  const size = value.annotationTextSize;
  if (size === 'small' || size === 'medium' || size === 'large') result.annotationTextSize = size;
  return result;
}

export function parseProjectText(text: string): ProjectDocument {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    throw new Error(READ_ERRORS.notJson);
  }
  return normalizeProjectDocument(value);
}
