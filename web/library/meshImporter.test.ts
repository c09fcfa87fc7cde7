// @vitest-environment happy-dom
import { BoxGeometry, Mesh, MeshStandardMaterial } from 'three';
import { STLExporter } from 'three/addons/exporters/STLExporter.js';
import { describe, expect, it, vi } from 'vitest';
import { gltfBytes, quadGltf, triangleGltf, type LooseJson } from './import/testMeshes';
import {
  convertToPartModel,
  EMPTY_MESH_ERROR,
  importMeshFile,
  meshImportFormat,
  MQO_EMPTY_ERROR,
  NO_MESH_ERROR,
  parseMeshFile,
  parseMqo,
  partModelSize,
} from './meshImporter';

function boxStl(binary: boolean): Uint8Array {
  const geometry = new BoxGeometry(100, 20, 10).translate(50, 10, 5);
  const mesh = new Mesh(geometry, new MeshStandardMaterial());
  const out = new STLExporter().parse(mesh, { binary });
  return typeof out === 'string' ? new TextEncoder().encode(out) : new Uint8Array(out.buffer as ArrayBuffer);
}

function triangleStl(coords: number[][]): Uint8Array {
  const bytes = new Uint8Array(84 + coords.length * 50);
  const view = new DataView(bytes.buffer);
  view.setUint32(80, coords.length, true);
  coords.forEach((tri, t) => tri.forEach((v, k) => view.setFloat32(84 + t * 50 + 12 + k * 4, v, true)));
  return bytes;
}

describe('formats and conversion', () => {
  it.each([
    ['part.STL', 'stl'],
    ['a.b.obj', 'obj'],
    ['x.gltf', 'gltf'],
    ['x.GLB', 'gltf'],
    ['x.mqo', null],
    ['stl', null],
  ])('%s is %s', (name, format) => expect(meshImportFormat(name)).toBe(format));

  it('z up turns (1, 2, 3) cm into (1, 3, -2); units scale', () => {
    const one = { vertices: [{ x: 1, y: 2, z: 3 }], faces: [] };
    expect(convertToPartModel(one, { unit: 'cm', upAxis: 'z' }).vertices).toEqual([{ x: 1, y: 3, z: -2 }]);
    expect(convertToPartModel(one, { unit: 'inch' }).vertices[0].x).toBeCloseTo(2.54);
    expect(convertToPartModel(one, { unit: 'm' }).vertices[0].z).toBe(300);
    expect(convertToPartModel(one).vertices[0].y).toBeCloseTo(0.2);
  });
});

describe('STL', () => {
  it.each([true, false])('a 0..100 mm box (binary %s) is centred and becomes -5..5 cm', async (binary) => {
    const { data } = await importMeshFile(boxStl(binary), 'stl', { unit: 'mm' });
    expect(data.faces).toHaveLength(12);
    expect(data.vertices).toHaveLength(36);
    const xs = data.vertices.map((v) => v.x);
    expect(Math.min(...xs)).toBeCloseTo(-5);
    expect(Math.max(...xs)).toBeCloseTo(5);
    expect(partModelSize(data)).toEqual({ x: expect.closeTo(10), y: expect.closeTo(2), z: expect.closeTo(1) });
  });

  it('a triangle with a NaN or infinite coordinate is dropped; the rest stays centred', async () => {
    const parsed = await parseMeshFile(
      triangleStl([
        [0, 0, 0, 10, 0, 0, 0, 10, 0],
        [NaN, 0, 0, 1, 1, 1, 2, 2, 2],
        [0, Infinity, 0, 1, 1, 1, 2, 2, 2],
      ]),
      'stl',
    );
    expect(parsed.faces).toHaveLength(1);
    expect(parsed.vertices.every((v) => [v.x, v.y, v.z].every(Number.isFinite))).toBe(true);
    expect(partModelSize(parsed)).toEqual({ x: 10, y: 10, z: 0 });
    expect(parsed.vertices[0]).toEqual({ x: -5, y: -5, z: 0 });
  });

  it.each([
    ['only bad triangles', () => triangleStl([[NaN, 0, 0, 1, 1, 1, 2, 2, 2]]), EMPTY_MESH_ERROR],
    ['no triangles', () => triangleStl([]), EMPTY_MESH_ERROR],
    [
      'a count beyond the bytes',
      () => {
        const b = triangleStl([[0, 0, 0, 1, 0, 0, 0, 1, 0]]);
        new DataView(b.buffer).setUint32(80, 0xffffffff, true);
        return b;
      },
      'declares 4294967295 triangles but holds at most 1',
    ],
    ['too short', () => new Uint8Array(40), 'too short'],
    [
      'unclosed facets in a long text',
      () => new TextEncoder().encode('solid x\n' + 'facet normal 0 0 1\n'.repeat(100_000) + 'endsolid x\n'),
      'unclosed solid or facet',
    ],
  ])('%s: refused with a message', async (_name, make, message) => {
    await expect(parseMeshFile(make(), 'stl')).rejects.toThrow(message);
  });
});

