// Small mesh files for tests, made in code so each case shows what it varies.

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
