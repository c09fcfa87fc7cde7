import type { BrowserContext, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { saveScreenshot, useBrowser } from '../browser';
import { withSharedPage } from '../sharedPage';
import { keepShownTexts, waitForFrames, waitForShownText } from '../waits';
import { keepViewportStart, viewportBackToStart } from './viewportReset';

function fixedSettings(extra: Record<string, string> = {}) {
  return async (ctx: BrowserContext) => {
    const values = {
      'brenv4.lang': 'en',
      'brenv4.graphicsQuality': 'manual',
      'brenv4.manualPixelRatioStep': '0',
      'brenv4.theme': 'light',
      // The welcome screen would cover the view and reach for the online feeds.
      'brenv4.welcomeShowOnStartup': 'false',
      ...extra,
    };
    await ctx.addInitScript((entries: Record<string, string>) => {
      for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
    }, values);
  };
}

interface FrameApi {
  stores: { useAppModeStore: { getState(): { setAppMode(mode: string): void } } };
  EditorViewport: {
    peekInstance(): { framesRendered: number } | null;
    getInstance(): {
      camera: { position: { x: number; y: number; z: number; set(x: number, y: number, z: number): void } };
      getCameraTarget(): { x: number; y: number; z: number };
    };
  };
}

const ready = (page: Page) => waitForFrames(page, 2);

async function setMode(page: Page, mode: string): Promise<void> {
  await page.evaluate(
    (m) =>
      (window as never as { viewportTest: FrameApi }).viewportTest.stores.useAppModeStore
        .getState()
        .setAppMode(m),
    mode,
  );
}

// The tests that open the page with the same settings share it, reset to how it opened: each page
// start of software WebGL costs seconds of two cores.
describe('application frame', () => {
  const shared = withSharedPage('/e2e/pages/viewport.html', {
    init: fixedSettings(),
    ready: async (page) => {
      await ready(page);
      await keepViewportStart(page);
    },
    reset: viewportBackToStart,
  });

  it('lays out each application mode', async () => {
    const { page, errors } = shared;
    const layout = async () =>
      page.evaluate(() => ({
        canvas: document.querySelectorAll('[data-testid=viewport] canvas').length,
        right: document.querySelectorAll('[data-testid=right-panel]').length,
        left: document.querySelectorAll('[data-testid=left-panel]').length,
        home: document.querySelectorAll('[data-testid=home-button]').length,
        status: document.querySelector('[data-testid=status-bar]')?.textContent ?? '',
        // Section headers only: the slots below them hold the panels' own texts.
        rightHeaders: [...document.querySelectorAll('[data-testid=right-panel] > div:not([data-slot])')]
          .map((d) => d.textContent)
          .filter(Boolean),
      }));
    const design = await layout();
    expect(design).toMatchObject({ canvas: 1, right: 1, left: 1, home: 1 });
    expect(design.rightHeaders).toEqual(['Properties', 'Slide album']);
    expect(design.status).toContain('Tool: Move');
    await saveScreenshot(page, 'frame-design');

    await setMode(page, 'movable');
    const movable = await layout();
    expect(movable).toMatchObject({ canvas: 1, right: 0, left: 0, home: 1 });
    expect(movable.status).toContain('Motion Mode');
    await saveScreenshot(page, 'frame-movable');

    await setMode(page, 'cutlist');
    const cutlist = await layout();
    expect(cutlist).toMatchObject({ canvas: 1, right: 1, left: 0, home: 0 });
    expect(cutlist.rightHeaders).toEqual(['Summary']);

    await setMode(page, 'print');
    expect(await layout()).toMatchObject({ canvas: 0, right: 0, left: 0 });

    // The engine survives every switch: back in design the same canvas draws on.
    await setMode(page, 'design');
    expect(await layout()).toMatchObject({ canvas: 1, right: 1, left: 1 });
    expect(errors).toEqual([]);
  });

  it('folds and opens the left panel from its tabs', async () => {
    const { page, errors } = shared;
    const folder = page.getByRole('tab', { name: 'Folder' });
    await folder.click();
    expect(await page.evaluate(() => localStorage.getItem('brenv4.leftPanel.mode'))).toBe('compact');
    await page.getByRole('tab', { name: 'Add material' }).click();
    const state = await page.evaluate(() => [
      localStorage.getItem('brenv4.leftPanel.mode'),
      localStorage.getItem('brenv4.leftPanel.activeTab'),
    ]);
    expect(state).toEqual(['expanded', 'standard']);
    expect(errors).toEqual([]);
  });
});

// The tests whose page opens with settings of its own.
describe('application frame', () => {
  const browser = useBrowser();

  it('resizes the right panel by its handle within 200..640 px and keeps the width', async () => {
    const { page, errors } = await browser.open(
      '/e2e/pages/viewport.html',
      fixedSettings({ 'brenv4.sidePanelWidth': '150' }),
    );
    await ready(page);
    const panel = page.getByTestId('right-panel');
    expect((await panel.boundingBox())!.width).toBeCloseTo(320, 0);
    const handle = (await page.getByTestId('right-panel-resize').boundingBox())!;
    const y = handle.y + 200;
    await page.mouse.move(handle.x + 2, y);
    await page.mouse.down();
    await page.mouse.move(handle.x - 100, y, { steps: 4 });
    expect(await page.evaluate(() => document.body.classList.contains('resizing-side-panel'))).toBe(true);
    await page.mouse.up();
    expect((await panel.boundingBox())!.width).toBeCloseTo(422, 0);
    await page.mouse.move(handle.x - 98, y);
    await page.mouse.down();
    await page.mouse.move(10, y, { steps: 4 });
    await page.mouse.up();
    expect((await panel.boundingBox())!.width).toBe(640);
    expect(
      await page.evaluate(() => [localStorage.getItem('brenv4.sidePanelWidth'), document.body.className]),
    ).toEqual(['640', '']);
    expect(errors).toEqual([]);
  });

  it('brings the camera home from the home button', async () => {
    const { page, errors } = await browser.open(
      '/e2e/pages/viewport.html',
      fixedSettings({ 'brenv4.sfxEnabled': 'false' }),
    );
    await ready(page);
    await page.evaluate(() =>
      (
        window as never as { viewportTest: FrameApi }
      ).viewportTest.EditorViewport.getInstance().camera.position.set(1, 4, -2),
    );
    await page.getByTestId('home-button').click();
    const pose = () =>
      page.evaluate(() => {
        const v = (window as never as { viewportTest: FrameApi }).viewportTest.EditorViewport.getInstance();
        const p = v.camera.position;
        return [p.x, p.y, p.z].map((n) => Math.round(n * 1000) / 1000);
      });
    await expect.poll(pose, { message: 'the camera to arrive home at (3, 2.5, 3)' }).toEqual([3, 2.5, 3]);
    expect(errors).toEqual([]);
  });
});

interface DropApi {
  lumber(x: number, z: number): unknown;
  setObjects(plains: unknown[]): string[];
  projectText(): string;
  dropFiles(files: File[]): void;
  stores: {
    useObjectStore: { getState(): { objects: unknown[] } };
    useEditorStore: { getState(): { isDirty: boolean; setDirty(on: boolean): void } };
    useDialogStore: {
      getState(): { lastSavedPath: string | null; setLastSavedPath(p: string | null): void };
    };
  };
}

describe('dropping a design file on the viewport', () => {
  const browser = useBrowser();

  it('replaces an unsaved document without a question and binds it to no path; a broken file changes nothing', async () => {
    const { page, errors } = await browser.open('/e2e/pages/viewport.html', fixedSettings());
    await ready(page);
    await keepShownTexts(page);
    const before = await page.evaluate(async () => {
      const t = (window as never as { viewportTest: DropApi }).viewportTest;
      t.setObjects([t.lumber(0, 0), t.lumber(0.3, 0), t.lumber(0.6, 0)]);
      const text = t.projectText();
      t.setObjects([t.lumber(0, 0)]);
      t.stores.useEditorStore.getState().setDirty(true);
      t.stores.useDialogStore.getState().setLastSavedPath('/home/user/old.brenv4');
      t.dropFiles([new File([text], 'shelf.brenv4', { type: 'application/json' })]);
      return text.slice(0, 80);
    });
    await waitForShownText(page, 'Project loaded', { timeoutMs: 60_000 }).catch((err: Error) => {
      throw new Error(`the dropped file loaded (${before}): ${err.message}`, { cause: err });
    });
    const loaded = await page.evaluate(() => {
      const t = (window as never as { viewportTest: DropApi }).viewportTest;
      return {
        count: t.stores.useObjectStore.getState().objects.length,
        dirty: t.stores.useEditorStore.getState().isDirty,
        path: t.stores.useDialogStore.getState().lastSavedPath,
      };
    });
    expect(loaded, errors.join('\n')).toEqual({ count: 3, dirty: false, path: null });

    await page.evaluate(() =>
      (window as never as { viewportTest: DropApi }).viewportTest.dropFiles([
        new File(['{ not json'], 'broken.brenv4'),
      ]),
    );
    await waitForShownText(page, 'Failed to open the project', { timeoutMs: 60_000 });
    const broken = await page.evaluate(
      () => (window as never as { viewportTest: DropApi }).viewportTest.stores.useObjectStore.getState().objects.length,
    );
    expect(broken).toBe(3);
    await saveScreenshot(page, 'frame-drop-notifications');
    expect(errors.filter((e) => !e.includes('[Viewport] File open failed:'))).toEqual([]);
    expect(errors.some((e) => e.includes('[Viewport] File open failed:'))).toBe(true);
  });
});
