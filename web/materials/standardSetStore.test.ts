// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { i18n } from '../i18n/index';
import { lookupStandard } from '../document/links';
import { currencySymbol } from '../cutlist/pdf/currency';
import { ACTIVE_SET_STORAGE_KEY, readActiveSetId, standardSetFileName } from './standardConstants';
import { useStandardSetStore } from './standardSetStore';
import type { Standard, StandardSet } from './standardTypes';

const initial = useStandardSetStore.getInitialState();
beforeEach(() => localStorage.clear());
afterEach(async () => {
  useStandardSetStore.setState(initial, true);
  await i18n.changeLanguage('ja');
});

const lumber = (id: string, name = 'L'): Standard => ({
  id,
  name,
  category: 'lumber',
  targetType: 'lumber',
  size: { x: 0.089, y: 0.038, z: 1.82 },
});
const printer = (id: string): Standard => ({
  ...lumber(id),
  category: 'printerParts',
  targetType: 'extrude',
});
const userSet = (
  id: string,
  region: StandardSet['region'] = 'ja-JP',
  standards: Standard[] = [],
): StandardSet => ({
  id,
  name: id,
  version: '4.0',
  editable: false,
  region,
  standards,
});
const store = () => useStandardSetStore.getState();
const setOf = (id: string) => store().sets.find((s) => s.id === id);

