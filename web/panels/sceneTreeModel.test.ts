import { describe, expect, it } from 'vitest';
import type { Layer } from '../document/layers';
import {
  buildTreeRows,
  countBelow,
  indexTree,
  parseTreePayload,
  planTreeDrop,
  searchTree,
  shortTreeName,
  treeDisplayName,
  treeDropPosition,
  type TreeObject,
} from './sceneTreeModel';

const layer = (id: number, name: string, parentId: number | null): Layer => ({
  id,
  name,
  parentId,
  visible: true,
  locked: false,
  color: { r: 0, g: 0, b: 0 },
  colorMode: false,
});
const obj = (id: string, name: string, layerId: number, partName?: string): TreeObject => ({
  id,
  type: 'lumber',
  name,
  partName,
  layerId,
});

// root 0 ─ A 1 ─ A1 3
//        └ B 2
const layers = [layer(0, 'Root', null), layer(1, 'A', 0), layer(2, 'B', 0), layer(3, 'A1', 1), layer(4, 'C', 0)];
const objects = [obj('o1', 'o1', 0), obj('o2', 'o2', 0), obj('o3', 'o3', 0), obj('a', 'a', 1), obj('x', 'x', 3)];
const index = indexTree(layers, objects);

describe('drop position', () => {
  it.each([
    [0, false, 'before'],
    [5, false, 'before'],
    [6, false, 'into'],
    [18, false, 'into'],
    [19, false, 'after'],
    [11, true, 'before'],
    [12, true, 'after'],
  ] as const)('%d px of 24 on a %s row is %s', (y, objectRow, expected) =>
    expect(treeDropPosition(y, 24, objectRow)).toBe(expected),
  );
});

describe('names', () => {
  it('cuts to 16 characters with an ellipsis and prefers the part name', () => {
    expect(shortTreeName('Cross brace for the left side')).toBe('Cross brace for …');
    expect(shortTreeName('Exactly16chars!!')).toBe('Exactly16chars!!');
    expect(shortTreeName('横桟（左側の補強用）の長い名前です')).toBe('横桟（左側の補強用）の長い名前で…');
    expect(treeDisplayName({ name: '2x4', partName: '  ' })).toBe('2x4');
    expect(treeDisplayName({ name: '2x4', partName: ' Leg ' })).toBe('Leg');
  });
});

describe('rows and search', () => {
  it('lists subfolders before objects, nested only when expanded', () => {
    const names = (expanded: number[]) =>
      buildTreeRows(index, new Set(expanded)).map((r) => (r.kind === 'layer' ? `${r.layer.name}/${r.depth}` : `${r.object.id}/${r.depth}`));
    expect(names([0])).toEqual(['A/1', 'B/1', 'C/1', 'o1/1', 'o2/1', 'o3/1']);
    expect(names([0, 1, 3])).toEqual(['A/1', 'A1/2', 'x/3', 'a/2', 'B/1', 'C/1', 'o1/1', 'o2/1', 'o3/1']);
    expect(names([])).toEqual([]);
  });

  it('finds a folder before its parts, in tree order', () => {
    const tree = indexTree(
      [layer(0, 'Root', null), layer(1, 'Legs', 0)],
      [obj('l1', 'leg 1', 1), obj('l2', 'x', 1, 'Leg 2'), obj('t', 'top', 0)],
    );
    expect(searchTree(tree, '  LEG ')).toEqual([
      { kind: 'layer', id: 1 },
      { kind: 'object', id: 'l1', layerId: 1 },
      { kind: 'object', id: 'l2', layerId: 1 },
    ]);
    expect(searchTree(tree, '   ')).toEqual([]);
  });

  it('counts everything below a folder', () => {
    expect(countBelow(index, 1)).toEqual({ folders: 1, objects: 2 });
    expect(countBelow(index, 2)).toEqual({ folders: 0, objects: 0 });
  });
});

