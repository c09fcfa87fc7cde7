import { describe, expect, it } from 'vitest';
import { createExtrude, createLumber } from '../../web/document/records';
import { saveScreenshot, useBrowser } from '../browser';
import { waitUntil } from '../waits';

const SAVED = { position: { x: 1.2, y: 0.9, z: -1.6 }, target: { x: 0.1, y: 0.3, z: 0.2 } };

const mine = JSON.stringify({
  version: 1,
  camera: SAVED,
  objects: [{ ...createLumber({ id: 'leg' }), position: { x: 0, y: 0.045, z: 0 } }],
  layers: [{ id: 0, name: 'Shelf', visible: true, locked: false, parentId: null, color: '#888888' }],
});

// The reader takes it; only building the extrusion's mesh finds the shape unknown.
const broken = JSON.stringify({
  version: 1,
  camera: { position: { x: 5, y: 5, z: 5 }, target: { x: 0, y: 0, z: 0 } },
  objects: [createLumber({ id: 'theirs' }), { ...createExtrude({ id: 'odd' }), extrudeShape: 'spiral' }],
  layers: [{ id: 0, name: 'Theirs', visible: true, locked: false, parentId: null, color: '#888888' }],
});

describe('an open that fails as the parts are built', () => {
  const browser = useBrowser();

  it('leaves the design drawn where it was, with its view', async () => {
    const { page, errors } = await browser.open('/e2e/pages/files-host.html', async (ctx) => {
      await ctx.addInitScript(() => {
        localStorage.setItem('brenv4.welcomeShowOnStartup', 'false');
        // A loaded machine would otherwise lower the quality mid-test and say so in a notice.
        localStorage.setItem('brenv4.graphicsQuality', 'manual');
      });
    });
    await waitUntil(page, 'the test page', () => window.filesHost !== undefined);
    await page.evaluate(() => window.filesHost.ready());
    await page.evaluate((text) => window.filesHost.open(text, 'Shelf.brenv4'), mine);
    const before = await page.evaluate(() => window.filesHost.state());
    expect(await page.evaluate(() => window.filesHost.drawnIds())).toEqual(['leg']);

    const failure = await page.evaluate(async (text) => {
      try {
        await window.filesHost.open(text, 'Broken.brenv4');
        return null;
      } catch (error) {
        return (error as Error).message;
      }
    }, broken);
    expect(failure).toBe('buildExtrudeGeometry: unsupported shape spiral');
    const after = await page.evaluate(() => window.filesHost.state());
    expect(after).toEqual(before);
    expect(after).toMatchObject({ objects: ['leg'], camera: SAVED });
    expect(await page.evaluate(() => window.filesHost.drawnIds())).toEqual(['leg']);
    await saveScreenshot(page, 'files-open-failed-kept');
    expect(errors).toEqual([]);
  });
});
