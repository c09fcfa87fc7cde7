import { afterEach, describe, expect, it } from 'vitest';
import { partVolumeM3 } from '../cutlist/classification';
import { modelFromPlain } from '../document/modelFromPlain';
import { createTube } from '../document/records';
import { useSettingsStore } from '../state/settingsStore';
import {
  applyGroupFields,
  dimensionLabelKeys,
  gravityFromWeight,
  groupCommonFields,
  groupStandards,
  newStandardRecord,
  priceSearchQuery,
  priceSearchSites,
  priceSearchUrl,
  regroupEdited,
  sizeTextForList,
  sizeTextMm,
  tabGenres,
  weightFromGravity,
} from './standardFields';
import { validateStandard } from './standardValidation';
import type { Standard } from './standardTypes';

const settings = useSettingsStore.getState();
afterEach(() => useSettingsStore.setState(settings, true));

const size = (id: string, extra: Partial<Standard> = {}): Standard => ({
  id,
  name: 'G',
  category: 'lumber',
  targetType: 'lumber',
  size: { x: 0.089, y: 0.038, z: 1.82 },
  ...extra,
});

describe('genres', () => {
  it('groups by kind and name in order of first appearance', () => {
    const groups = groupStandards([
      size('a'),
      size('b', { name: 'H' }),
      size('c'),
      size('d', { targetType: 'board' }),
    ]);
    expect(groups.map((g) => [g.key, g.standards.map((s) => s.id)])).toEqual([
      ['lumber::G', ['a', 'c']],
      ['lumber::H', ['b']],
      ['board::G', ['d']],
    ]);
  });

  it('regroups an edit in place as a fresh grouping would, keeping untouched genres', () => {
    const before = [size('a'), size('b', { name: 'H' }), size('c'), size('d', { targetType: 'board' })];
    const groups = groupStandards(before);
    const replace = (i: number, extra: Partial<Standard>) =>
      before.map((s, k) => (k === i ? { ...s, ...extra } : s));
    const cases: { what: string; after: Standard[]; regrouped: boolean }[] = [
      { what: 'nothing changed', after: [...before], regrouped: true },
      { what: 'a width typed', after: replace(2, { size: { x: 0.1, y: 0.038, z: 1.82 } }), regrouped: true },
      { what: 'a price typed', after: replace(3, { unitPrice: 9 }), regrouped: true },
      { what: 'a genre renamed', after: replace(0, { name: 'H' }), regrouped: false },
      { what: 'a kind changed', after: replace(1, { targetType: 'board' }), regrouped: false },
      { what: 'an id changed', after: replace(0, { id: 'z' }), regrouped: false },
      { what: 'a size added', after: [...before, size('e')], regrouped: false },
      { what: 'a size deleted', after: before.slice(1), regrouped: false },
      { what: 'two swapped', after: [before[2], before[1], before[0], before[3]], regrouped: false },
    ];
    for (const { what, after, regrouped } of cases) {
      const out = regroupEdited(before, groups, after);
      expect(out !== null, what).toBe(regrouped);
      if (!out) continue;
      expect(out, what).toEqual(groupStandards(after));
      // Genres none of whose sizes changed are the very objects, so memoised rows skip them.
      out.forEach((g, i) => {
        const same = g.standards.every((s, k) => s === groups[i].standards[k]);
        expect(g === groups[i], `${what}: ${g.key}`).toBe(same);
      });
    }
  });

  it('picks the genres of each tab after an edit as it picks them from a fresh grouping', () => {
    const before = [
      size('a'),
      size('b', { name: 'H' }),
      size('c'),
      size('d', { category: 'board', targetType: 'board' }),
    ];
    const groups = groupStandards(before);
    const tabs = ['lumber', 'board'];
    const keysOf = (genres: ReturnType<typeof tabGenres>) =>
      genres.map((g) => [g.key, g.standards.map((s) => s.id)]);
    // Counted once for the grouping before the edit, as the editor does when it opens.
    for (const tab of tabs) tabGenres(groups, before, tab);
    const replace = (i: number, extra: Partial<Standard>) =>
      before.map((s, k) => (k === i ? { ...s, ...extra } : s));
    const cases: { what: string; after: Standard[]; lumber: [string, string[]][] }[] = [
      {
        what: 'a width typed',
        after: replace(2, { size: { x: 0.1, y: 0.038, z: 1.82 } }),
        lumber: [
          ['lumber::G', ['a', 'c']],
          ['lumber::H', ['b']],
        ],
      },
      {
        // A hand-edited file can hold a genre across tabs: the tab's own sizes are grouped.
        what: 'a size of the genre in another tab',
        after: replace(2, { category: 'board' }),
        lumber: [
          ['lumber::G', ['a']],
          ['lumber::H', ['b']],
        ],
      },
      {
        what: 'a genre wholly in another tab',
        after: replace(1, { category: 'board' }),
        lumber: [['lumber::G', ['a', 'c']]],
      },
    ];
    for (const { what, after, lumber } of cases) {
      const regrouped = regroupEdited(before, groups, after)!;
      expect(keysOf(tabGenres(regrouped, after, 'lumber')), what).toEqual(lumber);
      for (const tab of tabs) {
        expect(tabGenres(regrouped, after, tab), `${what}: ${tab}`).toEqual(
          tabGenres(groupStandards(after), after, tab),
        );
      }
    }
  });

  it('shares only equal fields, and a rename keeps what each size has of its own', () => {
    const [group] = groupStandards([
      size('a', { remarks: '910mm', specificGravity: 0.4, diffuseColor: { r: 1, g: 0, b: 0 } }),
      size('b', { remarks: '1820mm', specificGravity: 0.4, diffuseColor: { r: 0, g: 1, b: 0 } }),
    ]);
    const common = groupCommonFields(group);
    expect(common).toEqual({ name: 'G', specificGravity: 0.4 });
    const renamed = applyGroupFields(group, { ...common, name: 'New' });
    expect(renamed.map((s) => [s.name, s.remarks, s.specificGravity, s.diffuseColor?.g])).toEqual([
      ['New', '910mm', 0.4, 0],
      ['New', '1820mm', 0.4, 1],
    ]);
    const cleared = applyGroupFields(group, { name: 'G', diffuseColor: { r: 0, g: 0, b: 1 } });
    expect(cleared.map((s) => [s.specificGravity, s.diffuseColor])).toEqual([
      [undefined, { r: 0, g: 0, b: 1 }],
      [undefined, { r: 0, g: 0, b: 1 }],
    ]);
    expect('specificGravity' in cleared[0]).toBe(false);
  });
});

