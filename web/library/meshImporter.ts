// Mesh files (STL, OBJ, glTF, GLB) as part model records: loaded by three.js's loaders after the
// checks that keep a hostile file from making them allocate or loop without end, then gathered
// into one centred vertex and face list.
import type { Mesh } from 'three';
import { OBJLoader } from 'three/addons/loaders/OBJLoader.js';
import { STLLoader } from 'three/addons/loaders/STLLoader.js';
import type { MeshMaterialRecord, Rgb, Vec3 } from '../document/recordTypes';
import type { DmeshData } from './dmesh';
import { loadGltf, type ResolveExternal } from './import/gltfImport';
import { MAX_MESH_FILE_BYTES, NO_MESH_ERROR, tooLargeError } from './import/limits';
import { MeshCollector, type RecordScale } from './import/meshCollector';
import { checkStl } from './import/stlChecks';

export { parseMqo } from './import/mqo';
export { centerDmeshData, partModelSize } from './partModelBox';
export { EMPTY_MESH_ERROR, MAX_MESH_FILE_BYTES, MAX_MESH_TRIANGLES, MQO_EMPTY_ERROR, NO_MESH_ERROR } from './import/limits';
export type { ResolveExternal } from './import/gltfImport';

export type MeshFormat = 'stl' | 'obj' | 'gltf';
export type ImportUnit = 'mm' | 'cm' | 'm' | 'inch';
export type ImportUpAxis = 'y' | 'z';

export interface ImportOptions {
  unit?: ImportUnit;
  upAxis?: ImportUpAxis;
}

/** What a mesh file gives before conversion: its own units, centred. */
export interface ParsedMesh {
  vertices: Vec3[];
  faces: DmeshData['faces'];
  color?: Rgb;
  materials?: MeshMaterialRecord[];
}

export function meshImportFormat(fileName: string): MeshFormat | null {
  const dot = fileName.lastIndexOf('.');
  if (dot < 0) return null;
  switch (fileName.slice(dot + 1).toLowerCase()) {
    case 'stl':
      return 'stl';
    case 'obj':
      return 'obj';
    case 'gltf':
    case 'glb':
      return 'gltf';
    default:
      return null;
  }
}

export function unitScale(unit: string | undefined): number {
  switch (unit) {
    case 'mm':
      return 0.1;
    case 'm':
      return 100;
    case 'inch':
      return 2.54;
    default:
      return 1;
  }
}

function asBytes(bytes: Uint8Array | ArrayBuffer): Uint8Array {
  return bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
}

/** A buffer holding exactly the bytes (the loaders read whole ArrayBuffers). */
function ownBuffer(bytes: Uint8Array): ArrayBuffer {
  return bytes.byteOffset === 0 && bytes.byteLength === bytes.buffer.byteLength
    ? (bytes.buffer as ArrayBuffer)
    : (bytes.slice().buffer as ArrayBuffer);
}

function loadStl(bytes: Uint8Array): MeshCollector {
  checkStl(bytes);
  const geometry = new STLLoader().parse(ownBuffer(bytes));
  const collector = new MeshCollector();
  try {
    collector.add(geometry, null);
  } finally {
    geometry.dispose();
  }
  return collector;
}

function loadObj(bytes: Uint8Array): MeshCollector {
  const group = new OBJLoader().parse(new TextDecoder('utf-8').decode(bytes));
  group.updateMatrixWorld(true);
  const collector = new MeshCollector();
  const meshes: Mesh[] = [];
  group.traverse((object) => {
    if ((object as Mesh).isMesh) meshes.push(object as Mesh);
  });
  try {
    if (meshes.length === 0) throw new Error(NO_MESH_ERROR);
    for (const mesh of meshes) collector.add(mesh.geometry, mesh.matrixWorld);
  } finally {
    group.traverse((object) => (object as Mesh).geometry?.dispose());
  }
  return collector;
}

/** The file's geometries gathered, checked, not yet made into a record. */
async function collect(
  bytes: Uint8Array,
  format: MeshFormat,
  resolveExternal?: ResolveExternal,
): Promise<{ collector: MeshCollector; color?: Rgb; materials?: MeshMaterialRecord[] }> {
  if (bytes.length > MAX_MESH_FILE_BYTES) throw tooLargeError('the file');
  switch (format) {
    case 'stl':
      return { collector: loadStl(bytes) };
    case 'obj':
      return { collector: loadObj(bytes) };
    case 'gltf': {
      const loaded = await loadGltf(bytes, resolveExternal);
      return {
        collector: loaded.collector,
        ...(loaded.color ? { color: loaded.color } : {}),
        ...(loaded.materials.length > 0 ? { materials: loaded.materials } : {}),
      };
    }
    default:
      throw new Error(`meshImporter: unknown format ${String(format)}`);
  }
}

async function readMeshFile(
  data: Uint8Array | ArrayBuffer,
  format: MeshFormat,
  scale: RecordScale | undefined,
  resolveExternal?: ResolveExternal,
): Promise<ParsedMesh> {
  const { collector, color, materials } = await collect(asBytes(data), format, resolveExternal);
  const mesh: ParsedMesh = collector.record(scale);
  if (color) mesh.color = color;
  if (materials) mesh.materials = materials;
  return mesh;
}

/**
 * The file's vertices (centred, in its own units) and triangles. `resolveExternal` serves the side
 * files (buffers, images) of a glTF text file by name; without it such a file cannot be read.
 */
export function parseMeshFile(
  data: Uint8Array | ArrayBuffer,
  format: MeshFormat,
  resolveExternal?: ResolveExternal,
): Promise<ParsedMesh> {
  return readMeshFile(data, format, undefined, resolveExternal);
}

const recordScale = (options: ImportOptions): RecordScale => ({
  scale: unitScale(options.unit ?? 'mm'),
  zUp: options.upAxis === 'z',
});

/** Vertices scaled to centimetres and, for z-up files, turned to y up. */
export function convertToPartModel<T extends { vertices: Vec3[] }>(record: T, options: ImportOptions = {}): T {
  const { scale: s, zUp } = recordScale(options);
  const vertices = record.vertices.map((v) =>
    zUp ? { x: v.x * s, y: v.z * s, z: 0 - v.y * s } : { x: v.x * s, y: v.y * s, z: v.z * s },
  );
  return { ...record, vertices };
}

/** The file as a part record in centimetres: the same record as `convertToPartModel` of `parseMeshFile`, made in one pass. */
export async function importMeshFile(
  data: Uint8Array | ArrayBuffer,
  format: MeshFormat,
  options: ImportOptions = {},
  resolveExternal?: ResolveExternal,
): Promise<{ data: ParsedMesh }> {
  return { data: await readMeshFile(data, format, recordScale(options), resolveExternal) };
}
