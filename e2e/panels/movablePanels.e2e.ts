import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { seriousAxeViolations } from '../axe';
import { saveScreenshot } from '../browser';
import { sharedPanelsPage } from './panelReset';

const CAMERA = {
  position: { x: 3, y: 2.5, z: 3 },
  target: { x: 0, y: 0, z: 0 },
  fov: 20,
  isOrthographic: false,
};

const snapOrder = (page: Page) =>
  page.evaluate(() =>
    window.panelsTest.stores.useSnapAlbumStore.getState().snaps.map((s: { id: number }) => s.id),
  );
const snapNames = (page: Page) =>
  page.evaluate(() =>
    window.panelsTest.stores.useSnapAlbumStore.getState().snaps.map((s: { name: string }) => s.name),
  );
interface GroupRow {
  id: string;
  parent: string | null;
  order: number;
  snap: number | null;
  kind: string;
}

const groups = (page: Page): Promise<GroupRow[]> =>
  page.evaluate(() =>
    window.panelsTest.stores.useMovableStore
      .getState()
      .groups.filter((g: { id: string }) => g.id !== 'root')
      .map(
        (g: {
          id: string;
          parentGroupId: string | null;
          order: number;
          triggerSnapId?: number;
          kind: string;
        }) => ({
          id: g.id,
          parent: g.parentGroupId,
          order: g.order,
          snap: g.triggerSnapId ?? null,
          kind: g.kind,
        }),
      ),
  );

/** Drags a row onto a point of another element, given as shares of its height. */
async function dragOnto(page: Page, from: string, to: string, share: number) {
  const target = page.getByTestId(to);
  const box = (await target.boundingBox())!;
  await page
    .getByTestId(from)
    .dragTo(target, { targetPosition: { x: box.width / 2, y: box.height * share } });
}

// The tests share one page, reset to how it opened: each page start of software WebGL costs
// seconds of two cores.
const shared = sharedPanelsPage();

describe('slide album', () => {
  it(
    'captures, names, reorders by drag, deletes and runs the show from the selected slide',
    { timeout: 300_000 },
    async () => {
      const { page, errors } = shared;
      const album = page.getByTestId('snap-album');
      await album.waitFor();
      await expect.poll(() => album.getByText('No slides yet').count()).toBe(1);

      await page.evaluate(() => {
        const layers = window.panelsTest.stores.useLayerStore.getState();
        const kitchen = layers.addLayer('Kitchen');
        layers.setActiveLayer(kitchen.id);
      });
      await page.getByTestId('snap-capture').click();
      await page.evaluate(() => {
        const layers = window.panelsTest.stores.useLayerStore.getState();
        layers.setActiveLayer(layers.addLayer('').id);
      });
      await page.getByTestId('snap-capture').click();
      await page.getByTestId('snap-capture').click();
      await expect.poll(() => snapNames(page)).toEqual(['Kitchen', 'Slide 2', 'Slide 3']);
      await page.getByTestId('snap-capture').click();
      expect(await snapOrder(page)).toEqual([1, 2, 3, 4]);

      // Slide 1 onto the lower half of slide 3 lands between 3 and 4; slide 2 after its predecessor stays.
      await dragOnto(page, 'snap-handle-1', 'snap-row-3', 0.75);
      await expect.poll(() => snapOrder(page)).toEqual([2, 3, 1, 4]);
      await dragOnto(page, 'snap-handle-3', 'snap-row-2', 0.75);
      await expect.poll(() => snapOrder(page)).toEqual([2, 3, 1, 4]);
      await saveScreenshot(page, 'snap-album-four-slides');
      expect(await seriousAxeViolations(page, '[data-testid=snap-album]')).toEqual([]);

      // Deleting a slide without motions asks nothing; one with a motion asks first.
      await page.getByTestId('snap-row-4').click();
      await page.getByTestId('snap-delete').click();
      await expect.poll(() => snapOrder(page)).toEqual([2, 3, 1]);
      await page.evaluate(() => {
        const api = window.panelsTest;
        api.stores.useMovableStore
          .getState()
          .setGroups([
            api.movableGroups.createRootGroup(),
            { ...api.movableGroups.createMovableGroup('rotate', { id: 'm' }), triggerSnapId: 3 },
          ]);
      });
      await page.getByTestId('snap-row-3').click();
      await page.getByTestId('snap-delete').click();
      const dialog = page.getByRole('dialog');
      await dialog.waitFor();
      expect(await dialog.textContent()).toContain('1 motion(s) on this slide will also be deleted.');
      await dialog.getByRole('button', { name: 'Delete', exact: true }).click();
      await expect.poll(() => snapOrder(page)).toEqual([2, 1]);
      expect(await groups(page)).toEqual([]);

      // The show starts at the selected slide and stops when the panel goes.
      await page.getByTestId('snap-row-1').click();
      await page.getByTestId('snap-show').click();
      await expect.poll(() => page.evaluate(() => window.panelsTest.snapPlayer.currentSnapId)).toBe(1);
      await page.evaluate(() => window.panelsTest.stores.useAppModeStore.getState().setAppMode('movable'));
      await expect.poll(() => page.evaluate(() => window.panelsTest.snapPlayer.playing)).toBe(false);
      expect(errors).toEqual([]);
    },
  );

  it('shows an eye height preset only at its height; Kid sets 1.25', { timeout: 240_000 }, async () => {
    const { page } = shared;
    await page.evaluate(() => {
      const walk = window.panelsTest.stores.useWalkthroughStore.getState();
      walk.setEyeHeight(1.3);
      walk.enter();
    });
    const panel = page.getByTestId('walkthrough-panel');
    await panel.waitFor();
    expect(await panel.getByRole('radio', { checked: true }).count()).toBe(0);
    expect(await panel.textContent()).toContain('130cm');
    await panel.getByRole('radio', { name: 'Kid' }).click();
    await expect
      .poll(() => page.evaluate(() => window.panelsTest.stores.useWalkthroughStore.getState().eyeHeight))
      .toBe(1.25);
    await expect
      .poll(() => panel.getByRole('radio', { name: 'Kid' }).getAttribute('aria-checked'))
      .toBe('true');
    await saveScreenshot(page, 'walkthrough-panel');
  });
});

