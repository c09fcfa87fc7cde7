import { encode } from 'fast-png';
import type { BrowserContext, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { saveScreenshot, useBrowser } from '../browser';
import { settings } from '../frame/barsPage';
import { keepShownTexts, waitForShownText } from '../waits';

const PAGE = '/e2e/pages/exports.html';
// A small window: software WebGL draws every frame of the view at twice its size.
const SMALL_RATIO_2 = { deviceScaleFactor: 2, viewport: { width: 1400, height: 560 } };
const LONG = 300_000;
const WAIT = { timeout: 120_000 };

/** A stand-in logo of one colour, the artwork's size. */
const solidPng = (rgb: [number, number, number]) => {
  const width = 1500;
  const height = 308;
  const data = new Uint8Array(width * height * 4);
  for (let i = 0; i < data.length; i += 4) data.set([...rgb, 255], i);
  return Buffer.from(encode({ width, height, data, channels: 4 }));
};
const RED = solidPng([255, 0, 0]);
const GREEN = solidPng([0, 255, 0]);

/**
 * Ratio 2 on screen and in the renderer; the browser clipboard open to the page; stand-in logos,
 * answered once `logoHeld` settles when it is given.
 */
async function captureContext(ctx: BrowserContext, logoHeld?: Promise<void>): Promise<void> {
  await settings({ 'brenv4.manualPixelRatioStep': '5' })(ctx);
  await ctx.grantPermissions(['clipboard-read', 'clipboard-write']);
  const serve = (body: Buffer) => async (route: Parameters<Parameters<BrowserContext['route']>[1]>[0]) => {
    if (logoHeld) await logoHeld;
    await route.fulfill({ body, contentType: 'image/png' });
  };
  await ctx.route('**/v4-main-logo-w.png', serve(RED));
  await ctx.route('**/v4-main-logo-b.png', serve(GREEN));
}

async function ready(page: Page): Promise<void> {
  await page.waitForFunction(
    () =>
      'exportsTest' in window &&
      (window.exportsTest.EditorViewport.getInstance().getRenderer()?.domElement.width ?? 0) > 0,
    null,
    { timeout: 90_000 },
  );
  await page.waitForFunction(
    () => window.exportsTest.canvasBox().pixelWidth === window.exportsTest.canvasBox().width * 2,
    null,
    {
      timeout: 30_000,
    },
  );
}

const captureActive = (page: Page) =>
  page.evaluate(() => window.exportsTest.stores.useCaptureModeStore.getState().active);

async function beginCapture(page: Page): Promise<void> {
  await page.getByRole('button', { name: 'Capture', exact: true }).click();
  await expect.poll(() => captureActive(page), { message: 'the capture mode on' }).toBe(true);
  await page.getByTestId('capture-overlay').waitFor();
}

async function dragIn(page: Page, x: number, y: number, w: number, h: number): Promise<void> {
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x + w / 2, y + h / 2);
  await page.mouse.move(x + w, y + h);
  await page.mouse.up();
}

describe('viewport capture in the browser', () => {
  const browser = useBrowser();

  it(
    'copies a 100 × 50 drag at pixel ratio 2 as a 200 × 100 PNG, with the logo that suits the background',
    async () => {
      const { page, errors } = await browser.open(PAGE, (ctx) => captureContext(ctx), SMALL_RATIO_2);
      await ready(page);
      const box = await page.evaluate(() => window.exportsTest.canvasBox());
      const x = box.left + box.width / 2;
      const y = box.top + box.height / 2;

      // A 7 px drag is no capture: the mode stays for a new try.
      await beginCapture(page);
      await dragIn(page, x, y, 7, 50);
      expect(await captureActive(page)).toBe(true);
      await dragIn(page, x, y, 50, 7);
      expect(await captureActive(page)).toBe(true);
      await page.mouse.move(x, y);
      await page.mouse.down();
      await page.mouse.move(x + 100, y + 50);
      await saveScreenshot(page, 'capture-overlay-drag');
      await keepShownTexts(page);
      await page.mouse.up();
      await waitForShownText(page, 'Image copied to the clipboard', { timeoutMs: WAIT.timeout });
      await expect.poll(() => captureActive(page), { message: 'the mode ends with the capture' }).toBe(false);

      // For a 200 × 100 picture the logo box is 96 × 20 at (98, 74).
      const probe: [number, number][] = [
        [146, 84],
        [20, 20],
      ];
      for (const [scene, logo] of [
        ['#ffffff', 'red'],
        ['#000000', 'green'],
      ] as const) {
        await page.evaluate((c) => window.exportsTest.solidScene(c), scene);
        await beginCapture(page);
        await dragIn(page, x, y, 100, 50);
        await expect
          .poll(() => captureActive(page), { message: `the capture over ${scene} done`, ...WAIT })
          .toBe(false);
        const picture = await page.evaluate((p) => window.exportsTest.clipboardPicture(p), probe);
        expect([picture.type, picture.width, picture.height]).toEqual(['image/png', 200, 100]);
        const [stamp, plain] = picture.pixels;
        // 90 % of the logo's colour over the background.
        if (logo === 'red')
          expect(stamp.slice(0, 3)).toEqual([255, 26, 26].map((v) => expect.closeTo(v, -1.3)));
        else expect(stamp.slice(0, 3)).toEqual([0, 230, 0].map((v) => expect.closeTo(v, -1.3)));
        expect(plain.slice(0, 3)).toEqual(scene === '#ffffff' ? [255, 255, 255] : [0, 0, 0]);
      }
      expect(errors).toEqual([]);
    },
    LONG,
  );

  it(
    'swallows Escape during a capture and ends the mode with it otherwise, reaching no other listener',
    async () => {
      let releaseLogo: () => void = () => undefined;
      const logoHeld = new Promise<void>((release) => {
        releaseLogo = release;
      });
      const { page } = await browser.open(PAGE, (ctx) => captureContext(ctx, logoHeld), SMALL_RATIO_2);
      await ready(page);
      const box = await page.evaluate(() => window.exportsTest.canvasBox());
      const x = box.left + box.width / 2;
      const y = box.top + box.height / 2;
      const heard = () => page.evaluate(() => window.exportsTest.keysHeard());

      await beginCapture(page);
      const before = await heard();
      await page.keyboard.press('Escape');
      await expect.poll(() => captureActive(page), { message: 'Escape ends the mode' }).toBe(false);
      expect(await heard()).toBe(before);

      // The logo is held back until Escape has come, so the capture is still running then.
      await beginCapture(page);
      await dragIn(page, x, y, 100, 50);
      await page.getByText('Processing the image...').waitFor(WAIT);
      await saveScreenshot(page, 'capture-overlay-processing');
      await page.keyboard.press('Escape');
      expect(await captureActive(page)).toBe(true);
      expect(await heard()).toBe(before);
      await keepShownTexts(page);
      releaseLogo();
      await waitForShownText(page, 'Image copied to the clipboard', { timeoutMs: WAIT.timeout });
      await expect.poll(() => captureActive(page), { message: 'the mode ends with the capture' }).toBe(false);
    },
    LONG,
  );
});
