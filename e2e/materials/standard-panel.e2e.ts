import { describe, expect, it } from 'vitest';
import { saveScreenshot, useBrowser } from '../browser';
import { openPanels } from '../panels/panelPage';

describe('standard panel in the real frame', () => {
  const browser = useBrowser();

  it('adds a lumber from the catalogue as one undo step, previewing it first, and replaces boards', async () => {
    const { page, errors } = await openPanels(browser, { 'brenv4.standardPanel.category': 'lumber' });
    const api = () => page.evaluate(() => {
      const s = window.panelsTest.stores;
      return {
        objects: s.useObjectStore.getState().objects.map((o: { id: string; type: string; name: string; size: { z: number } }) => ({
          id: o.id, type: o.type, name: o.name, z: o.size.z,
        })),
        selected: s.useEditorStore.getState().selectedObjectIds as string[],
        undo: window.panelsTest.undoCount() as number,
      };
    });
    await page.getByRole('tab', { name: /^Add/ }).first().click();
    const panel = page.getByTestId('standard-panel');
    await panel.waitFor();
    await expect.poll(() => panel.getByRole('tab', { selected: true }).textContent(), { message: 'lumber tab with its count' }).toMatch(/Lumber \(\d+\)/);

    // Opening a group selects its first size; the row shows H × W × L and a price.
    const firstGroup = panel.getByRole('listitem').first().getByRole('button').first();
    await firstGroup.click();
    const selectedRow = panel.locator('[data-standard-id][aria-pressed="true"]');
    await expect.poll(() => selectedRow.count(), { message: 'first size selected on opening' }).toBe(1);
    expect(await selectedRow.textContent()).toMatch(/\d+ × \d+ × \d+ mm/);
    await saveScreenshot(page, 'standard-panel-lumber');

    const before = await api();
    await panel.getByRole('button', { name: 'Add to scene' }).click();
    await expect.poll(async () => (await api()).objects.length, { message: 'one lumber added' }).toBe(before.objects.length + 1);
    const after = await api();
    const added = after.objects[after.objects.length - 1];
    expect(added.type).toBe('lumber');
    expect(after.selected).toEqual([added.id]);
    expect(after.undo).toBe(before.undo + 1);

    // Two boards selected with a comment: replace mode targets the two boards.
    await page.evaluate(() => {
      const api = window.panelsTest;
      const plains = [api.records.createBoard({}), api.records.createBoard({}), api.records.createComment('Note', { x: 0, y: 0, z: 0 })];
      const ids = api.setObjects(plains);
      api.stores.useEditorStore.getState().selectObjects(ids);
      api.stores.useLeftPanelStore.getState().activateTab('standard');
    });
    await panel.getByRole('tab', { name: /^Board/ }).click();
    await panel.getByRole('listitem').first().getByRole('button').first().click();
    await panel.getByText('Replace', { exact: true }).click();
    const apply = panel.getByRole('button', { name: /^Apply/ });
    await expect.poll(() => apply.textContent(), { message: 'apply button counts the two boards' }).toBe('Apply（2）');
    await saveScreenshot(page, 'standard-panel-replace');
    const undoBefore = (await api()).undo;
    await apply.click();
    await expect.poll(async () => (await api()).undo, { message: 'two replace steps' }).toBe(undoBefore + 2);
    expect(errors).toEqual([]);
  });
});
