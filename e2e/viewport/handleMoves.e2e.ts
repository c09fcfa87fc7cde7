// Moving parts by their arrows with snapping, and drags that end away from the view or meet an
// undo, in the real viewport with real mouse events.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { saveScreenshot } from '../browser';
import { withSharedPage } from '../sharedPage';
import { backToFresh, keepFresh } from './freshPage';
import {
  docState,
  handleAt,
  meshPose,
  pagePoint,
  ready,
  setScene,
  settings,
  topOf,
  undo,
  type PagePoint,
  type V3,
} from './handleRig';

const RED = { kind: 'arrow', index: 0 } as const;

/** The page direction (unit) that a move along world z takes at a point. */
async function alongZ(page: Page, at: V3): Promise<PagePoint> {
  const [a, b] = [await pagePoint(page, at), await pagePoint(page, { ...at, z: at.z + 0.1 })];
  const length = Math.hypot(b[0] - a[0], b[1] - a[1]);
  return [(b[0] - a[0]) / length, (b[1] - a[1]) / length];
}

/** Where the arrows are while dragged: the pointer's own place along the axis, before any snap. */
const arrowsZ = (page: Page) =>
  page.evaluate(
    () =>
      (
        window as never as {
          viewportTest: {
            EditorViewport: {
              getInstance(): { manipulator: { gizmos: { move: { group: { position: V3 } } } } };
            };
          };
        }
      ).viewportTest.EditorViewport.getInstance().manipulator.gizmos.move.group.position.z,
  );

const snapShown = (page: Page) =>
  page.evaluate(
    () =>
      (
        window as never as {
          viewportTest: {
            EditorViewport: { getInstance(): { snapRenderer: { points: { visible: boolean } } } };
          };
        }
      ).viewportTest.EditorViewport.getInstance().snapRenderer.points.visible,
  );

// One page for the file, put back before each test to the stores, camera and pointer it first
// drew with, Shift up.
const shared = withSharedPage('/e2e/pages/viewport.html', {
  init: settings,
  ready: async (page) => {
    await ready(page);
    await keepFresh(page);
  },
  reset: (page) => backToFresh(page, ['Shift']),
});

