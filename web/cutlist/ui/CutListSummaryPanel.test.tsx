// @vitest-environment happy-dom
import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { createBoard, createLumber, createScrew } from '../../document/records';
import type { ModelPlain } from '../../document/recordTypes';
import { i18n } from '../../i18n/index';
import { usePaintStore } from '../../materials/paintStore';
import type { Paint } from '../../materials/paints';
import { DEFAULT_STANDARD_SET_ID } from '../../materials/standardConstants';
import { useStandardSetStore } from '../../materials/standardSetStore';
import { useObjectStore } from '../../state/objectStore';
import { useSettingsStore } from '../../state/settingsStore';
import { resetEditorState } from '../../state/testing';
import type { CutListBase } from '../CutListItems';
import { CutListManager } from '../CutListManager';
import { useCutListSettingsStore } from '../cutListSettingsStore';
import { setGroupUnitPrice } from '../summaryEdits';
import { CutListSummaryPanel } from './CutListSummaryPanel';

const BAR = { x: 0.038, y: 0.089, z: 1.82 };
const PAINT: Paint = {
  id: 'paint-oak',
  name: 'Oak stain',
  color: { r: 0.6, g: 0.4, b: 0.2 },
  finish: 'flat',
  specs: [{ capacity: 700, area: 1, price: 10 }],
};

const design = (): ModelPlain[] => [
  createLumber({ id: 'a', name: '2x4', size: { ...BAR, z: 0.5 }, legacyStandardSize: BAR }),
  createLumber({ id: 'b', name: '2x4', size: { ...BAR, z: 0.4 }, legacyStandardSize: BAR }),
  // A 1 × 1 m board of 10 mm: 2.04 m² of faces, all in the paint that is not on the shelf yet.
  createBoard({ id: 'c', size: { x: 1, y: 0.01, z: 1 }, defaultPaintId: PAINT.id }),
  createScrew({ id: 's', layout: 'layout2' }),
];

const manager = CutListManager.getInstance();
const bases = () => (manager as unknown as { bases: CutListBase[] }).bases;
const text = () => screen.getByTestId('cutlist-summary-panel').textContent ?? '';

beforeEach(async () => {
  await i18n.changeLanguage('en');
  useSettingsStore.setState({ lengthUnit: 'metric', weightUnit: 'metric' });
  useObjectStore.getState().restoreSnapshot(design(), []);
  manager.CreateItemList(useObjectStore.getState().objects);
  render(<CutListSummaryPanel />);
});
afterEach(async () => {
  cleanup();
  manager.Reset();
  resetEditorState();
  usePaintStore.setState(usePaintStore.getInitialState(), true);
  await i18n.changeLanguage('en');
});

// The tallies are kept between renders: each of their inputs must still reach the panel.
describe('the summary panel follows what its figures depend on', () => {
  it('a layout change recounts the stock pieces', () => {
    expect(text()).toContain('mm1 pcsUtilization');
    const source = bases().find((b) => b.PartsList.length > 1)!;
    act(() => {
      manager.DivideCutListBase(source.PartsList[1], source);
      manager.Update();
    });
    expect(text()).toContain('mm2 pcsUtilization');
  });

  it.each([
    [
      'an object edit recounts the screws',
      () => useObjectStore.getState().updateObject('s', { layout: 'layout4' }),
      /Total count4/,
    ],
    [
      'a paint put on the shelf prices the painted area',
      () => usePaintStore.getState().addPaintToShelf(PAINT),
      /Oak stain.*Area2\.04 m²/,
    ],
    [
      'a unit change shows the areas anew',
      () => useSettingsStore.setState({ lengthUnit: 'imperial' }),
      /Unpainted.*ft²/,
    ],
    ['a language change shows the tallies anew', () => i18n.changeLanguage('ja'), /塗料サマリ/],
  ])('%s', async (_name, change, expected) => {
    expect(text()).not.toMatch(expected);
    await act(async () => {
      await change();
    });
    expect(text()).toMatch(expected);
  });
});

