// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import { modelFromPlain } from '../document/modelFromPlain';
import {
  createBoard,
  createBooleanObject,
  createCylinder,
  createLumber,
  createPolygonObject,
  createScrew,
  createSteelProfile,
  createTube,
} from '../document/records';
import type { ModelPlain } from '../document/recordTypes';
import type { SceneModel } from '../document/SceneModel';
import { useEditorStore } from '../state/editorStore';
import { resetEditorState } from '../state/testing';
import {
  cutListGroupKey,
  cutListPartLabel,
  cutListPartName,
  cutListStandardSize,
  isCutListPart,
  isOneDimensionalPart,
  partSpecificGravity,
  partUnitPrice,
  partVolumeM3,
  partWeightGrams,
} from './classification';
import { CUT_UNIT_PRICE_KEY, useCutListSettingsStore } from './cutListSettingsStore';
import '../viewport/EditorViewport'; // the engine the store actions reach

const model = (plain: ModelPlain): SceneModel => {
  const m = modelFromPlain(plain);
  if (!m) throw new Error(`no model for ${plain.type}`);
  return m;
};

const source = (type: string) => ({
  type,
  standardSize: { x: 0.91, y: 0.012, z: 1.82 },
  color: { r: 0.8, g: 0.7, b: 0.5 },
  commentText: '構造用合板',
  specificGravity: 0.55,
});

describe('taking part in the cut list', () => {
  it.each([
    ['a visible lumber', createLumber(), true],
    ['a hidden lumber', createLumber({ visible: false }), false],
    ['a dummy board', createBoard({ dummy: true }), false],
    ['a board kept out of the tallies', createBoard({ noAggregated: true }), false],
    ['a tube', createTube(), true],
    ['a steel profile', createSteelProfile(), true],
    ['a screw', createScrew(), false],
    ['an imported part', createPolygonObject('Brick/Brick.dmesh', [], []), false],
    ['a previous-generation processed part', createBooleanObject([], [], [source('board')]), true],
  ])('%s: %s', (_name, plain, expected) => {
    expect(isCutListPart(model(plain as ModelPlain))).toBe(expected);
  });
});

describe('labels, names and group keys', () => {
  it('builds the base standard id from brand and name, label and the standard size to six decimals', () => {
    const plain = createLumber({ name: '2x4', size: { x: 0.038, y: 0.089, z: 1.82 } });
    expect(cutListGroupKey(model(plain))).toBe('2x4,Lumber,0.038000,0.089000,1.820000');
  });

  it('gives two lumbers named alike but branded differently different keys', () => {
    const a = model(createLumber({ name: '2x4', brandName: 'X' }));
    const b = model(createLumber({ name: '2x4' }));
    expect(cutListGroupKey(a)).not.toBe(cutListGroupKey(b));
    expect(cutListPartName(a)).toBe('X');
    expect(cutListPartName(b)).toBe('2x4');
  });

  it.each([
    ['lumber', 'Lumber', true],
    ['board', 'Board', false],
    ['cylinder', 'Cylinder', true],
    ['roundBoard', 'RoundBoard', true],
    ['tube', 'Tube', true],
    ['steelProfile', 'SteelProfile', true],
    ['waveBoard', 'WaveBoard', false],
    ['wireMesh', 'WireMesh', false],
  ])('%s is labelled %s (one-dimensional: %s)', async (type, label, oneDimensional) => {
    const records = await import('../document/records');
    const factory = {
      lumber: records.createLumber,
      board: records.createBoard,
      cylinder: records.createCylinder,
      roundBoard: records.createRoundBoard,
      tube: records.createTube,
      steelProfile: records.createSteelProfile,
      waveBoard: records.createWaveBoard,
      wireMesh: records.createWireMesh,
    }[type] as () => ModelPlain;
    const m = model(factory());
    expect(cutListPartLabel(m)).toBe(label);
    expect(isOneDimensionalPart(m)).toBe(oneDimensional);
  });

  it.each([
    ['lumber', 'Lumber'],
    ['board', 'Board'],
    ['plywood', 'Plywood'],
  ])('a processed part from a %s source is labelled %s and uses the source for stock', (type, label) => {
    const m = model(createBooleanObject([], [], [source(type)], { name: 'own' }));
    expect(cutListPartLabel(m)).toBe(label);
    expect(cutListPartName(m)).toBe('構造用合板');
    expect(cutListStandardSize(m)).toEqual({ x: 0.91, y: 0.012, z: 1.82 });
    expect(partSpecificGravity(m)).toBe(0.55);
    expect(partUnitPrice(m)).toBeUndefined();
    expect(cutListGroupKey(m)).toBe(
      `構造用合板,${label === 'Lumber' ? 'Lumber' : 'Board'},0.910000,0.012000,1.820000`,
    );
  });

  it('labels a processed part without a source Boolean', () => {
    expect(cutListPartLabel(model(createBooleanObject([], [], [])))).toBe('Boolean');
  });
});

