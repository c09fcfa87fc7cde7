// The part preview on real WebGL in the running frame: drawn over the scene after a depth clear,
// following the orbit target, resting by its lowest sub-part, and leaving no GPU memory behind.
import type { BrowserContext, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { saveScreenshot } from '../browser';
import { letGo } from '../frame/pageReset';
import { withSharedPage } from '../sharedPage';
import { waitForFrames, waitUntil } from '../waits';

type Rgb = [number, number, number];
type Api = Record<string, (...args: never[]) => unknown> & Record<string, never>;
interface PageWindow {
  libraryTest: Api;
}

const settings = async (ctx: BrowserContext) => {
  await ctx.addInitScript(() => {
    const values: Record<string, string> = {
      'brenv4.lang': 'en',
      'brenv4.graphicsQuality': 'manual',
      'brenv4.manualPixelRatioStep': '0',
      'brenv4.theme': 'light',
      'brenv4.welcomeShowOnStartup': 'false',
    };
    for (const [k, v] of Object.entries(values)) localStorage.setItem(k, v);
  });
};

type PageReset = { libraryPage: { keep(): void; back(): void } };

async function frameReady(page: Page): Promise<void> {
  await waitUntil(page, 'the library test page', () => (window as never as PageWindow).libraryTest !== undefined);
  await waitForFrames(page, 3);
  await page.evaluate(() => (window as never as PageReset).libraryPage.keep());
}

/** The frame as it drew first: keys and the mouse let go, no preview, no parts, the view's loop running. */
async function backToStart(page: Page): Promise<void> {
  await letGo(page);
  await page.evaluate(() => (window as never as PageReset).libraryPage.back());
  await waitForFrames(page, 3, { more: true });
}

/** A red box 40 cm wide standing 20 cm above its own origin, with a blue sub-part 30 cm below. */
function addTestParts(page: Page, textured: boolean) {
  return page.evaluate((withTexture) => {
    const t = (window as never as { libraryTest: Record<string, never> }).libraryTest as never as {
      useUserPartsStore: { getState(): { restoreParts(p: unknown[]): void } };
      stripesDataUrl(): string;
    };
    const box = (half: number, y: number) => {
      const v: { x: number; y: number; z: number }[] = [];
      for (const x of [-half, half])
        for (const yy of [-half + y, half + y]) for (const z of [-half, half]) v.push({ x, y: yy, z });
      const quads = [
        [0, 1, 3, 2],
        [4, 6, 7, 5],
        [0, 4, 5, 1],
        [2, 3, 7, 6],
        [0, 2, 6, 4],
        [1, 5, 7, 3],
      ];
      return { vertices: v, faces: quads.map((indices) => ({ indices, materialIndex: 0 })) };
    };
    const materials = withTexture
      ? [{ baseColor: { r: 1, g: 1, b: 1 }, doubleSided: false, baseColorTextureDataUrl: t.stripesDataUrl() }]
      : undefined;
    const part = (id: string, mesh: object) => ({
      id,
      label: id,
      category: 'Test',
      sourceFormat: 'dmesh',
      sourceFileName: `${id}.dmesh`,
      createdAt: '2026-01-01T00:00:00Z',
      mesh,
      thumbnailDataUrl: '',
    });
    t.useUserPartsStore.getState().restoreParts([
      part('crate', {
        ...box(20, 20),
        color: { r: 1, g: 0, b: 0 },
        materials,
        subPartsNames: ['foot'],
        offset: { x: 0, y: 0, z: 0 },
      }),
      part('SubParts/foot', { ...box(5, 0), color: { r: 0, g: 0, b: 1 }, offset: { x: 0, y: -0.3, z: 0 } }),
    ]);
  }, textured);
}

// The tests share one frame, put back before each: a page start of software WebGL costs seconds.
describe('part preview in the running frame', () => {
  const shared = withSharedPage('/e2e/pages/library.html?frame', { init: settings, ready: frameReady, reset: backToStart });

  it('floats over the scene, drawn in front of a part that hides it, resting by its foot', async () => {
    const { page, errors } = shared;
    await addTestParts(page, false);
    const report = (await page.evaluate(() => {
      const t = (window as never as { libraryTest: Record<string, never> }).libraryTest as never as {
        PreviewSpace: {
          getInstance(): {
            setPolygon(n: string): void;
            previewMeshes: { position: { x: number; y: number; z: number } }[];
            prepareAcceptAddPolygon(): { floorY: number } | null;
          };
        };
        EditorViewport: { getInstance(): { getCameraTarget(): { x: number; y: number; z: number } } };
        frameProbe(points: [number, number][]): Rgb[];
        project(p: { x: number; y: number; z: number }): [number, number];
      };
      const preview = t.PreviewSpace.getInstance();
      preview.setPolygon('User/crate.dmesh');
      t.frameProbe([]);
      const [main, foot] = preview.previewMeshes;
      const target = t.EditorViewport.getInstance().getCameraTarget();
      const centre = { x: main.position.x, y: main.position.y + 0.2, z: main.position.z };
      const [x, y] = t.project(centre);
      const before = t.frameProbe([[x, y]])[0];
      return {
        main: { ...main.position },
        foot: { ...foot.position },
        target: { ...target },
        at: [x, y],
        before,
      };
    })) as {
      main: { x: number; y: number; z: number };
      foot: { x: number; y: number; z: number };
      target: { x: number; z: number };
      at: [number, number];
      before: Rgb;
    };
    // The foot reaches 0.35 m below the crate's origin: the crate's origin rests 0.35 m up, lifted 0.3 m.
    expect(report.main.y).toBeCloseTo(0.35 + 0.3, 6);
    expect(report.main.x).toBeCloseTo(report.target.x, 9);
    expect(report.foot.y).toBeCloseTo(report.main.y - 0.3, 6);
    const [r, g, b] = report.before;
    expect(r, `preview pixel ${report.before}`).toBeGreaterThan(g + 60);
    expect(r).toBeGreaterThan(b + 60);

    // A big board between the camera and the preview: the preview is still drawn over it.
    const hidden = (await page.evaluate(() => {
      const t = (window as never as { libraryTest: Record<string, never> }).libraryTest as never as {
        useObjectStore: {
          getState(): {
            addObject(k: string): string;
            updateObject(id: string, p: object): void;
            objects: { id: string }[];
          };
        };
        EditorViewport: {
          getInstance(): {
            getActiveCamera(): { position: { x: number; y: number; z: number } };
            rebuildMesh(id: string): void;
          };
        };
        PreviewSpace: {
          getInstance(): {
            previewMeshes: { position: { x: number; y: number; z: number } }[];
            clearStandard(): void;
          };
        };
        frameProbe(points: [number, number][]): Rgb[];
        project(p: { x: number; y: number; z: number }): [number, number];
      };
      const store = t.useObjectStore.getState();
      const id = store.addObject('board');
      const camera = t.EditorViewport.getInstance().getActiveCamera().position;
      const p = t.PreviewSpace.getInstance().previewMeshes[0].position;
      const mid = { x: (camera.x + p.x) / 2, y: (camera.y + p.y + 0.2) / 2, z: (camera.z + p.z) / 2 };
      store.updateObject(id, { position: mid, size: { x: 3, y: 3, z: 3 } });
      t.EditorViewport.getInstance().rebuildMesh(id);
      const at = t.project({ x: p.x, y: p.y + 0.2, z: p.z });
      const over = t.frameProbe([at])[0];
      t.PreviewSpace.getInstance().clearStandard();
      const under = t.frameProbe([at])[0];
      return { over, under };
    })) as { over: Rgb; under: Rgb };
    expect(hidden.over[0], `with the preview ${hidden.over}`).toBeGreaterThan(hidden.over[1] + 60);
    expect(hidden.under[0], `without it ${hidden.under}`).toBeLessThan(hidden.under[1] + 60);
    await saveScreenshot(page, 'library-preview-cleared');
    expect(errors).toEqual([]);
  });

  it('200 show and clear cycles of a textured part leave GPU memory flat', async () => {
    const { page } = shared;
    await addTestParts(page, true);
    const memory = (await page.evaluate(async () => {
      const t = (window as never as { libraryTest: Record<string, never> }).libraryTest as never as {
        PreviewSpace: { getInstance(): { setPolygon(n: string): void; clearStandard(): void } };
        frameProbe(points: [number, number][]): Rgb[];
        renderPreviewOnly(): void;
        previewTexturesLoaded(): Promise<boolean>;
        memory(): { geometries: number; textures: number };
        EditorViewport: { getInstance(): { stopAnimationLoop(): void; startAnimationLoop(): void } };
      };
      // The loop's own frames would make each wait a whole software frame long.
      t.EditorViewport.getInstance().stopAnimationLoop();
      const CYCLES = 200;
      const preview = t.PreviewSpace.getInstance();
      let loaded = 0;
      const started = performance.now();
      // Each cycle waits for the texture image, so that it really uploads geometry and texture.
      const times = [0, 0, 0];
      let waits = 0;
      const show = async (withTexture: boolean) => {
        let at = performance.now();
        preview.setPolygon('User/crate.dmesh');
        times[0] += performance.now() - at;
        at = performance.now();
        if (withTexture) {
          waits += 1;
          if (await t.previewTexturesLoaded()) loaded += 1;
        }
        times[1] += performance.now() - at;
        at = performance.now();
        t.renderPreviewOnly();
        times[2] += performance.now() - at;
      };
      await show(true);
      t.frameProbe([]);
      const shown = t.memory();
      preview.clearStandard();
      t.frameProbe([]);
      const first = t.memory();
      // Every cycle uploads the geometry; the last also waits for its texture image (decoding is slow here).
      for (let i = 0; i < CYCLES; i++) {
        await show(i === CYCLES - 1);
        preview.clearStandard();
      }
      t.frameProbe([]);
      t.EditorViewport.getInstance().startAnimationLoop();
      return { shown, first, last: t.memory(), loaded, waits, ms: performance.now() - started, times };
    })) as Record<'shown' | 'first' | 'last', { geometries: number; textures: number }> & {
      loaded: number;
      waits: number;
    };
    console.info('[preview memory]', JSON.stringify(memory));
    expect(memory.loaded).toBe(memory.waits);
    expect(memory.waits).toBe(2);
    expect(memory.shown.textures).toBeGreaterThan(memory.first.textures);
    expect(memory.last).toEqual(memory.first);
  }, 300_000);
});
