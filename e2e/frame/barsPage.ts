// The frame-bars test page: its stores, and the menu bar as a user reaches it.
import type { BrowserContext, Page } from 'playwright-core';
import { expect } from 'vitest';
import { dismissNotices, letGo } from './pageReset';

export function settings(extra: Record<string, string> = {}) {
  return async (ctx: BrowserContext) => {
    const values = {
      'brenv4.lang': 'en',
      'brenv4.graphicsQuality': 'manual',
      'brenv4.manualPixelRatioStep': '0',
      'brenv4.theme': 'light',
      'brenv4.welcomeShowOnStartup': 'false',
      'brenv4.lengthUnit': 'metric',
      ...extra,
    };
    await ctx.addInitScript((entries: Record<string, string>) => {
      for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
    }, values);
  };
}

export async function ready(page: Page): Promise<void> {
  await page.waitForFunction(() => 'framebars' in window && document.querySelector('[data-testid=app-menu-bar]') !== null);
}

/** Runs page code given the page's handle as `fb` and the argument as `arg`; answers its result. */
export function bars<T>(page: Page, body: string, arg?: unknown): Promise<T> {
  return page.evaluate(`(${body})(window.framebars, ${JSON.stringify(arg ?? null)})`) as Promise<T>;
}

/** A store's state field, read in the page. */
export function storeValue<T>(page: Page, store: string, field: string): Promise<T> {
  return bars<T>(page, `(fb, [s, f]) => fb.stores[s].getState()[f]`, [store, field]);
}

export async function openMenu(page: Page, label: string): Promise<void> {
  await page.click(`[role=menubar] [data-menu-button="${label}"]`);
  await expect.poll(() => page.locator(`[role=menu][aria-label="${label}"]`).count(), { message: `menu ${label} open` }).toBe(1);
}

/** The menu item or submenu row of the open popups with this text. */
export function menuRow(page: Page, text: string) {
  return page.locator('[role=menu] [role^=menuitem]').filter({ hasText: new RegExp(`^${text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}`) }).first();
}

/**
 * Takes what the freshly opened page holds, for `backToStart` to bring back between the tests of a
 * shared page: every store of the handle, the local storage, the camera and the title.
 */
export async function keepStart(page: Page): Promise<void> {
  await bars(
    page,
    `(fb) => {
    const vp = fb.EditorViewport.peekInstance();
    fb.start = {
      stores: Object.fromEntries(Object.entries(fb.stores).map(([name, s]) => [name, s.getState()])),
      storage: Object.fromEntries(Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)])),
      camera: vp && { position: vp.getActiveCamera().position.clone(), target: vp.controls.target.clone() },
      title: document.title,
    };
  }`,
  );
}

/**
 * Brings a page back to what `keepStart` took: keys and the mouse let go, menus, dialogs and the
 * walk and notices closed, the document emptied with its history, the stores, settings and storage restored,
 * the camera home and the window at its starting size.
 */
export async function backToStart(page: Page, viewport = { width: 1400, height: 900 }): Promise<void> {
  await letGo(page);
  for (let i = 0; i < 4 && (await page.locator('[role=menu]').count()) > 0; i++)
    await page.keyboard.press('Escape');
  const size = page.viewportSize();
  if (size?.width !== viewport.width || size.height !== viewport.height) await page.setViewportSize(viewport);
  await bars(
    page,
    `(fb) => {
    const start = fb.start;
    fb.stores.useWalkthroughStore.getState().exit();
    fb.stores.useObjectStore.getState().clearAll();
    // The settings go back through their setters, which store them and apply them.
    const settings = fb.stores.useSettingsStore;
    for (const [name, value] of Object.entries(start.stores.useSettingsStore)) {
      const setter = settings.getState()['set' + name[0].toUpperCase() + name.slice(1)];
      if (typeof value !== 'function' && typeof setter === 'function' && !Object.is(settings.getState()[name], value))
        setter(value);
    }
    for (const [name, s] of Object.entries(fb.stores))
      if (name !== 'useSettingsStore') s.setState(start.stores[name], true);
    localStorage.clear();
    for (const [k, v] of Object.entries(start.storage)) localStorage.setItem(k, v);
    const vp = fb.EditorViewport.peekInstance();
    if (vp && start.camera) vp.restoreCamera(start.camera.position, start.camera.target);
    document.title = start.title;
    if (document.activeElement instanceof HTMLElement) document.activeElement.blur();
  }`,
  );
  await expect
    .poll(() => page.locator('[role=menu], [role=dialog]').count(), { message: 'menus and dialogs closed' })
    .toBe(0);
  await dismissNotices(page);
}
