// @vitest-environment happy-dom
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { modelFromPlain } from '../document/modelFromPlain';
import { createBoard, createCylinder, createLumber } from '../document/records';
import type { ModelPlain } from '../document/recordTypes';
import type { SceneModel } from '../document/SceneModel';
import { i18n } from '../i18n/index';
import { useEditorStore } from '../state/editorStore';
import { useSettingsStore } from '../state/settingsStore';
import { CutListBase, CutListTitle } from './CutListItems';
import { CutListManager, GetSortedModels, headingSizeText } from './CutListManager';
import { useCutListSettingsStore, type PackingMode } from './cutListSettingsStore';

const model = (plain: ModelPlain): SceneModel => modelFromPlain(plain)!;
const BAR = { x: 0.038, y: 0.089, z: 1.82 };
const SHEET = { x: 0.91, y: 0.012, z: 1.82 };
const bar = (id: string, z: number) =>
  model(createLumber({ id, name: '2x4', size: { ...BAR, z }, legacyStandardSize: BAR }));
const ply = (id: string, x: number, z: number) =>
  model(createBoard({ id, name: 'ply', size: { ...SHEET, x, z }, legacyStandardSize: SHEET }));

const manager = CutListManager.getInstance();
const describeList = () =>
  manager.ItemList.map((item) =>
    item instanceof CutListTitle
      ? `# ${item.ID.split(',')[0]}`
      : (item as CutListBase).PartsList.map((p) => p.ID).join(' '),
  );

function build(objects: SceneModel[], mode: PackingMode): void {
  useCutListSettingsStore.setState({ packingMode: mode, cutWidthMm: 3 });
  useEditorStore.getState().setDirty(false);
  manager.CreateItemList(objects);
}

beforeAll(() => useSettingsStore.setState({ lengthUnit: 'metric' }));
afterEach(() => manager.Reset());

describe('building the item list', () => {
  const design = () => [
    ply('p1', 0.6, 0.9),
    bar('b1', 1.2),
    ply('p2', 0.3, 0.9),
    bar('b2', 1.0),
    ply('p3', 0.3, 0.6),
  ];

  it.each<PackingMode>(['shelf', 'adjacent', 'guillotine'])(
    'in %s mode puts the bars and their heading first, then the sheets',
    (mode) => {
      build(design(), mode);
      const list = describeList();
      expect(list[0]).toBe('# 2x4');
      expect(list.slice(1, 3).sort()).toEqual(['b1', 'b2']);
      expect(list[3]).toBe('# ply');
      expect(list.slice(4).join(' ').split(' ').sort()).toEqual(['p1', 'p2', 'p3']);
      expect(useEditorStore.getState().isDirty).toBe(false);
    },
  );

  it('sorts by kind, then standard width, then longest first, keeping the document order on ties', () => {
    const objects = [
      bar('short', 0.5),
      ply('sheet', 0.3, 0.6),
      model(createCylinder({ id: 'pole' })),
      bar('long', 1.5),
      bar('short-too', 0.5),
    ];
    expect(GetSortedModels(objects).map((o) => o.id)).toEqual([
      'long',
      'short',
      'short-too',
      'sheet',
      'pole',
    ]);
  });

  it('writes the heading size as x × y × z, and a round bar as φ', () => {
    expect(headingSizeText(bar('a', 1))).toBe('38×89×1820 mm');
    const pole = model(createCylinder({ id: 'c', size: { x: 0.03, y: 0.03, z: 0.9 } }));
    expect(headingSizeText(pole)).toBe('φ30×900 mm');
  });
});

describe('editing without a view', () => {
  it('marks the document changed for a mirror flip, not for building; a lone part is not divided', () => {
    build([bar('b1', 1.2)], 'adjacent');
    const base = manager.ItemList.find((i): i is CutListBase => i instanceof CutListBase)!;
    expect(manager.DivideCutListBase(base.PartsList[0], base)).toBe(false);
    manager.SyncSelectionFromIds(['b1']);
    expect(manager.GetSelectedParts().map((p) => p.ID)).toEqual(['b1']);
    manager.ApplyPartsOperation('reverseTB');
    expect(base.PartsList[0].ReverseTB).toBe(true);
    expect(useEditorStore.getState().isDirty).toBe(true);
  });

  it('divides a part off onto a stock piece of its own and recounts the heading', () => {
    build([bar('b1', 0.5), bar('b2', 0.5)], 'adjacent');
    expect(describeList()).toEqual(['# 2x4', 'b1 b2']);
    const base = manager.ItemList[1] as CutListBase;
    expect(manager.DivideCutListBase(base.PartsList[1], base)).toBe(true);
    expect(describeList()).toEqual(['# 2x4', 'b1', 'b2']);
    expect((manager.ItemList[0] as CutListTitle).Text).toMatch(/2 pcs$/);
  });

  it('writes its headings again in the language and units shown, keeping the layout', async () => {
    build([bar('b1', 0.5), bar('b2', 0.5), ply('p1', 0.3, 0.6)], 'adjacent');
    const layout = describeList();
    const heading = () => (manager.ItemList[0] as CutListTitle).Text;
    expect(heading()).toBe('2x4 (38×89×1820 mm) ... 1 pcs');
    try {
      await i18n.changeLanguage('ja');
      expect(heading()).toBe('2x4（38×89×1820 mm）・・・1本');
      useSettingsStore.setState({ lengthUnit: 'imperial' });
      expect(heading()).toMatch(/^2x4（[^m]+"）・・・1本$/);
      expect(describeList()).toEqual(layout);
    } finally {
      useSettingsStore.setState({ lengthUnit: 'metric' });
      await i18n.changeLanguage('en');
    }
    expect(heading()).toBe('2x4 (38×89×1820 mm) ... 1 pcs');
  });

  it('tells every listener even when one throws', () => {
    const heard: string[] = [];
    const offA = manager.subscribeChange(() => {
      throw new Error('boom');
    });
    const offB = manager.subscribeChange(() => heard.push('b'));
    const errors: unknown[] = [];
    const original = console.error;
    console.error = (...args: unknown[]) => errors.push(args[0]);
    try {
      manager.Update();
    } finally {
      console.error = original;
      offA();
      offB();
    }
    expect(heard).toEqual(['b']);
    expect(errors).toEqual(['[CutListManager] change listener threw:']);
  });
});
