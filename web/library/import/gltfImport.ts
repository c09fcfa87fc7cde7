// glTF and GLB through three.js's loader. Side files come only from the caller's resolver (as
// temporary object URLs) or from data URLs inside the file: the loader is never let fetch an
// address the file names.
import { LoadingManager, SRGBColorSpace, type Color, type Material, type Mesh, type Object3D, type Texture } from 'three';
import { GLTFLoader } from 'three/addons/loaders/GLTFLoader.js';
import type { MeshMaterialRecord, Rgb } from '../../document/recordTypes';
import { isGlb, readGlb, writeGlb } from './glbContainer';
import { checkGltfDocument, gltfError } from './gltfChecks';
import { convertGltfMaterial } from './gltfMaterials';
import { MAX_MESH_FILE_BYTES, NO_MESH_ERROR, tooLargeError } from './limits';
import { MeshCollector } from './meshCollector';

export type ResolveExternal = (fileName: string) => Uint8Array | ArrayBuffer | null | undefined;

type Json = Record<string, unknown>;

/** The name a uri asks for, beside the model: its last path segment only. */
export function sideFileName(uri: string): string {
  let name = uri;
  try {
    name = decodeURIComponent(uri);
  } catch {
    // a malformed escape is looked up as written
  }
  return name.split(/[/\\]/).pop() ?? '';
}

function dataUrlBytes(uri: string): Uint8Array {
  const comma = uri.indexOf(',');
  if (comma < 0) throw gltfError('a data URL without data');
  const head = uri.slice(5, comma);
  const body = uri.slice(comma + 1);
  if (/;base64$/i.test(head)) {
    let binary: string;
    try {
      binary = atob(body);
    } catch {
      throw gltfError('a data URL that is not Base64');
    }
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }
  try {
    return new TextEncoder().encode(decodeURIComponent(body));
  } catch {
    throw gltfError('a data URL that cannot be read');
  }
}

const asBytes = (data: Uint8Array | ArrayBuffer): Uint8Array => (data instanceof Uint8Array ? data : new Uint8Array(data));

interface Resources {
  urls: Map<string, string>;
  release: () => void;
}

/**
 * Reads the document's buffers and images (GLB body, data URLs, side files), checks the document
 * against them and answers the object URLs the loader may use instead of the side files' uris.
 */
function prepareResources(json: Json, glbBody: Uint8Array | null, resolveExternal?: ResolveExternal): Resources {
  const made: string[] = [];
  const urls = new Map<string, string>();
  const release = () => {
    for (const url of made) URL.revokeObjectURL(url);
  };
  try {
    const sideFiles = new Map<string, Uint8Array>();
    const sideFile = (uri: string): Uint8Array => {
      const known = sideFiles.get(uri);
      if (known) return known;
      const found = resolveExternal?.(sideFileName(uri));
      if (!found) throw new Error(`meshImporter: the glTF file refers to "${uri.slice(0, 200)}", which cannot be read`);
      const bytes = asBytes(found);
      if (bytes.length > MAX_MESH_FILE_BYTES) throw tooLargeError(`"${sideFileName(uri)}"`);
      sideFiles.set(uri, bytes);
      const url = URL.createObjectURL(new Blob([bytes as Uint8Array<ArrayBuffer>]));
      made.push(url);
      urls.set(uri, url);
      return bytes;
    };
    const bytesOf = (uri: unknown, what: string): Uint8Array => {
      if (typeof uri !== 'string') throw gltfError(`${what} uri`);
      return uri.startsWith('data:') ? dataUrlBytes(uri) : sideFile(uri);
    };
    const buffers = Array.isArray(json.buffers) ? (json.buffers as Json[]) : [];
    const bufferBytes = buffers.map((buffer, i) => {
      if (typeof buffer !== 'object' || buffer === null) throw gltfError(`buffer ${i}`);
      if (buffer.uri === undefined) {
        if (i === 0 && glbBody) return glbBody;
        throw gltfError(`buffer ${i} has no data`);
      }
      return bytesOf(buffer.uri, `buffer ${i}`);
    });
    const views = Array.isArray(json.bufferViews) ? (json.bufferViews as Json[]) : [];
    const images = Array.isArray(json.images) ? (json.images as Json[]) : [];
    checkGltfDocument(
      json,
      { sizes: bufferBytes.map((b) => b.length), bytes: (i) => bufferBytes[i] ?? null },
      (i) => {
        const image = images[i];
        if (typeof image !== 'object' || image === null) return null;
        if (image.uri !== undefined) return bytesOf(image.uri, `image ${i}`);
        const view = views[image.bufferView as number];
        if (!view) return null;
        const offset = (view.byteOffset as number | undefined) ?? 0;
        return bufferBytes[view.buffer as number].subarray(offset, offset + (view.byteLength as number));
      },
    );
    return { urls, release };
  } catch (error) {
    release();
    throw error;
  }
}

