import { describe, expect, it } from 'vitest';
import { seriousAxeViolations } from '../axe';
import { saveScreenshot, useBrowser } from '../browser';
import { openPanels } from '../panels/panelPage';
import { menuRow, openMenu } from './barsPage';

describe('About dialog in the real frame', () => {
  const browser = useBrowser();

  it('shows the page version, the theme logo, the agreement of the language, the credits, and the first tab again', async () => {
    const { page, errors } = await openPanels(browser, { 'brenv4.theme': 'dark' });
    const open = async () => {
      await openMenu(page, 'Help');
      await menuRow(page, 'About').click();
      await page.getByTestId('about-dialog').waitFor();
    };
    await open();
    const dialog = page.getByTestId('about-dialog');
    expect(await dialog.getByTestId('about-version').innerText()).toBe('Version 0.1.0');
    expect(await dialog.getByTestId('about-logo').getAttribute('src')).toBe('/v4-main-logo-b.png');
    await expect
      .poll(() => dialog.getByTestId('about-logo').evaluate((img: HTMLImageElement) => img.naturalWidth), {
        message: 'the logo picture loads',
      })
      .toBeGreaterThan(0);
    expect(await seriousAxeViolations(page, '[role=dialog]')).toEqual([]);
    await saveScreenshot(page, 'about-version-dark');

    await page.getByRole('tab', { name: 'License Agreement' }).click();
    const agreement = page.getByTestId('about-agreement');
    expect(await agreement.locator('h4').count()).toBe(22);
    expect(await agreement.locator('h3').innerText()).toBe('Brenvo V4 License Agreement');
    expect(await seriousAxeViolations(page, '[role=dialog]'), 'the agreement, dark theme').toEqual([]);
    await page.evaluate(() => window.panelsTest.setLanguage('ja'));
    await expect
      .poll(() => agreement.locator('h3').innerText(), { message: 'the agreement follows the language' })
      .toBe('Brenvo V4 使用許諾契約書');
    await page.evaluate(() => window.panelsTest.setLanguage('en'));

    await page.getByRole('tab', { name: 'Licenses' }).click();
    const licenses = page.getByTestId('about-licenses');
    const names = await licenses.locator('tbody button').allInnerTexts();
    expect(names).toEqual(expect.arrayContaining(['React', 'Three.js', 'zod', 'Noto Sans JP', 'WebKitGTK']));
    // Only what the build bundled: the page has no test-only packages among its credits.
    expect(names).not.toContain('fast-check');
    expect(await licenses.getByText(/NotoSansJP\/OFL\.txt/).count()).toBe(1);
    expect(await seriousAxeViolations(page, '[role=dialog]')).toEqual([]);
    await saveScreenshot(page, 'about-licenses');

    await page.keyboard.press('Escape');
    await expect.poll(() => page.getByTestId('about-dialog').count(), { message: 'Escape closes' }).toBe(0);
    await open();
    expect(await page.getByTestId('about-dialog').getAttribute('data-tab')).toBe('version');

    await page.evaluate(() => window.panelsTest.stores.useThemeStore.getState().setTheme('light'));
    await expect
      .poll(() => page.getByTestId('about-logo').getAttribute('src'), { message: 'the light theme takes the dark-lettered logo' })
      .toBe('/v4-main-logo-w.png');
    for (const name of ['About', 'License Agreement', 'Licenses']) {
      await page.getByRole('tab', { name }).click();
      expect(await seriousAxeViolations(page, '[role=dialog]'), `${name} tab, light theme`).toEqual([]);
    }
    await saveScreenshot(page, 'about-licenses-light');
    expect(errors).toEqual([]);
  });
});
