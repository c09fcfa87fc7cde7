import type { BrowserContext } from 'playwright-core';
import type { useBrowser } from '../browser';

export function fixedSettings(extra: Record<string, string> = {}) {
  return async (ctx: BrowserContext) => {
    const values = {
      'brenv4.lang': 'en',
      'brenv4.graphicsQuality': 'manual',
      'brenv4.manualPixelRatioStep': '0',
      'brenv4.theme': 'light',
      'brenv4.lengthUnit': 'metric',
      'brenv4.welcomeShowOnStartup': 'false',
      ...extra,
    };
    await ctx.addInitScript((entries: Record<string, string>) => {
      for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
    }, values);
  };
}

/** The test page's handle, as the page defines it (typed loosely: it is only used inside the page). */
// eslint-disable-next-line @typescript-eslint/no-explicit-any
export type PanelsApi = any;

declare global {
  interface Window {
    panelsTest: PanelsApi;
  }
}

export async function openPanels(browser: ReturnType<typeof useBrowser>, extra: Record<string, string> = {}) {
  const session = await browser.open('/e2e/pages/panels.html', fixedSettings(extra));
  await session.page.waitForFunction(
    () => ((window as never as { panelsTest?: PanelsApi }).panelsTest?.EditorViewport.peekInstance()?.framesRendered ?? 0) > 1,
  );
  await session.page.getByTestId('right-panel').waitFor();
  return session;
}

