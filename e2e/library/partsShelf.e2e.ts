import { describe, expect, it } from 'vitest';
import { saveScreenshot, useBrowser } from '../browser';
import { openParts, openShelf } from './partsPage';

describe('shape shelf in the standard panel', () => {
  const browser = useBrowser();

  it('opens one category at a time with its first entry chosen, and a double click adds as one step over another choice', async () => {
    const { page, errors } = await openParts(browser);
    await openShelf(page);
    const shelf = page.getByTestId('parts.shelf');
    const headers = shelf.locator('[data-category-id] > button');
    expect(await headers.count()).toBe(9);
    await expect.poll(() => page.getByTestId('standard-panel').getByRole('tab', { selected: true }).textContent(), {
      message: 'parts tab counts the 64 built-in entries',
    }).toBe('Parts (64)');
    const previewed = () => page.evaluate(() => {
      const preview = window.partsTest.PreviewSpace.getInstance();
      return preview.visible ? (preview.currentPolygonModelName as string) : null;
    });
    await shelf.locator('[data-category-id="Hinge"] > button').click();
    const chosen = shelf.locator('[data-model-name][aria-pressed="true"]');
    await expect.poll(() => chosen.getAttribute('data-model-name'), { message: 'first hinge chosen' }).toBe('Hinge/Hinge 25mm.dmesh');
    await expect.poll(previewed, { message: 'first hinge previewed' }).toBe('Hinge/Hinge 25mm.dmesh');
    await shelf.locator('[data-category-id="Brick"] > button').click();
    expect(await shelf.locator('[aria-expanded="true"]').count()).toBe(1);
    await expect.poll(() => chosen.getAttribute('data-model-name'), { message: 'first brick chosen' }).toBe('Brick/Brick (Common).dmesh');
    await expect.poll(previewed, { message: 'first brick previewed' }).toBe('Brick/Brick (Common).dmesh');
    await saveScreenshot(page, 'parts-shelf');

    // A part already in the design and selected: the double click's new part takes the selection.
    const earlier = await page.evaluate(() => {
      const s = window.partsTest.stores;
      const ids = s.useObjectStore.getState().addPolygon('Brick/Brick (Thin).dmesh', { x: 1, y: 0, z: 1 }) as string[];
      s.useEditorStore.getState().selectObjects(ids);
      return ids;
    });
    expect(await page.evaluate(() => window.partsTest.stores.useEditorStore.getState().selectedObjectIds)).toEqual(earlier);
    const undoBefore = await page.evaluate(() => window.partsTest.undoCount() as number);
    await shelf.locator('[data-model-name="Brick/Brick (Half).dmesh"]').dblclick();
    await expect.poll(() => page.evaluate(() => window.partsTest.stores.useObjectStore.getState().objects.length), {
      message: 'the half brick added',
    }).toBe(2);
    const state = await page.evaluate(() => {
      const s = window.partsTest.stores;
      const objects = s.useObjectStore.getState().objects;
      return {
        modelName: objects[1].toPlain().modelName as string,
        selected: s.useEditorStore.getState().selectedObjectIds as string[],
        id: objects[1].id as string,
        undo: window.partsTest.undoCount() as number,
      };
    });
    expect(state.modelName).toBe('Brick/Brick (Half).dmesh');
    expect(state.selected).toEqual([state.id]);
    expect(state.selected).not.toContain(earlier[0]);
    expect(state.undo).toBe(undoBefore + 1);
    expect(errors).toEqual([]);
  });

  it('deletes a user part whose file cannot be removed, reporting both', async () => {
    const { page } = await openParts(browser);
    await page.evaluate(() => {
      const api = window.partsTest;
      api.stores.useUserPartsStore.getState().restoreParts([
        {
          id: 'up_test_1',
          label: 'My jig',
          category: 'Jig',
          sourceFormat: 'stl',
          sourceFileName: 'jig.stl',
          createdAt: '2025-01-01T00:00:00.000Z',
          mesh: { vertices: [{ x: 0, y: 0, z: 0 }, { x: 5, y: 0, z: 0 }, { x: 0, y: 5, z: 0 }], faces: [{ indices: [0, 1, 2] }] },
          thumbnailDataUrl: '',
        },
      ]);
      api.installFailingHost();
    });
    await openShelf(page);
    const shelf = page.getByTestId('parts.shelf');
    await shelf.locator('[data-category-id="user:Jig"] > button').click();
    await shelf.getByRole('button', { name: 'Delete My jig' }).click();
    await page.getByRole('dialog').getByRole('button', { name: 'Delete', exact: true }).click();
    await expect.poll(() => page.evaluate(() => window.partsTest.stores.useUserPartsStore.getState().parts.length), {
      message: 'part gone from the shelf',
    }).toBe(0);
    const notes = await page.locator('[role="status"], [role="alert"]').allTextContents();
    expect(notes).toContainEqual(expect.stringContaining('Failed to delete part file'));
    expect(notes).toContainEqual(expect.stringContaining('Deleted part "My jig"'));
    expect(await shelf.locator('[data-category-id="user:Jig"]').count()).toBe(0);
    await page.evaluate(() => window.partsTest.uninstallHost());
  });
});
