import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { useEditorStore } from './editorStore';
import { createMovableGroup, createRootGroup, type MovableGroup } from './movableGroups';
import { useMovableStore } from './movableStore';
import { useSnapAlbumStore, type NewSnap } from './snapAlbumStore';
import '../viewport/EditorViewport'; // the engine the store actions reach

const movable = () => useMovableStore.getState();
const album = () => useSnapAlbumStore.getState();
const dirty = () => useEditorStore.getState().isDirty;
const group = (id: string) => movable().groups.find((g) => g.id === id);
const childrenOf = (parent: string) =>
  movable()
    .groups.filter((g) => g.parentGroupId === parent)
    .sort((a, b) => a.order - b.order)
    .map((g) => g.id);
const make = (id: string, patch: Partial<MovableGroup> = {}) => ({
  ...createMovableGroup('rotate', { id }),
  ...patch,
});
const camera = {
  position: { x: 0, y: 1, z: 4 },
  target: { x: 0, y: 0, z: 0 },
  fov: 40,
  isOrthographic: false,
};
const slide = (name: string): NewSnap => ({ name, camera: structuredClone(camera), visibleLayerIds: [0] });

beforeEach(() => {
  movable().setGroups([
    createRootGroup(),
    make('a', { order: 0, triggerSnapId: 1 }),
    make('a1', { order: 0, parentGroupId: 'a', targetObjectIds: ['o1'] }),
    make('b', { order: 1, triggerSnapId: 2 }),
  ]);
  useEditorStore.getState().setDirty(false);
});
afterEach(() => {
  movable().clear();
  album().resetAlbum();
});

describe('useMovableStore', () => {
  it.each([
    ['addGroup', () => movable().addGroup('move', 'lid', 'a'), true],
    ['updateGroup', () => movable().updateGroup('a', { name: 'x' }), true],
    ['removeGroup', () => movable().removeGroup('b'), true],
    ['duplicateGroupToPage', () => movable().duplicateGroupToPage('a', 2), true],
    ['addTargets', () => movable().addTargets('a', ['o9']), true],
    ['removeTarget', () => movable().removeTarget('a1', 'o1'), true],
    ['moveTarget', () => movable().moveTarget('o1', 'a1', 'b'), true],
    ['setGroupParent', () => movable().setGroupParent('b', 'a'), true],
    ['reorderGroup', () => movable().reorderGroup('b', 0), true],
    ['moveGroupRelative', () => movable().moveGroupRelative('a1', 'b', 'after'), true],
    ['setSelectedGroupId', () => movable().setSelectedGroupId('a'), false],
    ['setOpenPageKey', () => movable().setOpenPageKey(1), false],
    ['setCopiedGroupId', () => movable().setCopiedGroupId('a'), false],
    ['setGroups', () => movable().setGroups([]), false],
    ['ensureRoot', () => movable().ensureRoot(''), false],
    ['clear', () => movable().clear(), false],
    ['removeGroup of the root', () => movable().removeGroup('root'), false],
    ['addTargets already there', () => movable().addTargets('a1', ['o1']), false],
  ])('%s marks the document changed: %s', (_name, run, marks) => {
    run();
    expect(dirty()).toBe(marks);
  });

  it('adds a group after the highest sibling order, selected, with the axis point', () => {
    movable().updateGroup('b', { order: 7 });
    const id = movable().addGroup('move', '', 'root', { x: 1, y: 0, z: 2 });
    expect(group(id)).toMatchObject({
      kind: 'move',
      order: 8,
      parentGroupId: 'root',
      axisPosition: { x: 1, y: 0, z: 2 },
    });
    expect(movable().selectedGroupId).toBe(id);
    expect(group(movable().addGroup('rotate', '', 'a1'))!.order).toBe(0);
  });

  it('removes a subtree and forgets the selected and copied group in it', () => {
    movable().setSelectedGroupId('a1');
    movable().setCopiedGroupId('a');
    movable().removeGroup('a');
    expect(movable().groups.map((g) => g.id)).toEqual(['root', 'b']);
    expect([movable().selectedGroupId, movable().copiedGroupId]).toEqual([null, null]);
  });

  it('copies a subtree to a slide as its last top-level group', () => {
    const copy = movable().duplicateGroupToPage('a', 5)!;
    const copied = group(copy)!;
    expect(copied).toMatchObject({ parentGroupId: 'root', order: 2, triggerSnapId: 5 });
    const child = movable().groups.find((g) => g.parentGroupId === copy)!;
    expect(child).toMatchObject({ order: 0, targetObjectIds: ['o1'] });
    expect(child.id).not.toBe('a1');
    expect(child.targetObjectIds).not.toBe(group('a1')!.targetObjectIds);
    expect('triggerSnapId' in child).toBe(false);
    expect(movable().selectedGroupId).toBe(copy);
    expect([movable().duplicateGroupToPage('root', 1), movable().duplicateGroupToPage('zz', 1)]).toEqual([
      null,
      null,
    ]);
  });

  it('moves targets between groups and takes each target once', () => {
    movable().addTargets('b', ['o2', 'o2', 'o3']);
    expect(group('b')!.targetObjectIds).toEqual(['o2', 'o3']);
    movable().moveTarget('o1', 'a1', 'b');
    expect([group('a1')!.targetObjectIds, group('b')!.targetObjectIds]).toEqual([[], ['o2', 'o3', 'o1']]);
  });

  it.each([
    ['the root', 'root', 'a'],
    ['itself', 'a', 'a'],
    ['its own child (a loop)', 'a', 'a1'],
    ['an unknown parent', 'b', 'zz'],
    ['the same parent', 'a1', 'a'],
  ])('setGroupParent refuses %s', (_label, id, parentId) => {
    const before = movable().groups;
    movable().setGroupParent(id, parentId);
    expect(movable().groups).toBe(before);
  });

  it('reparents last among the new siblings, and to no parent', () => {
    movable().setGroupParent('b', 'a');
    expect(childrenOf('a')).toEqual(['a1', 'b']);
    movable().setGroupParent('a1', null);
    expect(group('a1')!.parentGroupId).toBeNull();
  });

  it('reorders and renumbers siblings; relative moves refuse loops and the root', () => {
    movable().addGroup('rotate', '', 'root');
    const c = movable().selectedGroupId!;
    movable().reorderGroup(c, -4);
    expect(childrenOf('root')).toEqual([c, 'a', 'b']);
    expect(
      movable()
        .groups.filter((g) => g.parentGroupId === 'root')
        .map((g) => g.order)
        .sort(),
    ).toEqual([0, 1, 2]);
    movable().moveGroupRelative('a1', 'a', 'before');
    expect(childrenOf('root')).toEqual([c, 'a1', 'a', 'b']);
    expect(group('a1')!.triggerSnapId).toBe(1);
    const before = movable().groups;
    movable().moveGroupRelative('a', 'a', 'after');
    movable().moveGroupRelative('a', 'root', 'after');
    movable().moveGroupRelative('root', 'a', 'after');
    movable().setGroupParent('b', 'a');
    const after = movable().groups;
    movable().moveGroupRelative('a', 'b', 'after');
    expect(movable().groups).toBe(after);
    expect(before).not.toBe(after);
  });

  it('keeps the selection through setGroups only when the group is still there; clear resets all', () => {
    movable().setSelectedGroupId('a');
    movable().setAxisCaptureGroupId('a');
    movable().setSelectedGroupId('a');
    expect(movable().axisCaptureGroupId).toBeNull();
    movable().setGroups([...movable().groups]);
    expect(movable().selectedGroupId).toBe('a');
    movable().setGroups([createRootGroup()]);
    expect(movable().selectedGroupId).toBeNull();
    movable().setIsPlaying(true);
    movable().setOpenPageKey(3);
    movable().clear();
    expect(movable()).toMatchObject({ groups: [], isPlaying: false, openPageKey: null });
    movable().ensureRoot('house');
    movable().ensureRoot('other');
    expect(movable().groups.map((g) => [g.id, g.name])).toEqual([['root', 'house']]);
  });

  it('keeps the members a file record had, in their order, through an edit', () => {
    const fromFile = {
      id: 'f',
      kind: 'move',
      extra: 1,
      axisPosition: { x: 0, y: 0, z: 0 },
    } as unknown as MovableGroup;
    movable().setGroups([fromFile]);
    movable().updateGroup('f', { name: 'n' });
    expect(Object.keys(group('f')!)).toEqual(['id', 'kind', 'extra', 'axisPosition', 'name']);
  });
});

