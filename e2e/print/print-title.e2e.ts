// The print pages' title for a design never named: the untitled text of the language shown now,
// whichever language the design began in.
import { describe, expect, it } from 'vitest';
import { useBrowser } from '../browser';
import { fixedSettings, type PanelsApi } from '../panels/panelPage';

describe('print mode on an untitled design', () => {
  const browser = useBrowser();

  it.each([
    { began: 'ja', now: 'en', title: 'Untitled project' },
    { began: 'en', now: 'ja', title: '新しいプロジェクト' },
  ])('begun in $began and shown in $now, titles its page $title', async ({ began, now, title }) => {
    const { page, errors } = await browser.open(
      '/e2e/pages/print.html',
      fixedSettings({ 'brenv4.lang': began, 'brenv4.paperSize': 'a4' }),
    );
    await page.waitForFunction(
      () => ((window as never as { panelsTest?: PanelsApi }).panelsTest?.EditorViewport.peekInstance()?.framesRendered ?? 0) > 1,
    );
    await page.evaluate((language) => window.panelsTest.setLanguage(language), now);
    await page.evaluate(() => {
      const { createBoard } = window.panelsTest.records;
      window.panelsTest.setObjects([createBoard({ name: 'Top', size: { x: 0.8, y: 0.018, z: 0.3 }, position: { x: 0, y: 0.4, z: 0 } })]);
    });
    await page.locator('[data-mode-tab="print"]').click();
    await page.getByTestId('print-mode-view').waitFor();
    await expect
      .poll(() => page.getByTestId('print-page-title').allTextContents(), { message: 'the page title' })
      .toEqual([title]);
    expect(errors).toEqual([]);
  });
});
