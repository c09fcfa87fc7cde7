import type { BrowserContext, Page, Route } from 'playwright-core';
import type { useBrowser } from '../browser';
import { expect } from 'vitest';
import { dismissNotices, letGo } from '../frame/pageReset';
import { fixedSettings } from '../panels/panelPage';

// eslint-disable-next-line @typescript-eslint/no-explicit-any
export type PartsApi = any;

declare global {
  interface Window {
    partsTest: PartsApi;
  }
}

export async function openParts(browser: ReturnType<typeof useBrowser>, extra: Record<string, string> = {}) {
  const session = await browser.open('/e2e/pages/parts.html', fixedSettings(extra));
  await session.page.waitForFunction(
    () => ((window as never as { partsTest?: PartsApi }).partsTest?.EditorViewport.peekInstance()?.framesRendered ?? 0) > 1,
    undefined,
    { timeout: 90_000 },
  );
  return session;
}

/** Opens the standard tab's parts shelf through the interface, as a user does. */
export async function openShelf(page: Page): Promise<void> {
  await page.getByRole('tab', { name: /^Add/ }).first().click();
  const panel = page.getByTestId('standard-panel');
  await panel.waitFor();
  await panel.getByRole('tab', { name: /^Parts/ }).click();
  await page.getByTestId('parts.shelf').waitFor();
}

export async function openImportPanel(page: Page): Promise<void> {
  await openShelf(page);
  await page.getByTestId('parts.import').click();
  await page.getByTestId('import.panel').waitFor();
}

export interface StubAnswer {
  status?: number;
  body?: string | Buffer;
  contentType?: string;
  /** Milliseconds before the answer; `hold` keeps it until the test releases it. */
  delayMs?: number;
  hold?: Promise<void>;
  /** Never answered. */
  hang?: boolean;
}

/**
 * Stands in for the asset server: every request under its address is answered from `answers` by
 * path (a missing path is a 404) and counted.
 */
export async function stubAssetServer(
  target: Page | BrowserContext,
  base: string,
  answers: Map<string, StubAnswer | (() => StubAnswer)>,
): Promise<Map<string, number>> {
  const counts = new Map<string, number>();
  await target.route(`${base}/**`, async (route: Route) => {
    const path = new URL(route.request().url()).pathname;
    counts.set(path, (counts.get(path) ?? 0) + 1);
    const found = answers.get(path);
    const answer = typeof found === 'function' ? found() : found;
    if (!answer) {
      await route.fulfill({ status: 404, body: 'not found', headers: { 'Access-Control-Allow-Origin': '*' } });
      return;
    }
    if (answer.hang) return;
    if (answer.delayMs) await new Promise((r) => setTimeout(r, answer.delayMs));
    if (answer.hold) await answer.hold;
    await route
      .fulfill({
        status: answer.status ?? 200,
        body: answer.body ?? '',
        contentType: answer.contentType ?? 'application/json',
        headers: { 'Access-Control-Allow-Origin': '*' },
      })
      .catch(() => undefined);
  });
  return counts;
}

export const json = (value: unknown): StubAnswer => ({ body: JSON.stringify(value) });

type PartsReset = { partsPage: { keep(): void; back(): void } };

/** For a shared parts page: waits for the page to draw and takes what it holds for `partsBackToStart`. */
export async function keepPartsStart(page: Page): Promise<void> {
  await page.waitForFunction(
    () => ((window as never as { partsTest?: PartsApi }).partsTest?.EditorViewport.peekInstance()?.framesRendered ?? 0) > 1,
    undefined,
    { timeout: 90_000 },
  );
  await page.evaluate(() => (window as never as PartsReset).partsPage.keep());
}

/**
 * Brings a shared parts page back to what `keepPartsStart` took: the test's routes gone, keys and
 * the mouse let go, the import panel and its preview, dialogs and notices closed, the stores,
 * settings, storage and camera restored and the desktop host taken away.
 */
export async function partsBackToStart(page: Page): Promise<void> {
  await page.unrouteAll({ behavior: 'ignoreErrors' });
  await letGo(page);
  const popups = page.locator('[role=dialog], [role=menu], [role=listbox]');
  for (let i = 0; i < 4 && (await popups.count()) > 0; i++) await page.keyboard.press('Escape');
  await page.evaluate(() => (window as never as PartsReset).partsPage.back());
  await page.getByTestId('import.panel').waitFor({ state: 'detached' });
  await expect.poll(() => popups.count(), { message: 'dialogs closed' }).toBe(0);
  await expect
    .poll(() => page.evaluate(() => window.partsTest.importPreview()), { message: 'no import preview' })
    .toBe(null);
  await dismissNotices(page);
}
