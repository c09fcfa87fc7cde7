import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { saveScreenshot, useBrowser } from '../browser';
import { waitForFrames, waitUntil } from '../waits';
import { openPanels } from './panelPage';
import { sharedPanelsPage } from './panelReset';

const S = Math.SQRT1_2;
const CAMERA = {
  position: { x: 3, y: 2.5, z: 3 },
  target: { x: 0, y: 0, z: 0 },
  fov: 20,
  isOrthographic: false,
};

/** A board with a door group hinged on a vertical axis at x = 0.2, on slide 1, in the motion mode. */
async function doorScene(page: Page, over: Record<string, unknown> = {}): Promise<string> {
  const id = await page.evaluate(
    ([camera, s, extra]) => {
      const api = window.panelsTest;
      const [board] = api.setObjects([api.records.createBoard({ position: { x: 0.6, y: 0.3, z: 0 } })]);
      api.stores.useSnapAlbumStore.getState().restoreSnaps([{ id: 1, name: 'Door', camera }]);
      const g = api.movableGroups;
      api.stores.useMovableStore.getState().setGroups([
        g.createRootGroup(),
        {
          ...g.createMovableGroup('rotate', { id: 'door', axisPosition: { x: 0.2, y: 0, z: 0 } }),
          axisQuaternion: { x: -s, y: 0, z: 0, w: s },
          rotateMax: -90,
          playDurationSec: 1,
          playMode: 'once',
          triggerSnapId: 1,
          targetObjectIds: [board],
          ...extra,
        },
      ]);
      api.stores.useEditorStore.getState().setDirty(false);
      api.stores.useAppModeStore.getState().setAppMode('movable');
      return board as string;
    },
    [CAMERA, S, over] as const,
  );
  await page.getByTestId('simulation-panel').waitFor();
  return id;
}

/** From here frames and timers run only when the test steps the clock. */
async function stepClock(page: Page): Promise<void> {
  await page.clock.install();
  const now = await page.evaluate(() => Date.now());
  await page.clock.pauseAt(now + 30_000);
}

/** How far the mesh is from the door group's pose at `value`, and from the record's design pose. */
function poseCheck(page: Page, id: string, value: number | 'at-elapsed', startedAt = 0) {
  return page.evaluate(
    ([i, v, start]) => {
      const api = window.panelsTest;
      const viewport = api.EditorViewport.getInstance();
      viewport.movable.applyMovableTransforms();
      const group = api.stores.useMovableStore.getState().groups.find((x: { id: string }) => x.id === 'door');
      const record = api.record(i);
      const at = v === 'at-elapsed' ? api.movableGroups.groupValueAt(group, performance.now() - start) : v;
      const pose = api.movableGroups.groupPose(group, record.position, record.quaternion, at);
      const mesh = viewport.getMesh(i);
      const off = (a: { x: number; y: number; z: number }, b: { x: number; y: number; z: number }) =>
        Math.hypot(a.x - b.x, a.y - b.y, a.z - b.z);
      return {
        fromPose: off(mesh.position, pose.position),
        fromDesign: off(mesh.position, record.position),
        value: at as number,
        saved: api.documentRecord().objects[0].position,
      };
    },
    [id, value, startedAt] as const,
  );
}

// A click picks what the view has drawn: a marker or part added since the last frame is not there yet.
const drawn = (page: Page) => waitForFrames(page, 2, { more: true });

async function screenPoint(page: Page, p: { x: number; y: number; z: number }) {
  return page.evaluate((w) => {
    const v = window.panelsTest.EditorViewport.getInstance();
    const canvas = v.canvas!.getBoundingClientRect();
    const n = v.getCameraTarget().set(w.x, w.y, w.z).project(v.getActiveCamera());
    return {
      x: canvas.left + ((n.x + 1) / 2) * canvas.width,
      y: canvas.top + ((1 - n.y) / 2) * canvas.height,
    };
  }, p);
}

// The tests that install a clock on the page keep pages of their own.
describe('movable playback in the real frame', () => {
  const browser = useBrowser();

  it(
    'plays a door: the mesh at the pose of its time, the record and the save closed; pause and resume',
    { timeout: 240_000 },
    async () => {
      const { page, errors } = await openPanels(browser);
      const id = await doorScene(page);
      await stepClock(page);
      const start = await page.evaluate(() => {
        const api = window.panelsTest;
        api.EditorViewport.getInstance().movable.startMovablePlay(
          api.stores.useMovableStore.getState().groups,
        );
        return performance.now();
      });
      await page.clock.runFor(500);
      const half = await poseCheck(page, id, 'at-elapsed', start);
      expect(half.fromPose).toBeLessThan(1e-9);
      expect(half.value).toBeLessThan(-20);
      expect(half.fromDesign).toBeGreaterThan(0.05);
      expect(half.saved).toEqual({ x: 0.6, y: 0.3, z: 0 });
      await saveScreenshot(page, 'movable-door-playing');

      await page.evaluate(() => window.panelsTest.EditorViewport.getInstance().movable.pauseMovablePlay());
      await page.clock.runFor(2000);
      await page.evaluate(() => window.panelsTest.EditorViewport.getInstance().movable.resumeMovablePlay());
      await page.clock.runFor(100);
      const resumed = await poseCheck(page, id, 'at-elapsed', start + 2000);
      expect(resumed.fromPose).toBeLessThan(1e-9);
      expect(resumed.value).toBeLessThan(half.value);
      expect(resumed.value).toBeGreaterThan(-90);
      expect(errors).toEqual([]);
    },
  );

  it('an edit after a slide played drops the held pose', { timeout: 240_000 }, async () => {
    const { page } = await openPanels(browser);
    const id = await doorScene(page);
    await page.evaluate(() => window.panelsTest.stores.useAppModeStore.getState().setAppMode('design'));
    await stepClock(page);
    await page.evaluate(() =>
      window.panelsTest.EditorViewport.getInstance().movable.startMovablePlayBySnap(1),
    );
    await page.clock.runFor(2000);
    expect((await poseCheck(page, id, -90)).fromPose).toBeLessThan(1e-9);
    await page.evaluate(
      (i) => window.panelsTest.stores.useObjectStore.getState().updateObject(i, { name: 'moved' }),
      id,
    );
    await page.clock.runFor(50);
    expect((await poseCheck(page, id, 0)).fromDesign).toBeLessThan(1e-9);
  });
});

