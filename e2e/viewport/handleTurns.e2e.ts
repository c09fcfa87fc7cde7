// Turning and resizing parts with the handles in the real viewport, with real mouse events aimed
// at the handles where they are drawn.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { saveScreenshot } from '../browser';
import { withSharedPage } from '../sharedPage';
import { backToFresh, keepFresh } from './freshPage';
import {
  docState,
  editor,
  handleAt,
  meshPose,
  pagePoint,
  ready,
  selectedIds,
  setScene,
  settings,
  topOf,
  turnOf,
  undo,
  type PagePoint,
} from './handleRig';

const ROTATION_AXIS_Y = 1;
const Z_PLUS = 1;

/** The page point at `degrees` less screen angle about `centre` than `from`, `reach` times as far out. */
function aroundBy(centre: PagePoint, from: PagePoint, degrees: number, reach: number): PagePoint {
  const a = (-degrees * Math.PI) / 180;
  const dx = from[0] - centre[0];
  const dy = from[1] - centre[1];
  return [
    centre[0] + reach * (dx * Math.cos(a) - dy * Math.sin(a)),
    centre[1] + reach * (dx * Math.sin(a) + dy * Math.cos(a)),
  ];
}

const animating = (page: Page) =>
  page.evaluate(() =>
    (
      window as never as { viewportTest: { EditorViewport: { getInstance(): { isRotationAnimating(): boolean } } } }
    ).viewportTest.EditorViewport.getInstance().isRotationAnimating(),
  );

const emptyPoint = (page: Page): Promise<PagePoint> =>
  page.evaluate(() => {
    const canvas = document.querySelector('[data-testid=viewport] canvas')!.getBoundingClientRect();
    return [canvas.left + 30, canvas.top + 40] as PagePoint;
  });

// One page for the file, put back before each test to the stores, camera and pointer it first
// drew with, Shift up, once a turn still running has finished.
const shared = withSharedPage('/e2e/pages/viewport.html', {
  init: settings,
  ready: async (page) => {
    await ready(page);
    await keepFresh(page);
  },
  reset: async (page) => {
    await page.waitForFunction(() => !(
      window as never as { viewportTest: { EditorViewport: { getInstance(): { isRotationAnimating(): boolean } } } }
    ).viewportTest.EditorViewport.getInstance().isRotationAnimating());
    await backToFresh(page, ['Shift']);
  },
});

