// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { LAYER_COLORS, type Layer } from '../document/layers';
import { i18n } from '../i18n/index';
import { useEditorStore } from './editorStore';
import { useHistoryStore } from './historyStore';
import {
  effectiveFolderFlags,
  foldersWithChangedLooks,
  isEffectivelyLocked,
  isEffectivelyVisible,
  repairLayers,
  useLayerStore,
} from './layerStore';
import { useObjectStore } from './objectStore';
import { undoStep } from './snapshot';
import { resetEditorState } from './testing';
import '../viewport/EditorViewport'; // the engine the store actions reach

const layers = () => useLayerStore.getState();
const tree = () => layers().layers.map((l) => [l.id, l.parentId]);
const steps = () => useHistoryStore.getState().undoStack.length;

beforeEach(() => {
  resetEditorState();
  void i18n.changeLanguage('en');
});
afterEach(() => resetEditorState());

const folder = (id: number, parentId: number | null, extra: Partial<Layer> = {}): Layer => ({
  id,
  name: `F${id}`,
  visible: true,
  locked: false,
  color: { r: 0.1, g: 0.2, b: 0.3 },
  colorMode: false,
  parentId,
  ...extra,
});

describe('adding folders', () => {
  it('numbers, names and colours a new folder, nests it in the active folder and makes it active', () => {
    const a = layers().addLayer();
    expect(a).toMatchObject({
      id: 1,
      name: 'Folder 1',
      parentId: 0,
      visible: true,
      locked: false,
      colorMode: false,
    });
    expect(a.color).toEqual(LAYER_COLORS[1]);
    const b = layers().addLayer('Inner');
    expect(b).toMatchObject({ id: 2, parentId: 1 });
    expect(layers().activeLayerId).toBe(2);
    expect(layers().addLayer('Top', null).parentId).toBe(0);
    expect(layers().addLayer('Lost', 42).parentId).toBe(0);
    expect(steps()).toBe(4);
  });

  it('a new folder takes the colour mode when any folder has it on', () => {
    layers().setFolderColorModeAll(true);
    expect(layers().addLayer('Tinted').colorMode).toBe(true);
  });
});

describe('removing folders', () => {
  it('removeLayer moves subfolders to its parent and objects to the root, as one step', () => {
    const outer = layers().addLayer('Outer', null).id;
    const middle = layers().addLayer('Middle', outer).id;
    const inner = layers().addLayer('Inner', middle).id;
    layers().setActiveLayer(middle);
    const id = useObjectStore.getState().addObject('lumber')!;
    const before = steps();
    layers().removeLayer(middle);
    expect(steps()).toBe(before + 1);
    expect(tree()).toEqual([
      [0, null],
      [outer, 0],
      [inner, outer],
    ]);
    expect(useObjectStore.getState().objects[0].layerId).toBe(0);
    expect(layers().activeLayerId).toBe(0);
    undoStep();
    expect(layers().layers.map((l) => l.id)).toEqual([0, outer, middle, inner]);
    expect(useObjectStore.getState().objects.find((o) => o.id === id)?.layerId).toBe(middle);
  });

  it('removeLayerWithDescendants takes the folders below and their objects, never the root', () => {
    const outer = layers().addLayer('Outer', null).id;
    const inner = layers().addLayer('Inner', outer).id;
    const kept = layers().addLayer('Kept', null).id;
    layers().setActiveLayer(inner);
    useObjectStore.getState().addObject('lumber');
    layers().setActiveLayer(kept);
    const survivor = useObjectStore.getState().addObject('board');
    layers().setActiveLayer(inner);
    layers().removeLayerWithDescendants(outer);
    expect(layers().layers.map((l) => l.id)).toEqual([0, kept]);
    expect(useObjectStore.getState().objects.map((o) => o.id)).toEqual([survivor]);
    expect(layers().activeLayerId).toBe(0);
    layers().removeLayerWithDescendants(0);
    layers().removeLayer(0);
    expect(layers().layers.map((l) => l.id)).toEqual([0, kept]);
  });
});

