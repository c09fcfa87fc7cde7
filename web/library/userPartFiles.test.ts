import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { disposeObjectMesh } from '../geometry/meshes/disposeMesh';
import { createPolygonMesh } from '../geometry/meshes/polygonMesh';
import { FakeHost } from '../host/fakeHost';
import { polygonModelRecords } from '../state/polygonModels';
import { useUserPartsStore } from './userPartsStore';
import {
  deleteUserPart,
  drawableMesh,
  loadUserParts,
  loadUserPartsAtStartup,
  saveUserPart,
  userPartFileName,
  userPartFileText,
  type UserPartRecord,
} from './userPartFiles';

const FOLDER = '/data/parts';
let host: FakeHost;
let warnings: string[];

function hostWithFolder(): FakeHost {
  const fake = new FakeHost().install();
  fake.answer('path.appDataDir', () => '/data');
  fake.answer('fs.readDir', () =>
    [...fake.files.keys()]
      .filter((p) => p.startsWith(`${FOLDER}/`))
      .map((p) => ({ name: p.slice(FOLDER.length + 1), isFile: true, isDirectory: false, isSymlink: false })),
  );
  fake.answer('fs.remove', ({ path }) => {
    fake.files.delete(String(path));
    return null;
  });
  fake.answer('fs.stat', () => ({ size: 1, isFile: true, isDirectory: false, mtime: Date.UTC(2024, 0, 2) }));
  return fake;
}

beforeEach(() => {
  host = hostWithFolder();
  warnings = [];
  vi.spyOn(console, 'warn').mockImplementation((...args: unknown[]) => {
    warnings.push(args.map(String).join(' '));
  });
});
afterEach(() => {
  host.uninstall();
  useUserPartsStore.setState({ parts: [] });
  vi.restoreAllMocks();
});

const cube = {
  vertices: [
    { x: 0, y: 0, z: 0 },
    { x: 1, y: 0, z: 0 },
    { x: 0, y: 1, z: 0 },
  ],
  faces: [{ indices: [0, 1, 2] }],
};

const part = (id: string, extra: Partial<UserPartRecord> = {}): UserPartRecord => ({
  id,
  label: `label ${id}`,
  category: 'Jig',
  sourceFormat: 'stl',
  sourceFileName: `${id}.stl`,
  createdAt: '2025-01-01T00:00:00.000Z',
  mesh: cube,
  thumbnailDataUrl: '',
  ...extra,
});

const put = (name: string, body: unknown) =>
  host.files.set(`${FOLDER}/${name}`, new TextEncoder().encode(typeof body === 'string' ? body : JSON.stringify(body)));

describe('userPartFileName', () => {
  it.each([
    ['up_abc_12', 'up_abc_12.json'],
    ['a/b', 'a_b.json'],
    ['..\\x:y', '.._x_y.json'],
    ['日本', '__.json'],
  ])('%s → %s', (id, name) => expect(userPartFileName(id)).toBe(name));
});

describe('saving and deleting', () => {
  it('writes the unindented envelope under parts/ and removes it again', async () => {
    const path = await saveUserPart(part('a/b'));
    expect(path).toBe(`${FOLDER}/a_b.json`);
    expect(host.folders.has(FOLDER)).toBe(true);
    const text = new TextDecoder().decode(host.files.get(path!));
    expect(text).toBe(userPartFileText(part('a/b')));
    expect(text).not.toContain('\n');
    expect(JSON.parse(text)).toEqual({ schema: 'brenv4-user-part', version: '4.0', part: part('a/b') });
    await deleteUserPart('a/b');
    expect(host.files.has(path!)).toBe(false);
    await expect(deleteUserPart('missing')).resolves.toBeUndefined();
  });

  it('does nothing outside the desktop shell', async () => {
    host.uninstall();
    expect(await saveUserPart(part('x'))).toBeUndefined();
    expect(await loadUserParts()).toEqual([]);
    expect(host.calls).toEqual([]);
  });
});

describe('loadUserParts', () => {
  it('keeps good files, fills what older ones lack and logs each skip', async () => {
    put('a.json', { schema: 'brenv4-user-part', version: '4.0', part: part('a') });
    put('b.json', { schema: 'brenv4-user-part', version: '3.0', part: part('b') });
    put('c.json', { schema: 'other', version: '4.0', part: part('c') });
    put('d.json', { schema: 'brenv4-user-part', version: '4.0' });
    put('e.json', { schema: 'brenv4-user-part', version: '4.0', part: [1] });
    put('f.json', '{broken');
    put('g.json', { schema: 'brenv4-user-part', version: '4.0', part: part('a', { label: 'dup' }) });
    put('h.json', { schema: 'brenv4-user-part', version: '4.0', part: { id: 'h', mesh: cube } });
    put('i.json', { schema: 'brenv4-user-part', version: '4.0', part: part('i', { mesh: { vertices: [], faces: [] } }) });
    put('notes.txt', 'ignored');
    const parts = await loadUserParts();
    expect(parts.map((p) => p.id)).toEqual(['a', 'b', 'h']);
    expect(parts[2]).toEqual({
      id: 'h',
      label: '',
      category: '',
      sourceFormat: 'dmesh',
      sourceFileName: '',
      createdAt: '2024-01-02T00:00:00.000Z',
      mesh: cube,
      thumbnailDataUrl: '',
    });
    const log = warnings.join('\n');
    expect(log).toContain('[userPartsPersistence] バージョン差 (3.0 ≠ 4.0) を検出: b.json');
    expect(log).toContain('[userPartsPersistence] schema 不一致でスキップ: c.json');
    expect(log).toContain('[userPartsPersistence] part フィールド欠落: d.json');
    expect(log).toContain('[userPartsPersistence] part フィールド欠落: e.json');
    expect(log).toContain('[userPartsPersistence] 読み込み失敗でスキップ: f.json');
    expect(log).toMatch(/g\.json/);
    expect(log).toMatch(/i\.json/);
    expect(log).not.toMatch(/notes\.txt/);
  });

  it('fills the store at start-up, oldest first, and leaves it alone when there are none', async () => {
    await loadUserPartsAtStartup();
    expect(useUserPartsStore.getState().parts).toEqual([]);
    put('a.json', { schema: 'brenv4-user-part', version: '4.0', part: part('a', { createdAt: '2025-02-01T00:00:00Z' }) });
    put('b.json', { schema: 'brenv4-user-part', version: '4.0', part: part('b', { createdAt: '2025-01-01T00:00:00Z' }) });
    await loadUserPartsAtStartup();
    expect(useUserPartsStore.getState().parts.map((p) => p.id)).toEqual(['b', 'a']);
  });

  it('reads back what it saved', async () => {
    const saved = part('round', { remarks: 'note', noOutline: true, thumbnailDataUrl: 'data:image/png;base64,AA==' });
    await saveUserPart(saved);
    expect(await loadUserParts()).toEqual([saved]);
  });
});