// The tests that leave the page clock alone share one page, reset to how it opened: each page
// start of software WebGL costs seconds of two cores.
describe('movable playback in the real frame', () => {
  const shared = sharedPanelsPage();

  it('records exact poses at set times without playing', { timeout: 240_000 }, async () => {
    const { page } = shared;
    const id = await doorScene(page);
    const duration = await page.evaluate(() =>
      window.panelsTest.EditorViewport.getInstance().movable.beginMovablePlayForRecording(1),
    );
    expect(duration).toBe(1450);
    for (const ms of [0, 250, 700, 1450]) {
      const check = await page.evaluate(
        ([i, t]) => {
          const api = window.panelsTest;
          const movable = api.EditorViewport.getInstance().movable;
          movable.setMovablePlayOverridesAtForRecording(t);
          const group = api.stores.useMovableStore
            .getState()
            .groups.find((x: { id: string }) => x.id === 'door');
          const record = api.record(i);
          const pose = api.movableGroups.groupPose(
            group,
            record.position,
            record.quaternion,
            api.movableGroups.groupValueAt(group, t),
          );
          const mesh = api.EditorViewport.getInstance().getMesh(i);
          return {
            off: Math.hypot(mesh.position.x - pose.position.x, mesh.position.z - pose.position.z),
            playing: api.stores.useMovableStore.getState().isPlaying,
          };
        },
        [id, ms] as const,
      );
      expect(check).toEqual({ off: expect.any(Number), playing: false });
      expect(check.off).toBeLessThan(1e-9);
    }
    await page.evaluate(() =>
      window.panelsTest.EditorViewport.getInstance().movable.endMovablePlayForRecording(),
    );
  });

  it(
    'a click on a marker selects its group unless a part lies in front; capture takes the clicked part',
    { timeout: 240_000 },
    async () => {
      const { page } = shared;
      const door = await doorScene(page, { axisPosition: { x: -0.6, y: 0.1, z: 0.6 } });
      await waitUntil(
        page,
        'the door marker',
        () => window.panelsTest.EditorViewport.getInstance().movable.markers.markerCount === 1,
      );
      await drawn(page);
      const marker = await screenPoint(page, { x: -0.6, y: 0.1, z: 0.6 });
      await page.mouse.click(marker.x, marker.y);
      await expect
        .poll(() => page.evaluate(() => window.panelsTest.stores.useMovableStore.getState().selectedGroupId))
        .toBe('door');
      await page.getByTestId('motion-editor').waitFor();
      await saveScreenshot(page, 'movable-marker-selected');

      // A part between the camera and the marker takes the click.
      const blocker = await page.evaluate((doorId) => {
        const api = window.panelsTest;
        const plain = api.records.createBoard({
          position: { x: 1.56, y: 1.54, z: 2.04 },
          size: { x: 0.6, y: 0.02, z: 0.6 },
        });
        api.setObjects([api.record(doorId), plain]);
        api.stores.useMovableStore.getState().setSelectedGroupId(null);
        return plain.id as string;
      }, door);
      await drawn(page);
      await page.mouse.click(marker.x, marker.y);
      await expect
        .poll(() => page.evaluate(() => window.panelsTest.stores.useEditorStore.getState().selectedObjectIds))
        .toEqual([blocker]);
      expect(
        await page.evaluate(() => window.panelsTest.stores.useMovableStore.getState().selectedGroupId),
      ).toBeNull();

      // Capture: the door's axis from the next clicked part.
      await page.evaluate(() =>
        window.panelsTest.stores.useMovableStore.getState().setSelectedGroupId('door'),
      );
      await page.getByTestId('motion-capture-axis').click();
      await drawn(page);
      const part = await screenPoint(page, { x: 1.56, y: 1.55, z: 2.04 });
      await page.mouse.click(part.x, part.y);
      await expect
        .poll(() =>
          page.evaluate(
            () =>
              window.panelsTest.stores.useMovableStore
                .getState()
                .groups.find((g: { id: string }) => g.id === 'door').axisPosition,
          ),
        )
        .toEqual({ x: 1.56, y: 1.54, z: 2.04 });
      expect(
        await page.evaluate(() => window.panelsTest.stores.useMovableStore.getState().axisCaptureGroupId),
      ).toBeNull();
    },
  );
});