describe('the standard set store', () => {
  it('starts with the four built-ins and a built-in active id', () => {
    expect(store().sets.map((s) => s.id)).toEqual([
      'preset.basic',
      'preset.basic.us',
      'preset.printerParts',
      'preset.printerParts.us',
    ]);
    expect(store().activeSetId).toBe('preset.basic');
  });

  it('adds a deep, editable copy without printer parts, once per id', () => {
    const source = userSet('user.a', 'ja-JP', [lumber('s1'), printer('p1')]);
    store().addSet(source);
    store().addSet({ ...source, name: 'second' });
    const added = setOf('user.a')!;
    expect(added.editable).toBe(true);
    expect(added.name).toBe('user.a');
    expect(added.standards.map((s) => s.id)).toEqual(['s1']);
    source.standards[0].name = 'changed';
    expect(added.standards[0].name).toBe('L');
  });

  it.each([
    ['a built-in set', 'preset.basic'],
    ['a missing set', 'user.none'],
  ])('refuses every change of %s', (_label, id) => {
    const before = store().sets;
    store().addStandard(id, lumber('x'));
    store().updateSetMeta(id, { name: 'n' });
    store().deleteSet(id);
    expect(store().duplicateStandard(id, 'lumber.spf.2x4.6f')).toBeUndefined();
    store().deleteStandard(id, 'lumber.spf.2x4.6f');
    expect(store().sets).toBe(before);
  });

  it('adds, updates in place, duplicates and deletes standards, refusing printer parts and clashes', () => {
    store().addSet(userSet('user.a', 'ja-JP', [lumber('s1'), lumber('s2')]));
    const held = setOf('user.a')!;
    store().addStandard('user.a', lumber('s1', 'again'));
    store().addStandard('user.a', printer('p'));
    store().updateStandard('user.a', lumber('none', 'x'));
    expect(setOf('user.a')).toBe(held);
    store().updateStandard('user.a', lumber('s1', 'renamed'));
    expect(setOf('user.a')!.standards.map((s) => s.name)).toEqual(['renamed', 'L']);
    expect(held.standards[0].name).toBe('L');
    const copyId = store().duplicateStandard('user.a', 's1')!;
    expect(copyId).toMatch(/^user\.lumber\.lumber\.[0-9a-z]+$/);
    expect(setOf('user.a')!.standards.at(-1)).toMatchObject({ id: copyId, name: 'renamed (コピー)' });
    store().deleteStandard('user.a', 's2');
    expect(setOf('user.a')!.standards.map((s) => s.id)).toEqual(['s1', copyId]);
  });

  it('names a duplicate in the interface language', async () => {
    await i18n.changeLanguage('en');
    store().addSet(userSet('user.a', 'en-US', [lumber('s1', 'Oak')]));
    const id = store().duplicateStandard('user.a', 's1');
    expect(store().getStandard('user.a', id!)?.name).toBe('Oak (Copy)');
  });

  it('renames with a trimmed name; a blank name changes nothing, also not the version', () => {
    store().addSet(userSet('user.a'));
    store().updateSetMeta('user.a', { name: '   ', version: '9' });
    expect(setOf('user.a')).toMatchObject({ name: 'user.a', version: '4.0' });
    store().updateSetMeta('user.a', { name: '  My set ', version: '5' });
    expect(setOf('user.a')).toMatchObject({ name: 'My set', version: '5' });
  });

  it.each([
    ['en-US', 'preset.basic.us'],
    ['ja-JP', 'preset.basic'],
  ] as const)('deleting the active %s user set activates its region default', (region, fallback) => {
    store().addSet(userSet('user.a', region));
    store().setActiveSet('user.a');
    store().deleteSet('user.a');
    expect(store().activeSetId).toBe(fallback);
    expect(localStorage.getItem(ACTIVE_SET_STORAGE_KEY)).toBe(fallback);
  });

  it('keeps the last set and ignores an unknown active id', () => {
    const only = { ...userSet('user.only'), editable: true };
    store().restoreSets([only]);
    store().deleteSet('user.only');
    expect(store().sets).toHaveLength(1);
    store().setActiveSet('user.none');
    expect(store().activeSetId).toBe('user.only');
  });

  it('restores a stored user set as active across a restart, and falls back to the first set', () => {
    localStorage.setItem(ACTIVE_SET_STORAGE_KEY, 'user.a');
    expect(readActiveSetId()).toBe('user.a');
    const sets = [...initial.sets, { ...userSet('user.a'), editable: true }];
    store().restoreSets(sets);
    expect(store().activeSetId).toBe('user.a');
    store().restoreSets(sets, 'user.gone');
    expect(store().activeSetId).toBe('preset.basic');
    store().restoreSets([]);
    expect(store().sets).toHaveLength(5);
  });

  it('couples the active set to the region of the language', () => {
    store().syncActiveSetWithLanguage('en-US');
    expect(store().activeSetId).toBe('preset.basic.us');
    store().addSet(userSet('user.us', 'en-US'));
    store().setActiveSet('user.us');
    store().syncActiveSetWithLanguage('en-US');
    expect(store().activeSetId).toBe('user.us');
    store().syncActiveSetWithLanguage('ja-JP');
    expect(store().activeSetId).toBe('preset.basic');
  });

  it('answers queries for any set and the categories of the active one', () => {
    expect(store().getStandard('preset.printerParts.us', 'printerParts.sphere')?.name).toBe('Sphere');
    expect(store().getStandard('preset.printerParts', 'printerParts.sphere')?.name).toBe('球パーツ');
    expect(
      store()
        .getStandardsByCategory('cylinder')
        .map((s) => s.id)
        .slice(0, 2),
    ).toEqual(['roundboard.pine.300.18', 'roundboard.pine.450.18']);
    useStandardSetStore.setState({ activeSetId: 'gone' });
    expect(store().getStandardsByCategory('lumber')).toEqual([]);
  });

  it('feeds the document look-up and the currency region', () => {
    expect(lookupStandard('preset.basic', 'lumber.spf.2x4.6f')?.size).toEqual({
      x: 0.089,
      y: 0.038,
      z: 1.82,
    });
    expect(lookupStandard('preset.basic', 'nothing')).toBeUndefined();
    expect(currencySymbol()).toBe('¥');
    store().setActiveSet('preset.basic.us');
    expect(currencySymbol()).toBe('$');
  });
});

describe.each([
  ['user.abc', 'user.abc.brenv_std.json'],
  ['user/../x y', 'user_.._x_y.brenv_std.json'],
  ['日本', '__.brenv_std.json'],
])('standardSetFileName(%j)', (id, name) => {
  it(`is ${name}`, () => expect(standardSetFileName(id)).toBe(name));
});
