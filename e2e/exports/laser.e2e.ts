import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { decode } from 'fast-png';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { saveScreenshot, useBrowser } from '../browser';
import { menuRow, openMenu, settings } from '../frame/barsPage';
import { dismissNotices, letGo } from '../frame/pageReset';
import { withSharedPage } from '../sharedPage';

const OUT = resolve(import.meta.dirname, '..', '..', 'test-results', 'laser');
const PAGE = '/e2e/pages/exports.html';
const MARGIN = 5;

async function ready(page: Page): Promise<void> {
  await page.waitForFunction(
    () => 'exportsTest' in window && document.querySelector('[data-testid=app-menu-bar]') !== null,
    null,
    {
      timeout: 90_000,
    },
  );
}

type PageReset = { exportsPage: { keep(): void; back(): void } };

/** The page as it drew first: menus and dialogs closed, the design and its cut list gone, notices closed. */
async function backToStart(page: Page): Promise<void> {
  await letGo(page);
  const popups = page.locator('[role=dialog], [role=menu]');
  for (let i = 0; i < 4 && (await popups.count()) > 0; i++) await page.keyboard.press('Escape');
  await expect.poll(() => popups.count(), { message: 'menus and dialogs closed' }).toBe(0);
  await page.evaluate(() => (window as never as PageReset).exportsPage.back());
  await dismissNotices(page);
}

async function openFromMenu(page: Page): Promise<void> {
  await openMenu(page, 'File');
  await menuRow(page, 'Export').hover();
  await menuRow(page, 'Laser cutter export...').click();
  await page.getByRole('dialog', { name: 'Laser cutter export' }).waitFor();
}

async function download(page: Page, name: string): Promise<{ path: string; suggested: string }> {
  const event = page.waitForEvent('download');
  await page.getByTestId('laser-export').click();
  const file = await event;
  mkdirSync(OUT, { recursive: true });
  const path = resolve(OUT, name);
  await file.saveAs(path);
  return { path, suggested: file.suggestedFilename() };
}

/** Rings of the SVG's polygons, as numbers. */
const svgRings = (svg: string): number[][][] =>
  [...svg.matchAll(/<polygon points="([^"]+)"/g)].map((m) =>
    m[1].split(' ').map((p) => p.split(',').map(Number)),
  );

