import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { resolve } from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { seriousAxeViolations } from '../axe';
import { saveScreenshot, useBrowser } from '../browser';
import { fixedSettings, type PanelsApi } from '../panels/panelPage';

const OUT = resolve(import.meta.dirname, '..', '..', 'test-results', 'print');
const poppler = (tool: string, ...args: string[]) => execFileSync(tool, args, { encoding: 'utf8' });

async function openPrintPage(browser: ReturnType<typeof useBrowser>, extra: Record<string, string> = {}) {
  const session = await browser.open('/e2e/pages/print.html', fixedSettings({ 'brenv4.paperSize': 'a4', ...extra }));
  await session.page.waitForFunction(
    () => ((window as never as { panelsTest?: PanelsApi }).panelsTest?.EditorViewport.peekInstance()?.framesRendered ?? 0) > 1,
  );
  return session;
}

/** A small bench: two legs and a top, in the root folder named "Bench". */
async function seedBench(page: Page, withDimension = false): Promise<void> {
  await page.evaluate((dimensioned) => {
    const api = window.panelsTest;
    const { createLumber, createBoard, createDimension } = api.records;
    const dimension = createDimension({ x: 0, y: 0.3, z: 0.5 }, { x: 0, y: 0.3, z: 1.1 });
    dimension.quaternion = { x: 0, y: 0, z: Math.SQRT1_2, w: Math.SQRT1_2 };
    api.setObjects([
      ...(dimensioned ? [dimension] : []),
      createLumber({ name: 'Leg', size: { x: 0.089, y: 0.038, z: 0.4 }, position: { x: -0.3, y: 0.2, z: 0 }, quaternion: { x: Math.SQRT1_2, y: 0, z: 0, w: Math.SQRT1_2 } }),
      createLumber({ name: 'Leg', size: { x: 0.089, y: 0.038, z: 0.4 }, position: { x: 0.3, y: 0.2, z: 0 }, quaternion: { x: Math.SQRT1_2, y: 0, z: 0, w: Math.SQRT1_2 } }),
      createBoard({ name: 'Top', size: { x: 0.8, y: 0.018, z: 0.3 }, position: { x: 0, y: 0.409, z: 0 } }),
    ]);
    api.stores.useLayerStore.getState().updateLayer(0, { name: 'Bench' });
  }, withDimension);
}

async function enterPrint(page: Page): Promise<void> {
  await page.locator('[data-mode-tab="print"]').click();
  await page.getByTestId('print-mode-view').waitFor();
  await expect.poll(() => page.getByTestId('print-view-box').count(), { message: 'the print views are shown' }).toBeGreaterThan(0);
}

function pdfInfo(path: string) {
  const info = poppler('pdfinfo', path);
  const size = /Page size:\s+([\d.]+) x ([\d.]+) pts/.exec(info)!;
  return {
    pages: Number(/Pages:\s+(\d+)/.exec(info)![1]),
    width: Number(size[1]),
    height: Number(size[2]),
    title: /Title:\s+(.*)/.exec(info)?.[1]?.trim(),
  };
}

async function exportDownload(page: Page, name: string): Promise<string> {
  const download = page.waitForEvent('download', { timeout: 180000 });
  await page.getByTestId('print-export').click();
  const file = await download;
  mkdirSync(OUT, { recursive: true });
  const path = resolve(OUT, `${name}.pdf`);
  await file.saveAs(path);
  await page.getByText('PDF downloaded').waitFor({ timeout: 60000 });
  return path;
}

/** Five slides looking at the bench from around it. */
async function seedSlides(page: Page): Promise<void> {
  await page.evaluate(() => {
    const { addSnap } = window.panelsTest.print.useSnapAlbumStore.getState();
    for (let i = 0; i < 5; i++) {
      const a = (i / 5) * Math.PI * 2;
      addSnap({
        name: `Slide ${i + 1}`,
        camera: { position: { x: 3 * Math.sin(a), y: 2, z: 3 * Math.cos(a) }, target: { x: 0, y: 0.2, z: 0 }, fov: 20, isOrthographic: false },
        visibleLayerIds: [0],
      });
    }
  });
}

const boxImages = (page: Page) =>
  page.$$eval('[data-testid="print-view-box"]', (boxes) =>
    Object.fromEntries(boxes.map((b) => [b.getAttribute('data-view-key'), b.querySelector('canvas')!.toDataURL()])),
  );

/** The editor's view once two frames in a row agree (textures and label fonts in). */
async function stablePixels(page: Page): Promise<string> {
  let last = '';
  await expect
    .poll(async () => {
      const [now, texts] = await page.evaluate(() => [window.panelsTest.print.mainPixels(), window.panelsTest.print.textsSettled()]);
      const same = texts && now === last;
      last = now;
      return same;
    }, { message: 'the main view settled', timeout: 60000, interval: 500 })
    .toBe(true);
  return last;
}

