import { describe, expect, it } from 'vitest';
import { createPicture, createPolygonObject } from '../document/records';
import { modelFromPlain } from '../document/modelFromPlain';
import type { ModelPlain, PolygonPlain } from '../document/recordTypes';
import {
  PROJECT_FILE_VERSION,
  buildProjectDocument,
  missingMeshText,
  normalizeProjectDocument,
  parseProjectText,
  polygonMeshKey,
  recenterMergedGeometry,
  stringifyProjectDocument,
  unsupportedVersionText,
  type BuildProjectInput,
} from './projectFile';
import { fixtureProjectInput } from './projectFixture';

const ORIGIN = { x: 0, y: 0, z: 0 };
const minimal = (objects: ModelPlain[] = [], extra: Partial<BuildProjectInput> = {}): BuildProjectInput => ({
  objects,
  cameraPosition: { x: 3, y: 2.5, z: 3 },
  cameraTarget: ORIGIN,
  ...extra,
});
const text = (input: BuildProjectInput) => stringifyProjectDocument(buildProjectDocument(input));
const cube = (scale: number) =>
  createPolygonObject(
    'Parts/box.dmesh',
    [ORIGIN, { x: scale, y: 0, z: 0 }, { x: 0, y: scale, z: 0 }],
    [{ indices: [0, 1, 2] }],
    { name: 'Shelf', size: { x: 0.3, y: 0.018, z: 0.2 }, modelName: 'M' },
  );

/** Every null in a value, by path. */
function nullPaths(value: unknown, path = '$'): string[] {
  if (value === null) return [path];
  if (typeof value !== 'object') return [];
  return Object.entries(value as object).flatMap(([k, v]) => nullPaths(v, `${path}.${k}`));
}

describe('round trip of a design with every kind and every optional member', () => {
  const input = fixtureProjectInput();
  const first = text(input);
  const read = parseProjectText(first);

  it('writes, reads and writes the same text', () => {
    const again = stringifyProjectDocument(
      buildProjectDocument({
        objects: read.objects,
        cameraPosition: read.camera.position,
        cameraTarget: read.camera.target,
        layers: read.layers,
        snaps: read.snaps,
        cutList: read.cutList,
        paint: read.paint,
        thumbnail: read.thumbnail,
        annotationTextSize: read.annotationTextSize,
        movableGroups: read.movableGroups,
      }),
    );
    expect(again).toBe(first);
  });

  it('writes the same text again after the records went through the object classes', () => {
    const json = (v: unknown): unknown => JSON.parse(JSON.stringify(v));
    expect(json(read.objects)).toEqual(json(input.objects));
    // Merged objects have no class yet; their records pass as they are.
    const through = read.objects.map((plain) => modelFromPlain(plain)?.toPlain() ?? plain);
    expect(text({ ...input, objects: through })).toBe(first);
  });

  it('emits the members in the file order and no null but the root folder parent', () => {
    expect(Object.keys(JSON.parse(first))).toEqual([
      'version',
      'thumbnail',
      'camera',
      'objects',
      'layers',
      'movableGroups',
      'snaps',
      'cutList',
      'paint',
      'pictureImageTable',
      'polygonMeshTable',
      'annotationTextSize',
    ]);
    expect(Object.keys(JSON.parse(first).cutList)).toEqual([
      'cutWidthMm',
      'packingMode',
      'layouts',
      'baseOverrides',
      'cutCountOverride',
    ]);
    expect(
      nullPaths(JSON.parse(first)).filter((p) => !p.startsWith('$.movableGroups.0.parentGroupId')),
    ).toEqual(['$.layers.0.parentId']);
    expect(first).not.toMatch(/\n/);
  });

  it('never changes its inputs', () => {
    const fresh = structuredClone(input);
    buildProjectDocument(input);
    expect(input).toEqual(fresh);
  });
});