// The stock figures a change moves are written into their texts without a render: after each
// change the panel must read as one mounted afresh over the same sheet, which counts everything.
describe('the stock cards after a change read as a fresh panel', () => {
  const SECTION = { x: 0.038, y: 0.038, z: 1.82 };
  const SHEET = { x: 0.91, y: 0.012, z: 1.82 };
  const richer = (): ModelPlain[] => [
    ...[0.5, 0.4, 0.7, 0.3, 0.6].map((z, i) =>
      createLumber({
        id: `a${i}`,
        name: '2x4',
        size: { ...BAR, z },
        unitPrice: 398,
        specificGravity: 0.45,
        legacyStandardSize: BAR,
      }),
    ),
    ...[0.9, 0.8, 0.45].map((z, i) =>
      createLumber({
        id: `q${i}`,
        name: 'Square',
        size: { ...SECTION, z },
        unitPrice: 250,
        legacyStandardSize: SECTION,
      }),
    ),
    ...[0.3, 0.4].map((x, i) =>
      createBoard({
        id: `p${i}`,
        name: 'Plywood',
        size: { x, y: SHEET.y, z: 0.5 },
        unitPrice: 2980,
        legacyStandardSize: SHEET,
      }),
    ),
  ];
  const bar = (id: string) => bases().find((b) => b.PartsList.some((p) => p.ID === id))!;
  const dropOnto = (id: string, target: CutListBase) => {
    const source = bar(id);
    const part = source.PartsList.find((p) => p.ID === id)!;
    const drag = { part, base: source, grab: null, snapped: false, moved: true };
    manager.EditCutListParts(drag as unknown as Parameters<typeof manager.EditCutListParts>[0], target, 0, 0);
    manager.Update();
  };

  afterEach(() => {
    manager.SetCutCountOverride(null);
    useStandardSetStore.getState().setActiveSet(DEFAULT_STANDARD_SET_ID);
    useCutListSettingsStore.setState(useCutListSettingsStore.getInitialState(), true);
  });

  it('after drags, moves between pieces, removals, price, currency and cut-count changes', async () => {
    await act(async () => {
      useObjectStore.getState().restoreSnapshot(richer(), []);
      manager.CreateItemList(useObjectStore.getState().objects);
    });
    let alone = '';
    const steps: [string, () => void][] = [
      [
        'a bar part dropped off its bar',
        () => {
          const source = bar('a0');
          alone = source.PartsList[source.PartsList.length - 1].ID;
          manager.DivideCutListBase(source.PartsList[source.PartsList.length - 1], source);
          manager.Update();
        },
      ],
      [
        'a sheet part dropped off its sheet',
        () => {
          manager.DivideCutListBase(bar('p0').PartsList[0], bar('p0'));
          manager.Update();
        },
      ],
      [
        'the part alone on its bar moved onto another',
        () => dropOnto(alone, bar('a0') === bar(alone) ? bar('a1') : bar('a0')),
      ],
      ['a bar cut short', () => manager.SetBaseCustomLength(bar('q0'), 1000)],
      ['the price per cut set', () => useCutListSettingsStore.getState().setCutUnitPrice(40)],
      ['a cut count set by hand', () => manager.SetCutCountOverride(3)],
      ['a unit price changed', () => setGroupUnitPrice(bar('a2').GetBaseStandardID(), 520)],
      ['the currency changed', () => useStandardSetStore.getState().setActiveSet('preset.basic.us')],
      ['an object removed', () => useObjectStore.getState().removeObjectsByIds(['q1'])],
      ['the cut count back to automatic', () => manager.SetCutCountOverride(null)],
      ['a unit price removed', () => setGroupUnitPrice(bar('q0').GetBaseStandardID(), 0)],
      [
        'the length unit changed',
        () => useSettingsStore.setState({ lengthUnit: 'imperial', weightUnit: 'imperial' }),
      ],
      ['the sheet packed anew', () => manager.CreateItemList(useObjectStore.getState().objects)],
    ];
    let before = text();
    for (const [name, step] of steps) {
      await act(async () => step());
      const live = text();
      // Every step changes what the panel shows.
      expect(live, name).not.toBe(before);
      cleanup();
      render(<CutListSummaryPanel />);
      expect(text(), name).toBe(live);
      before = live;
    }
  });
});