describe('drawableMesh', () => {
  const v = (x: number) => ({ x, y: 0, z: x * 2 });
  it.each([
    { name: 'not an object', mesh: 7, drawable: false },
    { name: 'no faces list', mesh: { vertices: [v(1)] }, drawable: false },
    { name: 'indices all past the end', mesh: { vertices: [v(0), v(1), v(2)], faces: [{ indices: [3, 4, 5] }] }, drawable: false },
    { name: 'only broken faces', mesh: { vertices: [v(0), v(1), v(2)], faces: [null, { indices: 'abc' }] }, drawable: false },
    { name: 'one good triangle', mesh: { vertices: [v(0), v(1), v(2)], faces: [{ indices: [0, 1, 9] }, { indices: [0, 1, 2] }] }, drawable: true },
  ])('$name', ({ mesh, drawable }) => expect(drawableMesh(mesh) !== null).toBe(drawable));

  it('drops faces of a bad vertex and keeps every index in place', () => {
    const mesh = drawableMesh({
      vertices: [v(0), { x: 'a', y: 0, z: 0 }, v(2), v(3)],
      faces: [{ indices: [0, 1, 2] }, { indices: [0, 2, 3] }, 'junk'],
    })!;
    expect(mesh.vertices).toHaveLength(4);
    expect(mesh.vertices[1]).toEqual(v(0));
    expect(mesh.faces).toEqual([{ indices: [0, 2, 3] }]);
  });

  it('hands a clean mesh back untouched', () => {
    const mesh = drawableMesh(cube)!;
    expect(mesh).toEqual(cube);
    expect(mesh.vertices).toBe(cube.vertices);
    expect(mesh.faces).toBe(cube.faces);
  });

  const tri = () => ({ vertices: [v(0), v(1), v(2)], faces: [{ indices: [0, 1, 2], materialIndex: 1 }] });
  const sound = { baseColor: { r: 1, g: 0, b: 0 }, doubleSided: true, baseColorTextureDataUrl: 'data:image/png;base64,AAAA' };
  const plain = { baseColor: { r: 0.5, g: 0.5, b: 0.5 }, doubleSided: false };
  it.each<[string, Record<string, unknown>, Record<string, unknown>]>([
    ['a material list that is text', { materials: 'ab' }, { materials: undefined }],
    ['broken materials become plain ones in their places', { materials: [null, {}, sound] }, { materials: [plain, plain, sound] }],
    [
      'a texture from an address instead of the file',
      { materials: [{ ...sound, baseColorTextureDataUrl: 'https://example.com/t.png', normalMapDataUrl: 'file:///etc/passwd' }] },
      { materials: [{ baseColor: sound.baseColor, doubleSided: true }] },
    ],
    ['a colour that is text', { color: 'red' }, { color: undefined }],
    ['sub-parts that are a number', { subPartsNames: 5 }, { subPartsNames: undefined }],
    ['an offset without numbers', { offset: { x: 'a', y: 0, z: 0 } }, { offset: undefined }],
  ])('keeps the builder whole with %s', (_name, extra, expected) => {
    const mesh = drawableMesh({ ...tri(), ...extra })!;
    expect(mesh).toMatchObject({ vertices: tri().vertices, faces: tri().faces });
    for (const [key, value] of Object.entries(expected)) expect(mesh[key as keyof typeof mesh]).toEqual(value);
    const [record] = polygonModelRecords('User/up_x.dmesh', { x: 0, y: 0, z: 0 }, () => mesh)!;
    expect(() => disposeObjectMesh(createPolygonMesh(record))).not.toThrow();
  });

  it('keeps a face whose texture coordinates are broken, without them', () => {
    const mesh = drawableMesh({
      vertices: [v(0), v(1), v(2)],
      faces: [
        { indices: [0, 1, 2], uvs: [{ u: 0, v: 0 }, { u: 1, v: 0 }, { u: 0, v: 1 }] },
        { indices: [2, 1, 0], uvs: [null, null, null] },
        { indices: [0, 2, 1], uvs: [{ u: 0, v: 0 }] },
      ],
    })!;
    expect(mesh.faces.map((f) => f.uvs?.length ?? 0)).toEqual([3, 0, 0]);
    expect(mesh.faces.map((f) => f.indices)).toEqual([[0, 1, 2], [2, 1, 0], [0, 2, 1]]);
    const [record] = polygonModelRecords('User/up_x.dmesh', { x: 0, y: 0, z: 0 }, () => mesh)!;
    expect(() => disposeObjectMesh(createPolygonMesh(record))).not.toThrow();
  });
});
