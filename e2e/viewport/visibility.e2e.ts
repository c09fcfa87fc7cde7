import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { saveScreenshot, useBrowser } from '../browser';
import { ready, settings } from './handleRig';

interface Api {
  setObjects(plains: unknown[]): string[];
  lumber(x: number, z: number, size?: unknown, extra?: Record<string, unknown>): unknown;
  project(p: { x: number; y: number; z: number }): [number, number];
  settle(): void;
  stores: Record<string, { getState(): Record<string, unknown> }>;
  EditorViewport: { getInstance(): { getMesh(id: string): { visible: boolean } | undefined } };
}

/** Five lumbers in a row, a to e along x; answers the page points of their tops. */
async function row(page: Page): Promise<Record<string, [number, number]>> {
  return page.evaluate(() => {
    const t = (window as never as { viewportTest: Api }).viewportTest;
    const size = { x: 0.2, y: 0.2, z: 0.2 };
    const ids = ['a', 'b', 'c', 'd', 'e'];
    t.setObjects(ids.map((id, i) => t.lumber(-0.8 + 0.4 * i, 0, size, { id })));
    t.settle();
    const canvas = document.querySelector('[data-testid=viewport] canvas')!.getBoundingClientRect();
    return Object.fromEntries(
      ids.map((id, i) => {
        const [px, py] = t.project({ x: -0.8 + 0.4 * i, y: 0.2, z: 0 });
        return [id, [canvas.left + px, canvas.top + py + 4]];
      }),
    );
  });
}

/** The ids whose meshes are drawn, in the store's order. */
const drawn = (page: Page) =>
  page.evaluate(() => {
    const t = (window as never as { viewportTest: Api }).viewportTest;
    const objects = t.stores.useObjectStore.getState().objects as { id: string }[];
    return objects.map((o) => o.id).filter((id) => t.EditorViewport.getInstance().getMesh(id)?.visible);
  });

/** Whether each part wears the selected or the hover look. */
const looks = (page: Page) =>
  page.evaluate(() => {
    const t = (window as never as { viewportTest: Api }).viewportTest;
    const objects = t.stores.useObjectStore.getState().objects as { id: string; isSelected(): boolean; isHovered(): boolean }[];
    return Object.fromEntries(objects.map((o) => [o.id, o.isSelected() || o.isHovered()]));
  });

describe('parts hidden and shown through the store are drawn so', () => {
  const browser = useBrowser();

  it('Ctrl+H hides the selected parts, Ctrl+Shift+H brings them back, a part added later is drawn', async () => {
    const { page, errors } = await browser.open('/e2e/pages/viewport.html', settings);
    await ready(page);
    const at = await row(page);
    expect(await drawn(page)).toEqual(['a', 'b', 'c', 'd', 'e']);
    await saveScreenshot(page, 'visibility-row');
    await page.mouse.click(...at.b);
    await page.keyboard.down('Shift');
    await page.mouse.click(...at.d);
    await page.keyboard.up('Shift');
    await page.keyboard.press('Control+h');
    await expect
      .poll(() => drawn(page), { message: 'waiting for b and d to be hidden' })
      .toEqual(['a', 'c', 'e']);
    await saveScreenshot(page, 'visibility-b-and-d-hidden');
    // a removal shifts every later part; the hidden ones stay hidden
    await page.mouse.click(...at.a);
    await page.keyboard.press('Delete');
    await expect.poll(() => drawn(page), { message: 'waiting for a to be deleted' }).toEqual(['c', 'e']);
    await page.keyboard.press('Control+Shift+H');
    await expect
      .poll(() => drawn(page), { message: 'waiting for b and d to be shown again' })
      .toEqual(['b', 'c', 'd', 'e']);
    // The parts come back in their own look: hiding cleared the selection, and d, under the
    // pointer when it was hidden, glows no more (the pointer has moved on).
    expect(await looks(page)).toEqual({ b: false, c: false, d: false, e: false });
    await page.evaluate(() => {
      const t = (window as never as { viewportTest: Api }).viewportTest;
      (t.stores.useObjectStore.getState().addObject as (kind: string) => unknown)('board');
    });
    await expect
      .poll(async () => (await drawn(page)).length, { message: 'waiting for the new board to be drawn' })
      .toBe(5);
    await saveScreenshot(page, 'visibility-shown-again');
    expect(errors).toEqual([]);
  });
});
