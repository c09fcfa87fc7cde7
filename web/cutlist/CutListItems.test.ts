// @vitest-environment happy-dom
import { beforeAll, describe, expect, it } from 'vitest';
import { modelFromPlain } from '../document/modelFromPlain';
import { createBoard, createLumber } from '../document/records';
import type { BoardPlain, LumberPlain } from '../document/recordTypes';
import type { SceneModel } from '../document/SceneModel';
import { useSettingsStore } from '../state/settingsStore';
import { CutListBase, CutListParts } from './CutListItems';
import { barRemain, cutCount, sheetFitLocation, sheetOverflow } from './cutListMeasures';
import '../viewport/EditorViewport'; // the engine the store actions reach

const KERF = 0.003;

beforeAll(() => useSettingsStore.setState({ lengthUnit: 'metric' }));
const mm = (v: number) => v / 1000;

const lumber = (lengthMm: number, extra: Partial<LumberPlain> = {}): SceneModel =>
  modelFromPlain(
    createLumber({
      name: '2x4',
      size: { x: 0.038, y: 0.089, z: mm(lengthMm) },
      legacyStandardSize: { x: 0.038, y: 0.089, z: 1.82 },
      ...extra,
    }),
  )!;

const board = (widthMm: number, lengthMm: number, extra: Partial<BoardPlain> = {}): SceneModel =>
  modelFromPlain(
    createBoard({
      name: 'ply',
      size: { x: mm(widthMm), y: 0.012, z: mm(lengthMm) },
      legacyStandardSize: { x: 0.91, y: 0.012, z: 1.82 },
      ...extra,
    }),
  )!;

function barWith(...lengthsMm: number[]): CutListBase {
  const parts = lengthsMm.map((l) => new CutListParts(lumber(l)));
  const base = new CutListBase(parts[0].PartsObject, KERF);
  for (const p of parts) base.AddCutListPart(p, false);
  return base;
}

describe('remaining length and shortage of a bar', () => {
  it.each([
    ['two 600 mm parts', [600, 600], 614, 0],
    ['parts using the whole bar', [900, 917], 0, 0],
    ['parts 4 mm too long', [900, 921], -4, 4],
    ['one part of the full length', [1820], 0, 0],
    ['one part just short of a kerf', [1818], 0, 0],
  ])('%s', (_name, lengths, remainMm, overMm) => {
    const base = barWith(...lengths);
    expect(base.Remain * 1000).toBeCloseTo(remainMm, 6);
    expect(base.OverLength * 1000).toBeCloseTo(overMm, 6);
    const label = base.remainLabel()!;
    expect(label.color).toBe(remainMm < 0 ? 0xff3333 : 0x333333);
    expect(label.text).toContain(`${Math.abs(remainMm)} mm`);
  });

  it('gives an empty bar its whole length', () => {
    expect(barRemain([], 1.82, KERF)).toEqual({ remain: 1.82, overLength: 0 });
  });
});

describe('cut counts', () => {
  it.each([
    ['bar, one part of its length', [[0.038, 1.82]], true, 0],
    ['bar, one shorter part', [[0.038, 1.2]], true, 1],
    [
      'bar, three parts',
      [
        [0.038, 0.3],
        [0.038, 0.3],
        [0.038, 0.3],
      ],
      true,
      3,
    ],
    ['sheet, one part of its size', [[0.91, 1.82]], false, 0],
    ['sheet, one part cut along its length only', [[0.91, 1.2]], false, 1],
    ['sheet, one part cut on both edges', [[0.5, 1.2]], false, 2],
    [
      'sheet, three parts',
      [
        [0.3, 0.3],
        [0.3, 0.3],
        [0.3, 0.3],
      ],
      false,
      6,
    ],
    ['nothing on it', [], false, 0],
  ])('%s: %i', (_name, sizes, oneDim, expected) => {
    const parts = sizes.map(([width, length]) => ({ width, length }));
    expect(cutCount(parts, 0.91, 1.82, oneDim)).toBe(expected);
  });

  it('counts through a stock piece too', () => {
    expect(barWith(600, 600).GetCutNum()).toBe(2);
    expect(barWith(1820).GetCutNum()).toBe(0);
  });
});