describe('buildProjectDocument', () => {
  it('leaves out what a plain document does not hold', () => {
    const doc = buildProjectDocument(
      minimal([], {
        layers: fixtureProjectInput().layers,
        snaps: [],
        cutList: { cutWidthMm: 3, layouts: [] },
        paint: { snapshot: { paints: [] } },
        annotationTextSize: 'medium',
        movableGroups: [],
        thumbnail: '',
      }),
    );
    expect(Object.keys(doc)).toEqual(['version', 'camera', 'objects', 'layers', 'snaps', 'cutList']);
    expect(doc.version).toBe(PROJECT_FILE_VERSION);
    expect(doc.cutList).toEqual({ cutWidthMm: 3, layouts: [] });
  });

  it.each([
    [{ name: 'Shelf', size: { x: 0.3, y: 0.018, z: 0.2 }, modelName: 'M' }, 'Shelf|300 x 18 x 200|M'],
    [{ name: 'Leg', size: { x: 0.0125, y: 0.5, z: 0.1 }, modelName: '' }, 'Leg|12.5 x 500 x 100'],
  ])('keys a polygon mesh by name, size and model name (%#)', (plain, key) => {
    expect(polygonMeshKey(plain)).toBe(key);
  });

  it('shares a mesh entry only between equal meshes; another mesh under a taken key gets #2, #3', () => {
    const a = cube(5);
    const sameAsA = { ...cube(5), id: 'b' };
    const other = { ...cube(7), id: 'c' };
    const third = { ...cube(9), id: 'd' };
    const withMaterials: PolygonPlain = { ...cube(5), id: 'e', materials: [] };
    const doc = buildProjectDocument(minimal([a, sameAsA, other, third, withMaterials]));
    const refs = doc.objects.map((o) => (o as unknown as { meshRef: string }).meshRef);
    const key = 'Shelf|300 x 18 x 200|M';
    expect(refs).toEqual([key, key, `${key}#2`, `${key}#3`, key]);
    expect(doc.polygonMeshTable?.map((e) => e.meshId)).toEqual([key, `${key}#2`, `${key}#3`]);
    expect(doc.objects.every((o) => !('vertices' in o) && !('materials' in o))).toBe(true);
    const back = normalizeProjectDocument(JSON.parse(stringifyProjectDocument(doc)));
    expect((back.objects[2] as PolygonPlain).vertices).toEqual(other.vertices);
    expect((back.objects[1] as PolygonPlain).vertices).toEqual(a.vertices);
  });

  it('numbers distinct pictures 1, 2 ... and shares equal images', () => {
    const p = (image: string) => createPicture(image, 'image/png', 1);
    const doc = buildProjectDocument(minimal([p('AAA'), p('BBB'), p('AAA'), p('')]));
    expect(doc.objects.map((o) => (o as { imageBase64Id?: number }).imageBase64Id)).toEqual([
      1,
      2,
      1,
      undefined,
    ]);
    expect(doc.pictureImageTable).toEqual([
      { id: 1, imageBase64: 'AAA' },
      { id: 2, imageBase64: 'BBB' },
    ]);
    expect((doc.objects[3] as { imageBase64: string }).imageBase64).toBe('');
  });
});

const file = (members: Record<string, unknown>) => ({ version: 1, objects: [], ...members });

describe('normalizeProjectDocument refuses', () => {
  it.each([
    ['not JSON', '{"version":1,', 'JSONの解析に失敗しました。ファイルが破損している可能性があります。'],
    ['not an object', '[1,2]', '無効なプロジェクトファイルです'],
    ['null', 'null', '無効なプロジェクトファイルです'],
    ['no version', '{"objects":[]}', 'バージョン情報がありません'],
    ['a text version', '{"version":"1","objects":[]}', 'バージョン情報がありません'],
    [
      'a newer version',
      '{"version":2,"objects":[]}',
      '未対応のバージョンです (v2)。アプリを更新してください。',
    ],
    ['objects not a list', '{"version":1,"objects":{}}', 'オブジェクトデータがありません'],
    [
      'a missing mesh entry',
      '{"version":1,"objects":[{"type":"polygon","meshRef":"A|1 x 1 x 1"}]}',
      'polygon mesh "A|1 x 1 x 1" が polygonMeshTable に存在しません。古い形式または壊れたファイルの可能性があります。',
    ],
    ['an object that is not a record', '{"version":1,"objects":[{"type":"lumber"},7]}', /2 件目/],
  ])('%s', (_label, source, message) => {
    expect(() => parseProjectText(source)).toThrow(message);
  });

  it('builds its texts from the values', () => {
    expect(unsupportedVersionText(3)).toBe('未対応のバージョンです (v3)。アプリを更新してください。');
    expect(missingMeshText('k')).toContain('"k"');
  });
});

