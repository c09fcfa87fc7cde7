import { describe, expect, it } from 'vitest';
import { saveScreenshot, useBrowser } from '../browser';
import { openPanels } from '../panels/panelPage';

describe('cut-list mode in the real frame', () => {
  const browser = useBrowser();

  it('shows the sheet and summary, resizes the pane, changes a stock length and leaves by Escape', async () => {
    const { page, errors } = await openPanels(browser);
    await page.evaluate(() => {
      const api = window.panelsTest;
      const lumber = (z: number, x: number) =>
        api.records.createLumber({ name: 'SPF 2x4', unitPrice: 398, size: { x: 0.089, y: 0.038, z }, position: { x, y: 0.019, z: 0 } });
      api.setObjects([lumber(0.6, 0), lumber(0.9, 0.2), lumber(0.45, 0.4)]);
    });
    await page.locator('[data-mode-tab="cutlist"]').click();
    const sheet = page.getByTestId('cutlist-sheet-view');
    await sheet.waitFor();
    await expect
      .poll(() => sheet.getByText('Generating cut list...').count(), { message: 'the sheet finished building' })
      .toBe(0);
    const summary = page.getByTestId('cutlist-summary-panel');
    await expect.poll(() => summary.textContent(), { message: 'one stock group with its price' }).toContain('SPF 2x4');
    await saveScreenshot(page, 'cutlist-mode-sheet');

    // The splitter dragged to the far left leaves the smallest pane.
    const splitter = page.getByTestId('cutlist-pane-splitter');
    const box = (await splitter.boundingBox())!;
    await page.mouse.move(box.x + box.width / 2, box.y + 100);
    await page.mouse.down();
    await page.mouse.move(5, box.y + 100, { steps: 5 });
    await page.mouse.up();
    await expect.poll(async () => (await page.getByTestId('view-box').boundingBox())?.width, { message: 'pane at its minimum' }).toBe(320);
    expect(await page.evaluate(() => document.body.classList.contains('resizing-side-panel'))).toBe(false);

    // A right click on a stock piece opens the length menu; a preset sets the length and marks the document changed.
    const canvas = (await page.getByTestId('cutlist-sheet-canvas').boundingBox())!;
    let opened = false;
    for (let y = canvas.y + 60; y < canvas.y + canvas.height && !opened; y += 20) {
      await page.mouse.click(canvas.x + canvas.width / 2, y, { button: 'right' });
      opened = (await page.getByTestId('base-length-menu').count()) > 0;
    }
    expect(opened).toBe(true);
    await saveScreenshot(page, 'cutlist-mode-length-menu');
    await page.getByRole('menuitem', { name: '2m (2000 mm)' }).click();
    await expect
      .poll(() => page.evaluate(() => window.panelsTest.stores.useEditorStore.getState().isDirty), { message: 'custom length marks the document changed' })
      .toBe(true);

    await page.keyboard.press('Escape');
    await expect.poll(() => page.getByTestId('app').getAttribute('data-mode'), { message: 'Escape returns to design' }).toBe('design');
    expect(errors).toEqual([]);
  });
});
