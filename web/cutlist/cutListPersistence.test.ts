// @vitest-environment happy-dom
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { modelFromPlain } from '../document/modelFromPlain';
import { createBoard, createCylinder, createLumber } from '../document/records';
import type { ModelPatch, ModelPlain } from '../document/recordTypes';
import type { SceneModel } from '../document/SceneModel';
import { useEditorStore } from '../state/editorStore';
import { useObjectStore } from '../state/objectStore';
import { useSettingsStore } from '../state/settingsStore';
import { CutListBase } from './CutListItems';
import { CutListManager } from './CutListManager';
import { useCutListSettingsStore } from './cutListSettingsStore';
import type { CutListLayout } from './summary';

const model = (plain: ModelPlain): SceneModel => modelFromPlain(plain)!;
const BAR = { x: 0.038, y: 0.089, z: 1.82 };
const SHEET = { x: 0.91, y: 0.012, z: 1.82 };
const bar = (id: string, z: number, extra: Record<string, unknown> = {}) =>
  model({ ...createLumber({ id, name: '2x4', size: { ...BAR, z }, legacyStandardSize: BAR }), ...extra });
const ply = (id: string, x: number, z: number, name = 'ply') =>
  model(createBoard({ id, name, size: { ...SHEET, x, z }, legacyStandardSize: SHEET }));

const manager = CutListManager.getInstance();
const stocks = () => manager.ItemList.filter((i): i is CutListBase => i instanceof CutListBase);
/** Every part as id -> [stock index, x mm, z mm]. */
const placements = () =>
  Object.fromEntries(
    stocks().flatMap((s, i) =>
      s.PartsList.map((p) => [
        p.ID,
        [i, Math.round(p.RelativeLocation.x * 1000), Math.round(p.RelativeLocation.y * 1000)],
      ]),
    ),
  );
const isDirty = () => useEditorStore.getState().isDirty;

beforeAll(() => useSettingsStore.setState({ lengthUnit: 'metric' }));
beforeEach(() => {
  useCutListSettingsStore.setState({ packingMode: 'adjacent', cutWidthMm: 3, cutUnitPrice: 0 });
  manager.applyDocumentCutList({});
  useEditorStore.getState().setDirty(false);
});
afterEach(() => manager.Reset());

describe('Summarize on the sheet', () => {
  it('prices a bar cut to a custom 910 mm at half, and applying lengths does not mark the document', () => {
    const objects = [bar('a', 1.2, { unitPrice: 1000 }), bar('b', 1.2, { unitPrice: 1000 })];
    manager.CreateItemList(objects);
    const key = stocks()[0].GetBaseStandardID();
    manager.ApplyBaseOverrides([{ standardKey: key, baseId: 1, customLengthMm: 910 }]);
    expect(stocks().map((s) => s.CustomBaseLengthMm)).toEqual([null, 910]);
    const summary = manager.Summarize();
    expect(summary.groups).toHaveLength(1);
    expect(summary.groups[0]).toMatchObject({ baseCount: 2, partsCount: 2, sizeText: '38×89×1820 mm' });
    expect(summary.groups[0].subtotalYen).toBeCloseTo(1500, 9);
    expect(manager.SerializeBaseOverrides()).toEqual([{ standardKey: key, baseId: 1, customLengthMm: 910 }]);
    expect(isDirty()).toBe(false);
  });

  it('follows the cut-count override: set marks the document and tells listeners, cleared goes back', () => {
    useCutListSettingsStore.setState({ cutUnitPrice: 50 });
    manager.CreateItemList([bar('a', 0.5), bar('b', 0.4), bar('c', 0.3)]);
    const auto = manager.Summarize().autoCutCount;
    expect(auto).toBeGreaterThan(0);
    let heard = 0;
    const off = manager.subscribeChange(() => heard++);
    manager.SetCutCountOverride(4);
    off();
    expect(heard).toBe(1);
    expect(isDirty()).toBe(true);
    expect(manager.Summarize()).toMatchObject({ totalCutCount: 4, cutCountOverridden: true, cutFeeYen: 200 });
    manager.SetCutCountOverride(null);
    expect(manager.Summarize()).toMatchObject({
      totalCutCount: auto,
      cutCountOverridden: false,
      cutFeeYen: 50 * auto,
      totalPriceYen: 50 * auto,
      materialPriceYen: null,
    });
    useEditorStore.getState().setDirty(false);
    manager.RestoreCutCountOverride(2.6);
    expect(manager.CutCountOverride).toBe(3);
    expect(isDirty()).toBe(false);
  });

  it('prices a group by its first part as the document has it now, not as the sheet was built', () => {
    const id = useObjectStore.getState().addObject('lumber')!;
    useObjectStore.getState().updateObject(id, { unitPrice: 300 } as ModelPatch);
    manager.CreateItemList(useObjectStore.getState().objects);
    useObjectStore.getState().updateObject(id, { unitPrice: 500 } as ModelPatch);
    expect(manager.Summarize().groups[0].unitPriceYen).toBe(500);
    useObjectStore.getState().clearAll();
  });

  it('weighs round stock by its cross section, not its bounding box', () => {
    const pole = model(
      createCylinder({
        id: 'pole',
        name: 'pole',
        size: { x: 0.03, y: 0.03, z: 0.6 },
        specificGravity: 0.5,
      }),
    );
    manager.CreateItemList([pole]);
    const [group] = manager.Summarize().groups;
    const L = stocks()[0].BaseLength;
    expect(group.weightKg).toBeCloseTo(Math.PI * 0.015 * 0.015 * L * 0.5 * 1000, 9);
  });
});

