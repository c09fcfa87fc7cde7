import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { resolve } from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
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
async function seedBench(page: Page): Promise<void> {
  await page.evaluate(() => {
    const api = window.panelsTest;
    const { createLumber, createBoard } = api.records;
    api.setObjects([
      createLumber({ name: 'Leg', size: { x: 0.089, y: 0.038, z: 0.4 }, position: { x: -0.3, y: 0.2, z: 0 }, quaternion: { x: Math.SQRT1_2, y: 0, z: 0, w: Math.SQRT1_2 } }),
      createLumber({ name: 'Leg', size: { x: 0.089, y: 0.038, z: 0.4 }, position: { x: 0.3, y: 0.2, z: 0 }, quaternion: { x: Math.SQRT1_2, y: 0, z: 0, w: Math.SQRT1_2 } }),
      createBoard({ name: 'Top', size: { x: 0.8, y: 0.018, z: 0.3 }, position: { x: 0, y: 0.409, z: 0 } }),
    ]);
    api.stores.useLayerStore.getState().updateLayer(0, { name: 'Bench' });
  });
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

describe('print mode in the real frame', () => {
  const browser = useBrowser();

  it('shows the selective pages from the Print tab and exports them as an A4 landscape PDF', async () => {
    const { page, errors } = await openPrintPage(browser);
    await seedBench(page);
    await enterPrint(page);
    await saveScreenshot(page, 'print-selective-current');
    const path = await exportDownload(page, 'selective-current');
    expect(pdfInfo(path)).toEqual({ pages: 1, width: 841.89, height: 595.28, title: 'Bench' });
    poppler('pdftoppm', '-r', '50', '-png', path, resolve(OUT, 'selective-current'));
    expect(errors).toEqual([]);
  }, 300000);
});
