import { describe, expect, it } from 'vitest';
import { saveScreenshot, useBrowser } from '../browser';
import { openPanels } from '../panels/panelPage';

describe('settings dialog in the real frame', () => {
  const browser = useBrowser();

  it('opens from the gear, writes each setting at once, switches the language and keeps a declined reset', async () => {
    const { page, errors } = await openPanels(browser);
    await page.getByTestId('settings-button').click();
    const dialog = page.getByTestId('settings-dialog');
    await dialog.waitFor();
    await saveScreenshot(page, 'settings-theme');

    await dialog.getByRole('radio', { name: 'Dark' }).click();
    await expect.poll(() => page.evaluate(() => localStorage.getItem('brenv4.theme')), { message: 'theme stored at once' }).toBe('dark');

    await dialog.getByRole('tab', { name: 'Floor grid' }).click();
    await dialog.getByRole('radio', { name: '2000' }).click();
    await dialog.getByRole('button', { name: 'Reset grid settings to defaults' }).click();
    await expect.poll(() => page.evaluate(() => localStorage.getItem('brenv4.gridPitchMm')), { message: 'grid reset' }).toBe('1000');

    await dialog.getByRole('tab', { name: 'Save' }).click();
    await dialog.getByRole('radiogroup', { name: /auto-save/i }).getByRole('radio', { name: 'Off' }).click();
    expect(await dialog.getByTestId('settings-autosave-rows').getAttribute('inert')).not.toBeNull();

    await dialog.getByRole('tab', { name: 'Cut list' }).click();
    const presets = dialog.getByTestId('settings-length-presets');
    expect(await presets.textContent()).not.toContain('6尺');
    page.once('dialog', (d) => void d.dismiss());
    const before = await presets.locator('li').count();
    await dialog.getByRole('button', { name: 'Remove' }).first().click();
    await dialog.getByRole('button', { name: 'Reset', exact: true }).click();
    expect(await presets.locator('li').count()).toBe(before - 1);

    await dialog.getByRole('tab', { name: 'Language' }).click();
    await dialog.getByRole('radio', { name: '日本語' }).click();
    await expect.poll(() => dialog.getByRole('tab', { name: '言語' }).count(), { message: 'the dialog follows the language' }).toBe(1);
    await saveScreenshot(page, 'settings-language-ja');
    await page.keyboard.press('Escape');
    await expect.poll(() => page.getByTestId('settings-dialog').count(), { message: 'Escape closes' }).toBe(0);
    expect(errors).toEqual([]);
  });
});