describe('default records and validation', () => {
  it.each([
    ['lumber', []],
    ['steelProfile', []],
    ['tube', []],
  ] as const)('a new %s breaks only the name rule', (type, extra) => {
    expect(validateStandard(newStandardRecord(type), [], undefined)).toEqual([
      'catalog.stdValidation.nameRequired',
      ...extra,
    ]);
  });

  it('lays a new round bar along its length axis', () => {
    expect(newStandardRecord('cylinder').size).toEqual({ x: 0.01, y: 0.01, z: 1 });
    expect(dimensionLabelKeys('cylinder')).toEqual(['fieldDiameter', 'fieldDiameterEqWidth', 'fieldLength']);
  });

  it('gives the messages in their order', () => {
    const bad: Standard = {
      ...newStandardRecord('steelProfile', ' '),
      id: 'taken',
      size: { x: 0, y: NaN, z: -1 },
      specificGravity: 0,
      unitPrice: -1,
      steelShape: undefined,
      steelMaterial: undefined,
    };
    expect(validateStandard(bad, ['taken', 'other'], 'mine').map((k) => k.split('.').pop())).toEqual([
      'nameRequired',
      'sizeXPositive',
      'sizeYPositive',
      'sizeZPositive',
      'gravityPositive',
      'unitPriceNonNegative',
      'duplicateId',
      'steelShapeRequired',
      'steelMaterialRequired',
    ]);
    expect(
      validateStandard({ ...newStandardRecord('steelProfile', 'S'), id: 'mine' }, ['mine'], 'mine'),
    ).toEqual([]);
    expect(
      validateStandard({ ...newStandardRecord('tube', 'P'), tubeSubType: undefined, tubeThickness: 0 }, []),
    ).toEqual(['catalog.stdValidation.tubeSubTypeRequired', 'catalog.stdValidation.thicknessPositive']);
  });
});

