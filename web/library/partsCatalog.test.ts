import { afterEach, describe, expect, it, vi } from 'vitest';
import { i18n } from '../i18n';
import type { UserPartRecord } from './userPartFiles';
import {
  englishModelLabel,
  findPartsModelEntry,
  getBuiltinPartsModelCatalog,
  getDmeshResolver,
  getPartsModelCatalog,
  USER_CATEGORY_PREFIX,
} from './partsCatalog';
import { BUILTIN_DMESH_TEXTS } from './dmeshAssets';
import {
  isUserPartModelName,
  newUserPartId,
  userPartIdFromModelName,
  userPartModelName,
  useUserPartsStore,
} from './userPartsStore';

const store = () => useUserPartsStore.getState();
const tri = { vertices: [{ x: 0, y: 0, z: 0 }, { x: 1, y: 0, z: 0 }, { x: 0, y: 1, z: 0 }], faces: [{ indices: [0, 1, 2] }] };

function part(id: string, overrides: Partial<UserPartRecord> = {}): UserPartRecord {
  return {
    id,
    label: `label ${id}`,
    category: '',
    sourceFormat: 'stl',
    sourceFileName: `${id}.stl`,
    createdAt: '2026-01-01T00:00:00.000Z',
    mesh: tri,
    thumbnailDataUrl: '',
    ...overrides,
  };
}

afterEach(async () => {
  useUserPartsStore.setState({ parts: [] });
  await i18n.changeLanguage('ja');
});

describe('the built-in catalogue', () => {
  it('lists 64 existing models in nine categories, in both languages alike', async () => {
    await i18n.changeLanguage('ja');
    const ja = getBuiltinPartsModelCatalog();
    await i18n.changeLanguage('en');
    const en = getBuiltinPartsModelCatalog();
    expect(ja.version).toBe('1.0');
    expect(ja.categories.map((c) => c.id)).toEqual([
      'Brick',
      'Car Model',
      'Concrete',
      'Doll Model',
      'Hinge',
      'LABRICO',
      'LABRICO-IRON',
      'Metallic Material',
      'Tile',
    ]);
    const names = (c: typeof ja) => c.categories.flatMap((k) => k.entries.map((e) => e.modelName));
    expect(names(ja)).toHaveLength(64);
    expect(names(en)).toEqual(names(ja));
    for (const name of names(ja)) expect(BUILTIN_DMESH_TEXTS[name], name).toBeDefined();
    expect(names(ja).some((n) => n.includes('SubParts'))).toBe(false);
  });

  it.each([
    ['Concrete/Lightweight Block 10cm  (Common).dmesh', '軽量ブロック10cm（キホン）', 'Lightweight Block 10cm (Common)'],
    ['Hinge/Hinge 25mm.dmesh', '蝶番25mm', 'Hinge 25mm'],
    ['LABRICO-IRON/Rod S.dmesh', '伸縮アイアンロッドS', 'Rod S'],
    ['Metallic Material/Ceramics Konb.dmesh', '陶器つまみ', 'Ceramics Konb'],
    ['Tile/Interior Tile 50 Square.dmesh', '内装タイル 50角', 'Interior Tile 50 Square'],
  ])('%s is labelled %s / %s', async (modelName, ja, en) => {
    await i18n.changeLanguage('ja');
    expect(findPartsModelEntry(modelName)).toEqual({ modelName, label: ja });
    await i18n.changeLanguage('en');
    expect(findPartsModelEntry(modelName)).toEqual({ modelName, label: en });
  });

  it.each([
    ['a/b/Part.DMESH', 'Part'],
    ['  Two\t words \n.dmesh', 'Two words'],
    ['NoFolder.dmesh', 'NoFolder'],
    ['x/keep.dmesh.txt', 'keep.dmesh.txt'],
  ])('englishModelLabel(%j) is %j', (name, label) => {
    expect(englishModelLabel(name)).toBe(label);
  });

  it('category labels: Japanese names, English ids except LABRICO IRON', async () => {
    await i18n.changeLanguage('ja');
    expect(getBuiltinPartsModelCatalog().categories.map((c) => c.label).slice(5, 7)).toEqual([
      'LABRICO(ラブリコ)',
      'LABRICO IRON(ラブリコアイアン)',
    ]);
    await i18n.changeLanguage('en');
    const labels = getBuiltinPartsModelCatalog().categories.map((c) => c.label);
    expect(labels).toEqual(['Brick', 'Car Model', 'Concrete', 'Doll Model', 'Hinge', 'LABRICO', 'LABRICO IRON', 'Metallic Material', 'Tile']);
  });
});

