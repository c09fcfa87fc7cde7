// @vitest-environment happy-dom
import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { createBoard, createLumber, createScrew } from '../../document/records';
import type { ModelPlain } from '../../document/recordTypes';
import { i18n } from '../../i18n/index';
import { usePaintStore } from '../../materials/paintStore';
import type { Paint } from '../../materials/paints';
import { useObjectStore } from '../../state/objectStore';
import { useSettingsStore } from '../../state/settingsStore';
import { resetEditorState } from '../../state/testing';
import type { CutListBase } from '../CutListItems';
import { CutListManager } from '../CutListManager';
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
