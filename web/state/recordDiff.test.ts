import { describe, expect, it } from 'vitest';
import { applyObjectPatches, diffObjectRecords, plainsEqual } from './recordDiff';
import { HISTORY_LIMIT, useHistoryStore, type HistoryEntry } from './historyStore';

describe('plainsEqual', () => {
  it.each([
    [1, 1, true],
    [Number.NaN, Number.NaN, true],
    [0, -0, false],
    [{ a: 1, b: undefined }, { a: 1 }, true],
    [{ a: 1, b: 2 }, { b: 2, a: 1 }, true],
    [{ a: 1 }, { a: 1, c: 0 }, false],
    [[1, 2], [1, 2], true],
    [[1, 2], { 0: 1, 1: 2 }, false],
    [[1, [2, { x: 3 }]], [1, [2, { x: 3 }]], true],
    [[1, [2, { x: 3 }]], [1, [2, { x: 4 }]], false],
    [null, {}, false],
    [{ p: { x: 1 } }, { p: null }, false],
  ])('plainsEqual(%j, %j) is %s', (a, b, equal) => {
    expect(plainsEqual(a, b)).toBe(equal);
    expect(plainsEqual(b, a)).toBe(equal);
  });
});

describe('diffObjectRecords', () => {
  const r = (id: string, x = 0) => ({ id, position: { x, y: 0, z: 0 } });

  it('replaces one changed record whole and leaves the others alone', () => {
    const before = [r('a'), r('b'), r('c')];
    const after = [before[0], r('b', 1), { ...before[2] }];
    const { patches, inversePatches } = diffObjectRecords(before, after);
    expect(patches).toEqual([{ op: 'replace', path: ['objects', 1], value: after[1] }]);
    expect(applyObjectPatches(after, inversePatches)).toEqual(before);
  });

  it.each([
    ['removes the last two', ['a', 'b', 'c', 'd'], ['a', 'b']],
    ['adds two at the end', ['a'], ['a', 'b', 'c']],
    ['removes from the front', ['a', 'b', 'c'], ['b', 'c']],
    ['empties the list', ['a', 'b'], []],
    ['fills an empty list', [], ['a', 'b']],
  ])('%s: forward and inverse patches give back both lists', (_label, beforeIds, afterIds) => {
    const before = beforeIds.map((id) => r(id));
    const after = afterIds.map((id) => r(id));
    const { patches, inversePatches } = diffObjectRecords(before, after);
    expect(applyObjectPatches(before, patches)).toEqual(after);
    expect(applyObjectPatches(after, inversePatches)).toEqual(before);
  });

  it('finds nothing between equal lists made apart', () => {
    const { patches } = diffObjectRecords([r('a', 1)], [r('a', 1)]);
    expect(patches).toEqual([]);
  });

  it('keeps untouched records as the very same values when patches are applied', () => {
    const before = [r('a'), r('b')];
    const after = [before[0], r('b', 2)];
    const { patches } = diffObjectRecords(before, after);
    const applied = applyObjectPatches(before, patches);
    expect(applied[0]).toBe(before[0]);
    expect(applied[1]).not.toBe(before[1]);
  });
});

describe('useHistoryStore', () => {
  const entry = (n: number): HistoryEntry => ({
    patches: [{ op: 'replace', path: ['objects', 0], value: n }],
    inversePatches: [],
    selectedIdsBefore: [],
    selectedIdsAfter: [],
    layersBefore: [],
    layersAfter: [],
  });

  it(`keeps ${HISTORY_LIMIT} entries, drops the oldest, and a new entry clears redo`, () => {
    const history = useHistoryStore.getState();
    for (let i = 1; i <= HISTORY_LIMIT + 1; i++) history.pushEntry(entry(i));
    expect(useHistoryStore.getState().undoStack).toHaveLength(HISTORY_LIMIT);
    expect(useHistoryStore.getState().undoStack[0]).toEqual(entry(2));
    expect(history.popUndo()).toEqual(entry(HISTORY_LIMIT + 1));
    expect(history.canRedo()).toBe(true);
    history.pushEntry(entry(0));
    expect(history.canRedo()).toBe(false);
    let undone = 0;
    while (history.popUndo()) undone += 1;
    expect(undone).toBe(HISTORY_LIMIT);
    expect(history.canUndo()).toBe(false);
    expect(history.popRedo()).toEqual(entry(2));
    history.clearHistory();
    expect([history.canUndo(), history.canRedo()]).toEqual([false, false]);
  });
});