describe('normalizeProjectDocument repairs and drops', () => {
  it('accepts older versions as they are and gives the default camera', () => {
    const doc = normalizeProjectDocument({ version: 0, objects: [] });
    expect(doc).toEqual({
      version: 0,
      camera: { position: { x: 3, y: 2.5, z: 3 }, target: ORIGIN },
      objects: [],
    });
  });

  it.each([
    ['a text', 'front'],
    ['no target', { position: { x: 1, y: 1, z: 1 } }],
    ['a text coordinate', { position: { x: 1, y: 1, z: '1' }, target: ORIGIN }],
  ])('a malformed camera (%s) becomes the default camera', (_label, camera) => {
    expect(normalizeProjectDocument(file({ camera })).camera).toEqual({
      position: { x: 3, y: 2.5, z: 3 },
      target: ORIGIN,
    });
  });

  it('drops malformed folders and slides; objects of a dropped folder move to the root folder', () => {
    const good = fixtureProjectInput().layers!;
    const doc = normalizeProjectDocument(
      file({
        layers: [good[0], { id: 2, name: 3 }, 'x', good[1]],
        snaps: [{ id: 1, name: 'a', camera: { position: ORIGIN } }, fixtureProjectInput().snaps![0], null],
        objects: [
          { type: 'lumber', layerId: 2 },
          { type: 'lumber', layerId: 1 },
        ],
      }),
    );
    expect(doc.layers).toEqual(good);
    expect(doc.snaps).toEqual(fixtureProjectInput().snaps);
    expect(doc.objects.map((o) => o.layerId)).toEqual([0, 1]);
  });

  it('keeps well-formed movable groups and fills their play settings', () => {
    const group = {
      id: 'g',
      kind: 'move',
      axisPosition: ORIGIN,
      axisQuaternion: { x: 0, y: 0, z: 0, w: 1 },
      targetObjectIds: [],
    };
    const doc = normalizeProjectDocument(
      file({
        movableGroups: [
          { ...group, playDelaySec: null, playRepeat: 3 },
          { ...group, kind: 'spin' },
          { ...group, targetObjectIds: 'a' },
        ],
      }),
    );
    expect(doc.movableGroups).toEqual([
      {
        ...group,
        playDelaySec: 0,
        playRepeat: 3,
        playTrigger: 'afterPrevious',
        playDurationSec: 1.2,
        playMode: 'roundTrip',
      },
    ]);
    expect(
      normalizeProjectDocument(file({ movableGroups: [{ ...group, kind: 'x' }] })).movableGroups,
    ).toBeUndefined();
  });

  it.each([
    [
      { cutWidthMm: 3, layouts: [] },
      { cutWidthMm: 3, layouts: [] },
    ],
    [
      { cutWidthMm: 3, packingMode: 'tetris', layouts: [] },
      { cutWidthMm: 3, layouts: [] },
    ],
    [
      { cutWidthMm: 3, layouts: [], cutCountOverride: 2.6 },
      { cutWidthMm: 3, layouts: [], cutCountOverride: 3 },
    ],
    [
      { cutWidthMm: 3, layouts: [], cutCountOverride: -1 },
      { cutWidthMm: 3, layouts: [] },
    ],
    [
      { cutWidthMm: 3, layouts: [], baseOverrides: [{ standardKey: 'a', baseId: 1, customLengthMm: 0 }] },
      { cutWidthMm: 3, layouts: [], baseOverrides: [] },
    ],
    [
      {
        cutWidthMm: 1,
        layouts: [
          { baseId: 1, partsId: 'p', x: 0, z: 0 },
          { baseId: '1', partsId: 'p', x: 0, z: 0 },
        ],
      },
      { cutWidthMm: 1, layouts: [{ baseId: 1, partsId: 'p', x: 0, z: 0 }] },
    ],
    [{ cutWidthMm: '3', layouts: [] }, undefined],
    [{ cutWidthMm: 3 }, undefined],
  ])('cut list %j', (cutList, expected) => {
    expect(normalizeProjectDocument(file({ cutList })).cutList).toEqual(expected);
  });

  it.each([
    ['thumbnail', 'http://example.com/a.png', undefined],
    ['thumbnail', 'data:image/png;base64,AA', 'data:image/png;base64,AA'],
    ['annotationTextSize', 'huge', undefined],
    ['annotationTextSize', 'medium', 'medium'],
    ['paint', { snapshot: { paints: 'x' } }, undefined],
    ['layers', 'x', undefined],
  ])('%s %j', (member, value, expected) => {
    expect(
      (normalizeProjectDocument(file({ [member]: value })) as unknown as Record<string, unknown>)[member],
    ).toEqual(expected);
  });

  it('takes a picture image from the table, else its own, else empty; the later of two table ids wins', () => {
    const doc = normalizeProjectDocument(
      file({
        pictureImageTable: [
          { id: 1, imageBase64: 'OLD' },
          { id: 1, imageBase64: 'NEW' },
          { id: 'x', imageBase64: 'BAD' },
        ],
        objects: [
          { type: 'picture', imageBase64Id: 1 },
          { type: 'picture', imageBase64Id: 9, imageBase64: 'OWN' },
          { type: 'picture' },
        ],
      }),
    );
    expect(doc.objects).toEqual([
      { type: 'picture', imageBase64: 'NEW' },
      { type: 'picture', imageBase64: 'OWN' },
      { type: 'picture', imageBase64: '' },
    ]);
    expect(doc.pictureImageTable).toHaveLength(2);
  });

  it('keeps inline polygon meshes unchanged', () => {
    const inline = { type: 'polygon', vertices: [ORIGIN], faces: [] };
    expect(normalizeProjectDocument(file({ objects: [inline] })).objects[0]).toEqual(inline);
  });
});

