import { describe, expect, it } from 'vitest';
import { seriousAxeViolations } from '../axe';
import { saveScreenshot, useBrowser } from '../browser';
import { openPanels } from '../panels/panelPage';
import { menuRow, openMenu } from './barsPage';

describe('utility dialogs in the real frame', () => {
  const browser = useBrowser();

  it('opens the shortcut table from the Help menu and closes it with Escape', async () => {
    const { page, errors } = await openPanels(browser);
    await openMenu(page, 'Help');
    await menuRow(page, 'Keyboard shortcuts...').click();
    const dialog = page.getByTestId('shortcuts-dialog');
    await dialog.waitFor();
    expect(await dialog.getByRole('heading').allInnerTexts()).toEqual([
      'File',
      'Edit',
      'Tool switch',
      'Add annotation',
      'Move / Select',
      'View',
    ]);
    expect(await dialog.locator('tr').count()).toBe(38);
    const redo = dialog.locator('tr', { hasText: 'Redo' });
    expect(await redo.locator('kbd').allInnerTexts()).toEqual(['Ctrl+Y', 'Ctrl+Shift+Z']);
    expect(await redo.innerText()).toContain('・');
    expect(await seriousAxeViolations(page, '[role=dialog]')).toEqual([]);
    await saveScreenshot(page, 'shortcuts-dialog');
    await page.keyboard.press('Escape');
    await expect
      .poll(() => page.getByTestId('shortcuts-dialog').count(), {
        message: 'Escape closes the shortcut table',
      })
      .toBe(0);
    expect(errors).toEqual([]);
  });
});
