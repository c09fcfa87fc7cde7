// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useLayerStore } from '../state/layerStore';
import { createMovableGroup, createRootGroup } from '../state/movableGroups';
import { useMovableStore } from '../state/movableStore';
import { useSnapAlbumStore, type Snap } from '../state/snapAlbumStore';
import { resetEditorState } from '../state/testing';
import { EditorViewport } from './EditorViewport';
import { snapPlayer } from './snapPlayer';
import { addSnapFromView, animateCameraTo, cameraMoveMs, goToSnap, lerpGeometric } from './snapViews';

const viewport = () => EditorViewport.getInstance();
const slide = (id: number, z = 4, patch: Partial<Snap['camera']> = {}): Snap => ({
  id,
  name: `s${id}`,
  camera: {
    position: { x: 0, y: 1, z },
    target: { x: 0, y: 0, z: 0 },
    fov: 40,
    isOrthographic: false,
    ...patch,
  },
});
const three = [slide(1, 4), slide(2, 5), slide(3, 6)];

/** Lets timers, frames and the promises after them run for `ms`. */
async function pass(ms: number): Promise<void> {
  await vi.advanceTimersByTimeAsync(ms);
}

const started: number[] = [];

beforeEach(() => {
  resetEditorState();
  vi.useFakeTimers({
    toFake: [
      'setTimeout',
      'clearTimeout',
      'requestAnimationFrame',
      'cancelAnimationFrame',
      'performance',
      'Date',
    ],
  });
  started.length = 0;
  const movable = viewport().movable;
  vi.spyOn(movable, 'startMovablePlayBySnap').mockImplementation((id) => void started.push(id));
});
afterEach(() => {
  snapPlayer.stop();
  vi.useRealTimers();
  vi.restoreAllMocks();
  resetEditorState();
});

describe('camera moves', () => {
  it.each([
    [320, 1, 320],
    [320, 10, 900],
    [320, 7, 640],
    [0, 10, 0],
  ])('a %s ms move over %s m takes %s ms', (duration, metres, ms) => {
    expect(cameraMoveMs(duration, metres)).toBeCloseTo(ms);
  });

  it('interpolates geometrically, linearly when an end is not positive', () => {
    expect(lerpGeometric(1, 4, 0.5)).toBeCloseTo(2);
    expect(lerpGeometric(0, 4, 0.5)).toBe(2);
  });

  it('arrives after the move time; a new move settles the running one as not arrived', async () => {
    const first = animateCameraTo(slide(1, 13).camera, 320, false);
    let arrived: boolean | null = null;
    void first.then((a) => (arrived = a));
    await pass(400);
    expect(arrived).toBeNull();
    const second = animateCameraTo(slide(2, 5).camera, 320, false);
    await pass(0);
    expect(arrived).toBe(false);
    await pass(1000);
    expect(await second).toBe(true);
    expect(viewport().camera.position.z).toBeCloseTo(5);
  });

  it('captures a view and goes back to it: camera and folders', async () => {
    const folder = useLayerStore.getState().addLayer('a');
    viewport().camera.position.set(0, 2, 3);
    const captured = addSnapFromView('one');
    expect(captured).toMatchObject({ id: 1, name: 'one', visibleLayerIds: [0, folder.id] });
    viewport().camera.position.set(4, 1, -2);
    useLayerStore.getState().toggleLayerVisible(folder.id);
    const done = goToSnap(useSnapAlbumStore.getState().snaps[0]);
    await pass(1000);
    await done;
    expect(
      viewport()
        .camera.position.toArray()
        .map((n) => Math.round(n * 1e6) / 1e6),
    ).toEqual([0, 2, 3]);
    expect(useLayerStore.getState().layers.every((l) => l.visible)).toBe(true);
  });

  it('ends a perspective slide from the orthographic view in perspective at its field of view', async () => {
    viewport().setOrthographic(true);
    const done = goToSnap(slide(1, 4, { fov: 65 }));
    await pass(1000);
    await done;
    expect(viewport().getActiveCamera()).toBe(viewport().camera);
    expect(viewport().camera.fov).toBeCloseTo(65);
  });
});

describe('snapPlayer', () => {
  it('plays 1, 2, 3, 1 … and a start index out of range starts at the first', async () => {
    snapPlayer.start(three, 1, 5);
    await pass(0);
    expect(snapPlayer.currentSnapId).toBe(1);
    await pass(4 * (320 + 1000));
    expect(started).toEqual([1, 2, 3, 1]);
  });

  it('resumes a stay paused half way with the half that was left', async () => {
    snapPlayer.start(three, 4, 1);
    await pass(400);
    const begun = snapPlayer.getStayProgress()!;
    await pass(2000);
    expect(snapPlayer.getStayProgress()! - begun).toBeCloseTo(0.5);
    snapPlayer.pause();
    const left = (1 - snapPlayer.getStayProgress()!) * 4000;
    await pass(10_000);
    expect(snapPlayer.currentSnapId).toBe(2);
    snapPlayer.resume();
    expect(left).toBeGreaterThan(1900);
    await pass(left - 10);
    expect(snapPlayer.currentSnapId).toBe(2);
    await pass(20);
    expect(snapPlayer.currentSnapId).toBe(3);
  });

  it('waits for a 6 s motion 6.5 s instead of a 3 s stay', async () => {
    useMovableStore
      .getState()
      .setGroups([
        createRootGroup(),
        {
          ...createMovableGroup('rotate', { id: 'g' }),
          playDurationSec: 5.55,
          playMode: 'once',
          triggerSnapId: 1,
        },
      ]);
    expect(viewport().movable.getMovablePlayDurationForSnap(1)).toBeCloseTo(6000);
    snapPlayer.start(three, 3, 0, true);
    await pass(320 + 6490);
    expect(snapPlayer.currentSnapId).toBe(1);
    await pass(20);
    expect(snapPlayer.currentSnapId).toBe(2);
  });

  it('starts no motion when stopped during the move, and only the last of two quick starts', async () => {
    snapPlayer.start(three, 2);
    await pass(100);
    snapPlayer.stop();
    await pass(1000);
    expect(started).toEqual([]);
    snapPlayer.start(three, 2, 0);
    snapPlayer.start(three, 2, 2);
    await pass(700);
    expect(started).toEqual([3]);
  });

  it('tells listeners whether it plays', async () => {
    const heard: boolean[] = [];
    const unsubscribe = snapPlayer.subscribe((playing) => heard.push(playing));
    snapPlayer.start([three[0]], 1);
    snapPlayer.stop();
    unsubscribe();
    expect(heard[0]).toBe(true);
    expect(heard.at(-1)).toBe(false);
  });
});