describe('standard size', () => {
  it('falls back from a standard that no longer exists to the legacy size, then to its own size', () => {
    const ref = { setId: 'gone', standardId: 'gone', name: 'x', snapshotAt: '2026-01-01' };
    const legacy = model(
      createBoard({ standardRef: ref, legacyStandardSize: { x: 0.91, y: 0.009, z: 1.82 } }),
    );
    expect(cutListStandardSize(legacy)).toEqual({ x: 0.91, y: 0.009, z: 1.82 });
    const own = model(createBoard({ standardRef: ref, size: { x: 0.3, y: 0.012, z: 0.6 } }));
    expect(cutListStandardSize(own)).toEqual({ x: 0.3, y: 0.012, z: 0.6 });
  });
});

describe('volume and weight', () => {
  it('weighs a 0.1 m cube of specific gravity 0.5 at 500 grams', () => {
    const cube = model(createBoard({ size: { x: 0.1, y: 0.1, z: 0.1 }, specificGravity: 0.5 }));
    expect(partWeightGrams(cube)).toBeCloseTo(500, 9);
  });

  it('has no weight for an imported part without a weight, or a part without a specific gravity', () => {
    expect(partWeightGrams(model(createPolygonObject('a.dmesh', [], [])))).toBeUndefined();
    expect(partWeightGrams(model(createPolygonObject('a.dmesh', [], [], { weightG: 120 })))).toBe(120);
    expect(partWeightGrams(model(createLumber({ specificGravity: undefined })))).toBeUndefined();
  });

  it('weighs pipes by their wall and round bars by their disc, not by their box', () => {
    const pipe = model(
      createTube({ size: { x: 0.0486, y: 0.0486, z: 2 }, thickness: 0.0024, specificGravity: 7.85 }),
    );
    const ring = Math.PI * (0.0243 ** 2 - (0.0243 - 0.0024) ** 2) * 2;
    expect(partVolumeM3(pipe)).toBeCloseTo(ring, 12);
    // About 5.5 kg for a 2 m scaffold pipe, not the 37 kg its box would give.
    expect(partWeightGrams(pipe)! / 1000).toBeCloseTo(5.45, 1);
    const bar = model(createCylinder({ size: { x: 0.03, y: 0.03, z: 1 }, specificGravity: 0.5 }));
    expect(partVolumeM3(bar)).toBeCloseTo(Math.PI * 0.015 ** 2, 12);
  });

  it('weighs a steel profile by its outline area', () => {
    const angle = model(
      createSteelProfile({
        shape: 'lAngle',
        size: { x: 0.04, y: 0.04, z: 1 },
        thickness: 0.003,
        specificGravity: 7.85,
      }),
    );
    const area = 0.04 * 0.003 + (0.04 - 0.003) * 0.003;
    expect(partVolumeM3(angle)).toBeCloseTo(area, 12);
  });
});

describe('useCutListSettingsStore', () => {
  afterEach(() => {
    resetEditorState();
    useCutListSettingsStore.setState(useCutListSettingsStore.getInitialState(), true);
    localStorage.clear();
  });

  it.each([
    [2.6, 3],
    [25, 20],
    [-1, 0],
    [Number.NaN, 3],
    ['7' as unknown as number, 3],
    [5, 5],
  ])('kerf %s is stored as %s', (input, stored) => {
    useCutListSettingsStore.getState().setCutWidthMm(input);
    expect(useCutListSettingsStore.getState().cutWidthMm).toBe(stored);
  });

  it('marks the document changed only when the kerf or packing mode really changes', () => {
    useCutListSettingsStore.getState().setCutWidthMm(3);
    useCutListSettingsStore.getState().setPackingMode('guillotine');
    expect(useEditorStore.getState().isDirty).toBe(false);
    useCutListSettingsStore.getState().setPackingMode('shelf');
    expect(useEditorStore.getState().isDirty).toBe(true);
  });

  it.each([
    [200, 320],
    [5000, 1600],
    [640.4, 640],
    [Number.POSITIVE_INFINITY, 320],
  ])('pane width %s is stored as %s', (input, stored) => {
    useCutListSettingsStore.getState().setPaneWidthPx(input);
    expect(useCutListSettingsStore.getState().paneWidthPx).toBe(stored);
  });

  it('keeps the price per cut in local storage and turns a negative one into 0', () => {
    useCutListSettingsStore.getState().setCutUnitPrice(30);
    expect(localStorage.getItem(CUT_UNIT_PRICE_KEY)).toBe('30');
    useCutListSettingsStore.getState().setCutUnitPrice(-5);
    expect(useCutListSettingsStore.getState().cutUnitPrice).toBe(0);
    expect(localStorage.getItem(CUT_UNIT_PRICE_KEY)).toBe('0');
  });
});
