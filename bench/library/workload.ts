// Seeded mesh files for the parts-library bench: a terraced, bumpy height field, so that shared
// corners carry bit-identical positions and some edges fold past 35° (creases and edge lines).
import { writeGlb } from '../../web/library/import/glbContainer';
import { mulberry32 } from '../../web/geometry/textures';

/** Vertex positions (millimetres) of an n × n quad grid and its triangles, two a quad. */
function heightField(quadsPerSide: number, seed: number): { positions: Float32Array; indices: Uint32Array } {
  const random = mulberry32(seed);
  const n = quadsPerSide + 1;
  const positions = new Float32Array(n * n * 3);
  const waves = Array.from({ length: 6 }, () => ({ fx: random() * 0.08, fz: random() * 0.08, a: 2 + random() * 6 }));
  for (let j = 0; j < n; j++)
    for (let i = 0; i < n; i++) {
      let h = 0;
      for (const w of waves) h += w.a * Math.sin(i * w.fx + j * w.fz);
      // Terraces: steps of 4 mm with steep risers.
      h = Math.round(h / 4) * 4 + (random() - 0.5) * 0.3;
      const at = (j * n + i) * 3;
      positions[at] = i * 0.5;
      positions[at + 1] = h;
      positions[at + 2] = j * 0.5;
    }
  const indices = new Uint32Array(quadsPerSide * quadsPerSide * 6);
  let k = 0;
  for (let j = 0; j < quadsPerSide; j++)
    for (let i = 0; i < quadsPerSide; i++) {
      const a = j * n + i;
      const b = a + 1;
      const c = a + n;
      const d = c + 1;
      indices.set([a, c, b, b, c, d], k);
      k += 6;
    }
  return { positions, indices };
}

const quadsFor = (triangles: number) => Math.ceil(Math.sqrt(triangles / 2));

/** A binary STL of at least `triangles` triangles (normals left zero, as many exporters write). */
export function seededStl(triangles: number, seed = 20261216): Uint8Array {
  const { positions, indices } = heightField(quadsFor(triangles), seed);
  const count = indices.length / 3;
  const bytes = new Uint8Array(84 + count * 50);
  const view = new DataView(bytes.buffer);
  view.setUint32(80, count, true);
  for (let t = 0; t < count; t++) {
    const at = 84 + t * 50 + 12;
    for (let c = 0; c < 3; c++) {
      const v = indices[t * 3 + c] * 3;
      view.setFloat32(at + c * 12, positions[v], true);
      view.setFloat32(at + c * 12 + 4, positions[v + 1], true);
      view.setFloat32(at + c * 12 + 8, positions[v + 2], true);
    }
  }
  return bytes;
}

/** A GLB of at least `triangles` indexed triangles: one mesh, one material, positions and indices. */
export function seededGlb(triangles: number, seed = 20261217): Uint8Array {
  const { positions, indices } = heightField(quadsFor(triangles), seed);
  const bin = new Uint8Array(positions.byteLength + indices.byteLength);
  bin.set(new Uint8Array(positions.buffer), 0);
  bin.set(new Uint8Array(indices.buffer), positions.byteLength);
  let min = [Infinity, Infinity, Infinity];
  let max = [-Infinity, -Infinity, -Infinity];
  for (let i = 0; i < positions.length; i += 3) {
    min = min.map((m, k) => Math.min(m, positions[i + k]));
    max = max.map((m, k) => Math.max(m, positions[i + k]));
  }
  const json = {
    asset: { version: '2.0' },
    scene: 0,
    scenes: [{ nodes: [0] }],
    nodes: [{ mesh: 0 }],
    meshes: [{ primitives: [{ attributes: { POSITION: 0 }, indices: 1, material: 0 }] }],
    materials: [{ name: 'oak', pbrMetallicRoughness: { baseColorFactor: [0.8, 0.6, 0.4, 1], metallicFactor: 0, roughnessFactor: 0.8 } }],
    buffers: [{ byteLength: bin.byteLength }],
    bufferViews: [
      { buffer: 0, byteOffset: 0, byteLength: positions.byteLength },
      { buffer: 0, byteOffset: positions.byteLength, byteLength: indices.byteLength },
    ],
    accessors: [
      { bufferView: 0, componentType: 5126, count: positions.length / 3, type: 'VEC3', min, max },
      { bufferView: 1, componentType: 5125, count: indices.length, type: 'SCALAR' },
    ],
  };
  return new Uint8Array(writeGlb(json, bin));
}
