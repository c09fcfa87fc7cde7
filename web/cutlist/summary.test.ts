// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { modelFromPlain } from '../document/modelFromPlain';
import { createBoard, createLumber } from '../document/records';
import type { ModelPlain } from '../document/recordTypes';
import type { SceneModel } from '../document/SceneModel';
import { useEditorStore } from '../state/editorStore';
import { resetEditorState } from '../state/testing';
import {
  baseOverrideLengths,
  legacyOverrideLengths,
  liesInsideSheet,
  serializeBaseOverrides,
  serializeLayouts,
  summarizeItemList,
  type SummaryPart,
  type SummaryStock,
} from './summary';
import { CutListPendingState } from './summaryState';
import '../viewport/EditorViewport'; // the engine the store actions reach

afterEach(() => resetEditorState());

const model = (plain: ModelPlain): SceneModel => modelFromPlain(plain)!;

let nextId = 0;
function part(object: SceneModel, x = 0, z = 0, flips: Partial<SummaryPart> = {}): SummaryPart {
  return {
    ID: object.id,
    PartsObject: object,
    Width: object.size.x,
    Length: object.size.z,
    RelativeLocation: { x, y: z },
    ReverseTB: false,
    ReverseLR: false,
    ...flips,
  };
}

function stock(
  object: SceneModel,
  parts: SummaryPart[],
  options: { customMm?: number; cuts?: number } = {},
): SummaryStock {
  const size = object.size;
  return {
    Type: 'CutDiagram',
    BaseObject: object,
    isOneDimensional: object.type === 'lumber',
    BaseWidth: size.x,
    BaseLength: options.customMm !== undefined ? options.customMm / 1000 : size.z,
    StandardBaseLength: size.z,
    StandardSize: { ...size },
    CustomBaseLengthMm: options.customMm ?? null,
    PartsList: parts,
    GetBaseStandardID: () => `${object.name},${object.type},${size.x},${size.y},${size.z}`,
    GetCutNum: () => options.cuts ?? 0,
  };
}

const heading = { Type: 'TitleLine' };
const lumber = (extra: Record<string, unknown> = {}) =>
  model({
    ...createLumber({ name: '2x4', size: { x: 0.038, y: 0.089, z: 1.82 } }),
    id: `l${nextId++}`,
    ...extra,
  } as ModelPlain);
const sheetBoard = (extra: Record<string, unknown> = {}) =>
  model({
    ...createBoard({ name: '合板', size: { x: 0.91, y: 0.012, z: 1.82 } }),
    id: `b${nextId++}`,
    ...extra,
  } as ModelPlain);

const context = (objects: SceneModel[], extra: Partial<Parameters<typeof summarizeItemList>[1]> = {}) => ({
  objectById: (id: string) => objects.find((o) => o.id === id),
  sizeTextOf: () => '38×89×1820',
  cutUnitPrice: 0,
  cutCountOverride: null,
  ...extra,
});

describe('summarizeItemList', () => {
  it('prices a shortened bar in proportion to its length', () => {
    const a = lumber({ unitPrice: 1000 });
    const b = lumber({ unitPrice: 1000 });
    const items = [heading, stock(a, [part(a)]), stock(b, [part(b)], { customMm: 910 })];
    const summary = summarizeItemList(items, context([a, b]));
    expect(summary.groups).toHaveLength(1);
    expect(summary.groups[0]).toMatchObject({ baseCount: 2, partsCount: 2, unitPriceYen: 1000 });
    expect(summary.groups[0]!.subtotalYen).toBeCloseTo(1500, 9);
    expect(summary.materialPriceYen).toBeCloseTo(1500, 9);
    expect(summary.totalBaseCount).toBe(2);
  });

  it('gives a sheet group its area utilisation and its weight from the specific gravity', () => {
    const s1 = sheetBoard({ specificGravity: 0.5 });
    const s2 = sheetBoard({ specificGravity: 0.5 });
    const p1 = sheetBoard({ size: { x: 0.5, y: 0.012, z: 1.2 } });
    const p2 = sheetBoard({ size: { x: 0.4, y: 0.012, z: 1.0 } });
    const items = [stock(s1, [part(p1)]), stock(s2, [part(p2)])];
    const [group] = summarizeItemList(items, context([])).groups;
    expect(group!.utilization).toBeCloseTo(1.0 / 3.3124, 9);
    expect(group!.weightKg).toBeCloseTo(2 * 0.5 * 0.91 * 0.012 * 1.82 * 1000, 9);
    expect(group!.isOneDimensional).toBe(false);
  });

  it.each([
    [null, 7, false, 350],
    [4, 4, true, 200],
  ])(
    'with an override of %s cuts are %i (overridden %s) and the fee %i',
    (override, cuts, overridden, fee) => {
      const a = lumber({ unitPrice: 100 });
      const summary = summarizeItemList(
        [stock(a, [part(a)], { cuts: 7 })],
        context([a], { cutUnitPrice: 50, cutCountOverride: override }),
      );
      expect(summary).toMatchObject({
        autoCutCount: 7,
        totalCutCount: cuts,
        cutCountOverridden: overridden,
        cutFeeYen: fee,
        cutUnitPriceYen: 50,
      });
      expect(summary.totalPriceYen).toBeCloseTo(100 + fee, 9);
    },
  );

  it('has no prices without a priced group or a price per cut', () => {
    const a = lumber();
    const summary = summarizeItemList([stock(a, [part(a)], { cuts: 3 })], context([a]));
    expect(summary).toMatchObject({
      materialPriceYen: null,
      cutUnitPriceYen: null,
      cutFeeYen: null,
      totalPriceYen: null,
      totalWeightKg: null,
    });
    expect(summary.groups[0]!.subtotalYen).toBeNull();
  });

  it('takes the price of the stock object when the first part is gone from the document', () => {
    const stockObject = lumber({ unitPrice: 300 });
    const gone = lumber({ unitPrice: 999 });
    const summary = summarizeItemList([stock(stockObject, [part(gone)])], context([]));
    expect(summary.groups[0]!.unitPriceYen).toBe(300);
  });
});

