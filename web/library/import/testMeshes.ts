// Small mesh files for tests, made in code so each case shows what it varies.
import { writeGlb } from './glbContainer';

// Tests damage these documents field by field, so they are loosely typed.
// eslint-disable-next-line @typescript-eslint/no-explicit-any
export type LooseJson = Record<string, any>;

/** A glTF document with one triangle per mesh, its buffer in a data URL (or left to the caller). */
export function triangleGltf(options: { meshes?: number; bufferUri?: string | null } = {}): LooseJson {
  const positions = new Float32Array([0, 0, 0, 1, 0, 0, 0, 1, 0]);
  const indices = new Uint16Array([0, 1, 2, 0]);
  const bytes = new Uint8Array(positions.byteLength + indices.byteLength);
  bytes.set(new Uint8Array(positions.buffer), 0);
  bytes.set(new Uint8Array(indices.buffer), positions.byteLength);
  let binary = '';
  for (const b of bytes) binary += String.fromCharCode(b);
  const meshCount = options.meshes ?? 1;
  return {
    asset: { version: '2.0' },
    scene: 0,
    scenes: [{ nodes: Array.from({ length: meshCount }, (_, i) => i) }],
    nodes: Array.from({ length: meshCount }, (_, i) => ({ mesh: 0, translation: [i * 2, 0, 0] })),
    meshes: [{ primitives: [{ attributes: { POSITION: 0 }, indices: 1, material: 0 }] }],
    materials: [{ name: 'red', pbrMetallicRoughness: { baseColorFactor: [1, 0, 0, 1], metallicFactor: 0.25, roughnessFactor: 0.5 } }],
    buffers: [
      {
        byteLength: bytes.length,
        ...(options.bufferUri === null ? {} : { uri: options.bufferUri ?? `data:application/octet-stream;base64,${btoa(binary)}` }),
      },
    ],
    bufferViews: [
      { buffer: 0, byteOffset: 0, byteLength: 36 },
      { buffer: 0, byteOffset: 36, byteLength: 6 },
    ],
    accessors: [
      { bufferView: 0, componentType: 5126, count: 3, type: 'VEC3', min: [0, 0, 0], max: [1, 1, 0] },
      { bufferView: 1, componentType: 5123, count: 3, type: 'SCALAR' },
    ],
    _bytes: bytes,
  };
}

export const gltfBytes = (json: Record<string, unknown>): Uint8Array => {
  const { _bytes: _, ...rest } = json;
  return new TextEncoder().encode(JSON.stringify(rest));
};

/**
 * A 10 × 20 mm quad in the z = 0 plane as glTF, its two triangles indexed (4 vertices) or not (6),
 * with normals and texture coordinates when asked and an optional node transform; the buffer in a
 * data URL, or as the GLB body.
 */
export function quadGltf(options: {
  indexed: boolean;
  normals?: boolean;
  uvs?: boolean;
  node?: LooseJson;
  glb?: boolean;
}): Uint8Array {
  const corners = [
    [0, 0, 0],
    [10, 0, 0],
    [10, 20, 0],
    [0, 20, 0],
  ];
  const order = options.indexed ? [0, 1, 2, 3] : [0, 1, 2, 0, 2, 3];
  const count = order.length;
  const parts: ArrayBufferView[] = [new Float32Array(order.flatMap((i) => corners[i]))];
  if (options.normals) parts.push(new Float32Array(order.flatMap(() => [0, 0, 1])));
  if (options.uvs) parts.push(new Float32Array(order.flatMap((i) => [corners[i][0] / 10, corners[i][1] / 20])));
  if (options.indexed) parts.push(new Uint16Array([0, 1, 2, 0, 2, 3]));
  const bin = new Uint8Array(parts.reduce((n, p) => n + Math.ceil(p.byteLength / 4) * 4, 0));
  const bufferViews: LooseJson[] = [];
  let at = 0;
  for (const p of parts) {
    bin.set(new Uint8Array(p.buffer, p.byteOffset, p.byteLength), at);
    bufferViews.push({ buffer: 0, byteOffset: at, byteLength: p.byteLength });
    at += Math.ceil(p.byteLength / 4) * 4;
  }
  const accessors: LooseJson[] = [
    { bufferView: 0, componentType: 5126, count, type: 'VEC3', min: [0, 0, 0], max: [10, 20, 0] },
  ];
  const attributes: LooseJson = { POSITION: 0 };
  if (options.normals) attributes.NORMAL = accessors.push({ bufferView: accessors.length, componentType: 5126, count, type: 'VEC3' }) - 1;
  if (options.uvs) attributes.TEXCOORD_0 = accessors.push({ bufferView: accessors.length, componentType: 5126, count, type: 'VEC2' }) - 1;
  const primitive: LooseJson = { attributes, material: 0 };
  if (options.indexed) primitive.indices = accessors.push({ bufferView: accessors.length, componentType: 5123, count: 6, type: 'SCALAR' }) - 1;
  let binary = '';
  for (const b of bin) binary += String.fromCharCode(b);
  const json = {
    asset: { version: '2.0' },
    scene: 0,
    scenes: [{ nodes: [0] }],
    nodes: [{ mesh: 0, ...options.node }],
    meshes: [{ primitives: [primitive] }],
    materials: [{ name: 'oak', pbrMetallicRoughness: { baseColorFactor: [0.8, 0.6, 0.4, 1] } }],
    buffers: [
      options.glb
        ? { byteLength: bin.length }
        : { byteLength: bin.length, uri: `data:application/octet-stream;base64,${btoa(binary)}` },
    ],
    bufferViews,
    accessors,
  };
  return options.glb ? new Uint8Array(writeGlb(json, bin)) : new TextEncoder().encode(JSON.stringify(json));
}
