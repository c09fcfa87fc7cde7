// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import { createLumber } from '../document/records';
import { useEditorStore } from '../state/editorStore';
import { useHistoryStore } from '../state/historyStore';
import { useLayerStore } from '../state/layerStore';
import { useObjectStore } from '../state/objectStore';
import { resetEditorState } from '../state/testing';
import { clickObjectRow, resetTreeAnchor, runTreeDrop } from './sceneTreeActions';

afterEach(() => {
  resetEditorState();
  resetTreeAnchor();
});

function parts(): string[] {
  const folder = useLayerStore.getState().addLayer('Legs', 0);
  const plains = [0, 0, 0, folder.id, folder.id].map((layerId, i) => createLumber({ partName: `p${i}`, layerId }));
  useObjectStore.getState().restoreSnapshot(plains, []);
  return useObjectStore.getState().objects.map((o) => o.id);
}

const selected = () => useEditorStore.getState().selectedObjectIds;

describe('object row clicks', () => {
  it('selects a range from the anchor within one folder, and only the row across folders', () => {
    const [a, b, c, d, e] = parts();
    clickObjectRow(a, 0, { shift: false, toggle: true });
    clickObjectRow(c, 0, { shift: true, toggle: false });
    expect(selected()).toEqual([a, b, c]);
    // Another folder: that object alone, and it becomes the anchor.
    clickObjectRow(e, 1, { shift: true, toggle: false });
    expect(selected()).toEqual([e]);
    clickObjectRow(d, 1, { shift: true, toggle: false });
    expect(selected()).toEqual([d, e]);
    clickObjectRow(b, 0, { shift: false, toggle: true });
    expect(selected()).toEqual([d, e, b]);
  });
});

describe('tree drops on the stores', () => {
  it('moves three parts before a row as three undo steps, and a folder into its own child not at all', () => {
    const [a, b, c, d, e] = parts();
    const history = () => useObjectStore.getState().objects.map((o) => o.partName);
    const steps = () => useHistoryStore.getState().undoStack.length;
    const before = steps();
    runTreeDrop({ type: 'object', id: e, ids: [e, c, d] }, { kind: 'object', id: b, position: 'before' });
    expect(history()).toEqual(['p0', 'p4', 'p2', 'p3', 'p1']);
    expect(steps() - before).toBe(3);
    expect(useObjectStore.getState().objects.slice(1, 4).every((o) => o.layerId === 0)).toBe(true);
    expect(a).toBeTruthy();
    const child = useLayerStore.getState().addLayer('Inner', 1);
    useEditorStore.getState().setDirty(false);
    const layersBefore = useLayerStore.getState().layers;
    runTreeDrop({ type: 'layer', id: 1 }, { kind: 'layer', id: child.id, position: 'into' });
    expect(useLayerStore.getState().layers).toBe(layersBefore);
    expect(useEditorStore.getState().isDirty).toBe(false);
  });
});
