// The keys the menus show beside their items, pressed on the real frame: each does what its item does.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { useBrowser } from '../browser';
import { bars, ready, settings } from './barsPage';

const PAGE = '/e2e/pages/frame-bars.html';

interface Part {
  id: string;
  groupId: number;
  visible: boolean;
}

const parts = (page: Page) =>
  bars<Part[]>(page, `(fb) => fb.stores.useObjectStore.getState().objects.map((o) => ({ id: o.id, groupId: o.groupId, visible: o.visible !== false }))`);

const target = (page: Page) =>
  bars<number[]>(page, `(fb) => fb.EditorViewport.getInstance().getCameraTarget().toArray().map((v) => Math.round(v * 1000) / 1000)`);

describe('shown keys', () => {
  const browser = useBrowser();

  it('Ctrl+G, Ctrl+U, Ctrl+H, Ctrl+Shift+H, F9 and Ctrl+Shift+S act as their menu items', async () => {
    const { page, errors } = await browser.open(PAGE, settings());
    await ready(page);
    const ids = await bars<string[]>(page, `(fb) => fb.lumbers([0.6, 0.9, 1.2])`);
    const select = (chosen: string[]) => bars(page, `(fb, ids) => fb.select(ids)`, chosen);
    await select(ids.slice(0, 2));

    const cases: { keys: string; what: string; expected: (p: Part[]) => boolean }[] = [
      { keys: 'Control+g', what: 'the two selected share a group', expected: (p) => p[0].groupId !== 0 && p[0].groupId === p[1].groupId && p[2].groupId === 0 },
      { keys: 'Control+u', what: 'the group is undone', expected: (p) => p.every((o) => o.groupId === 0) },
      { keys: 'Control+h', what: 'the selected are hidden', expected: (p) => !p[0].visible && !p[1].visible && p[2].visible },
      { keys: 'Control+Shift+H', what: 'every part shows again', expected: (p) => p.every((o) => o.visible) },
    ];
    for (const c of cases) {
      await page.keyboard.press(c.keys);
      await expect.poll(async () => c.expected(await parts(page)), { message: `${c.keys}: ${c.what}` }).toBe(true);
    }

    // F9 brings the view to the selection: the third lumber stands at x 0.4.
    await select([ids[2]]);
    const before = await target(page);
    await page.keyboard.press('F9');
    await expect
      .poll(async () => (await target(page))[0], { message: 'F9: the view turns to the selected part' })
      .toBeCloseTo(0.4, 2);
    expect(await target(page)).not.toEqual(before);

    // Ctrl+Shift+S saves a copy: in the plain browser, a download of a design file.
    const download = page.waitForEvent('download');
    await page.keyboard.press('Control+Shift+S');
    expect((await download).suggestedFilename()).toMatch(/\.brenv4$/);
    expect(errors).toEqual([]);
  });
});
