import type { Page } from 'playwright-core';
import { describe, expect, inject, it } from 'vitest';
import { seriousAxeViolations } from '../axe';
import { saveScreenshot, useBrowser } from '../browser';
import { fixedSettings } from '../panels/panelPage';
import { withSharedPage } from '../sharedPage';
import { dismissNotices, letGo } from './pageReset';
import { waitUntil } from '../waits';

const shown = (page: Page) =>
  page.evaluate(() => ({
    gallery: document.querySelectorAll('[data-testid=ui-catalog]').length,
    app: document.querySelectorAll('[data-testid=app]').length,
    statusBar: document.querySelectorAll('[data-testid=status-bar]').length,
    canvas: document.querySelectorAll('canvas').length,
    hash: location.hash,
  }));

// axe reads the colours mid-fade (the frame fades in) as blends that no theme has.
const animationsDone = (page: Page) =>
  waitUntil(page, 'every fade-in to end', () =>
    document.getAnimations().every((a) => a.playState !== 'running'),
  );

// These two tiles show the muted and disabled text colours themselves, which are meant to read faintly.
const FAINT_TEXT_TILES = ['[data-token="fg-muted"]', '[data-token="fg-disabled"]'];

const notifications = (page: Page) => page.getByTestId('snackbar.strip').locator('> div').allInnerTexts();

/** The gallery as a page opened on it shows it: no notifications, no marker, the gallery's address. */
async function backToGallery(page: Page): Promise<void> {
  await letGo(page);
  // A test that failed away from the gallery leaves a page that only a fresh load puts back.
  if ((await page.evaluate(() => location.hash)) !== '#/catalog' || (await page.getByTestId('ui-catalog').count()) === 0)
    await page.goto(inject('baseUrl') + '/#/catalog');
  await page.getByTestId('ui-catalog').waitFor();
  await page.evaluate(() => delete (window as never as { galleryMarker?: string }).galleryMarker);
  await dismissNotices(page);
}

// The two checks of the default window share one page, put back before each.
describe('component gallery in the real frame', () => {
  const shared = withSharedPage('/#/catalog', { init: fixedSettings(), reset: backToGallery });

  it('replaces the whole application under #/catalog and goes back and forth without reloading', async () => {
    const { page, errors } = shared;
    await page.getByTestId('ui-catalog').waitFor();
    expect(await shown(page)).toEqual({ gallery: 1, app: 0, statusBar: 0, canvas: 0, hash: '#/catalog' });
    expect(await page.getByRole('heading', { level: 2 }).allInnerTexts()).toEqual([
      'カラーパレット (CSS 変数)',
      'BUTTON',
      'ICONBUTTON',
      'SWITCH',
      'TOOLTIP',
      'SNACKBAR',
    ]);
    // A reload would lose this.
    await page.evaluate(() => Object.assign(window, { galleryMarker: 'same document' }));
    const marker = () => page.evaluate(() => (window as never as { galleryMarker?: string }).galleryMarker);

    await page.getByRole('button', { name: 'アプリに戻る' }).click();
    await page.getByTestId('app').waitFor();
    await expect
      .poll(() => page.locator('[data-testid=viewport] canvas').count(), {
        message: 'the 3D view comes back',
      })
      .toBe(1);
    expect(await shown(page)).toMatchObject({ gallery: 0, app: 1, statusBar: 1, hash: '' });
    expect(new URL(page.url()).pathname).toBe('/');
    expect(await marker()).toBe('same document');

    await page.goBack();
    await page.getByTestId('ui-catalog').waitFor();
    expect(await shown(page)).toMatchObject({ gallery: 1, app: 0, hash: '#/catalog' });
    expect(await marker()).toBe('same document');
    expect(errors).toEqual([]);
  });

  it('keeps five of seven notifications at once and clears them all', async () => {
    const { page, errors } = shared;
    await page.getByRole('button', { name: '7 件を連続表示' }).click();
    // The oldest two were pushed out; the rest last 4.6 s and more.
    await expect
      .poll(() => notifications(page), { message: 'the last five of the seven notifications' })
      .toEqual([
        '連続メッセージ 3/7',
        '連続メッセージ 4/7',
        '連続メッセージ 5/7',
        '連続メッセージ 6/7',
        '連続メッセージ 7/7',
      ]);
    expect(await page.getByTestId('snackbar.strip').locator('[data-severity=success]').count()).toBe(3);

    await page.getByRole('button', { name: '全消去' }).click();
    await expect.poll(() => notifications(page), { message: 'every notification is dismissed' }).toEqual([]);

    await page.getByRole('button', { name: 'リッチ通知' }).click();
    const rich = page.getByTestId('snackbar.strip').getByRole('status');
    await expect
      .poll(() => rich.locator('strong').allInnerTexts(), { message: 'the rich notification' })
      .toEqual(['保存しました']);
    expect(await rich.locator('svg').count()).toBeGreaterThan(0);
    expect(errors).toEqual([]);
  });
});

// The tall window is a context option of its own.
describe('component gallery in the real frame', () => {
  const browser = useBrowser();

  it('toggles the theme from its header and passes axe in both themes', async () => {
    const { page, errors } = await browser.open('/#/catalog', fixedSettings(), {
      viewport: { width: 1400, height: 2300 },
    });
    const toggle = page.getByRole('button', { name: 'テーマ切替' });
    await toggle.waitFor();
    const theme = () => page.evaluate(() => document.documentElement.getAttribute('data-theme'));
    const tooltip = () => page.getByRole('tooltip').allInnerTexts();
    expect(await theme()).toBeNull();
    expect(await toggle.getAttribute('aria-pressed')).toBe('false');
    await animationsDone(page);
    expect(await seriousAxeViolations(page, undefined, FAINT_TEXT_TILES)).toEqual([]);
    await saveScreenshot(page, 'gallery-light');

    await toggle.hover();
    await expect
      .poll(tooltip, { message: 'the toggle offers the dark theme' })
      .toEqual(['ダークテーマに切替']);
    await toggle.click();
    await expect.poll(theme, { message: 'the page turns dark' }).toBe('dark');
    expect(await toggle.getAttribute('aria-pressed')).toBe('true');
    expect(await page.evaluate(() => localStorage.getItem('brenv4.theme'))).toBe('dark');
    await expect
      .poll(tooltip, { message: 'the toggle offers the light theme' })
      .toEqual(['ライトテーマに切替']);

    await page.mouse.move(700, 1200);
    await expect.poll(tooltip, { message: 'the tooltip leaves with the pointer' }).toEqual([]);
    await animationsDone(page);
    expect(await seriousAxeViolations(page, undefined, FAINT_TEXT_TILES)).toEqual([]);
    await page.getByRole('button', { name: '手動で閉じるまで残す' }).click();
    await page.getByRole('button', { name: 'リッチ通知' }).click();
    await expect
      .poll(() => notifications(page).then((n) => n.length), { message: 'two notifications show' })
      .toBe(2);
    await saveScreenshot(page, 'gallery-dark');

    await toggle.click();
    await expect.poll(theme, { message: 'the page turns light again' }).toBeNull();
    expect(errors).toEqual([]);
  });
});