describe('RestoreItemList', () => {
  it('gives back what was serialised, numbering pieces per standard 0, 1, 0', () => {
    const objects = [bar('a', 1.5), bar('b', 1.5), ply('p', 0.6, 0.9), ply('q', 0.3, 0.6)];
    manager.CreateItemList(objects);
    const saved = manager.SerializeLayouts();
    expect([
      ...new Set(saved.map((l) => `${l.partsId[0] === 'p' || l.partsId[0] === 'q'}:${l.baseId}`)),
    ]).toEqual(['false:0', 'false:1', 'true:0']);
    const before = placements();
    manager.RestoreItemList(objects, saved);
    expect(placements()).toEqual(before);
    expect(JSON.stringify(manager.SerializeLayouts())).toBe(JSON.stringify(saved));
  });

  it('keeps saved sheet positions and flips, even overlapping, and left-packs bars keeping flips', () => {
    const objects = [ply('p', 0.3, 0.6), ply('q', 0.3, 0.6), bar('a', 0.5), bar('b', 0.4)];
    const layouts: CutListLayout[] = [
      { baseId: 0, partsId: 'p', x: 0.2, z: 0.5, reverseTB: true },
      { baseId: 0, partsId: 'q', x: 0.3, z: 0.7 },
      { baseId: 0, partsId: 'b', x: 0, z: 0.9, reverseLR: true },
      { baseId: 0, partsId: 'a', x: 0, z: 1.1 },
    ];
    manager.RestoreItemList(objects, layouts);
    const at = placements();
    expect(at.p.slice(1)).toEqual([200, 500]);
    expect(at.q.slice(1)).toEqual([300, 700]);
    // The bar closes up in saved order: b first at 0, a one kerf after it.
    expect(at.b.slice(1)).toEqual([0, 0]);
    expect(at.a[2]).toBeGreaterThanOrEqual(403);
    const parts = stocks().flatMap((s) => s.PartsList);
    expect(parts.find((p) => p.ID === 'p')!.ReverseTB).toBe(true);
    expect(parts.find((p) => p.ID === 'b')!.ReverseLR).toBe(true);
    expect(isDirty()).toBe(false);
  });

  it('skips an entry whose object is gone and packs the rest with fit', () => {
    const objects = [ply('p', 0.6, 0.9), ply('q', 0.3, 0.6)];
    manager.RestoreItemList(objects, [
      { baseId: 0, partsId: 'gone', x: 0, z: 0 },
      { baseId: 0, partsId: 'p', x: 0, z: 0.9 },
    ]);
    const at = placements();
    expect(Object.keys(at).sort()).toEqual(['p', 'q']);
    expect(at.p).toEqual([0, 0, 900]);
    // Fitted beside p on the same sheet, not on top of it.
    expect(at.q[0]).toBe(0);
    const q = { x: at.q[1], z: at.q[2] };
    const clear = q.x >= 603 || q.z + 600 <= 900 || q.z >= 1803;
    expect(clear).toBe(true);
  });

  it('fits again a sheet part that has grown past its sheet since the save; others keep their place', () => {
    const layouts: CutListLayout[] = [
      { baseId: 0, partsId: 'p', x: 0, z: 0 },
      { baseId: 0, partsId: 'q', x: 0.603, z: 0 },
      { baseId: 0, partsId: 'r', x: 0.603, z: 0.603 },
    ];
    // q was 0.3 wide when saved; now 0.4, it would stand 93 mm out of the sheet.
    const objects = [ply('p', 0.6, 0.9), ply('q', 0.4, 0.6), ply('r', 0.3, 0.6)];
    manager.RestoreItemList(objects, layouts);
    const at = placements();
    expect(at.p).toEqual([0, 0, 0]);
    expect(at.r).toEqual([0, 603, 603]);
    const sheet = stocks()[at.q[0]];
    const q = sheet.PartsList.find((p) => p.ID === 'q')!;
    expect(q.RelativeLocation.x + q.Width).toBeLessThanOrEqual(sheet.BaseWidth + 1e-9);
    expect(q.RelativeLocation.y + q.Length).toBeLessThanOrEqual(sheet.BaseLength + 1e-9);
    expect(at.q).not.toEqual([0, 603, 0]);
    expect(stocks().every((s) => s.SheetShortage.overWidth <= 0 && s.SheetShortage.overLength <= 0)).toBe(
      true,
    );
  });

  it('measures a saved sheet part against the custom length its sheet is restored with', () => {
    const objects = [ply('p', 0.6, 0.9), ply('q', 0.3, 0.6)];
    const layouts: CutListLayout[] = [
      { baseId: 0, partsId: 'p', x: 0, z: 0 },
      { baseId: 0, partsId: 'q', x: 0, z: 1.7 },
    ];
    const key = 'ply,Board,0.910000,0.012000,1.820000';
    manager.RestoreItemList(objects, layouts, false, [{ standardKey: key, baseId: 0, customLengthMm: 2400 }]);
    expect(placements().q).toEqual([0, 0, 1700]);
    // Without the longer sheet it would stand out past 1820 mm and is fitted again.
    manager.RestoreItemList(objects, layouts);
    expect(placements().q).not.toEqual([0, 0, 1700]);
  });

  it('makes no empty sheet when the only part saved on it is fitted elsewhere', () => {
    manager.RestoreItemList(
      [ply('p', 0.6, 0.9), ply('q', 0.3, 0.6)],
      [
        { baseId: 0, partsId: 'p', x: 0, z: 0 },
        { baseId: 1, partsId: 'q', x: 0.8, z: 0 },
      ],
    );
    expect(stocks().map((s) => s.PartsList.map((p) => p.ID))).toEqual([['p', 'q']]);
  });
});

