import { describe, expect, it } from 'vitest';
import {
  buildPlayTimeline,
  composedAxisPose,
  createMovableGroup,
  createRootGroup,
  followingSiblingSubtrees,
  groupAncestors,
  groupCurrentValue,
  groupIdsForSnap,
  groupPlayOrder,
  groupPose,
  groupSubtree,
  groupValueAt,
  groupsById,
  groupsTriggeredBySnaps,
  timelineEndMs,
  triggerSnapOfGroup,
  type MovableGroup,
} from './movableGroups';

const g = (id: string, patch: Partial<MovableGroup> = {}): MovableGroup => ({
  ...createMovableGroup('rotate', { id }),
  playDurationSec: 1,
  playMode: 'once',
  ...patch,
});

describe('timing', () => {
  it('starts withPrevious groups together and the next after everything before', () => {
    const groups = [
      createRootGroup(),
      g('a', { order: 0 }),
      g('b', { order: 1, playTrigger: 'withPrevious' }),
      g('c', { order: 2 }),
    ];
    expect(buildPlayTimeline(groups)).toEqual([
      { groupId: 'a', startMs: 0 },
      { groupId: 'b', startMs: 0 },
      { groupId: 'c', startMs: 1450 },
    ]);
    expect(timelineEndMs(groups, buildPlayTimeline(groups))).toBe(2900);
  });

  it('adds the delay, and a longer withPrevious group pushes the next one back', () => {
    const groups = [
      g('a', { order: 0, parentGroupId: 'root' }),
      g('b', { order: 1, playTrigger: 'withPrevious', playDelaySec: 0.5, playDurationSec: 2 }),
      g('c', { order: 2, playDelaySec: -3 }),
    ];
    expect(buildPlayTimeline(groups).map((e) => e.startMs)).toEqual([0, 500, 2950]);
  });

  const roundTrip = g('r', { playMode: 'roundTrip', rotateMax: 90 });
  it.each([
    [0, 0],
    [-5, 0],
    [500, 45],
    [1000, 90],
    [1450, 90],
    [1950, 45],
    [2450, 0],
    [2900, 0],
    [3400, 0],
    [Infinity, 0],
  ])('a round trip of 1 s at %s ms is %s', (t, value) => {
    expect(groupValueAt({ ...roundTrip, playRepeat: 1 }, t)).toBeCloseTo(value, 6);
  });

  it('repeats: two round trips end at 5800 ms with 0; once stays at the max; endless never ends', () => {
    const twice = { ...roundTrip, playRepeat: 2 };
    expect(groupValueAt(twice, 2900 + 1000)).toBeCloseTo(90);
    expect(timelineEndMs([twice], buildPlayTimeline([twice]))).toBe(5800);
    expect(groupValueAt(twice, 5800)).toBe(0);
    expect(groupValueAt(g('o', { rotateMax: -40 }), 5000)).toBe(-40);
    expect(groupValueAt(g('o', { rotateMax: -40 }), 250)).toBeCloseTo(-40 * 0.15625);
    const endless = { ...roundTrip, playRepeat: 0 };
    expect(timelineEndMs([endless], buildPlayTimeline([endless]))).toBe(Infinity);
    expect(groupValueAt(endless, 2900 * 7 + 1000)).toBeCloseTo(90);
  });

  it.each([
    [{ rotateCurrent: 120, rotateMax: 90 }, 90],
    [{ rotateCurrent: 10, rotateMax: -45 }, 0],
    [{ rotateCurrent: -30, rotateMax: -45 }, -30],
    [{ kind: 'move' as const, moveCurrent: 0.7, moveMax: 0.5 }, 0.5],
    [{ kind: 'move' as const, moveCurrent: -0.7, moveMax: -0.5 }, -0.5],
  ])('current value of %o is %s', (patch, value) => {
    expect(groupCurrentValue(g('x', patch))).toBe(value);
  });
});

