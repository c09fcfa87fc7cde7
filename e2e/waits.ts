// Waits for a page's condition whose time-out says what was waited for, instead of Playwright's
// bare "Timeout exceeded".
import type { Page } from 'playwright-core';

type PageCheck<A> = (arg: A) => unknown;

/** Waits until `check` answers a truthy value in the page. */
export async function waitUntil<A = undefined>(
  page: Page,
  what: string,
  check: PageCheck<A>,
  arg?: A,
  timeoutMs = 90_000,
): Promise<void> {
  try {
    await page.waitForFunction(check as never, arg as never, { timeout: timeoutMs });
  } catch (err) {
    if (err instanceof Error && err.name === 'TimeoutError')
      throw new Error(`waited ${timeoutMs / 1000} s for ${what}`, { cause: err });
    throw err;
  }
}

interface ViewportWindow {
  viewportTest?: { EditorViewport: { peekInstance(): { framesRendered: number } | null } };
}

/** Frames the viewport's loop has drawn since its engine was built; -1 while there is no engine. */
export function framesDrawn(page: Page): Promise<number> {
  return page.evaluate(
    () => (window as never as ViewportWindow).viewportTest?.EditorViewport.peekInstance()?.framesRendered ?? -1,
  );
}

/** Waits until the viewport's loop has drawn `count` frames in all (by default), or `count` more. */
export async function waitForFrames(
  page: Page,
  count = 3,
  { more = false, timeoutMs = 90_000 }: { more?: boolean; timeoutMs?: number } = {},
): Promise<void> {
  const target = (more ? Math.max(0, await framesDrawn(page)) : 0) + count;
  try {
    await waitUntil(
      page,
      `the viewport to draw ${more ? `${count} more` : count} frames`,
      (n) => ((window as never as ViewportWindow).viewportTest?.EditorViewport.peekInstance()?.framesRendered ?? -1) >= n,
      target,
      timeoutMs,
    );
  } catch (err) {
    const drawn = await framesDrawn(page).catch(() => NaN);
    if (err instanceof Error && err.message.startsWith('waited'))
      err.message += drawn < 0 ? ' (no engine was built)' : ` (frame ${drawn} drawn, ${target} needed)`;
    throw err;
  }
}

interface ShownTextsWindow {
  shownTexts?: string[];
}

/**
 * Keeps every text the page shows from now on. A short notification can come and go between two
 * polls on a loaded machine, so waiting for it to be visible may miss it.
 */
export async function keepShownTexts(page: Page): Promise<void> {
  await page.evaluate(() => {
    const w = window as never as ShownTextsWindow;
    if (w.shownTexts) {
      w.shownTexts.splice(0);
      return;
    }
    const shown: string[] = [];
    w.shownTexts = shown;
    new MutationObserver((records) => {
      for (const r of records) {
        if (r.type === 'characterData') {
          if (r.target.textContent) shown.push(r.target.textContent);
          continue;
        }
        for (const n of r.addedNodes) {
          if (!n.textContent) continue;
          shown.push(n.textContent);
          if (n.nodeType !== Node.ELEMENT_NODE) continue;
          const texts = document.createTreeWalker(n, NodeFilter.SHOW_TEXT);
          for (let t = texts.nextNode(); t; t = texts.nextNode()) if (t.textContent) shown.push(t.textContent);
        }
      }
    }).observe(document.body, { childList: true, subtree: true, characterData: true });
  });
}

/**
 * Waits until `text` was shown since `keepShownTexts`, whether or not it is still there; `exact`
 * asks for an element or text node holding just that text.
 */
export async function waitForShownText(
  page: Page,
  text: string,
  { exact = false, timeoutMs = 90_000 }: { exact?: boolean; timeoutMs?: number } = {},
): Promise<void> {
  try {
    await waitUntil(
      page,
      `"${text}" to be shown`,
      ({ text: t, exact: whole }) =>
        (window as never as ShownTextsWindow).shownTexts?.some((s) => (whole ? s.trim() === t : s.includes(t))) ??
        false,
      { text, exact },
      timeoutMs,
    );
  } catch (err) {
    const shown = await page
      .evaluate(() => ((window as never as ShownTextsWindow).shownTexts ?? []).slice(-12))
      .catch(() => []);
    if (err instanceof Error) err.message += `; the last texts shown: ${JSON.stringify(shown)}`;
    throw err;
  }
}