describe('user parts in the catalogue', () => {
  it('with no user parts the built-in catalogue is answered as it is', () => {
    expect(getPartsModelCatalog()).toBe(getBuiltinPartsModelCatalog());
  });

  it.each([
    ['ja', 'ユーザー追加'],
    ['en', 'User Added'],
  ])('an empty folder name becomes the user folder in %s', async (language, folder) => {
    await i18n.changeLanguage(language);
    store().addPart(part('a', { category: '   ' }));
    const last = getPartsModelCatalog().categories.at(-1)!;
    expect(last).toEqual({
      id: `${USER_CATEGORY_PREFIX}${folder}`,
      label: folder,
      entries: [{ modelName: 'User/a.dmesh', label: 'label a' }],
    });
  });

  it('folders in first-seen order; an empty label shows the file name', () => {
    store().addPart(part('s1', { category: 'Shelf' }));
    store().addPart(part('j1', { category: ' Jig ' }));
    store().addPart(part('s2', { category: 'Shelf', label: '' }));
    const user = getPartsModelCatalog().categories.slice(9);
    expect(user.map((c) => [c.id, c.entries.map((e) => e.label)])).toEqual([
      ['user:Shelf', ['label s1', 's2.stl']],
      ['user:Jig', ['label j1']],
    ]);
    expect(getPartsModelCatalog().categories).toHaveLength(11);
  });
});

describe('the user-parts store', () => {
  it('addPart keeps the place of a part it replaces, and appends a new one', () => {
    store().restoreParts([part('a'), part('b'), part('c')]);
    store().addPart(part('b', { label: 'new b' }));
    store().addPart(part('d'));
    expect(store().parts.map((p) => [p.id, p.label])).toEqual([
      ['a', 'label a'],
      ['b', 'new b'],
      ['c', 'label c'],
      ['d', 'label d'],
    ]);
  });

  it('restoreParts sorts by creation time; remove, update and get', () => {
    store().restoreParts([
      part('late', { createdAt: '2026-03-01T00:00:00.000Z' }),
      part('early', { createdAt: '2025-12-31T23:59:59.000Z' }),
    ]);
    expect(store().parts.map((p) => p.id)).toEqual(['early', 'late']);
    store().updatePartMeta('late', { label: 'Leg', category: 'Desk' });
    expect(store().getPart('late')).toMatchObject({ id: 'late', label: 'Leg', category: 'Desk' });
    const before = store().parts;
    store().removePart('nobody');
    expect(store().parts).toBe(before);
    store().removePart('early');
    expect(store().parts.map((p) => p.id)).toEqual(['late']);
    expect(store().getPart('early')).toBeUndefined();
  });

  it('ids and model names', () => {
    vi.spyOn(Date, 'now').mockReturnValue(1_700_000_000_000);
    vi.spyOn(Math, 'random').mockReturnValue(0.999999999);
    expect(newUserPartId()).toBe(`up_${(1_700_000_000_000).toString(36)}_${(16777214).toString(36)}`);
    vi.restoreAllMocks();
    expect(newUserPartId()).toMatch(/^up_[0-9a-z]+_[0-9a-z]+$/);
    expect(userPartModelName('up_1_2')).toBe('User/up_1_2.dmesh');
    expect(isUserPartModelName('User/x.dmesh')).toBe(true);
    expect(isUserPartModelName('Hinge/x.dmesh')).toBe(false);
    expect(userPartIdFromModelName('User/up_1_2.dmesh')).toBe('up_1_2');
    expect(userPartIdFromModelName('Hinge/Hinge 25mm.dmesh')).toBeNull();
  });
});

describe('the model resolver', () => {
  it('built-in, user, unknown', () => {
    store().addPart(part('plain'));
    store().addPart(part('flat', { noOutline: true }));
    const resolve = getDmeshResolver();
    const hinge = resolve('Hinge/Hinge 25mm.dmesh')!;
    expect(hinge.vertices.length).toBeGreaterThan(0);
    expect(hinge.subPartsNames).toEqual(['Hinge 25mm-Sub']);
    expect(resolve('Hinge/SubParts/Hinge 25mm-Sub.dmesh')).not.toBeNull();
    expect(resolve('User/plain.dmesh')).toBe(tri);
    expect(resolve('User/flat.dmesh')).toEqual({ ...tri, noOutline: true });
    expect(resolve('User/gone.dmesh')).toBeNull();
    expect(resolve('Hinge/Hinge 99mm.dmesh')).toBeNull();
    expect(findPartsModelEntry('User/gone.dmesh')).toBeUndefined();
    expect(findPartsModelEntry('User/plain.dmesh')).toEqual({ modelName: 'User/plain.dmesh', label: 'label plain' });
  });
});