describe('moving folders', () => {
  function threeDeep() {
    const a = layers().addLayer('A', null).id;
    const b = layers().addLayer('B', a).id;
    const c = layers().addLayer('C', b).id;
    useHistoryStore.getState().clearHistory();
    useEditorStore.getState().setDirty(false);
    return { a, b, c };
  }

  it.each([
    ['under its own child', (f: ReturnType<typeof threeDeep>) => layers().setLayerParent(f.a, f.b)],
    ['under its own grandchild', (f: ReturnType<typeof threeDeep>) => layers().reorderLayer(f.a, f.c, null)],
    ['under itself', (f: ReturnType<typeof threeDeep>) => layers().reorderLayer(f.b, f.b, null)],
    ['before itself', (f: ReturnType<typeof threeDeep>) => layers().reorderLayer(f.b, 0, f.b)],
    ['under a missing folder', (f: ReturnType<typeof threeDeep>) => layers().setLayerParent(f.c, 77)],
    ['the root folder', () => layers().reorderLayer(0, 1, null)],
  ])('a move %s is refused: no change, no step, yet the document reads as changed', (_label, move) => {
    const f = threeDeep();
    const before = tree();
    move(f);
    expect(tree()).toEqual(before);
    expect(steps()).toBe(0);
    expect(useEditorStore.getState().isDirty).toBe(true);
  });

  it('reorderLayer puts a folder before a sibling, after the last child, or at the end', () => {
    const a = layers().addLayer('A', null).id;
    const b = layers().addLayer('B', null).id;
    const c = layers().addLayer('C', a).id;
    const d = layers().addLayer('D', null).id;
    layers().reorderLayer(d, null, a);
    expect(layers().layers.map((l) => l.id)).toEqual([0, d, a, b, c]);
    layers().reorderLayer(b, a, null); // after a's last child c
    expect(tree()).toEqual([
      [0, null],
      [d, 0],
      [a, 0],
      [c, a],
      [b, a],
    ]);
    layers().reorderLayer(d, c, 999);
    expect(tree().at(-1)).toEqual([d, c]);
    undoStep();
    expect(layers().layers.map((l) => l.id)).toEqual([0, d, a, c, b]);
  });

  it('moveLayerWithinSiblings swaps with the neighbour of the same parent, nothing at the ends', () => {
    const a = layers().addLayer('A', null).id;
    const inner = layers().addLayer('Inner', a).id;
    const b = layers().addLayer('B', null).id;
    layers().moveLayerWithinSiblings(b, 'up');
    expect(layers().layers.map((l) => l.id)).toEqual([0, b, inner, a]);
    const before = steps();
    layers().moveLayerWithinSiblings(b, 'up');
    expect(steps()).toBe(before);
  });

  it('setAllLayersVisible sets the top-level folders and leaves deeper ones alone', () => {
    const a = layers().addLayer('A', null).id;
    const inner = layers().addLayer('Inner', a).id;
    layers().toggleLayerVisible(inner);
    layers().setAllLayersVisible(false);
    const visible = Object.fromEntries(layers().layers.map((l) => [l.id, l.visible]));
    expect(visible).toEqual({ 0: true, [a]: false, [inner]: false });
    layers().setAllLayersVisible(true);
    expect(layers().layers.find((l) => l.id === inner)?.visible).toBe(false);
  });

  it('updateLayer keeps id and parent; undo restores the name; a vanished active folder falls back to the root', () => {
    const a = layers().addLayer('A', null).id;
    layers().updateLayer(a, { name: 'Legs', id: 9, parentId: 5 } as never);
    expect(layers().layers[1]).toMatchObject({ id: a, name: 'Legs', parentId: 0 });
    undoStep();
    expect(layers().layers[1].name).toBe('A');
    expect(layers().activeLayerId).toBe(a);
    undoStep();
    expect(layers().activeLayerId).toBe(0);
  });
});