describe('useSnapAlbumStore', () => {
  it('numbers a new slide after the highest id and marks the document changed', () => {
    album().restoreSnaps([1, 2, 5].map((id) => ({ id, ...slide(`s${id}`) })));
    expect(dirty()).toBe(false);
    expect(album().addSnap(slide('new')).id).toBe(6);
    expect(Object.keys(album().snaps[3])).toEqual(['id', 'name', 'camera', 'visibleLayerIds']);
    expect(dirty()).toBe(true);
    album().resetAlbum();
    expect(album().addSnap(slide('first')).id).toBe(1);
  });

  it.each([
    ['moveSnap up at the top', () => album().moveSnap(1, 'up'), [1, 2, 3, 4]],
    ['moveSnap down', () => album().moveSnap(1, 'down'), [2, 1, 3, 4]],
    ['reorderSnap 1 before 4', () => album().reorderSnap(1, 4), [2, 3, 1, 4]],
    ['reorderSnap 2 to the end', () => album().reorderSnap(2, null), [1, 3, 4, 2]],
    ['reorderSnap onto an unknown id', () => album().reorderSnap(2, 99), [1, 3, 4, 2]],
    ['reorderSnap where it is', () => album().reorderSnap(2, 3), [1, 2, 3, 4]],
    ['updateSnap keeps the id', () => album().updateSnap(2, { id: 9, name: 'x' } as never), [1, 2, 3, 4]],
  ])('%s, and even so marks the document changed', (_label, run, order) => {
    album().restoreSnaps([1, 2, 3, 4].map((id) => ({ id, ...slide(`s${id}`) })));
    run();
    expect(album().snaps.map((s) => s.id)).toEqual(order);
    expect(dirty()).toBe(true);
  });

  it('removes the groups a slide triggers with their children, then the slide', () => {
    album().restoreSnaps([1, 2].map((id) => ({ id, ...slide(`s${id}`) })));
    const copy = movable().duplicateGroupToPage('a', 2)!;
    album().removeSnap(2);
    expect(movable().groups.map((g) => g.id)).toEqual(['root', 'a', 'a1']);
    expect(group(copy)).toBeUndefined();
    expect(album().snaps.map((s) => s.id)).toEqual([1]);
  });

  it('restores deep copies', () => {
    const snaps = [{ id: 1, ...slide('a') }];
    album().restoreSnaps(snaps);
    snaps[0].camera.position.x = 9;
    snaps[0].visibleLayerIds!.push(4);
    expect(album().snaps[0].camera.position.x).toBe(0);
    expect(album().snaps[0].visibleLayerIds).toEqual([0]);
  });
});
