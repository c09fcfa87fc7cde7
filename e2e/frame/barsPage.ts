// The frame-bars test page: its stores, and the menu bar as a user reaches it.
import type { BrowserContext, Page } from 'playwright-core';
import { expect } from 'vitest';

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
