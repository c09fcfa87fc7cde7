import type { BrowserContext, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { saveScreenshot, useBrowser } from '../browser';
import { withSharedPage } from '../sharedPage';
import { keepShownTexts, waitForShownText } from '../waits';
import { dismissNotices, letGo } from './pageReset';

interface ActionsApi {
  runMenuAction(id: string): Promise<void>;
  coincidentPair(): string[];
  startWheelBurst(id: string, x: number): void;
  positions(): number[];
  history(): number;
  commitPendingEdits(): void;
  EditorViewport: { peekInstance(): { controls: unknown } | null };
  stores: {
    useObjectStore: { getState(): { objects: { id: string; groupId: number }[]; clearAll(): void } };
    useEditorStore: {
      getState(): { isDirty: boolean; selectedObjectIds: string[]; setDirty(on: boolean): void };
    };
  };
}

declare global {
  interface Window {
    actionsPage: ActionsApi;
  }
}

const english = async (ctx: BrowserContext) => {
  await ctx.addInitScript(() => {
    localStorage.setItem('brenv4.lang', 'en');
    localStorage.setItem('brenv4.theme', 'light');
    localStorage.setItem('brenv4.welcomeShowOnStartup', 'false');
  });
};

async function ready(page: Page): Promise<void> {
  await page.waitForSelector('body[data-ready="true"]');
  await page.waitForSelector('[data-testid="app"]');
}

const dialog = (page: Page) => page.locator('[role="dialog"]');
const state = (page: Page) =>
  page.evaluate(() => ({
    objects: window.actionsPage.stores.useObjectStore
      .getState()
      .objects.map((o) => ({ id: o.id, group: o.groupId })),
    dirty: window.actionsPage.stores.useEditorStore.getState().isDirty,
    selected: window.actionsPage.stores.useEditorStore.getState().selectedObjectIds,
    history: window.actionsPage.history(),
  }));

type Stores = Record<string, { getState(): unknown; setState(s: unknown, replace: true): void }>;
interface Start {
  stores: Record<string, unknown>;
  storage: Record<string, string>;
  camera: { position: unknown; target: unknown } | null;
}
interface Camera {
  getActiveCamera(): { position: { clone(): unknown } };
  controls: { target: { clone(): unknown } };
  restoreCamera(position: unknown, target: unknown): void;
}
interface Restartable {
  stores: Stores;
  EditorViewport: { peekInstance(): Camera | null };
  start: Start;
}

// The frame's tests share one page: each page start of software WebGL costs seconds of two cores.
describe('the real frame on one page', () => {
  const shared = withSharedPage('/e2e/pages/actions.html', {
    init: english,
    ready: async (page) => {
      await ready(page);
      // What the page holds as it opens, for the reset to bring back.
      await page.evaluate(() => {
        const p = window.actionsPage as never as Restartable;
        const vp = p.EditorViewport.peekInstance();
        p.start = {
          stores: Object.fromEntries(Object.entries(p.stores).map(([name, s]) => [name, s.getState()])),
          storage: Object.fromEntries(Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)!])),
          camera: vp && {
            position: vp.getActiveCamera().position.clone(),
            target: vp.controls.target.clone(),
          },
        };
      });
    },
    reset: async (page) => {
      await letGo(page);
      for (let i = 0; i < 4 && (await dialog(page).count()) > 0; i++) await page.keyboard.press('Escape');
      await expect.poll(() => dialog(page).count(), { message: 'dialogs closed' }).toBe(0);
      await page.evaluate(() => {
        const p = window.actionsPage as never as Restartable;
        // A wheel burst still waiting is committed first, then the document goes with its history.
        window.actionsPage.commitPendingEdits();
        window.actionsPage.stores.useObjectStore.getState().clearAll();
        for (const [name, s] of Object.entries(p.stores)) s.setState(p.start.stores[name], true);
        localStorage.clear();
        for (const [k, v] of Object.entries(p.start.storage)) localStorage.setItem(k, v);
        const vp = p.EditorViewport.peekInstance();
        if (vp && p.start.camera) vp.restoreCamera(p.start.camera.position, p.start.camera.target);
        if (document.activeElement instanceof HTMLElement) document.activeElement.blur();
      });
      await dismissNotices(page);
    },
  });

  describe('menu actions in the real frame', () => {
    it('Save with two coincident lumbers: the dialog says 1, then the download; undo restores', async () => {
      const { page, errors } = shared;
      const ids = await page.evaluate(() => window.actionsPage.coincidentPair());
      await keepShownTexts(page);
      const download = page.waitForEvent('download');
      void page.evaluate(() => window.actionsPage.runMenuAction('menu_save'));
      await expect
        .poll(() => dialog(page).textContent(), { message: 'the overlap dialog' })
        .toContain('Detected and selected 1 overlap(s).');
      await expect.poll(() => dialog(page).getByRole('button').allTextContents()).not.toContain('Cancel');
      await saveScreenshot(page, 'actions-overlap-dialog');
      expect((await state(page)).selected).toEqual([ids[1]]);
      expect((await state(page)).history).toBe(1);
      await dialog(page).getByRole('button', { name: 'OK' }).click();
      const file = await download;
      expect(file.suggestedFilename()).toMatch(/\.brenv4$/);
      await waitForShownText(page, 'Saved', { exact: true });
      expect((await state(page)).dirty).toBe(false);
      await page.evaluate(() => window.actionsPage.runMenuAction('menu_undo'));
      expect((await state(page)).selected).toEqual([]);
      expect((await state(page)).history).toBe(0);
      expect(errors).toEqual([]);
    });

    it("New when dirty: Cancel keeps, Escape keeps, Don't save starts anew", async () => {
      const { page, errors } = shared;
      await page.evaluate(() => window.actionsPage.coincidentPair());
      const ask = async () => {
        void page.evaluate(() => window.actionsPage.runMenuAction('menu_new'));
        await expect
          .poll(() => dialog(page).textContent(), { message: 'the unsaved-changes question' })
          .toContain('Save before creating a new project?');
      };
      await ask();
      await saveScreenshot(page, 'actions-save-question');
      await dialog(page).getByRole('button', { name: 'Cancel' }).click();
      await expect.poll(() => dialog(page).count(), { message: 'the question to close' }).toBe(0);
      expect((await state(page)).objects).toHaveLength(3);
      await ask();
      await expect
        .poll(() => page.evaluate(() => Boolean(document.activeElement?.closest('[role="dialog"]'))), {
          message: 'the focus inside the question',
        })
        .toBe(true);
      await page.keyboard.press('Escape');
      await expect.poll(() => dialog(page).count(), { message: 'Escape to close the question' }).toBe(0);
      expect((await state(page)).objects).toHaveLength(3);
      await ask();
      await dialog(page).getByRole('button', { name: "Don't save" }).click();
      await expect
        .poll(async () => (await state(page)).objects.length, { message: 'the new document' })
        .toBe(0);
      expect((await state(page)).dirty).toBe(false);
      expect(errors).toEqual([]);
    });

    it('New asks about a wheel burst that has not committed yet', async () => {
      const { page, errors } = shared;
      await page.evaluate(() => {
        const [a] = window.actionsPage.coincidentPair();
        window.actionsPage.stores.useEditorStore.getState().setDirty(false);
        window.actionsPage.startWheelBurst(a, 0.7);
      });
      expect((await state(page)).dirty).toBe(false);
      void page.evaluate(() => window.actionsPage.runMenuAction('menu_new'));
      await expect
        .poll(() => dialog(page).textContent(), { message: 'the unsaved-changes question' })
        .toContain('Save before creating a new project?');
      await dialog(page).getByRole('button', { name: 'Cancel' }).click();
      expect(await page.evaluate(() => window.actionsPage.positions())).toEqual([0.7, 0, 0.4]);
      expect(errors).toEqual([]);
    });
  });

  describe('editor keys in the real frame', () => {
    async function focusView(page: Page): Promise<void> {
      await page.waitForFunction(() => Boolean(window.actionsPage.EditorViewport.peekInstance()?.controls));
      await page
        .locator('[data-testid="viewport"] canvas')
        .first()
        .focus()
        .catch(() => undefined);
      await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
    }

    it('Ctrl+N and Ctrl+O ask when dirty; Ctrl+S downloads without the overlap question; Ctrl+Q does nothing', async () => {
      const { page, errors } = shared;
      await focusView(page);
      await page.evaluate(() => window.actionsPage.coincidentPair());
      await page.keyboard.press('Control+n');
      await expect
        .poll(() => dialog(page).textContent(), { message: 'the new-document question' })
        .toContain('Discard them and create a new project?');
      await dialog(page).getByRole('button', { name: 'Cancel' }).click();
      await expect.poll(() => dialog(page).count(), { message: 'the question to close' }).toBe(0);
      await page.keyboard.press('Control+o');
      await expect
        .poll(() => dialog(page).textContent(), { message: 'the open question' })
        .toContain('Save before opening another project?');
      await dialog(page).getByRole('button', { name: 'Cancel' }).click();
      await expect.poll(() => dialog(page).count(), { message: 'the question to close' }).toBe(0);
      expect((await state(page)).objects).toHaveLength(3);

      await keepShownTexts(page);
      const download = page.waitForEvent('download');
      await page.keyboard.press('Control+s');
      expect((await download).suggestedFilename()).toMatch(/\.brenv4$/);
      await waitForShownText(page, 'Saved', { exact: true });
      expect(await dialog(page).count()).toBe(0);
      expect((await state(page)).dirty).toBe(false);

      await page.keyboard.press('Control+q');
      expect((await state(page)).objects).toHaveLength(3);
      expect(errors).toEqual([]);
    });

    it('undo within the wheel grouping takes the whole burst back; a press over the view holds keys back', async () => {
      const { page, errors } = shared;
      await focusView(page);
      await page.evaluate(() => {
        const [a] = window.actionsPage.coincidentPair();
        window.actionsPage.startWheelBurst(a, 0.3);
      });
      await page.keyboard.press('Control+z');
      expect(await page.evaluate(() => window.actionsPage.positions())).toEqual([0, 0, 0.4]);
      await page.keyboard.press('Control+Shift+Z');
      expect(await page.evaluate(() => window.actionsPage.positions())).toEqual([0.3, 0, 0.4]);

      const box = (await page.locator('[data-testid="viewport"] canvas').first().boundingBox())!;
      await page.mouse.move(box.x + 40, box.y + box.height - 40);
      await page.mouse.down();
      await page.keyboard.press('Control+z');
      await page.keyboard.press('Delete');
      expect(await page.evaluate(() => window.actionsPage.positions())).toEqual([0.3, 0, 0.4]);
      await page.mouse.up();
      await page.keyboard.press('Control+z');
      expect(await page.evaluate(() => window.actionsPage.positions())).toEqual([0, 0, 0.4]);
      expect(errors).toEqual([]);
    });
  });
});