describe('OBJ', () => {
  it('two objects, a quad fanned, an index past the vertices dropped', async () => {
    const text = [
      'o first',
      'v 0 0 0',
      'v 2 0 0',
      'v 2 2 0',
      'v 0 2 0',
      'f 1 2 3 4',
      'o second',
      'v 0 0 4',
      'v 2 0 4',
      'v 0 2 4',
      'f 5 6 7',
      'f 5 6 99',
      'o wire',
      'l 1 2',
    ].join('\n');
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const parsed = await parseMeshFile(new TextEncoder().encode(text), 'obj');
    warn.mockRestore();
    expect(parsed.faces).toHaveLength(3);
    expect(partModelSize(parsed)).toEqual({ x: 2, y: 2, z: 4 });
    for (const f of parsed.faces) for (const i of f.indices) expect(i).toBeLessThan(parsed.vertices.length);
  });

  it('lines and points only: no mesh', async () => {
    await expect(parseMeshFile(new TextEncoder().encode('v 0 0 0\nv 1 0 0\nl 1 2\n'), 'obj')).rejects.toThrow(NO_MESH_ERROR);
  });
});

describe('glTF without textures', () => {
  it('two meshes sharing a material: one record, both meshes on index 0, colour from it', async () => {
    const parsed = await parseMeshFile(gltfBytes(triangleGltf({ meshes: 2 })), 'gltf');
    expect(parsed.faces).toHaveLength(2);
    expect(parsed.faces.map((f) => f.materialIndex)).toEqual([0, 0]);
    expect(parsed.materials).toHaveLength(1);
    expect(parsed.materials![0]).toMatchObject({ name: 'red', baseColor: { r: expect.closeTo(1), g: 0, b: 0 }, metallic: 0.25, roughness: 0.5 });
    expect(parsed.color).toEqual({ r: expect.closeTo(1), g: 0, b: 0 });
    expect(partModelSize(parsed)).toEqual({ x: 3, y: 1, z: 0 });
  });

  // Reading the side file through its object URL is shown in Chromium (e2e/library).
  it('an external buffer is asked of the resolver by its name beside the model, never fetched', async () => {
    const json = triangleGltf({ bufferUri: '../up/mesh%20data.bin' });
    const asked: string[] = [];
    const resolve = (name: string) => {
      asked.push(name);
      return name === 'mesh data.bin' ? (json._bytes as Uint8Array) : null;
    };
    await expect(parseMeshFile(gltfBytes(json), 'gltf')).rejects.toThrow('"../up/mesh%20data.bin"');
    await parseMeshFile(gltfBytes(json), 'gltf', resolve).catch(() => undefined);
    expect(asked).toEqual(['mesh data.bin']);
  });

  const broken: [string, (j: LooseJson) => void, string][] = [
    ['an http uri', (j) => (j.buffers[0].uri = 'http://127.0.0.1:9/x.bin'), 'http://127.0.0.1:9/x.bin'],
    ['a buffer longer than its data', (j) => (j.buffers[0].byteLength = 1e9), 'declares 1000000000 bytes'],
    ['a view past its buffer', (j) => (j.bufferViews[0].byteLength = 400), 'bufferView 0 runs past'],
    ['an accessor past its view', (j) => (j.accessors[0].count = 4e6), 'accessor 0'],
    ['a huge accessor without data', (j) => (delete j.accessors[0].bufferView, (j.accessors[0].count = 2e9)), 'too large'],
    ['an unaligned accessor', (j) => (j.accessors[0].byteOffset = 1), 'not aligned'],
    ['a cycle', (j) => (j.nodes = [{ mesh: 0, children: [1] }, { children: [0] }]), 'cycle'],
    ['a two-node loop off the tree', (j) => j.nodes.push({ children: [2] }, { children: [1] }), 'cycle'],
    ['a shared child', (j) => (j.nodes = [{ mesh: 0 }, { children: [0] }, { children: [0] }]), 'two parents'],
    ['a root that is also a child', (j) => (j.nodes = [{ mesh: 0, children: [1] }, { mesh: 0 }], (j.scenes[0].nodes = [0, 1])), 'shared'],
    [
      'a chain 100,000 deep',
      (j) => (j.nodes = Array.from({ length: 100_000 }, (_, i) => (i < 99_999 ? { mesh: 0, children: [i + 1] } : { mesh: 0 }))),
      'deeper than',
    ],
    ['a mesh index past the meshes', (j) => (j.nodes[0].mesh = 5), 'node 0 mesh 5'],
    ['a material past the materials', (j) => (j.meshes[0].primitives[0].material = 3), 'material 3'],
    ['no asset', (j) => delete j.asset, 'not glTF 2.0'],
  ];
  it.each(broken)('%s is refused with a message naming it', async (_name, damage, message) => {
    const json = triangleGltf();
    damage(json);
    await expect(parseMeshFile(gltfBytes(json), 'gltf')).rejects.toThrow(message);
  });

  it('an index past the vertices drops that triangle only', async () => {
    const json = triangleGltf({ meshes: 1 });
    json.accessors[1].count = 3;
    const bytes = json._bytes as Uint8Array;
    new DataView(bytes.buffer).setUint16(36 + 2, 7, true);
    let binary = '';
    for (const b of bytes) binary += String.fromCharCode(b);
    json.buffers[0].uri = `data:application/octet-stream;base64,${btoa(binary)}`;
    await expect(parseMeshFile(gltfBytes(json), 'gltf')).rejects.toThrow(EMPTY_MESH_ERROR);
  });
});