describe('play order and tree walks', () => {
  // root ─ a(1) ─ a1(0)
  //      └ b(0) ─ b2(1), b1(0)
  // orphan (parent gone), and a loop x ⇄ y
  const tree = [
    createRootGroup(),
    g('a', { order: 1, triggerSnapId: 2 }),
    g('a1', { order: 0, parentGroupId: 'a' }),
    g('b', { order: 0, triggerSnapId: 1 }),
    g('b2', { order: 1, parentGroupId: 'b' }),
    g('b1', { order: 0, parentGroupId: 'b' }),
    g('orphan', { order: 0, parentGroupId: 'gone', triggerSnapId: 1 }),
    g('x', { order: 5, parentGroupId: 'y' }),
    g('y', { order: 6, parentGroupId: 'x' }),
  ];
  const ids = (list: MovableGroup[]) => list.map((x) => x.id);

  it('plays depth first by order, then the cut-off groups, each once', () => {
    expect(ids(groupPlayOrder(tree))).toEqual(['b', 'b1', 'b2', 'a', 'a1', 'orphan', 'x', 'y']);
  });

  it('keeps a parent before its children in a subset without the root', () => {
    const subset = [g('top', { order: 5 }), g('kid', { order: 0, parentGroupId: 'top' })];
    expect(ids(groupPlayOrder(subset))).toEqual(['top', 'kid']);
  });

  it('walks up and down once, also round a loop', () => {
    expect(ids(groupAncestors(tree, 'b2'))).toEqual(['b2', 'b', 'root']);
    expect(ids(groupAncestors(tree, 'x'))).toEqual(['x', 'y']);
    expect(ids(groupSubtree(tree, 'b'))).toEqual(['b', 'b1', 'b2']);
    expect(ids(groupSubtree(tree, 'x'))).toEqual(['x', 'y']);
    expect(ids(groupSubtree(tree, 'root'))).toEqual(['b', 'b1', 'b2', 'a', 'a1']);
    expect(ids(followingSiblingSubtrees(tree, 'b'))).toEqual(['b', 'b1', 'b2', 'a', 'a1']);
    expect(ids(followingSiblingSubtrees(tree, 'b2'))).toEqual(['b2']);
  });

  it('finds the slide of a group through its top-level group', () => {
    const byId = groupsById(tree);
    const snapOf = (id: string) => triggerSnapOfGroup(byId.get(id)!, byId);
    expect(['a1', 'b2', 'orphan', 'root', 'x'].map(snapOf)).toEqual([2, 1, 1, null, null]);
    expect(groupIdsForSnap(tree, 1)).toEqual(['b', 'b2', 'b1', 'orphan']);
    expect(groupIdsForSnap(tree, null)).toHaveLength(8);
    expect(ids(groupsTriggeredBySnaps(tree, new Set([2])))).toEqual(['a', 'a1']);
    expect(groupsTriggeredBySnaps(tree, new Set())).toHaveLength(8);
  });
});

describe('poses', () => {
  const near = (v: object, expected: Record<string, number>) => {
    for (const [k, x] of Object.entries(expected)) expect((v as Record<string, number>)[k]).toBeCloseTo(x, 9);
  };
  const s = Math.SQRT1_2;
  // A hinge along +Y through (1, 0, 0): the axis orientation turns +Z onto +Y.
  const hinge = g('h', {
    axisPosition: { x: 1, y: 0, z: 0 },
    axisQuaternion: { x: -s, y: 0, z: 0, w: s },
    rotateMax: 90,
  });

  it('turns a target about the axis point and its orientation in world space', () => {
    const pose = groupPose(hinge, { x: 2, y: 0.5, z: 0 }, { x: 0, y: 0, z: 0, w: 1 }, 90);
    near(pose.position, { x: 1, y: 0.5, z: -1 });
    near(pose.quaternion, { x: 0, y: s, z: 0, w: s });
    // A target already turned about X keeps that turn inside the new one (rigid motion).
    const tilted = groupPose(hinge, { x: 1, y: 0, z: 1 }, { x: s, y: 0, z: 0, w: s }, 90);
    near(tilted.position, { x: 2, y: 0, z: 0 });
    near(tilted.quaternion, { x: 0.5, y: 0.5, z: -0.5, w: 0.5 });
  });

  it('clamps the value and slides along the axis; no value means the current one', () => {
    const slide = g('m', {
      kind: 'move',
      moveMax: 0.5,
      moveCurrent: 0.2,
      axisQuaternion: hinge.axisQuaternion,
    });
    near(groupPose(slide, { x: 0, y: 0, z: 0 }, { x: 0, y: 0, z: 0, w: 1 }).position, { x: 0, y: 0.2, z: 0 });
    near(groupPose(slide, { x: 0, y: 0, z: 0 }, { x: 0, y: 0, z: 0, w: 1 }, 9).position, { y: 0.5 });
    near(groupPose(hinge, { x: 2, y: 0, z: 0 }, { x: 0, y: 0, z: 0, w: 1 }, 400).position, { x: 1, z: -1 });
  });

  it('composes the axis with its ancestors, nearest first', () => {
    const parent = g('p', {
      kind: 'move',
      moveMax: 1,
      moveCurrent: 0.3,
      axisQuaternion: hinge.axisQuaternion,
    });
    const child = { ...hinge, id: 'c', parentGroupId: 'p' };
    const groups = [createRootGroup(), parent, child];
    near(composedAxisPose(groups, 'c')!.position, { x: 1, y: 0.3, z: 0 });
    near(composedAxisPose(groups, 'c', new Map([['p', 1]]))!.position, { y: 1 });
    expect(composedAxisPose(groups, 'nothing')).toBeNull();
  });
});
