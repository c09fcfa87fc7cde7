// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createBoard, createDimension } from '../document/records';
import { quietTextLibrary } from '../geometry/annotations/testing';
import { useAppModeStore } from '../state/appModeStore';
import {
  createMovableGroup,
  createRootGroup,
  groupPose,
  groupValueAt,
  type MovableGroup,
} from '../state/movableGroups';
import { useMovableStore } from '../state/movableStore';
import { useObjectStore } from '../state/objectStore';
import { useSnapAlbumStore } from '../state/snapAlbumStore';
import { resetEditorState } from '../state/testing';
import { EditorViewport } from './EditorViewport';

const S = Math.SQRT1_2;
// A door hinged on a vertical axis at x = 0.2; the axis orientation turns +Z onto +Y.
const door = (patch: Partial<MovableGroup> = {}): MovableGroup => ({
  ...createMovableGroup('rotate', { id: 'door', axisPosition: { x: 0.2, y: 0, z: 0 } }),
  axisQuaternion: { x: -S, y: 0, z: 0, w: S },
  rotateMax: -90,
  playDurationSec: 1,
  playMode: 'once',
  triggerSnapId: 1,
  ...patch,
});

let clock = 0;
const viewport = () => EditorViewport.getInstance();
const movable = () => viewport().movable;
const board = () => useObjectStore.getState().objects[0];
const mesh = () => viewport().getMesh(board().id)!;
const at = (ms: number) => {
  clock = ms;
  movable().applyMovableTransforms();
};

function setup(groupPatch: Partial<MovableGroup> = {}): MovableGroup {
  useObjectStore.getState().restoreSnapshot([createBoard({ position: { x: 0.6, y: 0.3, z: 0 } })], []);
  const g = { ...door(groupPatch), targetObjectIds: [board().id, 'gone'] };
  useMovableStore.getState().setGroups([createRootGroup(), g]);
  useSnapAlbumStore.getState().restoreSnaps([
    {
      id: 1,
      name: 'a',
      camera: {
        position: { x: 0, y: 1, z: 4 },
        target: { x: 0, y: 0, z: 0 },
        fov: 40,
        isOrthographic: false,
      },
    },
  ]);
  return g;
}

function expectMeshAt(g: MovableGroup, value: number) {
  const pose = groupPose(g, board().position, board().quaternion, value);
  expect(mesh().position.x).toBeCloseTo(pose.position.x, 9);
  expect(mesh().position.z).toBeCloseTo(pose.position.z, 9);
  expect(mesh().quaternion.y).toBeCloseTo(pose.quaternion.y, 9);
}

beforeEach(() => {
  quietTextLibrary();
  resetEditorState();
  clock = 0;
  vi.spyOn(performance, 'now').mockImplementation(() => clock);
});
afterEach(() => {
  movable().stopMovablePlay();
  vi.restoreAllMocks();
  resetEditorState();
});