describe('moving with the arrows', () => {
  it('a move lands exactly on a corner, goes free while Shift is held, snaps again when Shift is let go', async () => {
    const { page, errors } = shared;
    await ready(page);
    // a's corner at z 0.1 meets b's corner at z 0.25 after a move of exactly 0.15 m along z.
    await setScene(
      page,
      [
        { id: 'a', x: 0, z: 0 },
        { id: 'b', x: 0.1, z: 0.35 },
      ],
      true,
    );
    await page.mouse.click(...(await topOf(page, 0, 0)));
    const arrow = await handleAt(page, RED);
    const [ux, uy] = await alongZ(page, { x: 0, y: 0.05, z: 0 });
    await page.mouse.move(...arrow);
    await page.mouse.down();
    // The arrows follow the pointer with a gain of their own: step on until the pointer stands
    // 6 mm or more past the corner, within the snap reach of 20 mm but clearly apart from it.
    let at: PagePoint = arrow;
    for (let i = 0; i < 200 && (await arrowsZ(page)) < 0.156; i++) {
      at = [at[0] + 2 * ux, at[1] + 2 * uy];
      await page.mouse.move(...at);
    }
    expect(await arrowsZ(page)).toBeLessThan(0.17);
    expect((await meshPose(page, 'a')).position.z, 'snapped onto the corner').toBeCloseTo(0.15, 9);
    expect(await snapShown(page)).toBe(true);
    await saveScreenshot(page, 'drag-move-snap-dots');
    await page.keyboard.down('Shift');
    await expect
      .poll(async () => Math.abs((await meshPose(page, 'a')).position.z - 0.15), {
        message: 'Shift lets the part go where the pointer is',
      })
      .toBeGreaterThan(0.003);
    expect(await snapShown(page)).toBe(false);
    await page.keyboard.up('Shift');
    await expect
      .poll(async () => (await meshPose(page, 'a')).position.z, { message: 'letting Shift go snaps again' })
      .toBeCloseTo(0.15, 9);
    await page.mouse.up();
    const after = await docState(page);
    expect(after.objects[0].position.z).toBeCloseTo(0.15, 9);
    expect(after.objects[0].position.x).toBeCloseTo(0, 9);
    expect(after.steps).toBe(1);
    expect(await snapShown(page)).toBe(false);
    expect(errors).toEqual([]);
  });

  it('a release off the window ends the drag as one step and gives the view its controls back', async () => {
    const { page } = shared;
    await ready(page);
    await setScene(page, [{ id: 'a', x: 0, z: 0 }]);
    await page.mouse.click(...(await topOf(page, 0, 0)));
    const before = await docState(page);
    const arrow = await handleAt(page, RED);
    await page.mouse.move(...arrow);
    await page.mouse.down();
    await page.mouse.move(arrow[0] + 30, arrow[1] + 20, { steps: 4 });
    await page.mouse.move(-40, arrow[1] + 20, { steps: 4 });
    await page.mouse.up();
    const after = await docState(page);
    expect(after.dragging).toBe(false);
    expect(after.controls).toBe(true);
    expect(after.steps).toBe(1);
    expect(Math.abs(after.objects[0].position.z - before.objects[0].position.z)).toBeGreaterThan(0.01);
    // The press is over: moving back over the view drags nothing.
    await page.mouse.move(arrow[0], arrow[1] + 60, { steps: 4 });
    expect((await docState(page)).objects).toEqual(after.objects);
  });

  it.each([
    { ending: 'the window losing focus', event: 'blur' },
    { ending: 'a pointer cancel', event: 'pointercancel' },
  ])(
    'a drag ended by $ending is one step, the controls back, the button let go later changes nothing',
    async ({ event }) => {
      const { page } = shared;
      await ready(page);
      await setScene(page, [{ id: 'a', x: 0, z: 0 }]);
      await page.mouse.click(...(await topOf(page, 0, 0)));
      const before = await docState(page);
      const arrow = await handleAt(page, RED);
      await page.mouse.move(...arrow);
      await page.mouse.down();
      await page.mouse.move(arrow[0] + 30, arrow[1] + 20, { steps: 4 });
      expect((await docState(page)).dragging).toBe(true);
      // What the browser sends when the window loses focus or the system takes the pointer.
      await page.evaluate((type) => {
        window.dispatchEvent(
          type === 'blur' ? new FocusEvent('blur') : new PointerEvent('pointercancel', { bubbles: true }),
        );
      }, event);
      const ended = await docState(page);
      expect(ended.dragging).toBe(false);
      expect(ended.controls).toBe(true);
      expect(ended.steps).toBe(1);
      expect(Math.abs(ended.objects[0].position.z - before.objects[0].position.z)).toBeGreaterThan(0.01);
      // The button still held moves nothing, and its late release adds no step and no click.
      await page.mouse.move(arrow[0] - 40, arrow[1] - 30, { steps: 4 });
      await page.mouse.up();
      const after = await docState(page);
      expect(after.objects).toEqual(ended.objects);
      expect(after.steps).toBe(1);
      expect(after.dragging).toBe(false);
      // The handles take the next drag as usual.
      const again = await handleAt(page, RED);
      await page.mouse.move(...again);
      await page.mouse.down();
      await page.mouse.move(again[0] + 30, again[1] + 20, { steps: 4 });
      await page.mouse.up();
      expect((await docState(page)).steps).toBe(2);
    },
  );

  it('an undo in the middle of a drag does nothing; the drag still becomes its own step; after undos the handles still drag', async () => {
    const { page } = shared;
    await ready(page);
    await setScene(page, [{ id: 'a', x: 0, z: 0 }]);
    await page.mouse.click(...(await topOf(page, 0, 0)));
    const start = await docState(page);
    const drag = async (dx: number, dy: number, midway?: () => Promise<void>) => {
      const arrow = await handleAt(page, RED);
      await page.mouse.move(...arrow);
      await page.mouse.down();
      await page.mouse.move(arrow[0] + dx, arrow[1] + dy, { steps: 5 });
      await midway?.();
      await page.mouse.up();
    };
    await drag(30, 20);
    const first = await docState(page);
    expect(first.steps).toBe(1);
    await drag(-50, -30, async () => {
      const moved = await meshPose(page, 'a');
      await undo(page);
      expect((await docState(page)).objects, 'the first drag is not undone').toEqual(first.objects);
      expect(await meshPose(page, 'a'), 'the dragged part stays where the pointer has it').toEqual(moved);
    });
    const second = await docState(page);
    expect(second.steps).toBe(2);
    expect(second.objects[0].position.z).not.toBeCloseTo(first.objects[0].position.z, 3);
    await undo(page);
    expect((await docState(page)).objects).toEqual(first.objects);
    await undo(page);
    expect((await docState(page)).objects).toEqual(start.objects);
    // The undone part is drawn anew: its handles still take a drag.
    await drag(30, 20);
    expect((await docState(page)).steps).toBe(1);
    expect((await docState(page)).objects).not.toEqual(start.objects);
  });
});