describe('MQO', () => {
  const mqo = (body: string) =>
    `Metasequoia Document\nFormat Text Ver 1.0\n\nMaterial 1 {\n\t"m" col(0.5 0.25 1.0 1.0) dif(0.8) spc(0.30) power(5)\n}\n${body}\nEof\n`;

  it('a quad 0 1 2 3 becomes (3, 2, 1) and (3, 1, 0); colour, specular and snaps are read', () => {
    const data = parseMqo(
      mqo(
        'Object "Snap" {\n\tvertex 1 {\n\t\t1 2 3\n\t}\n}\n' +
          'Object "a" {\n\tvertex 4 {\n\t\t0 0 0\n\t\t1 0 0\n\t\t1 1 0\n\t\t0 1 0\n\t}\n\tface 1 {\n\t\t4 V(0 1 2 3) M(0)\n\t}\n}',
      ),
    );
    expect(data.faces.map((f) => f.indices)).toEqual([
      [3, 2, 1],
      [3, 1, 0],
    ]);
    expect(data.color).toEqual({ r: 0.5, g: 0.25, b: 1 });
    expect(data.specular).toBe(0.3);
    expect(data.snapVertices).toEqual([{ x: 1, y: 2, z: 3 }]);
  });

  it('a dropped vertex keeps the others in place; its faces go; later objects are offset', () => {
    const data = parseMqo(
      mqo(
        'Object "a" {\n\tvertex 4 {\n\t\t0 0 0\n\t\tnan 0 0\n\t\t1 0 0\n\t\t0 1 0\n\t}\n\tface 2 {\n\t\t3 V(0 1 2)\n\t\t3 V(0 2 3)\n\t}\n}\n' +
          'Object "b" {\n\tvertex 3 {\n\t\t5 5 5\n\t\t6 5 5\n\t\t5 6 5\n\t}\n\tface 1 {\n\t\t3 V(0 1 2)\n\t}\n}',
      ),
    );
    expect(data.vertices).toHaveLength(6);
    expect(data.faces.map((f) => f.indices)).toEqual([
      [2, 1, 0],
      [5, 4, 3],
    ]);
    expect(data.vertices[2]).toEqual({ x: 0, y: 1, z: 0 });
  });

  it.each([
    ['no objects', mqo('')],
    ['counts beyond the lines', mqo('Object "a" {\n\tvertex 999999999 {\n\t\t0 0 0\n\t}\n\tface 999999999 {\n\t\t3 V(0 1 2)\n\t}\n}')],
    ['faces past the vertices', mqo('Object "a" {\n\tvertex 1 {\n\t\t0 0 0\n\t}\n\tface 1 {\n\t\t3 V(0 5 9)\n\t}\n}')],
  ])('%s: the parseMqo message', (_name, text) => {
    expect(() => parseMqo(text)).toThrow(MQO_EMPTY_ERROR);
  });
});