describe('simulation panel', () => {
  it(
    'adopts orphans once, adds motions to pages, nests and orders by drag, copies with Shift',
    { timeout: 300_000 },
    async () => {
      const { page, errors } = shared;
      await page.evaluate(() => {
        const api = window.panelsTest;
        const g = api.movableGroups;
        api.stores.useMovableStore
          .getState()
          .setGroups([
            g.createRootGroup(),
            { ...g.createMovableGroup('rotate', { id: 'a', order: 0 }) },
            { ...g.createMovableGroup('move', { id: 'b', order: 1 }) },
          ]);
        api.stores.useAppModeStore.getState().setAppMode('movable');
      });
      const panel = page.getByTestId('simulation-panel');
      await panel.waitFor();
      await expect.poll(() => snapNames(page)).toEqual(['Slide 1']);
      expect(await groups(page)).toEqual([
        { id: 'a', parent: 'root', order: 0, snap: 1, kind: 'rotate' },
        { id: 'b', parent: 'root', order: 1, snap: 1, kind: 'move' },
      ]);

      // Middle of a row nests, its top quarter places before.
      await dragOnto(page, 'motion-group-b', 'motion-group-a', 0.5);
      await expect
        .poll(() => groups(page))
        .toContainEqual({ id: 'b', parent: 'a', order: 0, snap: 1, kind: 'move' });
      await page.getByTestId('motion-group-a').getByRole('button', { name: 'Expand' }).click();
      await dragOnto(page, 'motion-group-b', 'motion-group-a', 0.1);
      await expect
        .poll(() => groups(page))
        .toEqual([
          { id: 'a', parent: 'root', order: 1, snap: 1, kind: 'rotate' },
          { id: 'b', parent: 'root', order: 0, snap: 1, kind: 'move' },
        ]);

      // The editor: 0.5 m reads 500 mm, typing 250 stores 0.25; endless back to a count stores 1.
      await page.getByTestId('motion-group-b').click();
      const editor = page.getByTestId('motion-editor');
      await editor.waitFor();
      await editor.getByRole('button', { name: /^Range:/ }).click();
      expect(await editor.getByRole('textbox', { name: 'Range' }).inputValue()).toBe('500');
      await editor.getByRole('textbox', { name: 'Range' }).fill('250');
      await editor.getByRole('textbox', { name: 'Range' }).press('Enter');
      await expect
        .poll(() =>
          page.evaluate(
            () =>
              window.panelsTest.stores.useMovableStore
                .getState()
                .groups.find((g: { id: string }) => g.id === 'b').moveMax,
          ),
        )
        .toBe(0.25);
      await editor.getByRole('radio', { name: 'Loop forever' }).click();
      await editor.getByRole('radio', { name: 'Count' }).click();
      await expect
        .poll(() =>
          page.evaluate(
            () =>
              window.panelsTest.stores.useMovableStore
                .getState()
                .groups.find((g: { id: string }) => g.id === 'b').playRepeat,
          ),
        )
        .toBe(1);
      // While motions play the editor's values cannot be changed.
      await page.getByTestId('motion-preview').click();
      await expect.poll(() => editor.getByTestId('motion-current').isDisabled()).toBe(true);
      await page.getByTestId('motion-preview').click();
      await saveScreenshot(page, 'simulation-panel-editor');
      expect(await seriousAxeViolations(page, '[data-testid=simulation-panel]')).toEqual([]);

      // A second page, then Shift on its header copies a group there and keeps the original.
      await page.evaluate((camera) => {
        window.panelsTest.stores.useSnapAlbumStore.getState().addSnap({ name: 'Second', camera });
      }, CAMERA);
      const from = (await page.getByTestId('motion-group-a').boundingBox())!;
      const to = (await page.getByTestId('motion-page-header-2').boundingBox())!;
      await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
      await page.mouse.down();
      await page.keyboard.down('Shift');
      await page.mouse.move(to.x + to.width / 2, to.y + to.height / 2, { steps: 5 });
      await saveScreenshot(page, 'simulation-panel-shift-copy');
      await page.mouse.up();
      await page.keyboard.up('Shift');
      await expect.poll(async () => (await groups(page)).filter((g) => g.snap === 2).length).toBe(1);
      expect((await groups(page)).find((g) => g.id === 'a')?.snap).toBe(1);
      expect(errors).toEqual([]);
    },
  );

  it(
    'the first rotation makes the slide "Rotate motion", the second joins it',
    { timeout: 240_000 },
    async () => {
      const { page } = shared;
      await page.evaluate(() => window.panelsTest.stores.useAppModeStore.getState().setAppMode('movable'));
      await page.getByTestId('motion-empty').waitFor();
      await page.getByTestId('motion-empty').getByTestId('motion-add-rotate').click();
      await expect.poll(() => snapNames(page)).toEqual(['Rotate motion']);
      await page.getByTestId('simulation-panel').getByTestId('motion-add-rotate').first().click();
      await expect.poll(async () => (await groups(page)).map((g) => g.snap)).toEqual([1, 1]);
      expect(await snapNames(page)).toEqual(['Rotate motion']);
    },
  );
});