describe('recenterMergedGeometry', () => {
  const merged = (array: unknown[], quaternion = { x: 0, y: 0, z: 0, w: 1 }) => ({
    type: 'merged',
    position: { x: 1, y: 1, z: 1 },
    quaternion,
    originalModels: [{ type: 'lumber' }],
    mergedGeometry: {
      meshGeometry: {
        data: { attributes: { position: { array } }, boundingSphere: { center: [2, 2, 2], radius: 1 } },
      },
    },
  });

  it('centres the mesh and moves the position by the turned centre', () => {
    // A quarter turn about Y maps +x to -z.
    const q = { x: 0, y: Math.SQRT1_2, z: 0, w: Math.SQRT1_2 };
    const out = recenterMergedGeometry(merged([0, 0, 0, 2, 4, 6], q));
    const data = out.mergedGeometry.meshGeometry.data;
    expect(data.attributes.position.array).toEqual([-1, -2, -3, 1, 2, 3]);
    expect(data.boundingSphere.center).toEqual([1, 0, -1]);
    expect(out.position.x).toBeCloseTo(1 + 3);
    expect(out.position.y).toBeCloseTo(1 + 2);
    expect(out.position.z).toBeCloseTo(1 - 1);
    expect(out.originalModels).toEqual([{ type: 'lumber' }]);
  });

  it.each([
    ['already centred', [-1, -1, -1, 1, 1, 1 + 1e-8]],
    ['too short', [1, 2]],
    ['not numbers', [1, 2, 'a', 4, 5, 6]],
  ])('returns the record itself when %s', (_label, array) => {
    const record = merged(array);
    expect(recenterMergedGeometry(record)).toBe(record);
  });
});
