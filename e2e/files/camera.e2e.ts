import { describe, expect, it } from 'vitest';
import { createLumber } from '../../web/document/records';
import { saveScreenshot, useBrowser } from '../browser';
import { waitUntil } from '../waits';

const SAVED = { position: { x: 1.2, y: 0.9, z: -1.6 }, target: { x: 0.1, y: 0.3, z: 0.2 } };
const HOME = { position: { x: 3, y: 2.5, z: 3 }, target: { x: 0, y: 0, z: 0 } };

const design = JSON.stringify({
  version: 1,
  camera: SAVED,
  objects: [{ ...createLumber({ id: 'leg' }), position: { x: 0, y: 0.045, z: 0 } }],
  layers: [{ id: 0, name: 'Shelf', visible: true, locked: false, parentId: null, color: '#888888' }],
});

/** A move home runs 300 ms by the clock: wait well past that, with frames drawn meanwhile. */
async function pastAMoveHome(): Promise<void> {
  await new Promise((r) => setTimeout(r, 600));
  for (let i = 0; i < 5; i++) await new Promise((r) => requestAnimationFrame(r));
}

describe('the view a design file carries', () => {
  const browser = useBrowser();

  it('comes back at once on open, and New takes the camera home', async () => {
    // The welcome screen would reach for the online feeds.
    const { page, errors } = await browser.open('/e2e/pages/files-host.html', async (ctx) => {
      await ctx.addInitScript(() => localStorage.setItem('brenv4.welcomeShowOnStartup', 'false'));
    });
    await waitUntil(page, 'the test page', () => window.filesHost !== undefined);
    await page.evaluate(() => window.filesHost.ready());

    // Set in the same task as the open: no animation in between.
    const opened = await page.evaluate(async (text) => {
      await window.filesHost.open(text, 'Shelf.brenv4');
      return window.filesHost.state();
    }, design);
    expect(opened.camera).toEqual(SAVED);
    expect(opened.objects).toEqual(['leg']);
    await page.evaluate(pastAMoveHome);
    expect((await page.evaluate(() => window.filesHost.state())).camera).toEqual(SAVED);
    await saveScreenshot(page, 'files-open-camera');

    // New animates home.
    const leaving = await page.evaluate(() => {
      window.filesHost.newDocument();
      return window.filesHost.state().camera;
    });
    expect(leaving).toEqual(SAVED);
    await waitUntil(
      page,
      'the camera to arrive home',
      (home) => JSON.stringify(window.filesHost.state().camera) === JSON.stringify(home),
      HOME,
      30_000,
    );
    const home = await page.evaluate(() => window.filesHost.state());
    expect(home.objects).toEqual([]);

    // An open while the camera is still on its way home wins over the animation.
    await page.evaluate(async (text) => {
      await window.filesHost.open(text, 'Shelf.brenv4');
      window.filesHost.newDocument();
      await window.filesHost.open(text, 'Shelf.brenv4');
    }, design);
    await page.evaluate(pastAMoveHome);
    expect((await page.evaluate(() => window.filesHost.state())).camera).toEqual(SAVED);
    expect(errors).toEqual([]);
  });
});