describe('the sheet session', () => {
  const objects = () => [ply('p', 0.6, 0.9), ply('q', 0.3, 0.6)];
  const moved: CutListLayout[] = [
    { baseId: 0, partsId: 'p', x: 0.1, z: 0.2 },
    { baseId: 0, partsId: 'q', x: 0.6, z: 1.2 },
  ];

  it('restores the pending layout, and hands the edited layout back when it closes', () => {
    manager.applyDocumentCutList({ layouts: moved, cutCountOverride: 5 });
    // Not built yet: a save writes what the document was opened with.
    expect(manager.SerializeLayouts()).toEqual(moved);
    const session = manager.openSheetSession();
    expect(session.build(objects())).toBe(true);
    expect(placements()).toEqual({ p: [0, 100, 200], q: [0, 600, 1200] });
    stocks()[0].PartsList[1].RelativeLocation.set(0.61, 1.0);
    session.close();
    const back = manager.ConsumePendingLayouts();
    expect(back?.find((l) => l.partsId === 'q')).toMatchObject({ x: 0.61, z: 1.0 });
    expect(manager.CutCountOverride).toBe(5);
  });

  it('packs anew without pending data and applies pending custom lengths, legacy ones too', () => {
    manager.applyDocumentCutList({
      legacyBaseOverrides: [{ partsName: 'ply', standardSizeM: SHEET, baseId: 0, customLengthMm: 1500.4 }],
    });
    const session = manager.openSheetSession();
    session.build(objects());
    expect(stocks().map((s) => s.CustomBaseLengthMm)).toEqual([1500]);
    expect(manager.ConsumePendingLegacyBaseOverrides()).toBeNull();
    session.close();
    expect(manager.SerializeBaseOverrides()).toEqual([
      { standardKey: stocks()[0].GetBaseStandardID(), baseId: 0, customLengthMm: 1500 },
    ]);
  });

  it('hands nothing back when another document came since the build, and builds nothing once closed', () => {
    const first = manager.openSheetSession();
    first.build(objects());
    manager.applyDocumentCutList({ layouts: moved });
    first.close();
    expect(manager.SerializeLayouts()).toEqual(moved);

    const late = manager.openSheetSession();
    late.close();
    expect(late.build(objects())).toBe(false);
    expect(manager.ConsumePendingLayouts()).toEqual(moved);
  });
});
