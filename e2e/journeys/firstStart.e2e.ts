// The first start on the built product page from an empty profile, under a macOS user agent.
import { describe, expect, it } from 'vitest';
import { useBrowser } from '../browser';
import { closeWelcome, MAC_USER_AGENT, openProduct, shot, treeRows } from './productPage';

describe('journey: first start', () => {
  const browser = useBrowser();

  it('first start on macOS: welcome, then the navigation question, then the empty design', async () => {
    const { page, errors, strays } = await openProduct(browser, { userAgent: MAC_USER_AGENT });
    const prompt = page.getByRole('dialog', { name: 'Mouse navigation (3D view)' });
    await page.getByTestId('welcome.dialog').waitFor({ timeout: 60_000 });
    expect(await prompt.count(), 'no question over the welcome screen').toBe(0);
    await closeWelcome(page, 'start-1-welcome');
    await expect
      .poll(() => prompt.count(), { message: 'the navigation question after the welcome screen' })
      .toBe(1);
    expect(await prompt.textContent()).toContain('You can change this anytime in Settings');
    await shot(page, 'start-2-navigation-question');
    await prompt.getByRole('button', { name: /Trackpad/ }).click();
    await expect.poll(() => prompt.count(), { message: 'the question to close' }).toBe(0);
    await shot(page, 'start-3-empty-design');
    expect(await treeRows(page)).toEqual([]);
    expect(await page.getByTestId('right-panel').textContent()).toContain('Select an object');
    expect(await page.evaluate(() => localStorage.getItem('brenv4.viewNavStyle'))).toBe('trackpad');
    // Asked once: a reload shows the welcome screen again but no second question.
    await page.reload();
    await closeWelcome(page);
    await page.getByTestId('status-bar').waitFor();
    expect(await page.getByRole('dialog').count()).toBe(0);
    expect(strays).toEqual([]);
    expect(errors).toEqual([]);
  });
});