export interface LoadedGltf {
  collector: MeshCollector;
  materials: MeshMaterialRecord[];
  color?: Rgb;
}

/** Frees what the loader made: decoded images first, then textures, materials and geometries. */
function disposeLoaded(meshes: readonly Mesh[]): void {
  for (const mesh of meshes) {
    mesh.geometry.dispose();
    for (const material of Array.isArray(mesh.material) ? mesh.material : [mesh.material]) {
      for (const value of Object.values(material)) {
        const texture = value as Texture | null;
        if (!texture?.isTexture) continue;
        (texture.image as { close?: () => void } | null)?.close?.();
        texture.dispose();
      }
      material.dispose();
    }
  }
}

function meshesOf(root: Object3D): Mesh[] {
  const meshes: Mesh[] = [];
  root.updateMatrixWorld(true);
  root.traverse((object) => {
    if ((object as Mesh).isMesh) meshes.push(object as Mesh);
  });
  return meshes;
}

export async function loadGltf(bytes: Uint8Array, resolveExternal?: ResolveExternal): Promise<LoadedGltf> {
  let json: Json;
  let body: Uint8Array | null = null;
  if (isGlb(bytes)) {
    const chunks = readGlb(bytes);
    body = chunks.bin;
    json = parseJson(chunks.jsonText);
  } else {
    json = parseJson(new TextDecoder().decode(bytes));
  }
  const resources = prepareResources(json, body, resolveExternal);
  try {
    const manager = new LoadingManager();
    const refused: string[] = [];
    manager.setURLModifier((url) => {
      const mapped = resources.urls.get(url);
      if (mapped) return mapped;
      // Every uri of the file was checked above; blob: addresses here are the loader's own.
      if (url.startsWith('data:') || url.startsWith('blob:')) return url;
      refused.push(url);
      return 'data:application/octet-stream;base64,';
    });
    const loader = new GLTFLoader(manager);
    const data = body ? writeGlb(json, body) : json;
    const gltf = await loader.parseAsync(data as ArrayBuffer, '');
    if (refused.length > 0) throw new Error(`meshImporter: the glTF file refers to "${refused[0].slice(0, 200)}", which cannot be read`);
    const root = gltf.scene ?? gltf.scenes?.[0];
    const meshes = root ? meshesOf(root) : [];
    try {
      if (meshes.length === 0) throw new Error(NO_MESH_ERROR);
      const collector = new MeshCollector();
      const materialIndex = new Map<Material, number | undefined>();
      const materials: MeshMaterialRecord[] = [];
      let color: Rgb | undefined;
      for (const mesh of meshes) {
        const material = Array.isArray(mesh.material) ? mesh.material[0] : mesh.material;
        if (material && !materialIndex.has(material)) {
          const record = await convertGltfMaterial(material);
          materialIndex.set(material, record ? materials.push(record) - 1 : undefined);
        }
        const c = (material as { color?: Color } | undefined)?.color;
        if (!color && c?.isColor) color = c.getRGB({ r: 0, g: 0, b: 0 }, SRGBColorSpace);
        collector.add(mesh.geometry, mesh.matrixWorld, material ? materialIndex.get(material) : undefined);
      }
      if (materials[0]) color = { ...materials[0].baseColor };
      return { collector, materials, color };
    } finally {
      disposeLoaded(meshes);
    }
  } finally {
    resources.release();
  }
}

function parseJson(text: string): Json {
  let value: unknown;
  try {
    value = JSON.parse(text.replace(/^\uFEFF/, ''));
  } catch (error) {
    throw gltfError(`the JSON cannot be read: ${(error as Error).message}`);
  }
  if (typeof value !== 'object' || value === null || Array.isArray(value)) throw gltfError('the JSON is not an object');
  return value as Json;
}
