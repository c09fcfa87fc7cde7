// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import { createBoard, createLumber } from '../document/records';
import { useEditorStore } from '../state/editorStore';
import { useHistoryStore } from '../state/historyStore';
import { useObjectStore } from '../state/objectStore';
import { undoStep } from '../state/snapshot';
import { resetEditorState } from '../state/testing';
import { cutListGroupKey } from './classification';
import { setGroupUnitPrice } from './summaryEdits';
import '../viewport/EditorViewport'; // the engine the store actions reach

afterEach(() => resetEditorState());

const prices = () => useObjectStore.getState().objects.map((o) => (o.toPlain() as { unitPrice?: number }).unitPrice);
const steps = () => useHistoryStore.getState().undoStack.length;

describe('group price edits from the summary', () => {
  it('prices every object of the group in one step, 0 removes the price, undo restores it', () => {
    useObjectStore.getState().restoreSnapshot(
      [createLumber({ name: 'SPF', unitPrice: 300 }), createLumber({ name: 'SPF', unitPrice: 300 }), createBoard({ name: 'Ply', unitPrice: 900 })],
      [],
    );
    const key = cutListGroupKey(useObjectStore.getState().objects[0]);
    setGroupUnitPrice(key, 450);
    expect(prices()).toEqual([450, 450, 900]);
    expect(steps()).toBe(1);
    expect(useEditorStore.getState().isDirty).toBe(true);

    setGroupUnitPrice(key, 450);
    expect(steps()).toBe(1);

    setGroupUnitPrice(key, 0);
    expect(prices()).toEqual([undefined, undefined, 900]);
    undoStep();
    expect(prices()).toEqual([450, 450, 900]);
  });
});