describe('accepting parts', () => {
  it('takes a too-long part on an empty bar with fit, then refuses a second one', () => {
    const long = new CutListParts(lumber(2000));
    const base = new CutListBase(long.PartsObject, KERF);
    expect(base.AddCutListPart(long, true)).toBe(true);
    expect(long.RelativeLocation.toArray()).toEqual([0, 0]);
    expect(base.AddCutListPart(new CutListParts(lumber(300)), true)).toBe(false);
    expect(base.Remain * 1000).toBeCloseTo(-180, 6);
    expect(base.remainLabel()!.text).toMatch(/180 mm/);
  });

  it('places bar parts one kerf apart and refuses another standard', () => {
    const base = barWith(600);
    const second = new CutListParts(lumber(500));
    expect(base.checkAddPart(second, true)).toMatchObject({ added: true });
    expect(base.checkAddPart(second, true).location!.y).toBeCloseTo(0.603, 9);
    const other = new CutListParts(lumber(500, { name: '1x4' }));
    expect(base.checkAddPart(other, true).added).toBe(false);
  });

  it('fits sheet parts right of a part first, then above one, skipping overlaps and far edges', () => {
    const placed = [{ x: 0, z: 0, width: 0.5, length: 1 }];
    expect(sheetFitLocation(placed, { width: 0.4, length: 1 }, 0.91, 1.82, KERF)).toEqual({ x: 0.503, z: 0 });
    expect(sheetFitLocation(placed, { width: 0.45, length: 1 }, 0.91, 1.82, KERF)).toBeNull();
    expect(sheetFitLocation(placed, { width: 0.45, length: 0.8 }, 0.91, 1.82, KERF)).toEqual({
      x: 0,
      z: 1.003,
    });
  });

  it('puts the first sheet part at the corner and the next one beside it', () => {
    const a = new CutListParts(board(400, 600));
    const b = new CutListParts(board(300, 600));
    const sheet = new CutListBase(a.PartsObject, KERF);
    expect(sheet.isOneDimensional).toBe(false);
    sheet.AddCutListPart(a, true);
    sheet.AddCutListPart(b, true);
    expect(b.RelativeLocation.x).toBeCloseTo(0.403, 9);
    expect(sheet.GetCutNum()).toBe(4);
    expect(sheet.remainLabel()).toBeNull();
  });
});

describe('sheet parts larger than their sheet', () => {
  it.each([
    ['too long', 600, 2000, { overWidth: 0, overLength: 0.18 }, '180 mm'],
    ['too wide', 1000, 600, { overWidth: 0.09, overLength: 0 }, '90 mm'],
  ])('reports a part %s as a shortage', (_name, w, l, overflow, text) => {
    const part = new CutListParts(board(w, l));
    const sheet = new CutListBase(part.PartsObject, KERF);
    sheet.AddCutListPart(part, false);
    expect(sheet.SheetShortage.overWidth).toBeCloseTo(overflow.overWidth, 9);
    expect(sheet.SheetShortage.overLength).toBeCloseTo(overflow.overLength, 9);
    const label = sheet.remainLabel()!;
    expect(label.color).toBe(0xff3333);
    expect(label.text).toContain(text);
  });

  it('says nothing for parts inside the sheet', () => {
    expect(sheetOverflow([{ x: 0, z: 0, width: 0.91, length: 1.82 }], 0.91, 1.82)).toEqual({
      overWidth: 0,
      overLength: 0,
    });
  });
});

describe('reordering parts on a bar', () => {
  const lengths = (base: CutListBase) => base.PartsList.map((p) => Math.round(p.Length * 1000));
  const starts = (base: CutListBase) => base.PartsList.map((p) => Math.round(p.RelativeLocation.y * 1000));

  it('exchanges a later part to right before, an earlier one to right after, and closes up', () => {
    const base = barWith(100, 200, 300);
    const [a, b, c] = base.PartsList;
    base.ExchangeCutListPart(c, a);
    expect(lengths(base)).toEqual([300, 100, 200]);
    expect(starts(base)).toEqual([0, 303, 406]);
    base.ExchangeCutListPart(c, b);
    expect(lengths(base)).toEqual([100, 200, 300]);
  });

  it('moves a part to the end and closes the gap when one is removed', () => {
    const base = barWith(100, 200, 300);
    base.MoveCutListPartToEnd(base.PartsList[0]);
    expect(lengths(base)).toEqual([200, 300, 100]);
    expect(base.RemoveCutListPart(base.PartsList[1])).toBe(true);
    expect(starts(base)).toEqual([0, 203]);
    expect(base.Remain * 1000).toBeCloseTo(1820 - 303 - 3, 3);
  });

  it('nests a 45-degree mitred pair closer than their plain lengths after a repack', () => {
    const mitred = (): SceneModel => lumber(600, { cutAngles: [45, 0, 0, 0, 45, 0, 0, 0] });
    const parts = [new CutListParts(mitred()), new CutListParts(mitred())];
    const base = new CutListBase(parts[0].PartsObject, KERF);
    for (const p of parts) base.AddCutListPart(p, true);
    base.Repack();
    expect(parts[1].RelativeLocation.y).toBeLessThan(0.6 + KERF - 1e-3);
  });
});

describe('stock pieces', () => {
  it('clears a custom length that is not a positive number', () => {
    const base = barWith(600);
    base.SetCustomBaseLength(2400.4);
    expect(base.CustomBaseLengthMm).toBe(2400);
    expect(base.BaseLength).toBeCloseTo(2.4, 9);
    for (const bad of [0, -5, Number.NaN, null]) {
      base.SetCustomBaseLength(bad);
      expect(base.CustomBaseLengthMm).toBeNull();
    }
  });

  it('throws a clear message when read before it has a stock object', () => {
    expect(() => new CutListBase(null, KERF).BaseObject).toThrow('CutListBase.BaseObject: not initialized');
    expect(new CutListBase(null, KERF).isOneDimensional).toBe(true);
  });
});
