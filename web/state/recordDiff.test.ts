import { Immer, enablePatches } from 'immer';
import { describe, expect, it } from 'vitest';
import { applyObjectPatches, diffLists, diffObjectRecords, plainsEqual } from './recordDiff';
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

describe('diffObjectRecords against immer drafting the same change', () => {
  enablePatches();
  const immer = new Immer({ autoFreeze: false });
  const drafted = <R>(before: R[], after: R[]) => {
    const [, patches, inversePatches] = immer.produceWithPatches({ objects: before }, (draft) => {
      const list = draft.objects as R[];
      if (after.length < list.length) list.length = after.length;
      for (let i = 0; i < after.length; i++)
        if (i >= before.length || !plainsEqual(before[i], after[i])) list[i] = after[i];
    });
    return { patches, inversePatches };
  };
  const r = (id: string, x = 0) => ({ id, position: { x, y: 0, z: 0 } });
  const base = ['a', 'b', 'c', 'd', 'e'].map((id) => r(id));
  const moved = (from: number, to: number) => {
    const list = [...base];
    list.splice(to, 0, ...list.splice(from, 1));
    return list;
  };

  it.each([
    ['nothing changed', base],
    ['one record changed', [base[0], r('b', 1), ...base.slice(2)]],
    ['an equal copy', base.map((x) => ({ ...x, position: { ...x.position } }))],
    ['a record moved down the list', moved(0, 3)],
    ['a record moved up the list', moved(4, 1)],
    ['two added at the end, one changed', [...base.slice(0, 2), r('c', 5), ...base.slice(3), r('f'), r('g')]],
    ['the tail cut, one changed', [r('a', 2), base[1]]],
    ['emptied', []],
    ['one taken from the middle', [...base.slice(0, 2), ...base.slice(3)]],
  ])('%s: the very same patches', (_label, after) => {
    expect(diffObjectRecords(base, after)).toEqual(drafted(base, after));
    expect(diffObjectRecords([], after)).toEqual(drafted([], after));
  });

  it('reads only the items that are not the very same value', () => {
    const items = base.map((record) => ({ record }));
    const after = [items[0], { record: r('b', 3) }, ...items.slice(2)];
    const read: unknown[] = [];
    const { patches } = diffLists(items, after, (item) => {
      read.push(item);
      return item.record;
    });
    expect(read).toEqual([items[1], after[1]]);
    expect(patches).toEqual([{ op: 'replace', path: ['objects', 1], value: after[1].record }]);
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