describe('drag payloads', () => {
  it.each([
    ['{"type":"layer","id":2}', { type: 'layer', id: 2 }],
    ['{"type":"object","id":"a","ids":["a","b"]}', { type: 'object', id: 'a', ids: ['a', 'b'] }],
    ['{"type":"layer","id":"2"}', null],
    ['{"type":"object","id":""}', null],
    ['{"type":"script","id":1}', null],
    ['not json', null],
    ['7', null],
  ])('%s', (text, expected) => expect(parseTreePayload(text)).toEqual(expected));
});

describe('planTreeDrop', () => {
  it.each([
    { name: 'folder after its sibling', payload: { type: 'layer', id: 1 }, target: { kind: 'layer', id: 2, position: 'after' }, plan: [{ op: 'reorderLayer', id: 1, parentId: 0, beforeId: 4 }] },
    { name: 'folder into a sibling', payload: { type: 'layer', id: 1 }, target: { kind: 'layer', id: 2, position: 'into' }, plan: [{ op: 'reorderLayer', id: 1, parentId: 2, beforeId: null }] },
    { name: 'folder before a sibling', payload: { type: 'layer', id: 4 }, target: { kind: 'layer', id: 1, position: 'before' }, plan: [{ op: 'reorderLayer', id: 4, parentId: 0, beforeId: 1 }] },
    // Its own next sibling is itself: the one after it.
    { name: 'folder after the sibling before it', payload: { type: 'layer', id: 2 }, target: { kind: 'layer', id: 1, position: 'after' }, plan: [{ op: 'reorderLayer', id: 2, parentId: 0, beforeId: 4 }] },
    { name: 'folder into its own child', payload: { type: 'layer', id: 1 }, target: { kind: 'layer', id: 3, position: 'into' }, plan: [] },
    { name: 'folder next to its own child', payload: { type: 'layer', id: 1 }, target: { kind: 'layer', id: 3, position: 'before' }, plan: [] },
    { name: 'folder onto itself', payload: { type: 'layer', id: 1 }, target: { kind: 'layer', id: 1, position: 'into' }, plan: [] },
    { name: 'the root', payload: { type: 'layer', id: 0 }, target: { kind: 'layer', id: 2, position: 'into' }, plan: [] },
    { name: 'objects on a folder top quarter', payload: { type: 'object', id: 'o1', ids: ['o1', 'o2'] }, target: { kind: 'layer', id: 2, position: 'before' }, plan: [{ op: 'moveObject', id: 'o1', layerId: 2, beforeId: null }, { op: 'moveObject', id: 'o2', layerId: 2, beforeId: null }] },
    { name: 'objects before an object', payload: { type: 'object', id: 'o3', ids: ['o3', 'a', 'x'] }, target: { kind: 'object', id: 'o1', position: 'before' }, plan: ['o3', 'a', 'x'].map((id) => ({ op: 'moveObject', id, layerId: 0, beforeId: 'o1' })) },
    // The next object of o1 is o2, which is dragged: o3 stays, so they go before o3.
    { name: 'after, the next one dragged', payload: { type: 'object', id: 'o2', ids: ['o2', 'a'] }, target: { kind: 'object', id: 'o1', position: 'after' }, plan: ['o2', 'a'].map((id) => ({ op: 'moveObject', id, layerId: 0, beforeId: 'o3' })) },
    { name: 'after the last object', payload: { type: 'object', id: 'a' }, target: { kind: 'object', id: 'o3', position: 'after' }, plan: [{ op: 'moveObject', id: 'a', layerId: 0, beforeId: null }] },
    { name: 'an object onto itself', payload: { type: 'object', id: 'o1' }, target: { kind: 'object', id: 'o1', position: 'before' }, plan: [] },
    { name: 'a folder onto an object', payload: { type: 'layer', id: 2 }, target: { kind: 'object', id: 'o1', position: 'before' }, plan: [] },
    { name: 'a folder on the empty area', payload: { type: 'layer', id: 3 }, target: { kind: 'empty' }, plan: [{ op: 'reorderLayer', id: 3, parentId: null, beforeId: null }] },
    { name: 'an object on the empty area', payload: { type: 'object', id: 'x' }, target: { kind: 'empty' }, plan: [{ op: 'moveObject', id: 'x', layerId: 0, beforeId: null }] },
  ] as const)('$name', ({ payload, target, plan }) => {
    expect(planTreeDrop(index, payload as never, target as never)).toEqual(plan);
  });
});

