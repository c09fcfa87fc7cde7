import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { seriousAxeViolations } from '../axe';
import { saveScreenshot } from '../browser';
import { sharedPanelsPage } from '../panels/panelReset';
import { menuRow, openMenu } from './barsPage';

const setTheme = (page: Page, theme: 'light' | 'dark') =>
  page.evaluate((t) => window.panelsTest.stores.useThemeStore.getState().setTheme(t), theme);

/** The bent beam glides to a new shape over a quarter second: a picture waits for its end. */
const beamSettled = (page: Page) =>
  page
    .getByTestId('deflection-beam')
    .evaluate((beam) => Promise.all(beam.getAnimations().map((a) => a.finished)).then(() => undefined));

// The tests share one panels page, put back before each: a page start of software WebGL costs seconds.
describe('utility dialogs in the real frame', () => {
  const shared = sharedPanelsPage();

  it('opens the shortcut table from the Help menu and closes it with Escape', async () => {
    const { page, errors } = shared;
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
    await setTheme(page, 'dark');
    expect(await seriousAxeViolations(page, '[role=dialog]'), 'dark theme').toEqual([]);
    await saveScreenshot(page, 'shortcuts-dialog-dark');
    await setTheme(page, 'light');
    await page.keyboard.press('Escape');
    await expect
      .poll(() => page.getByTestId('shortcuts-dialog').count(), {
        message: 'Escape closes the shortcut table',
      })
      .toBe(0);
    expect(errors).toEqual([]);
  });

  it('opens the deflection calculator from the Help menu, swaps the section and keeps the values', async () => {
    const { page, errors } = shared;
    // Units as English resolves them, so that the span reads in inches.
    await page.evaluate(() => window.panelsTest.stores.useSettingsStore.getState().setLengthUnit('auto'));
    const open = async () => {
      await openMenu(page, 'Help');
      await menuRow(page, 'Deflection calculator...').click();
      await page.getByTestId('deflection-dialog').waitFor();
    };
    await open();
    const dialog = page.getByTestId('deflection-dialog');
    // English at first creation: 36 in and 20 lb, just within the limit.
    await expect
      .poll(() => dialog.getByText('Within the allowable limit').count(), {
        message: 'the starting board is within',
      })
      .toBe(1);
    expect(await seriousAxeViolations(page, '[role=dialog]')).toEqual([]);
    await beamSettled(page);
    await saveScreenshot(page, 'deflection-start');
    // English at first creation: 914.4 mm, which is 36 in (914 would read 35.98), and 20 lb.
    const shown = (name: string) => dialog.getByRole('button', { name, exact: true }).textContent();
    expect(await shown('Length')).toMatch(/^Length: 36\s*"$/);
    expect(await shown('Load')).toMatch(/^Load: 20\s*lb$/);
    const beamPoints = async () =>
      ((await page.getByTestId('deflection-beam').getAttribute('d')) ?? '').match(/[ML]/g)?.length;
    expect(await beamPoints()).toBe(41);
    await dialog.getByRole('radio', { name: 'Distributed' }).click();
    await expect
      .poll(() => dialog.getByText('Within the allowable limit').count(), {
        message: 'spread, the board stays within',
      })
      .toBe(1);
    await beamSettled(page);
    await saveScreenshot(page, 'deflection-simple-distributed');
    await dialog.getByRole('radio', { name: 'Central / tip point' }).click();
    await dialog.getByRole('radio', { name: 'Cantilever' }).click();
    await expect
      .poll(() => dialog.getByRole('alert').count(), { message: 'the cantilever exceeds the limit' })
      .toBe(1);
    await beamSettled(page);
    await saveScreenshot(page, 'deflection-cantilever-point');
    await setTheme(page, 'dark');
    expect(await seriousAxeViolations(page, '[role=dialog]'), 'dark theme, exceeded').toEqual([]);
    await saveScreenshot(page, 'deflection-cantilever-point-dark');
    await setTheme(page, 'light');
    await dialog.getByRole('button', { name: 'Swap width and thickness' }).click();
    await expect
      .poll(() => dialog.getByText('Within the allowable limit').count(), {
        message: 'swapped board within the limit',
      })
      .toBe(1);
    await dialog.getByRole('radio', { name: 'Distributed' }).click();
    await beamSettled(page);
    await saveScreenshot(page, 'deflection-cantilever-distributed');
    await setTheme(page, 'dark');
    expect(await seriousAxeViolations(page, '[role=dialog]'), 'dark theme, within').toEqual([]);
    await setTheme(page, 'light');
    const value = await page.getByTestId('deflection-value').innerText();
    await page.keyboard.press('Escape');
    await expect
      .poll(() => page.getByTestId('deflection-dialog').count(), { message: 'Escape closes' })
      .toBe(0);
    await open();
    expect(await page.getByTestId('deflection-value').innerText()).toBe(value);
    expect(errors).toEqual([]);
  });
});
