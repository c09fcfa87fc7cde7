// The value balloon on the viewport's handles, the drag labels, and the floor moves' fall, with
// the real pointer and keys; the page's clock is stepped by the tests, so nothing depends on speed.
import type { BrowserContext, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { saveScreenshot } from '../browser';
import { withSharedPage } from '../sharedPage';
import { backToFresh, keepFresh } from './freshPage';

type V3 = { x: number; y: number; z: number };
interface Node3 {
  geometry: { computeBoundingSphere(): void; boundingSphere: { center: { clone(): V3 } } };
  updateWorldMatrix(parents: boolean, children: boolean): void;
  localToWorld(v: V3): V3;
  visible: boolean;
}
interface Plain {
  id: string;
  position: V3;
  size: V3;
  angle?: number;
}
interface Engine {
  manipulator: {
    gizmos: {
      resize: { handles: { cone: Node3 }[] };
      protractorAngle: { handle: { cone: Node3 } };
    };
  };
  getMesh(id: string): { position: V3; userData: Record<string, Node3 | undefined> } | undefined;
  performUndo(): void;
  performRedo(): void;
  isCameraShaking: boolean;
  camera: { position: V3 };
}
interface Store {
  getState(): Record<string, unknown>;
}
interface Api {
  setObjects(plains: unknown[]): string[];
  lumber(x: number, z: number, size?: V3, extra?: Record<string, unknown>): unknown;
  project(p: V3): [number, number];
  settle(): void;
  plainMakers: Record<string, (...args: unknown[]) => unknown>;
  stores: Record<string, Store>;
  EditorViewport: { getInstance(): Engine; peekInstance(): { framesRendered: number } | null };
}
interface Tone {
  type: string;
  from: number | null;
}

declare const window: Window & { viewportTest: Api; tones: Tone[] };

const settings = async (ctx: BrowserContext): Promise<void> => {
  await ctx.addInitScript(() => {
    for (const [k, v] of Object.entries({
      'brenv4.lang': 'en',
      'brenv4.graphicsQuality': 'manual',
      'brenv4.manualPixelRatioStep': '0',
      'brenv4.welcomeShowOnStartup': 'false',
      'brenv4.leftPanel.activeTab': 'scene',
      'brenv4.leftPanel.mode': 'compact',
      'brenv4.lengthUnit': 'metric',
      'brenv4.sfxEnabled': 'true',
    }))
      localStorage.setItem(k, v);
    // Every tone a sound effect starts, with its type and first frequency.
    const tones: Tone[] = [];
    Object.defineProperty(window, 'tones', { value: tones });
    const make = BaseAudioContext.prototype.createOscillator;
    BaseAudioContext.prototype.createOscillator = function (this: BaseAudioContext) {
      const osc = make.call(this);
      const tone: Tone = { type: '', from: null };
      const set = osc.frequency.setValueAtTime.bind(osc.frequency);
      osc.frequency.setValueAtTime = (value: number, time: number) => {
        tone.from ??= value;
        return set(value, time);
      };
      const start = osc.start.bind(osc);
      osc.start = (when?: number) => {
        tone.type = osc.type;
        tones.push(tone);
        start(when);
      };
      return osc;
    };
  });
};

// One page for the file: each test starts from the fresh page's stores, camera and pointer, with
// no tones heard and every timer a test left behind fired, as the clock's first jump fires a new page's.
const shared = withSharedPage('/e2e/pages/viewport.html', {
  init: settings,
  // The page loaded and drawing; from here its clock runs only when a test steps it.
  ready: async (page) => {
    await page.waitForFunction(
      () => (window.viewportTest?.EditorViewport.peekInstance()?.framesRendered ?? 0) > 2,
      undefined,
      { timeout: 90_000 },
    );
    await keepFresh(page);
    await page.clock.install();
    const now = await page.evaluate(() => Date.now());
    await page.clock.pauseAt(now + 30_000);
  },
  reset: async (page) => {
    await page.clock.fastForward(30_000);
    await backToFresh(page);
    await page.evaluate(() => {
      window.tones.length = 0;
    });
  },
});

/** A record as a maker of the page and its arguments. */
type Made = [maker: string, ...args: unknown[]];

/** Puts these records in the document, selects the first, and starts from an empty history. */
async function scene(page: Page, made: Made[]): Promise<void> {
  await page.evaluate((made) => {
    const t = window.viewportTest;
    const ids = t.setObjects(made.map(([maker, ...args]) => t.plainMakers[maker](...args)));
    const editor = t.stores.useEditorStore.getState() as {
      selectObjects(ids: string[]): void;
      setDirty(on: boolean): void;
    };
    editor.selectObjects([ids[0]]);
    (t.stores.useHistoryStore.getState() as { clearHistory(): void }).clearHistory();
    editor.setDirty(false);
    (t.stores.useSettingsStore.getState() as { setSnapEnabled(on: boolean): void }).setSnapEnabled(false);
    t.settle();
  }, made);
  await page.clock.runFor(100);
}

const BOARD: Made = ['createBoard', { id: 'b', size: { x: 0.3, y: 0.018, z: 0.4 }, position: { x: 0, y: 0.009, z: 0 } }];
const RAISED: Made = ['createLumber', { id: 'l', size: { x: 0.1, y: 0.1, z: 0.4 }, position: { x: 0, y: 0.5, z: 0 } }];
const protractorAt = (angle: number): Made => ['createProtractor', { id: 'p', angle, position: { x: 0, y: 0.001, z: 0 } }];

/** A point of the canvas away from every part and handle (near its bottom edge). */
const emptyPoint = (page: Page) =>
  page.evaluate(() => {
    const r = document.querySelector('[data-testid=viewport] canvas')!.getBoundingClientRect();
    return [r.left + 80, r.bottom - 30] as [number, number];
  });

const objects = (page: Page) =>
  page.evaluate(() =>
    (window.viewportTest.stores.useObjectStore.getState() as { objects: { toPlain(): Plain }[] }).objects.map(
      (o) => o.toPlain(),
    ),
  );

const history = (page: Page) =>
  page.evaluate(() => {
    const h = window.viewportTest.stores.useHistoryStore.getState() as { undoStack: unknown[]; redoStack: unknown[] };
    return { undo: h.undoStack.length, redo: h.redoStack.length };
  });

/** The page point of a handle's cone: a resize arrow by direction, or the protractor's arrow. */
const handleAt = (page: Page, which: number | 'protractor') =>
  page.evaluate((which) => {
    const t = window.viewportTest;
    const gizmos = t.EditorViewport.getInstance().manipulator.gizmos;
    const cone = which === 'protractor' ? gizmos.protractorAngle.handle.cone : gizmos.resize.handles[which].cone;
    cone.geometry.computeBoundingSphere();
    cone.updateWorldMatrix(true, false);
    const [x, y] = t.project(cone.localToWorld(cone.geometry.boundingSphere.center.clone()));
    const canvas = document.querySelector('[data-testid=viewport] canvas')!.getBoundingClientRect();
    return [canvas.left + x, canvas.top + y] as [number, number];
  }, which);

const balloon = (page: Page) =>
  page.evaluate(() => {
    const wrapper = document.querySelector<HTMLElement>('[data-testid="viewport.valueBalloon"]');
    const collapsed = wrapper?.querySelector<HTMLElement>('.manipulator-balloon-collapsed');
    return {
      shown: wrapper?.style.display === 'block',
      text: collapsed?.textContent ?? '',
    };
  });

const XPLUS = 0;
const ZPLUS = 1;

describe('the value balloon on the handles', () => {
  it('a board’s z handle shows its length; 600 typed makes it 600 mm with the far end kept, as one step', async () => {
    const { page, errors } = shared;
    await scene(page, [BOARD]);
    await page.keyboard.press('s');
    await page.clock.runFor(100);
    await page.mouse.move(...(await handleAt(page, ZPLUS)));
    await page.clock.runFor(50);
    expect(await balloon(page)).toEqual({ shown: true, text: '400 mm' });
    await saveScreenshot(page, 'balloon-board-z-handle');
    await page.keyboard.press('6');
    await page.keyboard.type('00');
    await page.keyboard.press('Enter');
    const [board] = await objects(page);
    expect(board.size.z).toBeCloseTo(0.6, 9);
    // The −z end stays at −200 mm.
    expect(board.position.z - board.size.z / 2).toBeCloseTo(-0.2, 9);
    expect(board.position.x).toBeCloseTo(0, 9);
    expect(await history(page)).toEqual({ undo: 1, redo: 0 });
    expect((await balloon(page)).text).toBe('600 mm');
    // A hover balloon goes when the pointer leaves the handles.
    await page.mouse.move(...(await emptyPoint(page)));
    await page.clock.runFor(50);
    expect((await balloon(page)).shown).toBe(false);
    await page.evaluate(() => window.viewportTest.EditorViewport.getInstance().performUndo());
    const [back] = await objects(page);
    expect(back.size.z).toBeCloseTo(0.4, 9);
    expect(back.position.z).toBeCloseTo(0, 9);
    expect(errors).toEqual([]);
  }, 240_000);

  it('a symmetric part keeps its centre: 150 typed on a cylinder’s x handle widens both sides by half', async () => {
    const { page, errors } = shared;
    await scene(page, [
      ['createCylinder', { id: 'c', size: { x: 0.09, y: 0.09, z: 0.3 }, position: { x: 0, y: 0.045, z: 0 } }],
    ]);
    await page.keyboard.press('s');
    await page.clock.runFor(100);
    await page.mouse.move(...(await handleAt(page, XPLUS)));
    await page.clock.runFor(50);
    expect(await balloon(page)).toEqual({ shown: true, text: '90 mm' });
    await page.keyboard.type('150');
    await page.keyboard.press('Enter');
    const [cylinder] = await objects(page);
    expect(cylinder.size.x).toBeCloseTo(0.15, 9);
    expect(cylinder.position.x).toBeCloseTo(0, 9);
    expect(cylinder.position.z).toBeCloseTo(0, 9);
    expect(await history(page)).toEqual({ undo: 1, redo: 0 });
    expect(errors).toEqual([]);
  }, 240_000);

  it('a balloon opened by a drag stays when the pointer leaves, and shows the length dragged to', async () => {
    const { page, errors } = shared;
    await scene(page, [BOARD]);
    await page.keyboard.press('s');
    await page.clock.runFor(100);
    const from = await handleAt(page, ZPLUS);
    await page.mouse.move(...from);
    await page.mouse.down();
    await page.mouse.move(from[0] + 30, from[1] + 30, { steps: 5 });
    await page.mouse.up();
    await page.clock.runFor(50);
    const [board] = await objects(page);
    expect(board.size.z).not.toBeCloseTo(0.4, 4);
    const dragged = await balloon(page);
    expect(dragged).toEqual({ shown: true, text: `${Math.round(board.size.z * 10000) / 10} mm` });
    await page.mouse.move(...(await emptyPoint(page)));
    await page.clock.runFor(50);
    expect((await balloon(page)).shown).toBe(true);
    // A tool change takes it away.
    await page.keyboard.press('v');
    await page.clock.runFor(50);
    expect((await balloon(page)).shown).toBe(false);
    expect(errors).toEqual([]);
  }, 240_000);

  it('a typed protractor angle: 270° + 1 gives 271°, 179° + 5 stops at 180°, each one step', async () => {
    const { page, errors } = shared;
    const cases = [
      { start: 270, typed: '+1', end: 271 },
      { start: 179, typed: '+5', end: 180 },
    ];
    for (const { start, typed, end } of cases) {
      await scene(page, [protractorAt(start)]);
      await page.keyboard.press('s');
      await page.clock.runFor(100);
      await page.mouse.move(...(await handleAt(page, 'protractor')));
      await page.clock.runFor(50);
      expect(await balloon(page), `the balloon on the angle arrow at ${start}°`).toEqual({
        shown: true,
        text: `${start.toFixed(1)}°`,
      });
      await page.keyboard.type(typed);
      await page.keyboard.press('Enter');
      const [protractor] = await objects(page);
      expect(protractor.angle, `${start}° ${typed}`).toBe(end);
      expect((await balloon(page)).text, 'the balloon shows the angle taken').toBe(`${end.toFixed(1)}°`);
      expect(await history(page)).toEqual({ undo: 1, redo: 0 });
      await page.keyboard.press('v');
    }
    expect(errors).toEqual([]);
  }, 240_000);
});

describe('labels while dragging a dimension or a protractor', () => {
  it('a dimension’s z handle shows its symbol and length as text; the protractor arrow its angle', async () => {
    const { page, errors } = shared;
    // The symbol is text from a file: markup in it is shown as it stands.
    await scene(page, [
      ['createDimension', { x: -0.2, y: 0.05, z: 0.1 }, { x: 0.2, y: 0.05, z: 0.1 }, { id: 'd', symbol: '<b>W</b>=' }],
    ]);
    await page.keyboard.press('s');
    await page.clock.runFor(100);
    const label = () =>
      page.evaluate(() => {
        const el = document.querySelector<HTMLElement>('.dimension-drag-label, .protractor-angle-drag-label');
        return el ? { kind: el.className, text: el.textContent, bold: el.querySelector('b') !== null } : null;
      });
    const captionShown = (key: string) =>
      page.evaluate((key) => {
        const t = window.viewportTest;
        const id = (t.stores.useEditorStore.getState().selectedObjectIds as string[])[0];
        return t.EditorViewport.getInstance().getMesh(id)?.userData[key]?.visible ?? null;
      }, key);
    const from = await handleAt(page, ZPLUS);
    await page.mouse.move(...from);
    await page.mouse.down();
    await page.mouse.move(from[0] + 40, from[1] + 10, { steps: 5 });
    await page.clock.runFor(50);
    const [dimension] = await objects(page);
    expect(dimension.size.z).not.toBeCloseTo(0.4, 4);
    expect(await label()).toEqual({
      kind: 'dimension-drag-label',
      text: `<b>W</b>=${Math.round(dimension.size.z * 1000)} mm`,
      bold: false,
    });
    expect(await captionShown('dimensionTextGroup')).toBe(false);
    await saveScreenshot(page, 'label-dimension-drag');
    await page.mouse.up();
    await page.clock.runFor(50);
    expect(await label()).toBeNull();
    expect(await captionShown('dimensionTextGroup')).toBe(true);

    await scene(page, [protractorAt(60)]);
    await page.keyboard.press('s');
    await page.clock.runFor(100);
    const arrow = await handleAt(page, 'protractor');
    await page.mouse.move(...arrow);
    await page.mouse.down();
    await page.mouse.move(arrow[0] - 40, arrow[1] + 30, { steps: 6 });
    await page.clock.runFor(50);
    const [protractor] = await objects(page);
    expect(protractor.angle).not.toBe(60);
    expect(await label()).toEqual({
      kind: 'protractor-angle-drag-label',
      text: `${protractor.angle!.toFixed(1)}°`,
      bold: false,
    });
    expect(await captionShown('protractorTextGroup')).toBe(false);
    await saveScreenshot(page, 'label-protractor-drag');
    await page.mouse.up();
    await page.clock.runFor(50);
    expect(await label()).toBeNull();
    expect(await captionShown('protractorTextGroup')).toBe(true);
    expect(errors).toEqual([]);
  }, 240_000);
});

describe('floor moves fall with a thud and a shake', () => {
  const thuds = (page: Page) =>
    page.evaluate(
      () =>
        window.tones.filter((t) => (t.type === 'sine' && t.from === 100) || (t.type === 'triangle' && t.from === 60))
          .length,
    );

  /**
   * Steps the page's clock a frame at a time until the camera has shaken and come back to where it
   * was (a drop first works out its distance, which takes real time).
   */
  async function watchShake(page: Page): Promise<{ shook: boolean; moved: boolean; back: boolean }> {
    const look = () =>
      page.evaluate(() => {
        const engine = window.viewportTest.EditorViewport.getInstance();
        return { shaking: engine.isCameraShaking, at: { ...engine.camera.position } };
      });
    const start = (await look()).at;
    const away = (p: V3) => Math.hypot(p.x - start.x, p.y - start.y, p.z - start.z);
    let shook = false;
    let moved = false;
    for (const deadline = Date.now() + 90_000; Date.now() < deadline; ) {
      await page.clock.runFor(16);
      const { shaking, at } = await look();
      if (shaking) {
        shook = true;
        moved ||= away(at) > 1e-6;
      } else if (shook) return { shook, moved, back: away(at) < 1e-7 };
    }
    return { shook, moved, back: false };
  }

  it('L places a raised lumber on the floor, and Drop lays a board on the lumber below it', async () => {
    const { page, errors } = shared;
    await scene(page, [RAISED]);
    await page.keyboard.press('l');
    expect(await watchShake(page)).toEqual({ shook: true, moved: true, back: true });
    expect(await thuds(page)).toBe(2);
    const [lumber] = await objects(page);
    expect(lumber.position.y).toBeCloseTo(0.05, 9);
    expect(await history(page)).toEqual({ undo: 1, redo: 0 });

    await scene(page, [
      ['createBoard', { id: 'b', size: { x: 0.3, y: 0.02, z: 0.3 }, position: { x: 0, y: 0.6, z: 0 } }],
      ['createLumber', { id: 's', size: { x: 0.1, y: 0.1, z: 0.4 }, position: { x: 0, y: 0.05, z: 0 } }],
    ]);
    await page.getByRole('button', { name: 'Drop', exact: true }).first().click();
    expect(await watchShake(page)).toEqual({ shook: true, moved: true, back: true });
    expect(await thuds(page)).toBe(4);
    const [board] = await objects(page);
    // Resting on the lumber's top at 100 mm, as near as the drop's search goes.
    expect(board.position.y).toBeCloseTo(0.11, 3);
    expect(await history(page)).toEqual({ undo: 1, redo: 0 });
    expect(errors).toEqual([]);
  }, 240_000);

  it('an undo during the fall finishes it as its step and takes it back, with no thud', async () => {
    const { page, errors } = shared;
    await scene(page, [RAISED]);
    await page.keyboard.press('l');
    await page.clock.runFor(100);
    const meshY = () => page.evaluate(() => window.viewportTest.EditorViewport.getInstance().getMesh('l')!.position.y);
    const falling = await meshY();
    expect(falling).toBeLessThan(0.5);
    expect(falling).toBeGreaterThan(0.05);
    await page.keyboard.press('Control+z');
    expect((await objects(page))[0].position.y).toBeCloseTo(0.5, 9);
    expect(await history(page)).toEqual({ undo: 0, redo: 1 });
    await page.clock.runFor(1000);
    expect(await meshY()).toBeCloseTo(0.5, 9);
    expect((await objects(page))[0].position.y).toBeCloseTo(0.5, 9);
    expect(await thuds(page)).toBe(0);
    await page.evaluate(() => window.viewportTest.EditorViewport.getInstance().performRedo());
    expect((await objects(page))[0].position.y).toBeCloseTo(0.05, 9);
    expect(errors).toEqual([]);
  }, 240_000);
});