describe('tree index across writes', () => {
  it('follows each new array, shares the same arrays and keeps the side that did not change', () => {
    const renamed = layers.map((l) => (l.id === 2 ? { ...l, name: 'B2' } : l));
    const first = indexTree(layers, objects);
    expect(indexTree(layers, objects)).toBe(first);
    const afterRename = indexTree(renamed, objects);
    expect(afterRename.byId.get(2)?.name).toBe('B2');
    expect(afterRename.objectsOf).toBe(first.objectsOf);
    const moved = objects.map((o) => (o.id === 'o1' ? { ...o, layerId: 2 } : o));
    const afterMove = indexTree(renamed, moved);
    expect(afterMove.byId).toBe(afterRename.byId);
    expect(afterMove.objectsOf.get(2)?.map((o) => o.id)).toEqual(['o1']);
    expect(afterMove.objectsOf.get(0)?.map((o) => o.id)).toEqual(['o2', 'o3']);
    // Another caller's arrays in between, then the first arrays again: still their own content.
    indexTree(layers, []);
    expect(indexTree(renamed, moved).objectsOf.get(2)?.map((o) => o.id)).toEqual(['o1']);
    expect(indexTree(layers, objects).byId.get(2)?.name).toBe('B');
  });
});

describe('folder lists across an object write', () => {
  // Folder 0 holds o1 o2 o3, folder 1 holds a, folder 3 holds x.
  const recoloured = { ...objects[1] };
  it.each([
    { name: 'a move from the root into A', next: objects.map((o) => (o.id === 'o1' ? { ...o, layerId: 1 } : o)), changed: [0, 1] },
    { name: 'a reorder within the root', next: [objects[1], objects[0], ...objects.slice(2)], changed: [0] },
    { name: 'a new record in A1', next: objects.map((o) => (o.id === 'x' ? { ...o } : o)), changed: [3] },
    { name: 'a record replaced in the root', next: objects.map((o) => (o.id === 'o2' ? recoloured : o)), changed: [0] },
    { name: 'a new array of the same records', next: [...objects], changed: [] },
  ])('$name gives new lists to the folders it changed alone', ({ next, changed }) => {
    const before = indexTree(layers, objects).objectsOf;
    const after = indexTree(layers, next).objectsOf;
    const renewed = [0, 1, 3].filter((id) => after.get(id) !== before.get(id));
    expect(renewed).toEqual(changed);
    for (const id of [0, 1, 3]) expect(after.get(id)?.map((o) => o.id)).toEqual(next.filter((o) => o.layerId === id).map((o) => o.id));
  });
});

describe('rows across writes', () => {
  const label = (rows: ReturnType<typeof buildTreeRows>) => rows.map((r) => (r.kind === 'layer' ? `${r.layer.name}/${r.depth}` : `${r.object.id}/${r.depth}`)).join(' ');
  const all = new Set([0, 1, 2, 3, 4]);
  it('gives a folder moved deeper its objects at the new depth, though its object list is the same', () => {
    expect(label(buildTreeRows(indexTree(layers, objects), all))).toBe('A/1 A1/2 x/3 a/2 B/1 C/1 o1/1 o2/1 o3/1');
    const underB = layers.map((l) => (l.id === 1 ? { ...l, parentId: 2 } : l));
    expect(indexTree(underB, objects).objectsOf.get(1)).toBe(indexTree(layers, objects).objectsOf.get(1));
    expect(label(buildTreeRows(indexTree(underB, objects), all))).toBe('B/1 A/2 A1/3 x/4 a/3 C/1 o1/1 o2/1 o3/1');
    expect(label(buildTreeRows(indexTree(layers, objects), all))).toBe('A/1 A1/2 x/3 a/2 B/1 C/1 o1/1 o2/1 o3/1');
  });
});
