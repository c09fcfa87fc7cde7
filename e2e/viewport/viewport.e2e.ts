import type { BrowserContext, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { saveScreenshot, useBrowser } from '../browser';
import { withSharedPage } from '../sharedPage';
import { backToFresh, keepFresh } from './freshPage';
import { waitForFrames } from '../waits';

type Rgb = [number, number, number];

interface TestApi {
  EditorViewport: { getInstance(): { setFloorVisible(on: boolean): void } };
  probe(points: [number, number][]): Rgb[];
}

/** Fixed language, manual graphics quality and a theme before any page code runs. */
function fixedSettings(theme: 'light' | 'dark', extra: Record<string, string> = {}) {
  return async (ctx: BrowserContext) => {
    const values = {
      'brenv4.lang': 'en',
      'brenv4.graphicsQuality': 'manual',
      'brenv4.manualPixelRatioStep': '0',
      'brenv4.theme': theme,
      'brenv4.welcomeShowOnStartup': 'false',
      ...extra,
    };
    await ctx.addInitScript((entries: Record<string, string>) => {
      for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
    }, values);
  };
}

/** The first software frames can take long on a loaded machine (the whole suite at once). */
const ready = (page: Page) => waitForFrames(page, 3);

function near(actual: Rgb, expected: Rgb, tolerance = 6): boolean {
  return actual.every((c, i) => Math.abs(c - expected[i]) <= tolerance);
}

const THEMES = [
  ['light', [0xe8, 0xe8, 0xe8]],
  ['dark', [0x2d, 0x2d, 0x30]],
] as const;

/** The empty scene's floor and background in a theme. */
async function emptyScene(
  { page, errors }: { page: Page; errors: string[] },
  theme: string,
  sky: readonly number[],
) {
  await ready(page);
  // The floor is drawn 10/255 lighter than the background; with the floor hidden the background shows.
  const [floor, background] = await page.evaluate(() => {
    const t = (window as never as { viewportTest: TestApi }).viewportTest;
    const v = t.EditorViewport.getInstance();
    const floorPixel = t.probe([[400, 500]])[0];
    v.setFloorVisible(false);
    const backgroundPixel = t.probe([[400, 500]])[0];
    v.setFloorVisible(true);
    return [floorPixel, backgroundPixel];
  });
  expect(near(background, [...sky] as Rgb), `background ${background}`).toBe(true);
  expect(near(floor, sky.map((c) => c + 10) as Rgb), `floor ${floor}`).toBe(true);
  await saveScreenshot(page, `viewport-empty-${theme}`);
  expect(errors).toEqual([]);
}

interface PartsApi {
  EditorViewport: {
    getInstance(): {
      meshCount: number;
      setHoveredObject(id: string | null): void;
      renderer: { info: { render: { calls: number; triangles: number } } } | null;
      getMesh(id: string): { userData: Record<string, unknown> } | undefined;
      outlineRenderer: { size: number; isEnabled(): boolean } | null;
    };
  };
  stores: {
    useEditorStore: {
      getState(): { selectObject(id: string | null): void; selectObjects(ids: string[]): void };
    };
    useSettingsStore: { getState(): { set?: unknown } & Record<string, unknown> };
  };
  lumber(x: number, z: number, size?: { x: number; y: number; z: number }): unknown;
  setObjects(plains: unknown[]): string[];
  probe(points: [number, number][]): Rgb[];
  project(p: { x: number; y: number; z: number }): [number, number];
}

async function parts(page: Page, count: number): Promise<string[]> {
  return page.evaluate((n) => {
    const t = (window as never as { viewportTest: PartsApi }).viewportTest;
    const plains = Array.from({ length: n }, (_, i) => t.lumber((i - (n - 1) / 2) * 0.25, 0));
    return t.setObjects(plains);
  }, count);
}

interface DrawApi {
  readFrame(): Uint8Array;
  countDifferent(a: Uint8Array, b: Uint8Array, threshold?: number): number;
  untilStill(timeoutMs?: number): Promise<boolean>;
}

interface EngineApi {
  EditorViewport: {
    getInstance(): {
      meshCount: number;
      framesRendered: number;
      isLoopRunning: boolean;
      renderer: {
        info: {
          render: { calls: number; triangles: number };
          memory: { geometries: number; textures: number };
          programs: unknown[] | null;
        };
        getContext(): WebGLRenderingContext;
      } | null;
      getMesh(
        id: string,
      ): { userData: Record<string, unknown>; children: { userData: Record<string, unknown> }[] } | undefined;
      renderOnce(): void;
      rebuildMesh(id: string): void;
      setFloorVisible(on: boolean): void;
      setShadowEnabled(on: boolean): void;
      camera: { position: { set(x: number, y: number, z: number): void } };
    };
  };
  stores: {
    useObjectStore: {
      getState(): { addObject(kind: string): string | null; removeObject(id: string): void };
    };
  };
  lumber(x: number, z: number, size?: { x: number; y: number; z: number }): unknown;
  setObjects(plains: unknown[]): string[];
  settle(): void;
  mountApp(): void;
  unmountApp(): void;
  setDrawMode(mode: string): void;
  probe(points: [number, number][]): Rgb[];
  project(p: { x: number; y: number; z: number }): [number, number];
}

// The tests on the light theme share one page, put back before each to the stores, camera and
// looks it first drew with, without the frames a test kept. The tests whose settings differ, that
// size the page before it starts or that mount the frame anew keep pages of their own.
describe('on one light page', () => {
  const shared = withSharedPage('/e2e/pages/viewport.html', {
    init: fixedSettings('light'),
    ready: async (page) => {
      await ready(page);
      await keepFresh(page);
    },
    reset: async (page) => {
      await backToFresh(page);
      await page.evaluate(() => delete (window as never as { frames?: unknown }).frames);
    },
  });

  describe('viewport engine in the real frame', () => {
    it.each(THEMES.filter(([theme]) => theme === 'light'))(
      'draws the empty scene in the %s theme',
      (theme, sky) => emptyScene(shared, theme, sky),
    );
  });

  describe('parts in the viewport', () => {
    it('draws a handful of parts with a selected and a hovered one', async () => {
      const { page, errors } = shared;
      await ready(page);
      const ids = await parts(page, 5);
      const result = await page.evaluate((all) => {
        const t = (window as never as { viewportTest: PartsApi }).viewportTest;
        const v = t.EditorViewport.getInstance();
        const centre = (i: number) => t.project({ x: (i - 2) * 0.25, y: 0.089, z: 0 });
        const before = t.probe([centre(1), centre(3)]);
        t.stores.useEditorStore.getState().selectObject(all[1]);
        v.setHoveredObject(all[3]);
        const after = t.probe([centre(1), centre(3)]);
        const floor = t.probe([[30, 600]])[0];
        return { count: v.meshCount, before, after, floor, tags: v.getMesh(all[0])!.userData.objectId };
      }, ids);
      expect(result.count).toBe(5);
      expect(result.tags).toBe(ids[0]);
      // A part is not the floor; selection and hover each change the look of their part.
      const diff = (a: Rgb, b: Rgb) => a.reduce((s, c, i) => s + Math.abs(c - b[i]), 0);
      expect(diff(result.before[0], result.floor)).toBeGreaterThan(30);
      expect(diff(result.before[0], result.after[0])).toBeGreaterThan(15);
      expect(diff(result.before[1], result.after[1])).toBeGreaterThan(6);
      await waitForFrames(page, 2, { more: true });
      await saveScreenshot(page, 'viewport-parts-selected-hovered');
      expect(errors).toEqual([]);
    });
  });

  describe('engine numbers', () => {
    it('registers 100 parts with their tags and draws them in a bounded number of calls', async () => {
      const { page, errors } = shared;
      await ready(page);
      const info = await page.evaluate(() => {
        const t = (window as never as { viewportTest: EngineApi }).viewportTest;
        const v = t.EditorViewport.getInstance();
        v.renderOnce();
        const emptyCalls = v.renderer!.info.render.calls;
        t.setObjects([t.lumber(0, 0, { x: 0.089, y: 0.089, z: 0.15 })]);
        v.renderOnce();
        const oneCalls = v.renderer!.info.render.calls;
        const plains = Array.from({ length: 100 }, (_, i) =>
          t.lumber((i % 10) * 0.2 - 0.9, Math.floor(i / 10) * 0.2 - 0.9, { x: 0.089, y: 0.089, z: 0.15 }),
        );
        const ids = t.setObjects(plains);
        v.renderOnce();
        const mesh = v.getMesh(ids[42])!;
        return {
          count: v.meshCount,
          objectId: mesh.userData.objectId,
          size: mesh.userData.objectSize,
          edgeLines: mesh.children.filter((c) => c.userData.isEdgeLine).length,
          emptyCalls,
          oneCalls,
          calls: v.renderer!.info.render.calls,
          triangles: v.renderer!.info.render.triangles,
        };
      });
      expect(info.count).toBe(100);
      expect(info.objectId).toBeTruthy();
      expect(info.size).toMatchObject({ x: 0.089, y: 0.089, z: 0.15 });
      expect(info.edgeLines).toBe(1);
      // The engine adds nothing per part: 100 parts cost 100 times what one part costs.
      // (Parts outside the view are culled, so a few may cost less.)
      const perPart = info.oneCalls - info.emptyCalls;
      expect(info.calls - info.emptyCalls).toBeLessThanOrEqual(100 * perPart);
      expect(info.calls - info.emptyCalls).toBeGreaterThanOrEqual(90 * perPart);
      expect(info.triangles).toBeGreaterThanOrEqual(100 * 12);
      console.log(
        `100 parts: ${info.calls} draw calls (empty scene ${info.emptyCalls}), ${info.triangles} triangles`,
      );
      expect(errors).toEqual([]);
    });

    it('draws the shadow map again only when a part that casts a shadow changed', async () => {
      const { page, errors } = shared;
      await ready(page);
      const result = await page.evaluate(() => {
        const t = (window as never as { viewportTest: EngineApi & DrawApi }).viewportTest;
        const v = t.EditorViewport.getInstance();
        const [id] = t.setObjects([t.lumber(0, 0, { x: 0.12, y: 0.6, z: 0.12 })]);
        // From the home pose the post hides its own shadow; seen from the side the shadow lies on the floor.
        v.camera.position.set(-3, 2.5, 3);
        t.settle();
        t.settle();
        const calls = () => v.renderer!.info.render.calls;
        v.renderOnce();
        const changedCalls = calls();
        const still = t.readFrame();
        const stillCalls = calls();
        // Moved the way a drag moves it: the mesh itself, without a rebuild.
        const mesh = v.getMesh(id)! as unknown as { position: { x: number } };
        mesh.position.x += 0.4;
        const moved = t.readFrame();
        const movedCalls = calls();
        // The reference: the same frame with the shadow map drawn unconditionally.
        v.setShadowEnabled(true);
        const redrawn = t.readFrame();
        v.setShadowEnabled(false);
        const shadowless = t.readFrame();
        v.setShadowEnabled(true);
        return {
          shadowPixels: t.countDifferent(redrawn, shadowless),
          changedCalls,
          stillCalls,
          movedCalls,
          stillVsMoved: t.countDifferent(still, moved),
          movedVsRedrawn: t.countDifferent(moved, redrawn, 6),
        };
      });
      // A still frame skips the depth pass over the part; a moved part brings it back.
      expect(result.stillCalls).toBeLessThan(result.changedCalls);
      expect(result.movedCalls).toBe(result.changedCalls);
      expect(result.stillVsMoved).toBeGreaterThan(100);
      // The shadow followed the part: nothing differs from a frame whose map was drawn anew.
      expect(result.shadowPixels).toBeGreaterThan(1000);
      expect(result.movedVsRedrawn).toBe(0);
      await saveScreenshot(page, 'viewport-shadow-moved');
      expect(errors).toEqual([]);
    });
  });

  describe('draw modes', () => {
    it('shows faces, edges and x-ray edges through faces by mode on two overlapping boxes', async () => {
      const { page, errors } = shared;
      await ready(page);
      await page.evaluate(() => {
        const t = (window as never as { viewportTest: EngineApi }).viewportTest;
        t.setObjects([
          t.lumber(0, 0, { x: 0.3, y: 0.3, z: 0.3 }),
          t.lumber(-0.2, -0.2, { x: 0.3, y: 0.3, z: 0.3 }),
        ]);
      });
      // The wood images arrive after the first frames; compare the modes only once they are drawn.
      expect(
        await page.evaluate(() => (window as never as { viewportTest: DrawApi }).viewportTest.untilStill()),
      ).toBe(true);
      for (const mode of ['faceAndEdge', 'faceAndEdgeAll', 'faceOnly', 'edgeOnly']) {
        await page.evaluate((m) => {
          const t = (window as never as { viewportTest: EngineApi & DrawApi }).viewportTest;
          t.setDrawMode(m);
          const w = window as never as { frames: Record<string, Uint8Array> };
          w.frames ??= {};
          w.frames[m] = t.readFrame();
        }, mode);
        await waitForFrames(page, 2, { more: true });
        await saveScreenshot(page, `viewport-drawmode-${mode}`);
      }
      const result = await page.evaluate(() => {
        const t = (window as never as { viewportTest: EngineApi & DrawApi }).viewportTest;
        const f = (window as never as { frames: Record<string, Uint8Array> }).frames;
        const face = t.project({ x: 0.15, y: 0.2, z: 0.05 });
        t.setDrawMode('edgeOnly');
        const faceInEdgeOnly = t.probe([face])[0];
        t.setDrawMode('faceAndEdge');
        const faceInFaceAndEdge = t.probe([face])[0];
        return {
          xray: t.countDifferent(f.faceAndEdge, f.faceAndEdgeAll),
          edgesOff: t.countDifferent(f.faceAndEdge, f.faceOnly),
          facesOff: t.countDifferent(f.faceAndEdge, f.edgeOnly),
          faceInEdgeOnly,
          faceInFaceAndEdge,
        };
      });
      const floorLike = (c: Rgb) => c.every((v) => v > 200);
      // X-ray adds the hidden edges inside the front box; leaving edges out removes visible ones.
      expect(result.xray, JSON.stringify(result)).toBeGreaterThan(100);
      expect(result.edgesOff).toBeGreaterThan(100);
      // Without faces a lot more changes than the lines, and the face point shows the floor.
      expect(result.facesOff).toBeGreaterThan(10 * result.edgesOff);
      expect(floorLike(result.faceInEdgeOnly)).toBe(true);
      expect(floorLike(result.faceInFaceAndEdge)).toBe(false);
      expect(errors).toEqual([]);
    });
  });
});

describe('viewport engine in the real frame', () => {
  const browser = useBrowser();

  it.each(THEMES.filter(([theme]) => theme !== 'light'))(
    'draws the empty scene in the %s theme',
    async (theme, sky) =>
      emptyScene(await browser.open('/e2e/pages/viewport.html', fixedSettings(theme)), theme, sky),
  );
});

describe('parts in the viewport', () => {
  const browser = useBrowser();

  it('draws the outline colour only outside the silhouettes of overlapping parts', async () => {
    const { page, errors } = await browser.open(
      '/e2e/pages/viewport.html',
      fixedSettings('light', { 'brenv4.outlineEnabled': 'true' }),
    );
    await ready(page);
    await page.evaluate(() => {
      const t = (window as never as { viewportTest: PartsApi }).viewportTest;
      t.setObjects([
        t.lumber(0, 0, { x: 0.3, y: 0.3, z: 0.3 }),
        t.lumber(0.15, 0.15, { x: 0.3, y: 0.3, z: 0.3 }),
      ]);
    });
    const probe = await page.evaluate(() => {
      const t = (window as never as { viewportTest: PartsApi }).viewportTest;
      const v = t.EditorViewport.getInstance();
      // Walk left from the middle of the first box's left face out to the floor.
      const [x0, y0] = t.project({ x: -0.15, y: 0.15, z: 0.15 });
      const row = Array.from({ length: 40 }, (_, i) => [x0 + 10 - i, y0] as [number, number]);
      // And across the seam where the second box covers the first one.
      const [sx, sy] = t.project({ x: 0.0, y: 0.3, z: 0.0 });
      const seam = Array.from({ length: 30 }, (_, i) => [sx - 15 + i, sy + 8] as [number, number]);
      return {
        row: t.probe(row),
        seam: t.probe(seam),
        entries: v.outlineRenderer!.size,
        on: v.outlineRenderer!.isEnabled(),
      };
    });
    expect(probe.on).toBe(true);
    expect(probe.entries).toBe(2);
    const isOutline = (c: Rgb) => near(c, [0x33, 0x33, 0x33], 14);
    expect(probe.row.some(isOutline), JSON.stringify(probe.row)).toBe(true);
    expect(probe.seam.some(isOutline), JSON.stringify(probe.seam)).toBe(false);
    await waitForFrames(page, 2, { more: true });
    await saveScreenshot(page, 'viewport-outlines');
    expect(errors).toEqual([]);
  });
});

describe('engine numbers', () => {
  const browser = useBrowser();

  it(
    'frees everything again after 200 add, render, rebuild, render and remove cycles',
    { timeout: 240_000 },
    async () => {
      const { page, errors } = await browser.open(
        '/e2e/pages/viewport.html',
        fixedSettings('light', { 'brenv4.outlineEnabled': 'true' }),
      );
      // A small canvas keeps 400 software-rendered frames quick.
      await page.setViewportSize({ width: 420, height: 320 });
      await ready(page);
      const memory = await page.evaluate(() => {
        const t = (window as never as { viewportTest: EngineApi }).viewportTest;
        const v = t.EditorViewport.getInstance();
        const store = t.stores.useObjectStore.getState();
        const counts = () => ({
          ...v.renderer!.info.memory,
          programs: v.renderer!.info.programs?.length ?? 0,
        });
        // One warm-up cycle so shared textures and programs exist before counting.
        const warm = store.addObject('lumber')!;
        v.renderOnce();
        store.removeObject(warm);
        v.renderOnce();
        const before = counts();
        // A part stays beside the cycles: without it every cycle's part would be the last user of
        // its shader programs, and software WebGL would compile them anew each time (about a second
        // of GPU work per cycle). It goes at the end, so what a cycle leaves behind still shows.
        const resident = store.addObject('lumber')!;
        let peak = 0;
        for (let i = 0; i < 200; i++) {
          const id = t.stores.useObjectStore.getState().addObject('lumber')!;
          v.renderOnce();
          v.rebuildMesh(id);
          v.renderOnce();
          peak = Math.max(peak, v.renderer!.info.memory.geometries);
          t.stores.useObjectStore.getState().removeObject(id);
        }
        v.renderOnce();
        const beside = counts();
        t.stores.useObjectStore.getState().removeObject(resident);
        v.renderOnce();
        // Wait for the GPU here, so the frames' cost belongs to this test and not to the next page.
        v.renderer!.getContext().finish();
        return { before, beside, after: counts(), peak, meshes: v.meshCount };
      });
      expect(memory.meshes).toBe(0);
      expect(memory.peak).toBeGreaterThan(memory.beside.geometries);
      expect(memory.beside.geometries).toBeGreaterThan(memory.before.geometries);
      expect(memory.after).toEqual(memory.before);
      expect(errors).toEqual([]);
    },
  );

  it('runs one render loop after mount, unmount and mount again', { timeout: 180_000 }, async () => {
    const { page, errors } = await browser.open('/e2e/pages/viewport.html', fixedSettings('light'));
    await ready(page);
    const counts = await page.evaluate(async () => {
      const t = (window as never as { viewportTest: EngineApi }).viewportTest;
      const v = t.EditorViewport.getInstance();
      const frames = (n: number) =>
        new Promise<number>((resolve) => {
          const start = v.framesRendered;
          let left = n;
          const tick = () => (--left === 0 ? resolve(v.framesRendered - start) : requestAnimationFrame(tick));
          requestAnimationFrame(tick);
        });
      const first = await frames(20);
      t.unmountApp();
      const stopped = { running: v.isLoopRunning, canvas: document.querySelectorAll('canvas').length };
      const idle = await frames(5);
      t.mountApp();
      await frames(2);
      const again = await frames(20);
      return { first, stopped, idle, again, canvases: document.querySelectorAll('canvas').length };
    });
    expect(counts.stopped).toEqual({ running: false, canvas: 0 });
    expect(counts.idle).toBe(0);
    // Strict mode mounts the frame twice; still only one loop draws each animation frame.
    for (const n of [counts.first, counts.again]) expect(Math.abs(n - 20)).toBeLessThanOrEqual(1);
    expect(counts.canvases).toBe(1);
    expect(errors).toEqual([]);
  });
});