describe('turning and resizing with the handles', () => {
  it.each([
    { shift: false, degrees: 45 },
    { shift: true, degrees: 43 },
  ])('an arc drag of 43° with Shift $shift turns a lumber $degrees°, one step, undone exactly', async ({ shift, degrees }) => {
    const { page, errors } = shared;
    await ready(page);
    await setScene(page, [{ id: 'l', x: 0, z: 0 }], true);
    await editor(page, 'setToolMode', 'rotate');
    await page.mouse.click(...(await topOf(page, 0, 0)));
    expect(await selectedIds(page)).toEqual(['l']);
    const before = await docState(page);
    const centre = await handleAt(page, { kind: 'centre' });
    const arc = await handleAt(page, { kind: 'arc', axis: ROTATION_AXIS_Y });
    await page.mouse.move(...arc);
    await page.mouse.down();
    if (shift) await page.keyboard.down('Shift');
    // One move, far outside the arc's precision rings: the step stays 1°.
    await page.mouse.move(...aroundBy(centre, arc, 43, 5));
    await saveScreenshot(page, `drag-rotate-arc-${degrees}`);
    await page.mouse.up();
    if (shift) await page.keyboard.up('Shift');
    const after = await docState(page);
    const turn = turnOf(after.objects[0].quaternion);
    expect(turn.degrees).toBeCloseTo(degrees, 6);
    expect(Math.abs(turn.axis.y)).toBeCloseTo(1, 9);
    expect(after.objects[0].position).toEqual(before.objects[0].position);
    expect(after.steps).toBe(1);
    expect(after.dirty).toBe(true);
    expect(after.controls).toBe(true);
    await undo(page);
    expect((await docState(page)).objects).toEqual(before.objects);
    expect((await meshPose(page, 'l')).quaternion).toEqual(before.objects[0].quaternion);
    expect(errors).toEqual([]);
  });

  it('two cube clicks turn 180° as one step; an empty click meanwhile keeps the selection; undo during a run finishes it first', async () => {
    const { page } = shared;
    await ready(page);
    await setScene(page, [{ id: 'l', x: 0, z: 0 }]);
    await editor(page, 'setToolMode', 'rotate');
    await page.mouse.click(...(await topOf(page, 0, 0)));
    const before = await docState(page);
    const cube = await handleAt(page, { kind: 'cube', axis: ROTATION_AXIS_Y });
    const empty = await emptyPoint(page);
    await page.mouse.click(...cube);
    await page.mouse.click(...cube);
    // Clicking empty space while the turn still runs keeps the selection.
    await page.mouse.click(...empty);
    expect(await animating(page), 'the turn still runs after the empty click').toBe(true);
    await expect.poll(() => animating(page), { message: 'the quarter turns end' }).toBe(false);
    expect(await selectedIds(page)).toEqual(['l']);
    const after = await docState(page);
    const turn = turnOf(after.objects[0].quaternion);
    expect(turn.degrees).toBeCloseTo(180, 6);
    expect(Math.abs(turn.axis.y)).toBeCloseTo(1, 9);
    expect(after.steps).toBe(1);
    expect(after.dirty).toBe(true);
    await undo(page);
    expect((await docState(page)).objects).toEqual(before.objects);
    // Now nothing turns: an empty click clears the selection.
    await page.mouse.click(...empty);
    expect(await selectedIds(page)).toEqual([]);

    // An undo while a quarter turn runs: the turn is finished and written as its step, then undone.
    await page.mouse.click(...(await topOf(page, 0, 0)));
    await page.mouse.click(...(await handleAt(page, { kind: 'cube', axis: ROTATION_AXIS_Y })));
    await undo(page);
    expect(await animating(page)).toBe(false);
    expect((await docState(page)).objects).toEqual(before.objects);
    expect((await meshPose(page, 'l')).quaternion).toEqual(before.objects[0].quaternion);
    await page.evaluate(() =>
      (
        window as never as { viewportTest: { EditorViewport: { getInstance(): { performRedo(): void } } } }
      ).viewportTest.EditorViewport.getInstance().performRedo(),
    );
    expect(turnOf((await docState(page)).objects[0].quaternion).degrees).toBeCloseTo(90, 6);
  });

  it('the zPlus cone lengthens a lumber with its far end kept; one step, undone exactly', async () => {
    const { page, errors } = shared;
    await ready(page);
    await setScene(page, [{ id: 'l', x: 0, z: 0 }]);
    await editor(page, 'setToolMode', 'scale');
    await page.mouse.click(...(await topOf(page, 0, 0)));
    const before = await docState(page);
    const cone = await handleAt(page, { kind: 'resize', direction: Z_PLUS });
    // The page direction of world +z at the part: 0.1 m further along it.
    const [o, z] = [await pagePoint(page, { x: 0, y: 0.05, z: 0 }), await pagePoint(page, { x: 0, y: 0.05, z: 0.1 })];
    await page.mouse.move(...cone);
    await page.mouse.down();
    await page.mouse.move(cone[0] + (z[0] - o[0]), cone[1] + (z[1] - o[1]), { steps: 6 });
    await saveScreenshot(page, 'drag-resize-zplus');
    await page.mouse.up();
    const after = await docState(page);
    const [b, a] = [before.objects[0], after.objects[0]];
    expect(a.size.z).toBeGreaterThan(b.size.z + 0.05);
    expect(a.size.x).toBeCloseTo(b.size.x, 9);
    expect(a.position.z - a.size.z / 2, 'the far end stays').toBeCloseTo(b.position.z - b.size.z / 2, 9);
    expect(a.position.x).toBeCloseTo(b.position.x, 9);
    expect(after.steps).toBe(1);
    expect(after.dirty).toBe(true);
    await undo(page);
    expect((await docState(page)).objects).toEqual(before.objects);
    expect(errors).toEqual([]);
  });

  it('reset rotation from the toolbar turns the selection back as one step and marks the document changed', async () => {
    const { page } = shared;
    await ready(page);
    const turned = { x: 0, y: Math.sin(Math.PI / 12), z: 0, w: Math.cos(Math.PI / 12) };
    await setScene(page, [
      { id: 'a', x: -0.3, z: 0, extra: { quaternion: turned } },
      { id: 'b', x: 0.3, z: 0, extra: { quaternion: turned } },
    ]);
    await editor(page, 'selectObjects', ['a', 'b']);
    const before = await docState(page);
    await page.getByRole('button', { name: 'Reset rotation', exact: true }).click();
    const after = await docState(page);
    for (const o of after.objects) expect(o.quaternion).toEqual({ x: 0, y: 0, z: 0, w: 1 });
    expect((await meshPose(page, 'b')).quaternion).toEqual({ x: 0, y: 0, z: 0, w: 1 });
    expect(after.objects.map((o) => o.position)).toEqual(before.objects.map((o) => o.position));
    expect(after.steps).toBe(1);
    expect(after.dirty).toBe(true);
    await undo(page);
    expect((await docState(page)).objects).toEqual(before.objects);
  });

  it('world space keeps the arrows on the world axes; local space turns them with the part, and the red arrow moves along it', async () => {
    const { page } = shared;
    await ready(page);
    const s = Math.sin(Math.PI / 12);
    const c = Math.cos(Math.PI / 12);
    await setScene(page, [{ id: 'l', x: 0, z: 0, size: { x: 0.1, y: 0.1, z: 0.4 }, extra: { quaternion: { x: 0, y: s, z: 0, w: c } } }]);
    await page.mouse.click(...(await topOf(page, 0, 0)));
    const space = () =>
      page.evaluate(() => {
        const q = (
          window as never as {
            viewportTest: {
              EditorViewport: {
                getInstance(): { manipulator: { getMoveSpaceQuaternion(): { x: number; y: number; z: number; w: number } } };
              };
            };
          }
        ).viewportTest.EditorViewport.getInstance().manipulator.getMoveSpaceQuaternion();
        return { x: q.x, y: q.y, z: q.z, w: q.w };
      });
    expect(await space()).toEqual({ x: 0, y: 0, z: 0, w: 1 });
    await saveScreenshot(page, 'handles-world-space');
    await editor(page, 'setCoordSpace', 'local');
    await expect
      .poll(async () => turnOf(await space()).degrees, { message: 'the arrows turn with the part' })
      .toBeCloseTo(30, 6);
    await saveScreenshot(page, 'handles-local-space');
    const before = await docState(page);
    const arrow = await handleAt(page, { kind: 'arrow', index: 0 });
    const middle = await handleAt(page, { kind: 'centre' });
    // 60 pixels on along the arrow as it is drawn.
    const along = Math.hypot(arrow[0] - middle[0], arrow[1] - middle[1]);
    const to: PagePoint = [
      arrow[0] + (60 * (arrow[0] - middle[0])) / along,
      arrow[1] + (60 * (arrow[1] - middle[1])) / along,
    ];
    await page.mouse.move(...arrow);
    await page.mouse.down();
    await page.mouse.move(...to, { steps: 6 });
    await page.mouse.up();
    const [b, a] = [before.objects[0].position, (await docState(page)).objects[0].position];
    const d = { x: a.x - b.x, y: a.y - b.y, z: a.z - b.z };
    const length = Math.hypot(d.x, d.y, d.z);
    expect(length).toBeGreaterThan(0.01);
    // The part's own z, turned 30° about y: (sin 30°, 0, cos 30°), either way along it.
    expect(Math.abs((d.x * 0.5 + d.z * Math.sqrt(3) / 2) / length)).toBeCloseTo(1, 6);
    expect(d.y).toBeCloseTo(0, 9);
  });
});