describe('layout serialisation', () => {
  it('numbers pieces per standard and writes mirror flags only when set', () => {
    const a = lumber();
    const b = lumber();
    const s = sheetBoard();
    const p = sheetBoard({ size: { x: 0.3, y: 0.012, z: 0.6 } });
    const shortened = stock(b, [part(b)], { customMm: 1200 });
    const items = [
      heading,
      stock(a, [part(a, 0, 0, { ReverseLR: true })]),
      shortened,
      heading,
      stock(s, [part(p, 0.1, 0.2, { ReverseTB: true })]),
    ];
    expect(serializeLayouts(items)).toEqual([
      { baseId: 0, partsId: a.id, x: 0, z: 0, reverseLR: true },
      { baseId: 1, partsId: b.id, x: 0, z: 0 },
      { baseId: 0, partsId: p.id, x: 0.1, z: 0.2, reverseTB: true },
    ]);
    const overrides = serializeBaseOverrides(items);
    expect(overrides).toEqual([
      { standardKey: shortened.GetBaseStandardID(), baseId: 1, customLengthMm: 1200 },
    ]);
    // Applying what was written finds the same piece; a later duplicate wins.
    const applied = baseOverrideLengths(items, [...overrides, { ...overrides[0]!, customLengthMm: 1300 }]);
    expect(applied.map((x) => [x.stock, x.customLengthMm])).toEqual([[shortened, 1300]]);
    expect(baseOverrideLengths(items, null)).toEqual([]);
  });

  it('matches legacy overrides by name and standard size in baseId order', () => {
    const a = lumber();
    const b = lumber();
    const items = [stock(a, []), stock(b, [])];
    const size = { x: 0.0382, y: 0.089, z: 1.82 };
    const result = legacyOverrideLengths(items, [
      { partsName: '2x4', standardSizeM: size, baseId: 5, customLengthMm: 900.4 },
      { partsName: '2x4', standardSizeM: size, baseId: 2, customLengthMm: 600 },
      { partsName: 'other', standardSizeM: size, baseId: 0, customLengthMm: 100 },
    ]);
    expect(result.map((r) => r.customLengthMm)).toEqual([600, 900]);
  });
});

describe('liesInsideSheet', () => {
  const sheet = { width: 0.91, length: 1.82 };
  it.each([
    [{ x: 0, z: 0 }, { width: 0.91, length: 1.82 }, true],
    [{ x: 0.5, z: 1.0 }, { width: 0.41, length: 0.82 }, true],
    [{ x: 0.5, z: 1.0 }, { width: 0.42, length: 0.5 }, false],
    [{ x: 0, z: 1.5 }, { width: 0.3, length: 0.4 }, false],
    [{ x: -0.01, z: 0 }, { width: 0.3, length: 0.4 }, false],
  ])('a part at %o of %o: %s', (location, size, inside) => {
    expect(liesInsideSheet(location, size, sheet)).toBe(inside);
  });
});

describe('CutListPendingState', () => {
  it('normalises the override, marks the document only when it changes and restores without marking', () => {
    const notify = vi.fn();
    const state = new CutListPendingState(notify);
    state.SetCutCountOverride(3.6);
    expect(state.CutCountOverride).toBe(4);
    expect(useEditorStore.getState().isDirty).toBe(true);
    useEditorStore.getState().setDirty(false);
    state.SetCutCountOverride(4);
    expect(useEditorStore.getState().isDirty).toBe(false);
    expect(notify).toHaveBeenCalledTimes(1);
    state.SetCutCountOverride(-2);
    expect(state.CutCountOverride).toBe(0);
    state.SetCutCountOverride(Number.NaN);
    expect(state.CutCountOverride).toBeNull();
    useEditorStore.getState().setDirty(false);
    state.RestoreCutCountOverride(9);
    expect(state.CutCountOverride).toBe(9);
    expect(useEditorStore.getState().isDirty).toBe(false);
  });

  it('saves a document opened and never shown with the layout it was opened with', () => {
    const state = new CutListPendingState(() => undefined);
    const layouts = [{ baseId: 0, partsId: 'a', x: 0, z: 0.5 }];
    const baseOverrides = [{ standardKey: 'k', baseId: 0, customLengthMm: 900 }];
    const fromOldSheet = () => [{ baseId: 3, partsId: 'old', x: 0, z: 0 }];
    state.markBuilt();
    state.applyDocument({ layouts, baseOverrides, cutCountOverride: 2 });
    expect(JSON.stringify(state.layoutsToSave(fromOldSheet))).toBe(JSON.stringify(layouts));
    expect(state.baseOverridesToSave(() => [])).toEqual(baseOverrides);
    expect(state.CutCountOverride).toBe(2);
    // Built from it, the sheet's own layout is what is saved; handed back, it waits again.
    expect(state.ConsumePendingLayouts()).toEqual(layouts);
    state.markBuilt();
    expect(state.layoutsToSave(fromOldSheet)).toEqual(fromOldSheet());
    state.handBack([], baseOverrides);
    expect(state.ConsumePendingLayouts()).toBeNull();
    expect(state.ConsumePendingBaseOverrides()).toEqual(baseOverrides);
    state.newDocument();
    expect(state.layoutsToSave(fromOldSheet)).toEqual([]);
    expect(state.CutCountOverride).toBeNull();
  });
});