describe('the backups tab', () => {
  const browser = useBrowser();

  it('lists the backups with thumbnails and usage; delete asks; a tile opens', async () => {
    const { page, errors } = await browser.open('/e2e/pages/actions.html?backups', english);
    await page.waitForSelector('body[data-ready="true"]');
    const tiles = page.getByRole('button', { name: 'Open this backup' });
    await expect.poll(() => tiles.count(), { message: 'four backup tiles' }).toBe(4);
    await expect
      .poll(() => page.locator('[data-testid="welcome.backup.tile"] img').count(), {
        message: 'four thumbnails',
      })
      .toBe(4);
    expect(await page.getByTestId('welcome.backup.usage').textContent()).toContain('/ 500 MB (4)');
    expect(await tiles.nth(3).textContent()).toContain('Unsaved project');
    await tiles.first().hover();
    await saveScreenshot(page, 'actions-backups-panel');
    await page.getByRole('button', { name: 'Delete this backup' }).first().click();
    await expect
      .poll(() => dialog(page).textContent(), { message: 'the delete question' })
      .toContain('This action cannot be undone.');
    await dialog(page).getByRole('button', { name: 'Delete' }).click();
    await expect.poll(() => tiles.count(), { message: 'three tiles after the delete' }).toBe(3);
    await keepShownTexts(page);
    await tiles.first().click();
    await page.waitForSelector('body[data-welcome-closed="true"]');
    await waitForShownText(page, 'Opened', { exact: true });
    expect(errors).toEqual([]);
  });
});