// The tests on the English page share it, put back before each: a page start of software WebGL
// costs seconds.
describe('laser-cutter export in the browser', () => {
  const shared = withSharedPage(PAGE, {
    init: settings(),
    ready: async (page) => {
      await ready(page);
      await page.evaluate(() => (window as never as PageReset).exportsPage.keep());
    },
    reset: backToStart,
  });

  it('writes the board with a mirrored part and the plate with a cut-out as SVG and DXF that other readers take', async () => {
    const { page, errors } = shared;
    const sheets = await page.evaluate(() => window.exportsTest.laserDesign('boards'));
    expect(sheets.map((s) => [s.name, s.boxes.length])).toEqual([
      ['ply', 2],
      ['plate', 1],
    ]);
    await openFromMenu(page);
    await expect
      .poll(() => page.getByTestId('laser-preview-svg').count(), { message: 'the preview SVG' })
      .toBe(1);
    expect(await page.getByRole('radiogroup', { name: 'Boards' }).innerText()).toMatch(/ply\s+plate/);
    expect(await page.getByTestId('laser-stats').innerText()).toMatch(/910 × 1,820 mm[\s\S]*Parts: 2 pcs/);
    await saveScreenshot(page, 'laser-dialog-ply');

    // SVG of the plywood board.
    const svgFile = await download(page, 'ply.svg');
    expect(svgFile.suggested).toBe('Bench_ ply.svg');
    await expect
      .poll(() => page.getByRole('dialog').count(), { message: 'the dialog closes after the download' })
      .toBe(0);
    await expect
      .poll(() => page.getByText('SVG downloaded').count(), { message: 'the download notice' })
      .toBe(1);
    const svg = readFileSync(svgFile.path, 'utf8');
    expect(svg.split('\n')[1]).toBe(
      '<svg xmlns="http://www.w3.org/2000/svg" width="1820mm" height="910mm" viewBox="0 0 1820 910">',
    );

    // Drawn 4 px per mm: red where the sheet has its parts' edges, nothing inside them.
    const png = resolve(OUT, 'ply.png');
    execFileSync('rsvg-convert', ['--dpi-x', '101.6', '--dpi-y', '101.6', '-o', png, svgFile.path]);
    const image = decode(readFileSync(png));
    expect([image.width, image.height]).toEqual([1820 * 4, 910 * 4]);
    const at = (xMm: number, yMm: number) => {
      const i = (Math.round(yMm * 4) * image.width + Math.round(xMm * 4)) * image.channels;
      return [image.data[i], image.data[i + 1], image.data[i + 2], image.data[i + 3]];
    };
    const redNear = (xMm: number, yMm: number) => {
      for (let dy = -2; dy <= 2; dy++)
        for (let dx = -2; dx <= 2; dx++) {
          const [r, g, , a] = at(xMm + dx / 4, yMm + dy / 4);
          if (a > 0 && r > 200 && g < 80) return true;
        }
      return false;
    };
    const boxes = sheets[0].boxes;
    const shiftX = MARGIN - Math.min(...boxes.map((b) => b.x));
    const shiftY = MARGIN - Math.min(...boxes.map((b) => b.y));
    for (const b of boxes) {
      const x0 = b.x + shiftX - 0.075;
      const y0 = b.y + shiftY - 0.075;
      const x1 = b.x + b.width + shiftX + 0.075;
      const y1 = b.y + b.height + shiftY + 0.075;
      const cx = (x0 + x1) / 2;
      const cy = (y0 + y1) / 2;
      expect(
        [redNear(cx, y0), redNear(cx, y1), redNear(x0, cy), redNear(x1, cy)],
        `edges of ${JSON.stringify(b)}`,
      ).toEqual([true, true, true, true]);
      expect(at(cx, cy)[3], 'inside a part').toBe(0);
    }
    // The mirrored part, packed at 303 mm across, is drawn (and cut) at 910 - 303 - 200 = 407.
    expect(boxes.map((b) => [Math.round(b.y * 1e6) / 1e6, b.height])).toEqual([
      [0, 300],
      [407, 200],
    ]);

    // DXF of the plate with its cut-out.
    await openFromMenu(page);
    await page.getByRole('radio', { name: 'plate' }).check();
    await page.getByRole('radio', { name: 'DXF' }).click();
    await expect
      .poll(() => page.getByTestId('laser-stats').innerText(), { message: 'the plate stats' })
      .toMatch(/Parts: 1 pcs/);
    await saveScreenshot(page, 'laser-dialog-plate-dxf');
    const dxfFile = await download(page, 'plate.dxf');
    expect(dxfFile.suggested).toBe('Bench_ plate.dxf');
    // Debian's own interpreter, which holds python3-ezdxf.
    const readDxf = resolve(import.meta.dirname, 'readDxf.py');
    const read = JSON.parse(execFileSync('/usr/bin/python3', [readDxf, dxfFile.path], { encoding: 'utf8' }));
    expect(read.version).toBe('AC1021');
    expect(read.insunits).toBe(4);
    expect(read.layer).toEqual({ color: 1, linetype: 'CONTINUOUS' });
    expect(
      read.entities.map((e: { type: string; layer: string; closed: boolean }) => [e.type, e.layer, e.closed]),
    ).toEqual([
      ['LWPOLYLINE', 'CUT', true],
      ['LWPOLYLINE', 'CUT', true],
    ]);

    // The same plate as SVG: the DXF's rings are the SVG's rings.
    await openFromMenu(page);
    await page.getByRole('radio', { name: 'plate' }).check();
    const plateSvg = readFileSync((await download(page, 'plate.svg')).path, 'utf8');
    expect(read.entities.map((e: { points: number[][] }) => e.points)).toEqual(svgRings(plateSvg));
    expect(svgRings(plateSvg).map((r) => r.length)).toEqual([expect.any(Number), expect.any(Number)]);
    expect(errors).toEqual([]);
  }, 300_000);

  it('shows the empty state for a design of lumber only', async () => {
    const { page } = shared;
    await page.evaluate(() => window.exportsTest.laserDesign('lumber'));
    await openFromMenu(page);
    await expect
      .poll(() => page.getByTestId('laser-empty').innerText(), { message: 'the empty state' })
      .toContain('No board layouts to export');
    expect(await page.getByTestId('laser-export').isDisabled()).toBe(true);
    await saveScreenshot(page, 'laser-dialog-empty');
  });
});

// The design begun in Japanese starts from a language of its own.
describe('laser-cutter export in the browser', () => {
  const browser = useBrowser();

  it('names the file of a design begun untitled in Japanese by the English untitled text after a switch', async () => {
    const { page, errors } = await browser.open(PAGE, settings({ 'brenv4.lang': 'ja' }));
    await ready(page);
    await page.evaluate(() => {
      window.exportsTest.laserDesign('boards');
      // The root folder as a design begun in Japanese names it.
      window.exportsTest.stores.useLayerStore.getState().updateLayer(0, { name: '無題' });
    });
    await page.getByTestId('settings-button').click();
    const dialog = page.getByTestId('settings-dialog');
    await dialog.getByRole('tab', { name: '言語' }).click();
    await dialog.getByRole('radio', { name: 'English' }).click();
    await expect.poll(() => dialog.getByRole('tab', { name: 'Language' }).count(), { message: 'the frame in English' }).toBe(1);
    await page.keyboard.press('Escape');
    await expect.poll(() => dialog.count(), { message: 'the settings closed' }).toBe(0);
    await openFromMenu(page);
    await expect.poll(() => page.getByTestId('laser-preview-svg').count(), { message: 'the preview SVG' }).toBe(1);
    expect((await download(page, 'untitled.svg')).suggested).toBe('Untitled_ ply.svg');
    expect(errors).toEqual([]);
  });
});