describe('weight and gravity', () => {
  it('weighs a box as x × y × z and sets the gravity back from a typed weight', () => {
    const box = { x: 0.089, y: 0.038, z: 1.82 };
    expect(weightFromGravity(0.4, box)).toBeCloseTo(2462.096, 6);
    expect(Math.round(gravityFromWeight(3000, box)! * 1e5) / 1e5).toBe(0.48739);
    expect(weightFromGravity(undefined, box)).toBe(0);
    expect(gravityFromWeight(0, box)).toBeUndefined();
    expect(gravityFromWeight(10, { x: 0, y: 1, z: 1 })).toBeUndefined();
  });

  it('weighs a pipe by its wall, as the cut list weighs the part', () => {
    const pipe = { targetType: 'tube', tubeThickness: 0.0024 } as const;
    const s = { x: 0.0486, y: 0.0486, z: 2 };
    const part = modelFromPlain(createTube({ size: s, thickness: 0.0024 }))!;
    expect(weightFromGravity(7.85, s, pipe)).toBeCloseTo(7.85 * 1e6 * partVolumeM3(part), 6);
    expect(weightFromGravity(7.85, s, pipe) / 1000).toBeCloseTo(5.47, 2);
  });
});

describe('price look-up and size texts', () => {
  it.each([
    [{ x: 0.0255, y: 0.019, z: 0.9144 }, '25.5×19×914.4'],
    [{ x: 0.001234, y: NaN, z: 1 }, '1.23×?×1000'],
  ])('sizeTextMm(%o) is %s', (s, text) => expect(sizeTextMm(s)).toBe(text));

  it('builds the query and the addresses of each site', () => {
    expect(priceSearchQuery('  ', { x: 1, y: 1, z: 1 })).toBeUndefined();
    const query = priceSearchQuery(' SPF 2x4 ', { x: 0.089, y: 0.038, z: 1.82 })!;
    expect(query).toBe('SPF 2x4 89×38×1820mm');
    expect(priceSearchSites('en')).toEqual(['google-com', 'amazon-com']);
    expect(priceSearchSites('ja')).toEqual(['google-jp', 'amazon-jp', 'rakuten']);
    const q = encodeURIComponent(query);
    expect(priceSearchUrl('google-jp', query)).toBe(`https://www.google.co.jp/search?q=${q}&hl=ja`);
    expect(priceSearchUrl('google-com', query)).toBe(`https://www.google.com/search?q=${q}&hl=en`);
    expect(priceSearchUrl('amazon-com', query)).toBe(`https://www.amazon.com/s?k=${q}`);
    expect(priceSearchUrl('rakuten', 'a/b c')).toBe('https://search.rakuten.co.jp/search/mall/a%2Fb%20c/');
  });

  it('writes list sizes in the length unit', () => {
    useSettingsStore.setState({ lengthUnit: 'metric' });
    expect(sizeTextForList(size('a'))).toBe('89 × 38 × 1820 mm');
    useSettingsStore.setState({ lengthUnit: 'imperial' });
    expect(sizeTextForList({ targetType: 'board', size: { x: 1.2192, y: 0.0254, z: 2.4384 } })).toBe(
      `4' × 1 × 8'`,
    );
  });
});
