import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { saveScreenshot } from '../browser';
import { withSharedPage } from '../sharedPage';
import { backToFresh, keepFresh } from './freshPage';
import { ready, settings } from './handleRig';

interface Api {
  setObjects(plains: unknown[]): string[];
  lumber(x: number, z: number, size?: unknown, extra?: Record<string, unknown>): unknown;
  project(p: { x: number; y: number; z: number }): [number, number];
  settle(): void;
  stores: Record<
    string,
    { getState(): Record<string, never> & Record<string, unknown>; setState(s: unknown): void }
  >;
}

/**
 * Three lumbers side by side (a, b, c along x) seen from the home camera; answers the page
 * positions of their centres (their tops, to be sure the ray meets the part).
 */
async function scene(
  page: Page,
  extra: Record<string, Record<string, unknown>> = {},
): Promise<Record<string, [number, number]>> {
  return page.evaluate((extra) => {
    const t = (window as never as { viewportTest: Api }).viewportTest;
    const size = { x: 0.2, y: 0.2, z: 0.2 };
    t.setObjects([
      t.lumber(-0.6, 0, size, { id: 'a', ...(extra.a ?? {}) }),
      t.lumber(0, 0, size, { id: 'b', ...(extra.b ?? {}) }),
      t.lumber(0.6, 0, size, { id: 'c', ...(extra.c ?? {}) }),
    ]);
    t.settle();
    const canvas = document.querySelector('[data-testid=viewport] canvas')!.getBoundingClientRect();
    const at = (x: number): [number, number] => {
      const [px, py] = t.project({ x, y: 0.2, z: 0 });
      return [canvas.left + px, canvas.top + py + 4];
    };
    return {
      a: at(-0.6),
      b: at(0),
      c: at(0.6),
      empty: [canvas.left + 30, canvas.top + 40] as [number, number],
    };
  }, extra);
}

const selected = (page: Page) =>
  page.evaluate(() => {
    const s = (window as never as { viewportTest: Api }).viewportTest.stores.useEditorStore.getState();
    return {
      ids: s.selectedObjectIds as unknown as string[],
      primary: s.primarySelectionId as unknown as string | null,
    };
  });

async function drag(page: Page, from: [number, number], to: [number, number], shift = false): Promise<void> {
  if (shift) await page.keyboard.down('Shift');
  await page.mouse.move(from[0], from[1]);
  await page.mouse.down();
  await page.mouse.move((from[0] + to[0]) / 2, (from[1] + to[1]) / 2, { steps: 3 });
  await page.mouse.move(to[0], to[1], { steps: 3 });
  await page.mouse.up();
  if (shift) await page.keyboard.up('Shift');
}

/** Waits until the canvas keeps its place for two frames (the frame lays the view out anew for a mode). */
const canvasSettled = (page: Page) =>
  page.waitForFunction(
    () =>
      new Promise<boolean>((resolve) => {
        const rect = () =>
          JSON.stringify(document.querySelector('[data-testid=viewport] canvas')!.getBoundingClientRect());
        const first = rect();
        requestAnimationFrame(() => requestAnimationFrame(() => resolve(rect() === first)));
      }),
    undefined,
    { timeout: 30_000, polling: 100 },
  );

// One page for the file, put back before each test to the stores (mode, folders, tool, selection),
// camera and pointer it first drew with, Shift up, and laid out again for the design mode.
const shared = withSharedPage('/e2e/pages/viewport.html', {
  init: settings,
  ready: async (page) => {
    await ready(page);
    await keepFresh(page);
  },
  reset: async (page) => {
    await backToFresh(page, ['Shift']);
    await canvasSettled(page);
  },
});