describe('the record made in one pass', () => {
  const TRANSFORM = { translation: [5, 0, -4], scale: [2, 0.5, 1] };
  // Centred quad corners (file units) in the file's vertex order.
  const PLAIN = [[-5, -10], [5, -10], [5, 10], [-5, 10]];
  const MOVED = [[-10, -5], [10, -5], [10, 5], [-10, 5]];
  const listed = (corners: number[][], indexed: boolean) => (indexed ? corners : [0, 1, 2, 0, 2, 3].map((i) => corners[i]));
  const QUAD_UVS = [
    [{ u: 0, v: 0 }, { u: 1, v: 0 }, { u: 1, v: 1 }],
    [{ u: 0, v: 0 }, { u: 1, v: 1 }, { u: 0, v: 1 }],
  ];

  it.each([
    ['indexed glTF', { indexed: true }, { unit: 'mm' }, PLAIN, (x: number, y: number) => [x / 10, y / 10, 0]],
    ['unindexed glTF with normals', { indexed: false, normals: true }, { unit: 'mm' }, PLAIN, (x: number, y: number) => [x / 10, y / 10, 0]],
    ['indexed GLB, normals, uvs, a node transform', { indexed: true, normals: true, uvs: true, node: TRANSFORM, glb: true }, { unit: 'mm' }, MOVED, (x: number, y: number) => [x / 10, y / 10, 0]],
    ['unindexed GLB, a node transform, z up in inches', { indexed: false, uvs: true, node: TRANSFORM, glb: true }, { unit: 'inch', upAxis: 'z' }, MOVED, (x: number, y: number) => [x * 2.54, 0, -y * 2.54]],
  ] as const)('%s: centimetres as the two-step path gives them', async (_, quad, options, corners, toCm) => {
    const file: Parameters<typeof quadGltf>[0] = quad;
    const bytes = quadGltf(file);
    const { data } = await importMeshFile(bytes, 'gltf', options);
    expect(data).toStrictEqual(convertToPartModel(await parseMeshFile(bytes, 'gltf'), options));
    const expected = listed(corners, file.indexed).map(([x, y]) => toCm(x, y));
    expect(data.vertices.map((v) => [v.x, v.y, v.z])).toEqual(expected.map((p) => p.map((c) => expect.closeTo(c, 9))));
    const indices = file.indexed ? [[0, 1, 2], [0, 2, 3]] : [[0, 1, 2], [3, 4, 5]];
    expect(data.faces).toStrictEqual(
      indices.map((i, f) => ({ indices: i, ...(file.uvs ? { uvs: QUAD_UVS[f] } : {}), materialIndex: 0 })),
    );
  });
});

