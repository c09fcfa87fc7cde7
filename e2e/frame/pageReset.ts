// What every shared page of the frame lets go of between tests, whatever the page.
import type { Page } from 'playwright-core';
import { expect } from 'vitest';

/** Modifier keys up, the mouse back at the corner a new page starts from and its button up. */
export async function letGo(page: Page): Promise<void> {
  for (const key of ['Shift', 'Control', 'Alt', 'Meta']) await page.keyboard.up(key);
  await page.mouse.move(0, 0);
  await page.mouse.up();
}

/** Closes the notices a test left: the dismissible ones by their close button, the others by time. */
export async function dismissNotices(page: Page): Promise<void> {
  const notices = page.locator('[data-testid="snackbar.strip"] > *');
  await page.evaluate(() => {
    for (const close of document.querySelectorAll<HTMLElement>('[data-testid="snackbar.strip"] button'))
      close.click();
  });
  await expect.poll(() => notices.count(), { message: 'notices gone', timeout: 30_000 }).toBe(0);
}