describe('selection with the pointer', () => {
  it('clicks select, Shift toggles, groups go together, an empty click clears', async () => {
    const { page, errors } = shared;
    await ready(page);
    const at = await scene(page, { b: { groupId: 1 }, c: { groupId: 1 } });
    await page.mouse.click(...at.a);
    expect(await selected(page)).toEqual({ ids: ['a'], primary: 'a' });
    // A member of a group brings the whole group.
    await page.mouse.click(...at.c);
    expect((await selected(page)).ids).toEqual(['b', 'c']);
    await page.keyboard.down('Shift');
    await page.mouse.click(...at.a);
    expect((await selected(page)).ids).toEqual(['b', 'c', 'a']);
    // Shift on a member of a fully selected group takes the whole group out.
    await page.mouse.click(...at.b);
    await page.keyboard.up('Shift');
    expect((await selected(page)).ids).toEqual(['a']);
    await page.mouse.click(...at.empty);
    expect((await selected(page)).ids).toEqual([]);
    expect(errors).toEqual([]);
  });

  it.each(['locked part', 'part in a locked folder'])(
    'a %s lets the click through to the part behind',
    async (kind) => {
      const { page } = shared;
      await ready(page);
      const target = await page.evaluate((kind) => {
        const t = (window as never as { viewportTest: Api }).viewportTest;
        const layers = t.stores.useLayerStore.getState() as unknown as {
          addLayer(name: string): { id: number };
          setLayerLocked?: (id: number, on: boolean) => void;
        };
        const size = { x: 0.3, y: 0.3, z: 0.3 };
        // "front" floats on the line from the home camera (3, 2.5, 3) to the centre of "back".
        const extra: Record<string, unknown> = { id: 'front', position: { x: 0.9, y: 0.855, z: 0.9 } };
        if (kind === 'locked part') extra.locked = true;
        else {
          const folder = layers.addLayer('Locked').id;
          const state = t.stores.useLayerStore.getState() as unknown as { layers: { id: number }[] };
          t.stores.useLayerStore.setState({
            layers: state.layers.map((l) => (l.id === folder ? { ...l, locked: true } : l)),
          });
          extra.layerId = folder;
        }
        t.setObjects([t.lumber(0, 0, size, { id: 'back' }), t.lumber(0, 0, size, extra)]);
        t.settle();
        const canvas = document.querySelector('[data-testid=viewport] canvas')!.getBoundingClientRect();
        const [px, py] = t.project({ x: 0, y: 0.15, z: 0 });
        return [canvas.left + px, canvas.top + py] as [number, number];
      }, kind);
      await page.mouse.click(...target);
      expect((await selected(page)).ids).toEqual(['back']);
    },
  );

  it('areas take what they touch; Shift keeps the earlier selection first; empty clears; 5 px is a click', async () => {
    const { page } = shared;
    await ready(page);
    const at = await scene(page);
    const below = (p: [number, number]): [number, number] => [p[0], p[1] + 120];
    await page.mouse.click(...at.c);
    // From above b's left to below c: two of three.
    await drag(page, [at.b[0] - 20, at.b[1] - 80], below(at.c));
    expect((await selected(page)).ids.sort()).toEqual(['b', 'c']);
    // Clicking c, already one of two selected, only makes it the primary.
    await page.mouse.click(...at.c);
    expect(await selected(page)).toEqual({ ids: ['b', 'c'], primary: 'c' });
    await page.mouse.click(...at.empty);
    await page.mouse.click(...at.c);
    await drag(page, [at.a[0] - 40, at.a[1] - 80], [at.a[0], at.a[1] + 60], true);
    expect((await selected(page)).ids).toEqual(['c', 'a']);
    await drag(page, [at.empty[0], at.empty[1]], [at.empty[0] + 40, at.empty[1] + 30]);
    expect((await selected(page)).ids).toEqual([]);
    // A press on b moved 4 pixels is a click; 5 pixels neither click nor area; 6 an area over b.
    await drag(page, at.b, [at.b[0] + 4, at.b[1]]);
    expect((await selected(page)).ids).toEqual(['b']);
    await page.mouse.click(...at.empty);
    await drag(page, at.b, [at.b[0] + 5, at.b[1]]);
    expect((await selected(page)).ids).toEqual([]);
    await drag(page, at.b, [at.b[0] + 6, at.b[1]]);
    expect((await selected(page)).ids).toEqual(['b']);
  });

  it('shows the area rectangle while dragging, and a release over a panel still ends it', async () => {
    const { page } = shared;
    await ready(page);
    const at = await scene(page);
    await page.mouse.move(at.a[0] - 40, at.a[1] - 80);
    await page.mouse.down();
    await page.mouse.move(at.b[0] + 30, at.b[1] + 70, { steps: 4 });
    const box = page.locator('[data-testid="viewport.selectionBox"]');
    await expect.poll(() => box.count(), { message: 'the area rectangle is shown' }).toBe(1);
    expect((await selected(page)).ids.sort()).toEqual(['a', 'b']);
    await saveScreenshot(page, 'selection-area-rectangle');
    // Let go over the left panel, outside the canvas.
    await page.mouse.move(20, 300, { steps: 3 });
    await page.mouse.up();
    await expect.poll(() => box.count(), { message: 'the rectangle is gone after the release' }).toBe(0);
    // The press is over: a plain move does not drag a new rectangle.
    await page.mouse.move(at.c[0], at.c[1] + 80, { steps: 3 });
    expect(await box.count()).toBe(0);
  });

  it('in the cut-list mode a click still selects, but no area rectangle appears', async () => {
    const { page } = shared;
    await ready(page);
    await page.evaluate(() =>
      (window as never as { viewportTest: Api }).viewportTest.stores.useAppModeStore.setState({
        appMode: 'cutlist',
      }),
    );
    // The frame lays the view out anew for the mode: wait until the canvas keeps its place.
    await page.waitForFunction(
      () =>
        new Promise<boolean>((resolve) => {
          const rect = () =>
            JSON.stringify(document.querySelector('[data-testid=viewport] canvas')!.getBoundingClientRect());
          const first = rect();
          requestAnimationFrame(() => requestAnimationFrame(() => resolve(rect() === first)));
        }),
      undefined,
      { timeout: 30_000, polling: 100 },
    );
    const at = await scene(page);
    await page.mouse.click(...at.b);
    expect((await selected(page)).ids).toEqual(['b']);
    await drag(page, [at.a[0] - 40, at.a[1] - 60], [at.c[0] + 40, at.c[1] + 60]);
    expect(await page.locator('[data-testid="viewport.selectionBox"]').count()).toBe(0);
    expect((await selected(page)).ids).toEqual(['b']);
  });

  it('hover marks follow the tool: faces and edges in move, only vertices in the dimension tool', async () => {
    const { page } = shared;
    await ready(page);
    const at = await scene(page);
    const hover = () =>
      page.evaluate(() => {
        const vp = (
          window as never as { viewportTest: { EditorViewport: { getInstance(): Record<string, unknown> } } }
        ).viewportTest.EditorViewport.getInstance() as {
          hoverTarget: { kind: string } | null;
          scene: { getObjectByName(n: string): { visible: boolean } | undefined };
        };
        return {
          kind: vp.hoverTarget?.kind ?? null,
          rect: vp.scene.getObjectByName('HoverRect')?.visible ?? false,
          edge: vp.scene.getObjectByName('HoverEdge')?.visible ?? false,
        };
      });
    await page.mouse.move(at.b[0], at.b[1] + 8, { steps: 2 });
    await expect.poll(async () => (await hover()).kind, { message: 'a face of b is hovered' }).toBe('face');
    await saveScreenshot(page, 'hover-move-face');
    await page.evaluate(() =>
      (
        (window as never as { viewportTest: Api }).viewportTest.stores.useEditorStore.getState()
          .setToolMode as unknown as (m: string) => void
      )('addDimension'),
    );
    // A face under the pointer shows nothing in the dimension tool; a corner shows its dot.
    await page.mouse.move(at.b[0] + 1, at.b[1] + 9, { steps: 2 });
    await expect
      .poll(async () => (await hover()).rect, { message: 'no face mark in the dimension tool' })
      .toBe(false);
    const corner = await page.evaluate(() => {
      const t = (window as never as { viewportTest: Api }).viewportTest;
      const canvas = document.querySelector('[data-testid=viewport] canvas')!.getBoundingClientRect();
      const [x, y] = t.project({ x: 0.1, y: 0.2, z: 0.1 });
      return [canvas.left + x, canvas.top + y] as [number, number];
    });
    await page.mouse.move(corner[0] + 2, corner[1] + 2, { steps: 2 });
    await expect
      .poll(async () => (await hover()).kind, { message: 'the corner of b is the hover target' })
      .toBe('vertex');
    await saveScreenshot(page, 'hover-dimension-vertex');
  });
  it('a double click on a part pans the view to it; on a selected comment it opens the text in place', async () => {
    const { page, errors } = shared;
    await ready(page);
    const at = await scene(page);
    const target = () =>
      page.evaluate(() => {
        const vp = (
          window as never as { viewportTest: { EditorViewport: { getInstance(): { getCameraTarget(): { x: number; y: number; z: number } } } } }
        ).viewportTest.EditorViewport.getInstance();
        const t = vp.getCameraTarget();
        return { x: t.x, y: t.y, z: t.z };
      });
    // The resize tool keeps its handles off the middle of the part's top, where the pointer is.
    await page.evaluate(() =>
      (
        (window as never as { viewportTest: Api }).viewportTest.stores.useEditorStore.getState()
          .setToolMode as unknown as (m: string) => void
      )('scale'),
    );
    await page.mouse.dblclick(...at.c);
    expect((await selected(page)).ids).toEqual(['c']);
    await expect
      .poll(async () => Math.hypot((await target()).x - 0.6, (await target()).z), {
        message: 'the view glides to the middle of c',
      })
      .toBeLessThan(1e-3);
    const comment = await page.evaluate(() => {
      interface Node {
        userData: Record<string, unknown>;
        traverse(f: (o: Node) => void): void;
      }
      const t = (
        window as never as {
          viewportTest: Pick<Api, 'setObjects' | 'settle' | 'project' | 'stores'> & {
            plainMakers: { createComment(...a: unknown[]): unknown };
            THREE: {
              Box3: new () => { setFromObject(o: Node): { getCenter(v: unknown): { x: number; y: number; z: number } } };
              Vector3: new () => unknown;
            };
            EditorViewport: { getInstance(): { getMesh(id: string): Node; advanceFrame(): void } };
          };
        }
      ).viewportTest;
      (t.stores.useEditorStore.getState().setToolMode as unknown as (m: string) => void)('move');
      // The text far from the arrow's end: the move handles sit half-way between them.
      t.setObjects([
        t.plainMakers.createComment('Glue here', { x: -0.5, y: 0.5, z: 0 }, { id: 'note', arrowPoint: { x: 0.3, y: 0, z: 0 } }),
      ]);
      t.settle();
      const vp = t.EditorViewport.getInstance();
      vp.advanceFrame();
      let pick: Node | null = null;
      vp.getMesh('note').traverse((o) => {
        if (o.userData.isCommentTextPick) pick = o;
      });
      const centre = new t.THREE.Box3().setFromObject(pick!).getCenter(new t.THREE.Vector3());
      const canvas = document.querySelector('[data-testid=viewport] canvas')!.getBoundingClientRect();
      const [x, y] = t.project(centre);
      return [canvas.left + x, canvas.top + y] as [number, number];
    });
    await page.mouse.dblclick(...comment);
    await expect
      .poll(
        () =>
          page.evaluate(
            () =>
              (
                (window as never as { viewportTest: Api }).viewportTest.stores.useEditorStore.getState() as unknown as {
                  pendingCommentPlacement: { editingId?: string; initialText?: string } | null;
                }
              ).pendingCommentPlacement,
          ),
        { message: "the comment's text opens for editing" },
      )
      .toMatchObject({ editingId: 'note', initialText: 'Glue here' });
    expect(errors).toEqual([]);
  });
});
