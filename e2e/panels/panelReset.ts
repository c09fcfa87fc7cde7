// Between the tests of a shared panels page: what the page held as it opened, and the way back to it.
import type { Page } from 'playwright-core';
import { expect } from 'vitest';
import { dismissNotices, letGo } from '../frame/pageReset';
import { withSharedPage, type SharedPage } from '../sharedPage';
import { fixedSettings, type PanelsApi } from './panelPage';

/**
 * Takes what the freshly opened panels page holds, for `panelsBackToStart` to bring back between
 * the tests of a shared page: every store of the handle, the local storage, the camera and the title.
 */
export async function keepPanelsStart(page: Page): Promise<void> {
  await page.evaluate(() => {
    const api = window.panelsTest;
    const vp = api.EditorViewport.peekInstance();
    api.start = {
      stores: Object.fromEntries(
        Object.entries(api.stores).map(([name, s]) => [name, (s as PanelsApi).getState()]),
      ),
      storage: Object.fromEntries(Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)])),
      camera: vp && { position: vp.getActiveCamera().position.clone(), target: vp.controls.target.clone() },
      title: document.title,
    };
  });
}

/**
 * Brings a panels page back to what `keepPanelsStart` took: keys and the mouse let go, popups,
 * dialogs and notices closed, playback stopped, the document emptied with its history, the stores, settings and
 * storage restored and the camera home.
 */
export async function panelsBackToStart(page: Page): Promise<void> {
  await letGo(page);
  const popups = page.locator('[role=dialog], [role=listbox], [role=menu]');
  for (let i = 0; i < 4 && (await popups.count()) > 0; i++) await page.keyboard.press('Escape');
  await expect.poll(() => popups.count(), { message: 'popups and dialogs closed' }).toBe(0);
  // A field still open commits on blur: blur first, so that the restore below wipes it.
  await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur?.());
  await page.evaluate(() => {
    const api = window.panelsTest;
    const { start } = api;
    // The slide show, a motion playing or recording, and a pose held after one all stop.
    api.snapPlayer.stop();
    const movable = api.EditorViewport.peekInstance()?.movable;
    movable?.stopMovablePlay();
    movable?.clearMovablePlayHold();
    api.stores.useWalkthroughStore.getState().exit();
    api.stores.useObjectStore.getState().clearAll();
    // The settings go back through their setters, which store them and apply them.
    const settings = api.stores.useSettingsStore;
    for (const [name, value] of Object.entries(start.stores.useSettingsStore)) {
      const setter = settings.getState()[`set${name[0].toUpperCase()}${name.slice(1)}`];
      if (
        typeof value !== 'function' &&
        typeof setter === 'function' &&
        !Object.is(settings.getState()[name], value)
      )
        setter(value);
    }
    for (const [name, s] of Object.entries(api.stores) as [string, PanelsApi][])
      if (name !== 'useSettingsStore') s.setState(start.stores[name], true);
    localStorage.clear();
    for (const [k, v] of Object.entries(start.storage)) localStorage.setItem(k, v as string);
    const vp = api.EditorViewport.peekInstance();
    if (vp && start.camera) vp.restoreCamera(start.camera.position, start.camera.target);
    document.title = start.title;
  });
  await dismissNotices(page);
}

/**
 * One panels page for the tests of a file or describe, opened with the fixed settings (and `settings`) and put back
 * to how it opened before each test; `more` adds steps of the file's own after each of those.
 */
export function sharedPanelsPage(
  more: {
    settings?: Record<string, string>;
    ready?: (page: Page) => Promise<void>;
    reset?: (page: Page) => Promise<void>;
  } = {},
): SharedPage {
  return withSharedPage('/e2e/pages/panels.html', {
    init: fixedSettings(more.settings),
    ready: async (page) => {
      await page.waitForFunction(
        () => (window.panelsTest?.EditorViewport.peekInstance()?.framesRendered ?? 0) > 1,
      );
      await page.getByTestId('right-panel').waitFor();
      await keepPanelsStart(page);
      await more.ready?.(page);
    },
    reset: async (page) => {
      await panelsBackToStart(page);
      await more.reset?.(page);
    },
  });
}
