import type { BrowserContext, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { saveScreenshot, useBrowser } from '../browser';
import { withSharedPage } from '../sharedPage';
import { backToFresh, keepFresh } from './freshPage';

type V3 = { x: number; y: number; z: number };

interface Engine {
  getActiveCamera(): { position: V3; isOrthographicCamera?: boolean };
  getCameraTarget(): V3;
  orthoLockedFace: string | null;
  navigationCube: { hoveredFace: string | null; hoveredCount: number; isOrthoMode: boolean } | null;
  isWalkthroughActive: boolean;
  walkthrough: { yaw: number; pitch: number };
  camera: { position: V3; fov: number };
  renderer: { domElement: HTMLCanvasElement };
  setPresetView(name: string): void;
  goHome(): void;
  restoreCamera(p: V3, t: V3): void;
  setOrthographic(on: boolean): void;
}

interface Api {
  EditorViewport: { getInstance(): Engine; peekInstance(): { framesRendered: number } | null };
  setObjects(plains: unknown[]): string[];
  lumber(x: number, z: number, size?: unknown, extra?: Record<string, unknown>): unknown;
  project(p: V3): [number, number];
  settle(): void;
  i18n: { changeLanguage(lang: string): Promise<unknown> };
  ValueBalloon: new () => {
    attach(el: HTMLElement): void;
    show(x: number, y: number, c: unknown): void;
    beginInputWithChar(ch: string): boolean;
    isExpanded(): boolean;
    wrapper: HTMLElement;
  };
  stores: Record<
    string,
    { getState(): Record<string, never> & Record<string, unknown>; setState(s: unknown): void }
  >;
}

declare const window: Window & {
  viewportTest: Api;
  audioContexts?: number;
  AudioContext: typeof AudioContext;
};

const settings =
  (extra: Record<string, string> = {}) =>
  async (ctx: BrowserContext): Promise<void> => {
    await ctx.addInitScript(
      (values: Record<string, string>) => {
        for (const [k, v] of Object.entries(values)) localStorage.setItem(k, v);
        // Counts sounds: every effect goes through one audio context made on the first sound.
        const Original = window.AudioContext;
        window.audioContexts = 0;
        window.AudioContext = class extends Original {
          constructor(...args: ConstructorParameters<typeof AudioContext>) {
            super(...args);
            window.audioContexts = (window.audioContexts ?? 0) + 1;
          }
        } as typeof AudioContext;
      },
      {
        'brenv4.lang': 'en',
        'brenv4.graphicsQuality': 'manual',
        'brenv4.manualPixelRatioStep': '0',
        'brenv4.welcomeShowOnStartup': 'false',
        'brenv4.sfxEnabled': 'true',
        ...extra,
      },
    );
  };

async function ready(page: Page): Promise<void> {
  await page.waitForFunction(
    () => (window.viewportTest?.EditorViewport.peekInstance()?.framesRendered ?? 0) > 2,
    undefined,
    {
      timeout: 90_000,
    },
  );
  // From here animation frames and timers run only when a test steps the clock.
  await page.clock.install();
  const now = await page.evaluate(() => Date.now());
  await page.clock.pauseAt(now + 30_000);
}

async function canvasBox(page: Page): Promise<{ left: number; top: number; width: number; height: number }> {
  return page.evaluate(() => {
    const r = document.querySelector('[data-testid=viewport] canvas')!.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
}

const view = (page: Page) =>
  page.evaluate(() => {
    const v = window.viewportTest.EditorViewport.getInstance();
    const c = v.getActiveCamera();
    return {
      position: { ...c.position },
      target: v.getCameraTarget(),
      ortho: c.isOrthographicCamera === true,
      storeOrtho: window.viewportTest.stores.useEditorStore.getState().isOrthographic as boolean,
      locked: v.orthoLockedFace,
      cubeOrtho: v.navigationCube?.isOrthoMode ?? null,
    };
  });

const dist = (a: V3, b: V3) => Math.hypot(a.x - b.x, a.y - b.y, a.z - b.z);

// The tests share one page, its clock stepped by them alone: before each, every timer the last one
// left is fired (as the clock's first jump fires a new page's), the stores, settings, camera,
// pointer and keys go back to the fresh page's, the language to English, a balloon made is disposed.
// The check that the first sound makes the page's one audio context keeps a page of its own.
describe('on one page', () => {
  const shared = withSharedPage('/e2e/pages/viewport.html', {
    init: settings(),
    ready: async (page) => {
      await ready(page);
      await keepFresh(page);
    },
    reset: async (page) => {
      const now = await page.evaluate(() => Date.now());
      await page.clock.pauseAt(now + 30_000);
      await backToFresh(page, ['Shift', 'w', 'd', 's', 'ArrowUp']);
      await page.evaluate(async () => {
        const w = window as unknown as { balloon?: { dispose(): void } };
        w.balloon?.dispose();
        delete w.balloon;
        await window.viewportTest.i18n.changeLanguage('en');
      });
    },
  });

  describe('navigation cube and camera moves', () => {
    it(
      'cube clicks lock a face, the centre again does nothing, a strip turns to the neighbour',
      { timeout: 240_000 },
      async () => {
        const { page, errors } = shared;
        await page.evaluate(() => {
          const t = window.viewportTest;
          t.setObjects([t.lumber(0, 0, { x: 0.3, y: 0.3, z: 0.3 })]);
        });
        const box = await canvasBox(page);
        const cube = { x: box.left + box.width - 75, y: box.top + 75 };
        await page.clock.runFor(100);
        await saveScreenshot(page, 'navigation-cube-en');

        await page.mouse.move(cube.x, cube.y);
        await page.clock.runFor(50);
        const hover = await page.evaluate(() => {
          const v = window.viewportTest.EditorViewport.getInstance();
          return {
            face: v.navigationCube!.hoveredFace,
            count: v.navigationCube!.hoveredCount,
            cursor: v.renderer.domElement.style.cursor,
          };
        });
        expect(hover.count).toBe(5);
        expect(hover.cursor).toBe('pointer');
        await saveScreenshot(page, 'navigation-cube-hovered');

        // Looking from the front, the cube's middle is the front face.
        await page.evaluate(() => window.viewportTest.EditorViewport.getInstance().setPresetView('front'));
        await page.clock.runFor(400);
        await page.mouse.click(cube.x, cube.y);
        await page.clock.runFor(400);
        let v = await view(page);
        expect(v).toMatchObject({ ortho: true, storeOrtho: true, locked: 'front', cubeOrtho: true });
        expect(v.position.x).toBeCloseTo(0, 3);
        expect(v.position.z).toBeGreaterThan(1);
        await saveScreenshot(page, 'navigation-cube-locked-front');

        await page.mouse.click(cube.x, cube.y);
        await page.clock.runFor(400);
        expect((await view(page)).locked).toBe('front');

        // The strip above the centre square leads to the top.
        await page.mouse.click(cube.x, cube.y - 26);
        await page.clock.runFor(400);
        v = await view(page);
        expect(v).toMatchObject({ ortho: true, locked: 'top' });
        expect(v.position.y).toBeGreaterThan(1);

        // A right press outside the cube leaves the locked view.
        await page.mouse.move(box.left + 300, box.top + 400);
        await page.mouse.down({ button: 'right' });
        await page.mouse.up({ button: 'right' });
        v = await view(page);
        expect(v).toMatchObject({ ortho: false, storeOrtho: false, locked: null, cubeOrtho: false });

        await page.evaluate(() => window.viewportTest.i18n.changeLanguage('ja'));
        await page.clock.runFor(100);
        await saveScreenshot(page, 'navigation-cube-ja');
        expect(errors).toEqual([]);
      },
    );
  });

  describe('walk-through', () => {
    it(
      'walks, turns only past 4 px, climbs a box and comes down, ends on Escape; a blur lets the keys go',
      { timeout: 240_000 },
      async () => {
        const { page, errors } = shared;
        const box = await canvasBox(page);
        await page.evaluate(() => {
          const t = window.viewportTest;
          // A 0.5 m high box 1 m to 2 m in front of a camera at z = 3 looking towards −z.
          t.setObjects([t.lumber(0, -1.5, { x: 1, y: 0.5, z: 1 })]);
          t.EditorViewport.getInstance().restoreCamera({ x: 0, y: 2, z: 3 }, { x: 0, y: 1.65, z: 0 });
          (t.stores.useWalkthroughStore.getState().enter as () => void)();
        });
        await page.clock.runFor(100);
        const pose = () =>
          page.evaluate(() => {
            const v = window.viewportTest.EditorViewport.getInstance();
            return {
              ...v.camera.position,
              yaw: v.walkthrough.yaw,
              pitch: v.walkthrough.pitch,
              active: v.isWalkthroughActive,
            };
          });
        let p = await pose();
        expect(p.active).toBe(true);
        expect(p.y).toBeCloseTo(1.65, 3);
        await saveScreenshot(page, 'walkthrough');

        // W alone for 400 ms, then W with D for 400 ms: the same distance each.
        await page.keyboard.down('w');
        await page.clock.runFor(400);
        await page.keyboard.up('w');
        await page.clock.runFor(50);
        const afterW = await pose();
        const straight = Math.hypot(afterW.x - p.x, afterW.z - p.z);
        await page.keyboard.down('w');
        await page.keyboard.down('d');
        await page.clock.runFor(400);
        await page.keyboard.up('w');
        await page.keyboard.up('d');
        await page.clock.runFor(50);
        const afterWD = await pose();
        const diagonal = Math.hypot(afterWD.x - afterW.x, afterWD.z - afterW.z);
        const walked = `straight ${straight}, diagonal ${diagonal}`;
        expect(straight, walked).toBeGreaterThan(0.3);
        expect(Math.abs(diagonal - straight), walked).toBeLessThan(0.1);
        expect(afterWD.x - afterW.x).toBeGreaterThan(0.1);

        // A 3 px drag does not turn the view; 60 px does.
        const mid = { x: box.left + 400, y: box.top + 400 };
        await page.mouse.move(mid.x, mid.y);
        await page.mouse.down();
        await page.mouse.move(mid.x + 3, mid.y - 3);
        await page.clock.runFor(300);
        p = await pose();
        expect([p.yaw, p.pitch]).toEqual([afterWD.yaw, afterWD.pitch]);
        await page.mouse.move(mid.x - 60, mid.y);
        await page.clock.runFor(300);
        await page.mouse.up();
        const turned = await pose();
        expect(turned.yaw).toBeLessThan(p.yaw);
        // Turn back to face the box at −z, then walk onto it and beyond.
        await page.evaluate(() => {
          const v = window.viewportTest.EditorViewport.getInstance();
          v.walkthrough.yaw = 0;
          v.walkthrough.pitch = 0;
        });
        const heights: number[] = [];
        await page.keyboard.down('ArrowUp');
        for (let i = 0; i < 40; i += 1) {
          await page.clock.runFor(100);
          heights.push((await pose()).y);
        }
        await page.keyboard.up('ArrowUp');
        expect(Math.max(...heights)).toBeGreaterThan(2.1);
        expect(heights.at(-1)).toBeCloseTo(1.65, 2);

        // A key held while the window loses focus is let go.
        await page.keyboard.down('s');
        await page.clock.runFor(100);
        await page.evaluate(() => window.dispatchEvent(new Event('blur')));
        const atBlur = await pose();
        await page.clock.runFor(400);
        const later = await pose();
        expect(Math.hypot(later.x - atBlur.x, later.z - atBlur.z)).toBeLessThan(0.15);
        await page.keyboard.up('s');

        await page.keyboard.press('Escape');
        await page.clock.runFor(50);
        p = await pose();
        expect(p.active).toBe(false);
        expect(
          await page.evaluate(() => window.viewportTest.stores.useWalkthroughStore.getState().active),
        ).toBe(false);
        expect(dist(p, { x: 0, y: 2, z: 3 })).toBeLessThan(1e-6);
        expect(errors).toEqual([]);
      },
    );
  });

  describe('wheel navigation', () => {
    it('style × Shift × delta picks pan, orbit or zoom', { timeout: 240_000 }, async () => {
      const { page, errors } = shared;
      const box = await canvasBox(page);
      await page.mouse.move(box.left + box.width / 2, box.top + box.height / 2);
      const cases = [
        { style: 'trackpad', shift: false, dx: 0, dy: 100, want: 'zoom' },
        { style: 'trackpad', shift: false, dx: 0, dy: -100, want: 'zoom' },
        { style: 'trackpad', shift: false, dx: 0, dy: 12, want: 'pan' },
        { style: 'trackpad', shift: false, dx: 0, dy: -12, want: 'pan' },
        { style: 'trackpad', shift: true, dx: 0, dy: 12, want: 'orbit' },
        { style: 'mouse', shift: false, dx: 0, dy: -100, want: 'zoom' },
        { style: 'mouse', shift: false, dx: 0, dy: 12, want: 'zoom' },
        { style: 'mouse', shift: false, dx: 30, dy: 0, want: 'pan' },
        { style: 'mouse', shift: true, dx: 0, dy: 12, want: 'pan' },
      ];
      for (const c of cases) {
        await page.evaluate((style) => {
          const t = window.viewportTest;
          t.stores.useSettingsStore.setState({ viewNavStyle: style });
          t.EditorViewport.getInstance().restoreCamera({ x: 3, y: 2.5, z: 3 }, { x: 0, y: 0, z: 0 });
        }, c.style);
        await page.clock.runFor(100);
        const before = await view(page);
        if (c.shift) await page.keyboard.down('Shift');
        await page.mouse.wheel(c.dx, c.dy);
        if (c.shift) await page.keyboard.up('Shift');
        await page.clock.runFor(300);
        const after = await view(page);
        const targetMoved = dist(after.target, before.target) > 1e-3;
        const d0 = dist(before.position, before.target);
        const d1 = dist(after.position, after.target);
        const distanceChanged = Math.abs(d1 - d0) > 1e-3;
        const got =
          targetMoved && !distanceChanged
            ? 'pan'
            : distanceChanged
              ? 'zoom'
              : dist(after.position, before.position) > 1e-3
                ? 'orbit'
                : 'none';
        expect(got, JSON.stringify(c)).toBe(c.want);
      }
      expect(errors).toEqual([]);
    });
  });

  describe('value balloon over the view', () => {
    it('keys typed into the balloon never reach the viewport', { timeout: 180_000 }, async () => {
      const { page, errors } = shared;
      await page.evaluate(() => {
        const t = window.viewportTest;
        const ids = t.setObjects([t.lumber(0, 0)]);
        (t.stores.useEditorStore.getState().selectObjects as (ids: string[]) => void)(ids);
        const balloon = new t.ValueBalloon();
        balloon.attach(document.querySelector('[data-testid=viewport]') as HTMLElement);
        balloon.show(300, 300, { unit: '°', currentValue: 0, stepSize: 5, onApplyDelta: () => {} });
        balloon.beginInputWithChar('1');
        (window as unknown as { balloon: unknown }).balloon = balloon;
      });
      await page.keyboard.type('5s');
      await page.keyboard.press('Delete');
      await page.keyboard.press('Backspace');
      const state = await page.evaluate(() => ({
        tool: window.viewportTest.stores.useEditorStore.getState().toolMode,
        objects: (window.viewportTest.stores.useObjectStore.getState().objects as unknown[]).length,
        field: (window as unknown as { balloon: { wrapper: HTMLElement } }).balloon.wrapper.querySelector(
          'input',
        )!.value,
      }));
      expect(state).toEqual({ tool: 'move', objects: 1, field: '15' });
      await saveScreenshot(page, 'value-balloon');
      await page.keyboard.press('Escape');
      expect(
        await page.evaluate(() =>
          (window as unknown as { balloon: { isExpanded(): boolean } }).balloon.isExpanded(),
        ),
      ).toBe(false);
      expect(errors).toEqual([]);
    });
  });
});

describe('navigation cube and camera moves', () => {
  const browser = useBrowser();

  it(
    'orthographic keeps a box its width on screen; home from home is silent; home leaves the orthographic view',
    { timeout: 180_000 },
    async () => {
      const { page, errors } = await browser.open('/e2e/pages/viewport.html', settings());
      await ready(page);
      const widths = await page.evaluate(() => {
        const t = window.viewportTest;
        t.setObjects([t.lumber(0, 0, { x: 0.4, y: 0.4, z: 0.4 })]);
        t.settle();
        // The box's width in the plane through the orbit target, square to the view.
        const camera = t.EditorViewport.getInstance().getActiveCamera() as unknown as {
          matrixWorld: { elements: number[] };
        };
        const e = camera.matrixWorld.elements;
        const right = { x: e[0], y: e[1], z: e[2] };
        const at = (s: number) => t.project({ x: right.x * s, y: right.y * s, z: right.z * s })[0];
        const width = () => at(0.2) - at(-0.2);
        const before = width();
        (t.stores.useEditorStore.getState().toggleOrthographic as () => void)();
        return { before, after: width() };
      });
      expect(widths.after).toBeCloseTo(widths.before, 0);
      expect((await view(page)).ortho).toBe(true);
      await page.clock.runFor(50);
      await saveScreenshot(page, 'navigation-orthographic');

      // Home first leaves the orthographic view; the camera is already home, so nothing moves or sounds.
      const sounds = await page.evaluate(() => window.audioContexts ?? 0);
      await page.evaluate(() => window.viewportTest.EditorViewport.getInstance().goHome());
      await page.clock.runFor(400);
      let v = await view(page);
      expect(v.ortho).toBe(false);
      expect(v.storeOrtho).toBe(false);
      expect(dist(v.position, { x: 3, y: 2.5, z: 3 })).toBeLessThan(1e-4);
      expect(await page.evaluate(() => window.audioContexts ?? 0)).toBe(sounds);

      await page.evaluate(() =>
        window.viewportTest.EditorViewport.getInstance().restoreCamera(
          { x: 1, y: 4, z: 2 },
          { x: 0.5, y: 0, z: 0 },
        ),
      );
      await page.evaluate(() => window.viewportTest.EditorViewport.getInstance().goHome());
      await page.clock.runFor(150);
      v = await view(page);
      // Half way through the 300 ms move the camera is on its way.
      expect(dist(v.position, { x: 3, y: 2.5, z: 3 })).toBeGreaterThan(0.01);
      await page.clock.runFor(300);
      v = await view(page);
      expect(dist(v.position, { x: 3, y: 2.5, z: 3 })).toBeLessThan(1e-3);
      expect(dist(v.target, { x: 0, y: 0, z: 0 })).toBeLessThan(1e-3);
      expect(await page.evaluate(() => window.audioContexts ?? 0)).toBe(1);
      expect(errors).toEqual([]);
    },
  );
});
