import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { seriousAxeViolations } from '../axe';
import { saveScreenshot, useBrowser } from '../browser';

async function openPickers(browser: ReturnType<typeof useBrowser>, theme: 'light' | 'dark' = 'light') {
  const session = await browser.open('/e2e/pages/pickers.html', async (ctx) => {
    await ctx.addInitScript((t) => localStorage.setItem('brenv4.theme', t), theme);
  });
  await session.page.getByRole('heading', { name: 'Pickers' }).waitFor();
  return session;
}

const values = (page: Page) =>
  page.getByTestId('values').textContent().then((t) => JSON.parse(t ?? '{}') as Record<string, unknown>);

describe('pickers and tooltip', () => {
  const browser = useBrowser();

  it('opens the corner popover above its button and shifted left, inside the window', async () => {
    const { page, errors } = await openPickers(browser);
    const button = page.getByRole('button', { name: 'Corner color' });
    await button.click();
    const popover = page.getByRole('dialog', { name: 'Corner color' });
    await expect
      .poll(() => popover.evaluate((el) => getComputedStyle(el).visibility), { message: 'the popover to be placed' })
      .toBe('visible');
    const b = (await button.boundingBox())!;
    const p = (await popover.boundingBox())!;
    expect(p.y + p.height).toBeCloseTo(b.y - 2, 0);
    expect(p.x + p.width).toBeCloseTo(b.x + b.width, 0);
    expect(p.x).toBeGreaterThanOrEqual(4);
    await saveScreenshot(page, 'pickers-corner-popover');
    expect(errors).toEqual([]);
  });

  it('reads the typed hex: 12345 restores the value, f00 sets red, the popover stays', async () => {
    const { page } = await openPickers(browser);
    await page.getByRole('button', { name: 'Material color' }).click();
    const hex = page.getByTestId('color-popover-hex');
    await hex.fill('12345');
    await hex.press('Tab');
    await expect.poll(() => hex.inputValue(), { message: 'the old value back in the input' }).toBe('#c9a36a');
    expect((await values(page)).color).toBe('#c9a36a');
    await hex.fill('f00');
    await hex.press('Enter');
    await expect.poll(async () => (await values(page)).color, { message: 'the colour set to red' }).toBe('#ff0000');
    expect(await hex.inputValue()).toBe('#ff0000');
    await expect.poll(() => page.getByRole('dialog').count()).toBe(1);
    await expect
      .poll(() => page.getByRole('button', { name: 'Material color' }).evaluate((el) => getComputedStyle(el).backgroundColor))
      .toBe('rgb(255, 0, 0)');
  });

  it('makes a hue drag and an opacity drag one edit each, with live changes between', async () => {
    const { page } = await openPickers(browser);
    await page.getByRole('button', { name: 'Material color' }).click();
    const picker = (await page.locator('.react-colorful__saturation').boundingBox())!;
    await page.mouse.move(picker.x + 10, picker.y + 10);
    await page.mouse.down();
    for (let i = 1; i <= 8; i++) await page.mouse.move(picker.x + 10 + i * 15, picker.y + 10 + i * 8);
    await page.mouse.up();
    const log = await page.evaluate(() => window.pickersPage);
    expect(log.changes.length).toBeGreaterThan(3);
    expect([log.editStarts, log.editEnds]).toEqual([1, 1]);

    const slider = (await page.getByTestId('color-popover-opacity').boundingBox())!;
    await page.mouse.move(slider.x + slider.width - 2, slider.y + slider.height / 2);
    await page.mouse.down();
    for (let i = 1; i <= 5; i++) await page.mouse.move(slider.x + slider.width - 2 - i * 20, slider.y + slider.height / 2);
    await page.mouse.up();
    expect(await page.evaluate(() => [window.pickersPage.editStarts, window.pickersPage.editEnds])).toEqual([2, 2]);
    expect((await values(page)).opacity as number).toBeLessThan(0.7);
  });

  it('flips a tooltip below a button at the top, keeps one inside a scrolled list, and hides it on scroll', async () => {
    const { page, errors } = await openPickers(browser);
    await page.getByTestId('top-button').hover();
    const tip = page.getByRole('tooltip');
    await expect.poll(() => tip.getAttribute('data-placement'), { message: 'the top tooltip placed' }).toBe('bottom');
    const button = (await page.getByTestId('top-button').boundingBox())!;
    expect((await tip.boundingBox())!.y).toBeGreaterThan(button.y + button.height);
    expect(await page.getByTestId('top-button').getAttribute('aria-describedby')).toBe(await tip.getAttribute('id'));

    const list = page.getByTestId('list');
    await list.evaluate((el) => (el.scrollTop = 40));
    const listBox = (await list.boundingBox())!;
    // The last fully visible row: a bubble below it would leave the list, so it goes above.
    const row = page.getByTestId('row-6');
    await row.hover();
    await expect.poll(() => tip.getAttribute('data-placement'), { message: 'the row tooltip placed' }).toBe('top');
    const t = (await tip.boundingBox())!;
    expect(t.y).toBeGreaterThanOrEqual(listBox.y + 4 - 0.5);
    expect(t.y + t.height).toBeLessThanOrEqual(listBox.y + listBox.height - 4 + 0.5);
    await saveScreenshot(page, 'pickers-tooltip-in-list');

    await page.mouse.wheel(0, 60);
    await expect.poll(() => tip.count(), { message: 'the tooltip to hide on scroll' }).toBe(0);
    expect(errors).toEqual([]);
  });

  it.each(['light', 'dark'] as const)('has no serious axe violation with a popover, list or tooltip open (%s)', async (theme) => {
    const { page, errors } = await openPickers(browser, theme);
    expect(await seriousAxeViolations(page)).toEqual([]);
    await page.getByRole('button', { name: 'Material color' }).click();
    await page.getByRole('dialog', { name: 'Material color' }).waitFor();
    expect(await seriousAxeViolations(page)).toEqual([]);
    await saveScreenshot(page, `pickers-popover-${theme}`);
    await page.keyboard.press('Escape');
    await expect.poll(() => page.getByRole('dialog').count(), { message: 'the popover to close' }).toBe(0);

    await page.getByRole('button', { name: /^Texture/ }).click();
    await page.getByRole('listbox', { name: 'Texture' }).waitFor();
    expect(await seriousAxeViolations(page)).toEqual([]);
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    await expect.poll(async () => (await values(page)).texture, { message: 'the texture chosen by keys' }).toBe(2);
    await saveScreenshot(page, `pickers-texture-${theme}`);

    await page.getByTestId('row-2').focus();
    await page.getByRole('tooltip').waitFor();
    expect(await seriousAxeViolations(page)).toEqual([]);
    expect(errors).toEqual([]);
  });
});
