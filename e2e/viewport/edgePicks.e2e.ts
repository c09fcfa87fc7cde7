import type { BrowserContext, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { saveScreenshot } from '../browser';
import { withSharedPage } from '../sharedPage';
import { backToFresh, keepFresh } from './freshPage';

type V3 = { x: number; y: number; z: number };
type Point = [number, number];

/** The page's test handle, as loosely as the tests need it. */
interface Api {
  setObjects(plains: unknown[]): string[];
  plainMakers: Record<string, (overrides: Record<string, unknown>) => unknown>;
  project(p: V3): Point;
  settle(): void;
  stores: Record<string, { getState(): Record<string, never> }>;
  EditorViewport: { getInstance(): never };
}

interface Picks {
  selected: string[];
  tool: string;
  hover: string | null;
  hoverSegments: number;
  edges: number[];
  primaryEdge: number;
  remote: { objectId: string; edges: number[] }[];
  slantEnd: number;
  hoveredSlantEnd: number | null;
  overlay: string | null;
  steps: number;
  cuts: Record<string, unknown>;
}

const settings = async (ctx: BrowserContext) => {
  await ctx.addInitScript(() => {
    localStorage.setItem('brenv4.lang', 'en');
    localStorage.setItem('brenv4.graphicsQuality', 'manual');
    localStorage.setItem('brenv4.manualPixelRatioStep', '0');
    localStorage.setItem('brenv4.welcomeShowOnStartup', 'false');
    localStorage.setItem('brenv4.leftPanel.activeTab', 'scene');
    localStorage.setItem('brenv4.leftPanel.mode', 'compact');
    // A bare typed number is then in millimetres.
    localStorage.setItem('brenv4.lengthUnit', 'metric');
  });
};

const EYE: V3 = { x: 2.0, y: 1.7, z: 2.3 };
const BOARD = { x: 0.3, y: 0.05, z: 0.3 };
/** Three boards a, b, c along x, seen from the front right and above. */
const BOARDS = ['a', 'b', 'c'].map((id, i) => ({
  kind: 'createBoard',
  overrides: { id, size: BOARD, position: { x: -0.4 + 0.4 * i, y: BOARD.y / 2, z: 0 } },
}));

// One page for the file, put back before each test to the stores, camera and pointer it first
// drew with, Shift and Control up; each test then lays out its records and its eye.
const shared = withSharedPage('/e2e/pages/viewport.html', {
  init: settings,
  ready: async (page) => {
    await page.waitForFunction(
      () =>
        ((
          window as never as {
            viewportTest?: { EditorViewport: { peekInstance(): { framesRendered: number } | null } };
          }
        ).viewportTest?.EditorViewport.peekInstance()?.framesRendered ?? 0) > 2,
      undefined,
      { timeout: 90_000 },
    );
    await keepFresh(page);
  },
  reset: (page) => backToFresh(page, ['Shift', 'Control']),
});

async function open(
  records: { kind: string; overrides: Record<string, unknown> }[],
): Promise<{ page: Page; errors: string[] }> {
  const session = shared;
  const { page } = session;
  await page.evaluate(
    ([records, EYE]) => {
      const t = (window as never as { viewportTest: Api }).viewportTest;
      t.setObjects(records.map((r) => t.plainMakers[r.kind](r.overrides)));
      (t.stores.useHistoryStore.getState() as unknown as { clearHistory(): void }).clearHistory();
      const vp = t.EditorViewport.getInstance() as unknown as { restoreCamera(p: V3, q: V3): void };
      vp.restoreCamera(EYE, { x: 0, y: 0, z: 0 });
      t.settle();
    },
    [records, EYE] as const,
  );
  return session;
}

/** Page coordinates of world points. */
const at = (page: Page, points: V3[]) =>
  page.evaluate((points) => {
    const t = (window as never as { viewportTest: Api }).viewportTest;
    const canvas = document.querySelector('[data-testid=viewport] canvas')!.getBoundingClientRect();
    return points.map((p) => {
      const [x, y] = t.project(p);
      return [canvas.left + x, canvas.top + y] as Point;
    });
  }, points);

/** A point of the canvas where nothing lies. */
const emptyPoint = (page: Page) =>
  page.evaluate(() => {
    const canvas = document.querySelector('[data-testid=viewport] canvas')!.getBoundingClientRect();
    return [canvas.left + 30, canvas.top + 40] as Point;
  });

/** The page rectangle round every corner of the given boxes, widened by a margin. */
const boundsOf = (page: Page, boxes: { position: V3; size: V3 }[], margin: number) =>
  page.evaluate(
    ([boxes, margin]) => {
      const t = (window as never as { viewportTest: Api }).viewportTest;
      const canvas = document.querySelector('[data-testid=viewport] canvas')!.getBoundingClientRect();
      const xs: number[] = [];
      const ys: number[] = [];
      for (const { position: p, size: s } of boxes)
        for (let k = 0; k < 8; k++) {
          const [x, y] = t.project({
            x: p.x + (k & 1 ? 0.5 : -0.5) * s.x,
            y: p.y + (k & 2 ? 0.5 : -0.5) * s.y,
            z: p.z + (k & 4 ? 0.5 : -0.5) * s.z,
          });
          xs.push(canvas.left + x);
          ys.push(canvas.top + y);
        }
      return [
        [Math.min(...xs) - margin, Math.min(...ys) - margin],
        [Math.max(...xs) + margin, Math.max(...ys) + margin],
      ] as [Point, Point];
    },
    [boxes, margin] as const,
  );

const picks = (page: Page): Promise<Picks> =>
  page.evaluate(() => {
    const t = (window as never as { viewportTest: Api }).viewportTest;
    const vp = t.EditorViewport.getInstance() as unknown as {
      hoverTarget: { kind: string; objectId: string } | null;
      hoverRenderer: {
        line: { visible: boolean; geometry: { attributes: { instanceStart?: { count: number } } } };
      };
      edgePicks: { _slantHoverOverlay: { key: string } | null };
      manipulator: {
        edgeTools: {
          edge: {
            selectedEdges: number[];
            selectedEdge: number;
            remoteSelections(): { objectId: string; edges: number[] }[];
          };
          slant: { selectedEnd: number; hoveredSlantEnd: number | null };
        };
      };
    };
    const editor = t.stores.useEditorStore.getState() as unknown as {
      selectedObjectIds: string[];
      toolMode: string;
    };
    const objects = (
      t.stores.useObjectStore.getState() as unknown as {
        objects: { id: string; edgeCuts?: unknown; slantCuts?: unknown }[];
      }
    ).objects;
    const line = vp.hoverRenderer.line;
    const tools = vp.manipulator.edgeTools;
    return {
      selected: editor.selectedObjectIds,
      tool: editor.toolMode,
      hover: vp.hoverTarget ? `${vp.hoverTarget.kind}:${vp.hoverTarget.objectId}` : null,
      hoverSegments: line.visible ? (line.geometry.attributes.instanceStart?.count ?? 0) : 0,
      edges: [...tools.edge.selectedEdges].sort((x, y) => x - y),
      primaryEdge: tools.edge.selectedEdge,
      remote: tools.edge.remoteSelections().map((r) => ({ ...r, edges: [...r.edges].sort((x, y) => x - y) })),
      slantEnd: tools.slant.selectedEnd,
      hoveredSlantEnd: tools.slant.hoveredSlantEnd,
      overlay: vp.edgePicks._slantHoverOverlay?.key ?? null,
      steps: (t.stores.useHistoryStore.getState() as unknown as { undoStack: unknown[] }).undoStack.length,
      cuts: Object.fromEntries(objects.map((o) => [o.id, o.edgeCuts ?? o.slantCuts ?? null])),
    };
  });

/** Selects a part with a click in the move tool, then takes the edge tool from the tool bar. */
async function selectInEdgeTool(page: Page, point: Point): Promise<void> {
  await page.mouse.click(...point);
  await page.locator('[data-testid="viewport.toolModeBar.edge"]').click();
  await expect.poll(async () => (await picks(page)).tool, { message: 'the edge tool is on' }).toBe('edge');
}

async function hover(page: Page, point: Point, expected: string, message: string): Promise<void> {
  // Two steps, so the last move lands on the point itself.
  await page.mouse.move(point[0] - 3, point[1] - 2);
  await page.mouse.move(...point, { steps: 2 });
  await expect.poll(async () => (await picks(page)).hover, { message }).toBe(expected);
}

async function withKey(page: Page, key: string, run: () => Promise<void>): Promise<void> {
  await page.keyboard.down(key);
  await run();
  await page.keyboard.up(key);
}

const top = (id: 'a' | 'b' | 'c', dx = 0, dz = 0): V3 => ({
  x: -0.4 + 0.4 * 'abc'.indexOf(id) + dx,
  y: BOARD.y,
  z: dz,
});
/** The middle of a board's top front edge (edge 0: along x at +y, +z). */
const frontEdge = (id: 'a' | 'b' | 'c'): V3 => top(id, 0, BOARD.z / 2);

describe('edge tool picks with the real pointer', () => {
  it('a face shows its four edges; Shift on another board’s edge marks it remote, and again unmarks it', async () => {
    const { page, errors } = await open(BOARDS);
    const [aTop, bEdge] = await at(page, [top('a', 0.05, -0.05), frontEdge('b')]);
    await selectInEdgeTool(page, aTop);
    await hover(page, aTop, 'face:a', 'the top face of a hovered');
    await expect.poll(async () => (await picks(page)).hoverSegments, { message: 'four edges drawn' }).toBe(4);
    await saveScreenshot(page, 'edgepick-face-edges-hover');

    await hover(page, bEdge, 'edge:b', 'the front edge of b hovered');
    expect((await picks(page)).hoverSegments).toBe(1);
    await withKey(page, 'Shift', () => page.mouse.click(...bEdge));
    let s = await picks(page);
    expect(s.selected).toEqual(['a']);
    expect(s.remote).toEqual([{ objectId: 'b', edges: [0] }]);
    await saveScreenshot(page, 'edgepick-remote-edge');
    await withKey(page, 'Shift', () => page.mouse.click(...bEdge));
    s = await picks(page);
    expect(s.remote).toEqual([]);
    expect(s.selected).toEqual(['a']);
    // A plain click on b's edge selects b with that edge, and no step is written by picking.
    await page.mouse.click(...bEdge);
    s = await picks(page);
    expect([s.selected, s.edges, s.primaryEdge, s.steps]).toEqual([['b'], [0], 0, 0]);
    expect(errors).toEqual([]);
  });

  it('a face click picks its four edges, Ctrl all twelve; Shift on another board’s face adds remote edges', async () => {
    const { page, errors } = await open(BOARDS);
    const [aTop, bTop] = await at(page, [top('a', 0.05, -0.05), top('b', 0.05, -0.05)]);
    await selectInEdgeTool(page, aTop);
    await hover(page, bTop, 'face:b', 'the top face of b hovered');
    await withKey(page, 'Shift', () => page.mouse.click(...bTop));
    let s = await picks(page);
    expect([s.selected, s.remote]).toEqual([['a'], [{ objectId: 'b', edges: [0, 1, 8, 10] }]]);
    // Without Shift the face's board is selected, its four top edges picked, the remote marks gone.
    await page.mouse.click(...bTop);
    s = await picks(page);
    expect([s.selected, s.edges, s.remote]).toEqual([['b'], [0, 1, 8, 10], []]);
    await withKey(page, 'Control', () => page.mouse.click(...bTop));
    s = await picks(page);
    expect(s.edges).toEqual(Array.from({ length: 12 }, (_, i) => i));
    expect(s.selected).toEqual(['b']);
    expect(errors).toEqual([]);
  });

  it('a value typed for a picked edge is one step; both distances set to 0 remove the cut', async () => {
    const { page, errors } = await open(BOARDS);
    const [aTop, aEdge] = await at(page, [top('a', 0.05, -0.05), frontEdge('a')]);
    const empty = await emptyPoint(page);
    await selectInEdgeTool(page, aTop);
    await hover(page, aEdge, 'edge:a', 'the front edge of a hovered');
    // Typed at once after the pick, before the view draws its panel: away from the cones, the
    // first digit opens distance A and the second lands in the same field.
    await page.mouse.click(...aEdge);
    await page.mouse.move(...empty, { steps: 2 });
    await page.keyboard.type('12');
    const field = page.locator('.edge-tool-panel input[data-value-key="A"]');
    await expect.poll(() => field.inputValue(), { message: 'the A field opened with the digits' }).toBe('12');
    expect((await picks(page)).primaryEdge).toBe(0);
    // The bevel solves B from A.
    await page.keyboard.press('Enter');
    await expect
      .poll(async () => (await picks(page)).cuts.a, { message: 'the 12 mm bevel written' })
      .toEqual([{ edgeIndex: 0, mode: 'chamfer45', faceADist: 0.012, faceBDist: 0.012 }]);
    expect((await picks(page)).steps).toBe(1);
    await page.keyboard.press('0');
    await expect.poll(() => field.inputValue(), { message: 'the A field opened again' }).toBe('0');
    await page.keyboard.press('Enter');
    await expect.poll(async () => (await picks(page)).cuts.a, { message: 'the cut removed' }).toEqual([]);
    expect((await picks(page)).steps).toBe(2);
    await page.evaluate(() =>
      (
        (window as never as { viewportTest: Api }).viewportTest.EditorViewport.getInstance() as unknown as {
          performUndo(): void;
        }
      ).performUndo(),
    );
    expect((await picks(page)).cuts.a).toEqual([
      { edgeIndex: 0, mode: 'chamfer45', faceADist: 0.012, faceBDist: 0.012 },
    ]);
    expect(errors).toEqual([]);
  });

  it('an area over three boards picks the selected board’s edges and adds the others’ as remote', async () => {
    const { page, errors } = await open(BOARDS);
    const [bTop] = await at(page, [top('b', 0.05, -0.05)]);
    const [from, to] = await boundsOf(
      page,
      BOARDS.map((b) => b.overrides as { position: V3; size: V3 }),
      12,
    );
    const area = async (): Promise<void> => {
      await page.mouse.move(...from);
      await page.mouse.down();
      await page.mouse.move(...to, { steps: 6 });
      await expect
        .poll(async () => (await picks(page)).hoverSegments, {
          message: 'every edge of the three boards previewed',
        })
        .toBe(36);
    };
    const all = Array.from({ length: 12 }, (_, i) => i);
    await selectInEdgeTool(page, bTop);
    await area();
    await saveScreenshot(page, 'edgepick-area-edges');
    await page.mouse.up();
    let s = await picks(page);
    expect([s.selected, s.edges, s.remote, s.hoverSegments]).toEqual([
      ['b'],
      all,
      [
        { objectId: 'a', edges: all },
        { objectId: 'c', edges: all },
      ],
      0,
    ]);
    await saveScreenshot(page, 'edgepick-area-picked');

    // With nothing selected, the first board of the design in the rectangle is taken.
    await page.mouse.click(...(await emptyPoint(page)));
    await expect
      .poll(async () => (await picks(page)).selected, { message: 'an empty click clears' })
      .toEqual([]);
    await area();
    await page.mouse.up();
    s = await picks(page);
    expect([s.selected, s.edges, s.remote.map((r) => r.objectId), s.steps]).toEqual([
      ['a'],
      all,
      ['b', 'c'],
      0,
    ]);
    expect(errors).toEqual([]);
  });
});

describe('slant ends with the real pointer', () => {
  const PIPE = { x: 0.06, y: 0.06, z: 0.5 };
  // Both pipes carry a cut on their back end, so that end is the one selected when the tool opens.
  const BACK_CUT = [{ end: 1, axis: 'y', angleDeg: 20 }];
  const RECORDS = [
    {
      kind: 'createTube',
      overrides: { id: 'open', size: PIPE, position: { x: 0.35, y: 0.03, z: 0 }, slantCuts: BACK_CUT },
    },
    {
      kind: 'createTube',
      overrides: { id: 'hid', size: PIPE, position: { x: -0.35, y: 0.03, z: 0 }, slantCuts: BACK_CUT },
    },
    // A round block a fifth of the way from the hidden pipe's front end to the eye: no box, so a
    // press on it picks nothing.
    {
      kind: 'createCylinder',
      overrides: {
        id: 'block',
        size: { x: 0.14, y: 0.14, z: 0.3 },
        position: { x: 0.12, y: 0.364, z: 0.66 },
      },
    },
  ];

  it('an open end highlights on a part not selected and a press picks it; a hidden end neither', async () => {
    const { page, errors } = await open(RECORDS);
    const [openEnd, hiddenEnd, hiddenBody] = await at(page, [
      { x: 0.35, y: 0.03, z: 0.25 },
      { x: -0.35, y: 0.03, z: 0.25 },
      { x: -0.35, y: 0.045, z: -0.1 },
    ]);
    await selectInEdgeTool(page, hiddenBody);
    expect((await picks(page)).slantEnd).toBe(1);

    // The selected pipe's front end lies behind the block: no hover, and a press leaves end 1.
    await page.mouse.move(...hiddenEnd, { steps: 2 });
    await expect
      .poll(async () => (await picks(page)).hover, { message: 'the block hovered' })
      .toMatch(/:block$/);
    expect((await picks(page)).hoveredSlantEnd).toBeNull();
    await page.mouse.click(...hiddenEnd);
    let s = await picks(page);
    expect([s.selected, s.slantEnd]).toEqual([['hid'], 1]);

    await page.mouse.move(...openEnd, { steps: 2 });
    await expect
      .poll(async () => (await picks(page)).overlay, { message: 'the open pipe’s front end highlighted' })
      .toBe('open:0');
    await saveScreenshot(page, 'edgepick-slant-overlay');
    await page.mouse.click(...openEnd);
    s = await picks(page);
    expect([s.selected, s.slantEnd, s.overlay]).toEqual([['open'], 0, null]);
    // Picking writes nothing.
    expect(s.steps).toBe(0);
    expect(errors).toEqual([]);
  });
});