describe('movable playback', () => {
  it('draws a playing door at its pose while the record keeps the design pose, then holds the end', () => {
    const g = setup();
    useAppModeStore.getState().setAppMode('movable');
    movable().startMovablePlay(useMovableStore.getState().groups);
    expect(useMovableStore.getState()).toMatchObject({
      isPlaying: true,
      isPaused: false,
      playingSnapId: null,
    });
    at(500);
    expectMeshAt(g, groupValueAt(g, 500));
    expect(board().position).toEqual({ x: 0.6, y: 0.3, z: 0 });
    at(1450);
    expect(useMovableStore.getState().isPlaying).toBe(false);
    expectMeshAt(g, -90);
    expect(movable().getMovablePlayHoldSnapshot()).toEqual({ entries: [['door', -90]], bySnap: false });
    // Leaving the motion mode drops a hold that no slide made; the mesh returns to its record.
    useAppModeStore.getState().setAppMode('design');
    at(1500);
    expect(movable().getMovablePlayHoldSnapshot()).toBeNull();
    expect(mesh().position.x).toBeCloseTo(0.6);
  });

  it('resumes from the paused value, not from later', () => {
    const g = setup();
    useAppModeStore.getState().setAppMode('movable');
    movable().startMovablePlay(useMovableStore.getState().groups);
    at(300);
    movable().pauseMovablePlay();
    expect(useMovableStore.getState().isPaused).toBe(true);
    at(2300);
    expectMeshAt(g, groupValueAt(g, 300));
    movable().resumeMovablePlay();
    at(2400);
    expectMeshAt(g, groupValueAt(g, 400));
  });

  it('plays a slide outside the motion mode; an edit after it drops the held pose', () => {
    const g = setup();
    movable().startMovablePlayBySnap(1);
    expect(useMovableStore.getState().playingSnapId).toBe(1);
    at(5000);
    expectMeshAt(g, -90);
    expect(movable().getMovablePlayHoldSnapshot()?.bySnap).toBe(true);
    useObjectStore.getState().updateObject(board().id, { name: 'edited' });
    at(5100);
    expect(movable().getMovablePlayHoldSnapshot()).toBeNull();
    expect(mesh().position.x).toBeCloseTo(0.6);
  });

  it('gives a slide nothing to play without groups, and an endless one no end', () => {
    setup({ playRepeat: 0 });
    expect(movable().getMovablePlayDurationForSnap(2)).toBe(0);
    expect(movable().getMovablePlayDurationForSnap(1)).toBe(Infinity);
    movable().startMovablePlayBySnap(2);
    expect(movable().isMovablePlaying()).toBe(false);
  });

  it('records exact poses at set times without the clock, the store or the handles', () => {
    const g = setup();
    expect(movable().beginMovablePlayForRecording(1)).toBe(1450);
    movable().setMovablePlayOverridesAtForRecording(250);
    expectMeshAt(g, groupValueAt(g, 250));
    clock = 10_000;
    movable().applyMovableTransforms();
    expectMeshAt(g, groupValueAt(g, 250));
    expect(useMovableStore.getState().isPlaying).toBe(false);
    movable().setMovablePlayOverridesAtForRecording(700);
    movable().endMovablePlayForRecording();
    expect(movable().getMovablePlayHoldSnapshot()).toEqual({
      entries: [['door', groupValueAt(g, 700)]],
      bySnap: true,
    });
    movable().restoreMovablePlayHoldSnapshot(null);
    expect(mesh().position.x).toBeCloseTo(0.6);
  });

  it('takes a dragged pose back through the groups to the design pose', () => {
    const g = setup({ rotateCurrent: -90 });
    useAppModeStore.getState().setAppMode('movable');
    at(0);
    expectMeshAt(g, -90);
    const drawn = { position: { x: 0.2, y: 0.35, z: -0.5 }, quaternion: { ...board().quaternion } };
    const design = movable().designPoseOf(board().id, drawn);
    const again = groupPose(g, design.position, design.quaternion, -90);
    expect(again.position.x).toBeCloseTo(0.2, 9);
    expect(again.position.y).toBeCloseTo(0.35, 9);
    expect(again.position.z).toBeCloseTo(-0.5, 9);
  });

  it('takes an axis from a part, ignores a dimension, and ends the wait either way', () => {
    setup();
    useAppModeStore.getState().setAppMode('movable');
    const dimension = createDimension({ x: 0, y: 0, z: 0 }, { x: 0.5, y: 0, z: 0 });
    useObjectStore.getState().restoreSnapshot([board().toPlain(), dimension], []);
    const store = useMovableStore.getState;
    const axisOf = () => store().groups.find((g) => g.id === 'door')!.axisPosition;
    const before = axisOf();
    store().setAxisCaptureGroupId('door');
    expect(movable().markers.tryHandleMovableAxisCapture([{ objectId: dimension.id } as never])).toBe(true);
    expect([axisOf(), store().axisCaptureGroupId]).toEqual([before, null]);
    expect(movable().markers.tryHandleMovableAxisCapture([{ objectId: board().id } as never])).toBe(false);
    store().setAxisCaptureGroupId('door');
    movable().markers.tryHandleMovableAxisCapture([{ objectId: board().id } as never]);
    expect(axisOf()).toEqual({ x: 0.6, y: 0.3, z: 0 });
  });
});