/** Whether two PNG data URLs are the same picture; a mismatch leaves both under test-results/print. */
function sameImage(expected: string, actual: string, name: string): boolean {
  if (expected === actual) return true;
  mkdirSync(OUT, { recursive: true });
  for (const [suffix, url] of [['expected', expected], ['actual', actual]] as const)
    writeFileSync(resolve(OUT, `${name}-${suffix}.png`), Buffer.from(url.split(',')[1]!, 'base64'));
  return false;
}

describe('print mode in the real frame', () => {
  const browser = useBrowser();

  it('frames the views of an empty design on a 1 m cube at the origin', async () => {
    const { page, errors } = await openPrintPage(browser);
    const placeCube = async () => {
      await page.evaluate(() => {
        const { createBoard } = window.panelsTest.records;
        window.panelsTest.setObjects([createBoard({ name: 'Cube', size: { x: 1, y: 1, z: 1 }, position: { x: 0, y: 0, z: 0 } })]);
      });
      await stablePixels(page);
    };
    const enterProjection = async () => {
      await enterPrint(page);
      await page.getByRole('radio', { name: 'Projection (top, front, right + 3D)' }).click();
      await expect.poll(() => page.getByTestId('print-view-box').count(), { message: 'four projection views' }).toBe(4);
    };
    // The same wheel turns over the front view (top and side follow) and the third view: every box
    // draws again from the camera it was framed with, zoomed alike.
    const zoomed = async () => {
      const before = await boxImages(page);
      for (const key of ['projection:front', 'projection:third']) {
        const box = (await page.locator(`[data-view-key="${key}"]`).boundingBox())!;
        await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
        await page.mouse.wheel(0, -200);
      }
      await expect
        .poll(async () => {
          const now = await boxImages(page);
          return Object.keys(now).filter((key) => now[key] === before[key]);
        }, { message: 'every view drawn again after the wheel' })
        .toEqual([]);
      return boxImages(page);
    };

    // Framed while the design is empty, then the cube put under those cameras.
    await enterProjection();
    await placeCube();
    const fromEmpty = await zoomed();
    await saveScreenshot(page, 'print-empty-design-framing');
    await page.keyboard.press('Escape');
    await expect.poll(() => page.getByTestId('app').getAttribute('data-mode'), { message: 'back in design' }).toBe('design');

    // Framed on the cube itself: the same pictures.
    await enterProjection();
    const fromCube = await zoomed();
    for (const key of Object.keys(fromCube)) expect(sameImage(fromCube[key]!, fromEmpty[key]!, `empty-frame-${key.replace(':', '-')}`)).toBe(true);
    expect(Object.keys(fromCube).sort()).toEqual(['projection:front', 'projection:side', 'projection:third', 'projection:top']);
    expect(errors).toEqual([]);
  }, 400000);

  it('pages the current view and five slides 4-up or 1-up, exports them to A4 and leaves by Escape', async () => {
    const { page, errors } = await openPrintPage(browser);
    await seedBench(page);
    await seedSlides(page);
    await enterPrint(page);
    // The album's slides are offered but not chosen yet.
    expect(await page.getByTestId('print-view-box').count()).toBe(1);
    for (let i = 1; i <= 5; i++) await page.getByRole('checkbox', { name: `Slide ${i}` }).click();
    await expect.poll(() => page.getByTestId('print-view-box').count(), { message: 'six views shown' }).toBe(6);
    expect(await page.getByTestId('print-page-number').allTextContents()).toEqual(['1 / 2', '2 / 2']);
    expect(await page.getByTestId('print-page-title').allTextContents()).toEqual(['Bench', 'Bench']);
    await saveScreenshot(page, 'print-selective-4up');
    expect(await seriousAxeViolations(page, '[data-testid="print-mode-view"]')).toEqual([]);

    const path = await exportDownload(page, 'selective-4up');
    expect(pdfInfo(path)).toEqual({ pages: 2, width: 841.89, height: 595.28, title: 'Bench' });
    poppler('pdftoppm', '-r', '50', '-png', path, resolve(OUT, 'selective-4up'));

    await page.getByRole('radio', { name: '1 view' }).click();
    await expect.poll(() => page.getByTestId('print-page').count(), { message: 'one page per view' }).toBe(6);
    const titles = await page.getByTestId('print-page-title').allTextContents();
    expect(titles.slice(0, 2)).toEqual(['Bench — Current view', 'Bench — Slide 1']);
    expect(await page.getByTestId('print-page-number').first().textContent()).toBe('1 / 6');
    await saveScreenshot(page, 'print-selective-1up');

    // Nothing chosen: nothing to export.
    await page.getByRole('checkbox', { name: 'Current view' }).click();
    for (let i = 1; i <= 5; i++) await page.getByRole('checkbox', { name: `Slide ${i}` }).click();
    await page.getByText('No sources selected for export.', { exact: false }).waitFor();
    expect(await page.getByTestId('print-export').isDisabled()).toBe(true);

    await page.keyboard.press('Escape');
    await expect.poll(() => page.getByTestId('app').getAttribute('data-mode'), { message: 'Escape returns to design' }).toBe('design');
    expect(errors).toEqual([]);
  }, 400000);

  // The export draws each view's bitmap into its page; the pages are the very bytes the views' PNGs gave.
  it('draws the same page from the views as bitmaps as from their PNGs', async () => {
    const { page, errors } = await openPrintPage(browser);
    await seedBench(page, true);
    await stablePixels(page);
    for (const paper of ['a4', 'letter'] as const) {
      const { fromBitmaps, fromPngs } = await page.evaluate((p) => window.panelsTest.print.pageBothWays(p), paper);
      expect(fromBitmaps).toHaveLength(1);
      expect(fromBitmaps[0]!.length).toBeGreaterThan(10000);
      expect(sameImage(fromPngs[0]!, fromBitmaps[0]!, `page-both-ways-${paper}`)).toBe(true);
    }
    expect(errors).toEqual([]);
  }, 400000);

  it('links the projection views, hides an edge-on dimension, exports Letter and leaves the main view as it was', async () => {
    const { page, errors } = await openPrintPage(browser, { 'brenv4.paperSize': 'letter' });
    await seedBench(page, true);
    // A dimension standing upright in front of the bench: edge-on from the top, face-on from the right.
    const before = await stablePixels(page);
    await enterPrint(page);
    await page.getByRole('radio', { name: 'Projection (top, front, right + 3D)' }).click();
    await expect.poll(() => page.getByTestId('print-view-box').count(), { message: 'four projection views' }).toBe(4);
    const ink = (viewKey: string) => page.evaluate(([key]) => window.panelsTest.print.inkAround(key, [0, 0.3, 0.8], 30), [viewKey]);
    await saveScreenshot(page, 'print-projection');
    await expect.poll(() => ink('projection:side'), { message: 'the dimension drawn face-on in the right view' }).toBeGreaterThan(0);
    expect(await ink('projection:top')).toBe(0);

    // The wheel over the front view zooms top and side with it, not the third view.
    const shots = await boxImages(page);
    const front = (await page.locator('[data-view-key="projection:front"]').boundingBox())!;
    await page.mouse.move(front.x + front.width / 2, front.y + front.height / 2);
    await page.mouse.wheel(0, -300);
    await expect
      .poll(async () => {
        const now = await boxImages(page);
        return Object.keys(now).filter((key) => now[key] !== shots[key]).sort();
      }, { message: 'the zoomed views' })
      .toEqual(['projection:front', 'projection:side', 'projection:top']);
    await saveScreenshot(page, 'print-projection-zoomed');

    const path = await exportDownload(page, 'projection-letter');
    expect(pdfInfo(path)).toEqual({ pages: 1, width: 792, height: 612, title: 'Bench' });
    poppler('pdftoppm', '-r', '50', '-png', path, resolve(OUT, 'projection-letter'));
    await page.keyboard.press('Escape');
    await expect.poll(() => page.getByTestId('app').getAttribute('data-mode'), { message: 'back in design' }).toBe('design');
    expect(sameImage(before, await stablePixels(page), 'main-after-export')).toBe(true);

    // A driver that refuses every context fails the export: no file, the failure said, the view unharmed.
    await enterPrint(page);
    let downloads = 0;
    page.on('download', () => downloads++);
    await page.evaluate(() => {
      window.panelsTest.print.disposePrintRenderer();
      window.panelsTest.print.refuseWebgl(true);
    });
    await page.getByTestId('print-export').click();
    await page.getByText('PDF export failed').waitFor({ timeout: 120000 });
    await page.evaluate(() => window.panelsTest.print.refuseWebgl(false));
    expect(downloads).toBe(0);
    await page.keyboard.press('Escape');
    await expect.poll(() => page.getByTestId('app').getAttribute('data-mode'), { message: 'back in design again' }).toBe('design');
    expect(sameImage(before, await stablePixels(page), 'main-after-failure')).toBe(true);
    const expected = /オフスクリーンレンダリング全段階失敗|PDF export failed|Error creating WebGL context/;
    expect(errors.filter((e) => !expected.test(e))).toEqual([]);
    expect(errors.some((e) => /\[PrintModeView\] PDF export failed:/.test(e))).toBe(true);
  }, 400000);
});