describe('restoreLayers', () => {
  it.each<[string, Layer[], [number, number | null][]]>([
    ['an empty list', [], [[0, null]]],
    [
      'a missing root and a dangling parent',
      [folder(3, 99), folder(4, 3)],
      [
        [0, null],
        [3, 0],
        [4, 3],
      ],
    ],
    [
      'a root with a parent and a folder that is its own parent',
      [folder(0, 5), folder(5, 5)],
      [
        [0, null],
        [5, 0],
      ],
    ],
    [
      'a cycle',
      [folder(0, null), folder(1, 2), folder(2, 1), folder(3, 1)],
      [
        [0, null],
        [1, 0],
        [2, 0],
        [3, 1],
      ],
    ],
    [
      'a null parent below the root',
      [folder(0, null), folder(6, null)],
      [
        [0, null],
        [6, 0],
      ],
    ],
  ])('repairs %s', (_label, input, expected) => {
    layers().restoreLayers(input);
    expect(tree()).toEqual(expected);
    expect(layers().activeLayerId).toBe(0);
  });

  it("gives the previous generation's grey folders a colour from the table by their place", () => {
    const grey = { r: 0.5, g: 0.5, b: 0.5 };
    const out = repairLayers([
      folder(0, null),
      folder(1, 0, { color: grey }),
      folder(2, 0, { color: { ...grey, b: 0.51 } }),
    ]);
    expect(out[1].color).toEqual(LAYER_COLORS[1]);
    expect(out[2].color).toEqual({ r: 0.5, g: 0.5, b: 0.51 });
  });

  it('copies the records it is given', () => {
    const input = [folder(0, null)];
    layers().restoreLayers(input);
    layers().layers[0].name = 'changed';
    expect(input[0].name).toBe('F0');
  });
});

describe('folder flags and looks', () => {
  const trees: [string, Layer[]][] = [
    ['a hidden parent', [folder(0, null), folder(1, 0, { visible: false }), folder(2, 1), folder(3, 0)]],
    [
      'a locked grandparent',
      [folder(0, null), folder(1, 0, { locked: true }), folder(2, 1), folder(3, 2, { visible: false })],
    ],
    ['a hidden root', [folder(0, null, { visible: false }), folder(1, 0, { locked: true })]],
    ['a missing parent', [folder(0, null), folder(4, 9, { visible: false }), folder(5, 4)]],
    ['a cycle', [folder(0, null), folder(1, 2), folder(2, 1, { locked: true, visible: false })]],
  ];

  it.each(trees)('with %s every folder has the flags the one-folder questions give', (_label, list) => {
    const flags = effectiveFolderFlags(list);
    for (const { id } of list)
      expect([id, flags.get(id)]).toEqual([
        id,
        { visible: isEffectivelyVisible(list, id, true), locked: isEffectivelyLocked(list, id, false) },
      ]);
    expect(effectiveFolderFlags(list)).toBe(flags);
  });

  const base = [folder(0, null), folder(1, 0), folder(2, 1), folder(3, 0, { colorMode: true }), folder(4, 3)];
  const change = (id: number, extra: Partial<Layer>) =>
    base.map((l) => (l.id === id ? { ...l, ...extra } : l));
  it.each([
    ['a rename', change(1, { name: 'Legs' }), []],
    ['a lock', change(1, { locked: true }), []],
    ['a parent hidden', change(1, { visible: false }), [1, 2]],
    ['a tinted folder recoloured', change(3, { color: { r: 1, g: 0, b: 0 } }), [3]],
    ['an untinted folder recoloured', change(2, { color: { r: 1, g: 0, b: 0 } }), []],
    ['the tint turned on', change(2, { colorMode: true }), [2]],
    [
      'a folder moved under a hidden one',
      [...change(1, { visible: false }).slice(0, 4), { ...base[4], parentId: 1 }],
      [1, 2, 4],
    ],
    ['a folder gone', base.filter((l) => l.id !== 3), [3]],
  ])('after %s the folders whose objects look different are %j', (_label, after, expected) => {
    expect([...foldersWithChangedLooks(base, after)].sort()).toEqual(expected);
    expect([...foldersWithChangedLooks(after, base)].sort()).toEqual(expected);
  });
});
