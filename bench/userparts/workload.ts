// Seeded user part files: meshes of a few thousand vertices and textures as PNG-like data URLs,
// about 2 MB a file.
import type { UserPartRecord } from '../../web/library/userPartFiles';
import { userPartFileText } from '../../web/library/userPartFiles';

function mulberry32(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const B64 = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';

function fakeDataUrl(random: () => number, chars: number): string {
  let out = '';
  for (let i = 0; i < chars; i++) out += B64[(random() * 64) | 0];
  return `data:image/png;base64,${out}`;
}

export function partFileTexts(count: number, seed = 20261216): string[] {
  const random = mulberry32(seed);
  const texts: string[] = [];
  for (let i = 0; i < count; i++) {
    const vertices = Array.from({ length: 4000 }, () => ({
      x: +(random() * 40 - 20).toFixed(4),
      y: +(random() * 40 - 20).toFixed(4),
      z: +(random() * 40 - 20).toFixed(4),
    }));
    const faces = Array.from({ length: 7000 }, () => {
      const a = (random() * 4000) | 0;
      return { indices: [a, (a + 1) % 4000, (a + 2) % 4000], materialIndex: 0, uvs: [{ u: 0, v: 0 }, { u: 1, v: 0 }, { u: 0, v: 1 }] };
    });
    const record: UserPartRecord = {
      id: `up_bench_${i}`,
      label: `Part ${i}`,
      category: 'Bench',
      sourceFormat: 'gltf',
      sourceFileName: `part${i}.glb`,
      createdAt: new Date(Date.UTC(2025, 0, 1) + i * 1000).toISOString(),
      mesh: {
        vertices,
        faces,
        color: { r: 0.5, g: 0.5, b: 0.5 },
        materials: [{ baseColor: { r: 1, g: 1, b: 1 }, doubleSided: false, baseColorTextureDataUrl: fakeDataUrl(random, 1_200_000) }],
      },
      thumbnailDataUrl: fakeDataUrl(random, 20_000),
    };
    texts.push(userPartFileText(record));
  }
  return texts;
}

/** A seeded triangle soup in millimetres with `triangles` faces, as a mesh file gives it. */
export function largeParsedMesh(triangles: number, seed = 7): { vertices: { x: number; y: number; z: number }[]; faces: { indices: number[] }[] } {
  const random = mulberry32(seed);
  const vertexCount = Math.ceil(triangles / 2) + 2;
  const vertices = Array.from({ length: vertexCount }, () => ({
    x: random() * 500 - 250,
    y: random() * 500 - 250,
    z: random() * 500 - 250,
  }));
  const faces = Array.from({ length: triangles }, (_, i) => {
    const a = i % (vertexCount - 2);
    return { indices: [a, a + 1, a + 2] };
  });
  return { vertices, faces };
}
