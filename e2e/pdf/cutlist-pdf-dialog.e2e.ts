import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { resolve } from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { saveScreenshot, useBrowser } from '../browser';
import type { DialogDesign } from '../pages/pdf-dialog';

const AXE_SOURCE = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const OUT = resolve(import.meta.dirname, '..', '..', 'test-results', 'pdf');
const poppler = (tool: string, ...args: string[]) => execFileSync(tool, args, { encoding: 'utf8' });

const design = (over: Partial<DialogDesign> = {}): DialogDesign => ({
  title: 'ベンチ',
  language: 'ja',
  theme: 'light',
  barLength: 3.6,
  parts: Array.from({ length: 60 }, (_, i) => [1.5, 1.2, 0.9, 0.6, 0.45][i % 5]!),
  screwRows: 60,
  ...over,
});

async function openDialog(page: Page, d: DialogDesign): Promise<void> {
  await page.waitForFunction(() => 'pdfDialogPage' in window, null, { timeout: 30000 });
  await page.evaluate((input) => window.pdfDialogPage.setup(input), d);
  await settled(page);
}

/** Waits until the preview shows pages and no render is pending. */
async function settled(page: Page): Promise<void> {
  await page.waitForFunction(
    () => {
      const area = document.querySelector('[data-testid="pdf-preview"]');
      return (
        area !== null &&
        !area.hasAttribute('aria-busy') &&
        area.querySelectorAll('[data-testid="pdf-page"]').length > 0
      );
    },
    null,
    { timeout: 120000 },
  );
}

/** Each preview page's width over height, and whether it is a drawing page. */
const previewPages = (page: Page) =>
  page.$$eval('[data-testid="pdf-page"]', (pages) =>
    pages.map((p) => {
      const box = p.getBoundingClientRect();
      return { aspect: box.width / box.height, drawing: p.querySelector('img[alt*="/"]') !== null };
    }),
  );

function pageSizes(path: string): [number, number][] {
  return [
    ...poppler('pdfinfo', '-f', '1', '-l', '999', path).matchAll(
      /Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts/g,
    ),
  ].map((m) => [Math.round(Number(m[1])), Math.round(Number(m[2]))]);
}

describe('cut-list PDF dialog in the browser', () => {
  const browser = useBrowser();

  it('previews the manager sheet, follows paper and orientation, and saves the document it shows', async () => {
    const { page, errors } = await browser.open('/e2e/pages/pdf-dialog.html');
    await openDialog(page, design());
    // 3.6 m stock opens in landscape.
    expect(await page.getByRole('radio', { name: '横 (ランドスケープ)' }).isChecked()).toBe(true);
    const landscape = await previewPages(page);
    for (const p of landscape) expect(p.aspect).toBeCloseTo(297 / 210, 2);
    const landscapeDrawings = landscape.filter((p) => p.drawing).length;
    expect(landscapeDrawings).toBeGreaterThan(1);
    // The 60-row fastener table does not fit one page: it goes on over pages of its own.
    expect(landscape.length - landscapeDrawings).toBeGreaterThanOrEqual(2);
    await saveScreenshot(page, 'pdf-dialog-ja-light');
    // The first page has the stock drawn on it: a good share of its drawing area is painted.
    const painted = await page.evaluate(async () => {
      const img = document.querySelector<HTMLImageElement>('[data-testid="pdf-page"] img')!;
      await img.decode();
      const canvas = document.createElement('canvas');
      canvas.width = img.naturalWidth;
      canvas.height = img.naturalHeight;
      const ctx = canvas.getContext('2d')!;
      ctx.drawImage(img, 0, 0);
      // Inside the frame, below the title: 10 to 287 mm across, 16 to 200 mm down (A4 landscape).
      const px = canvas.width / 297;
      const data = ctx.getImageData(10 * px, 16 * px, 277 * px, 100 * px).data;
      let count = 0;
      for (let i = 3; i < data.length; i += 4) if (data[i]! > 0) count++;
      return count / (data.length / 4);
    });
    expect(painted).toBeGreaterThan(0.1);

    // Zoomed in, the page grows and its left edge stays reachable.
    const box = () =>
      page.evaluate(() => {
        const area = document.querySelector('[data-testid="pdf-preview"]')!.getBoundingClientRect();
        const sheet = document.querySelector('[data-testid="pdf-page"]')!.getBoundingClientRect();
        return { areaLeft: area.left, left: sheet.left, width: sheet.width };
      });
    const before = await box();
    for (let i = 0; i < 10; i++) await page.getByRole('button', { name: '拡大' }).click();
    expect(await page.getByTestId('pdf-zoom').textContent()).toBe('200%');
    const zoomed = await box();
    expect(zoomed.width / before.width).toBeCloseTo(2, 1);
    expect(zoomed.left).toBeGreaterThanOrEqual(zoomed.areaLeft);
    await saveScreenshot(page, 'pdf-dialog-ja-light-zoom200');
    await page.getByRole('button', { name: 'ズームを 100% に戻す' }).click();

    await page.getByRole('radio', { name: '縦 (ポートレート)' }).click();
    await page.waitForSelector('[data-testid="pdf-preview"][aria-busy]', {
      state: 'detached',
      timeout: 120000,
    });
    await settled(page);
    const portrait = await previewPages(page);
    for (const p of portrait) expect(p.aspect).toBeCloseTo(210 / 297, 2);
    // The scale follows the drawing width: the narrower portrait page holds more rows.
    expect(portrait.filter((p) => p.drawing).length).toBeLessThan(landscapeDrawings);

    await page.getByRole('radio', { name: 'Letter (8.5 × 11 in)' }).click();
    await page.waitForSelector('[data-testid="pdf-preview"][aria-busy]', {
      state: 'detached',
      timeout: 120000,
    });
    await settled(page);
    const letter = await previewPages(page);
    for (const p of letter) expect(p.aspect).toBeCloseTo(215.9 / 279.4, 2);
    expect(await page.getByTestId('pdf-paper-label').textContent()).toBe('用紙: Letter (縦)');
    const drawings = letter.filter((p) => p.drawing).length;
    expect(await page.getByTestId('pdf-pages-label').textContent()).toBe(
      `ページ数: ${drawings} ページ + 資材サマリ + 塗料サマリ + ビス・釘サマリ`,
    );

    // Without the material table the document holds the other two only.
    await page.getByTestId('pdf-include-material').click({ force: true });
    expect(await page.getByTestId('pdf-pages-label').textContent()).toBe(
      `ページ数: ${drawings} ページ + 塗料サマリ + ビス・釘サマリ`,
    );
    const shown = await previewPages(page);
    expect(await page.locator('[data-testid="pdf-table-material"]').count()).toBe(0);

    const download = page.waitForEvent('download', { timeout: 120000 });
    await page.getByTestId('pdf-save').click();
    const file = await download;
    expect(file.suggestedFilename()).toBe('ベンチ-材料取り図.pdf');
    mkdirSync(OUT, { recursive: true });
    const path = resolve(OUT, 'dialog-letter-portrait.pdf');
    await file.saveAs(path);
    await page.getByText('PDF をダウンロードしました').waitFor();
    expect(await page.getByRole('dialog').count()).toBe(0);

    const sizes = pageSizes(path);
    // The document has the pages the preview showed, each a Letter portrait page.
    expect(sizes).toHaveLength(shown.length);
    for (const size of sizes) expect(size).toEqual([612, 792]);
    expect(poppler('pdfinfo', path)).toMatch(/Title:\s+ベンチ/);
    const text = poppler('pdftotext', '-f', String(drawings + 1), '-l', String(sizes.length), path, '-');
    expect(text).toMatch(/ビス・釘サマリ/);
    expect(text).not.toMatch(/資材サマリ/);
    poppler('pdftoppm', '-r', '40', '-png', path, resolve(OUT, 'dialog-letter-portrait'));
    expect(errors).toEqual([]);
  }, 400000);

  it.each([
    ['ja', 'dark', '材料取り図 PDF'],
    ['en', 'light', 'Cut list PDF'],
    ['en', 'dark', 'Cut list PDF'],
  ] as const)(
    'shows the dialog in %s, %s theme',
    async (language, theme, heading) => {
      const { page, errors } = await browser.open('/e2e/pages/pdf-dialog.html');
      await openDialog(
        page,
        design({
          language,
          theme,
          title: language === 'en' ? 'Bench' : 'ベンチ',
          parts: [1.5, 1.2, 0.9, 0.9, 0.6, 0.45],
          screwRows: 4,
        }),
      );
      expect(await page.getByRole('heading', { name: heading }).count()).toBe(1);
      if (language === 'en')
        expect(await page.getByTestId('pdf-paper-label').textContent()).toBe('Paper: A4 (Landscape)');
      await saveScreenshot(page, `pdf-dialog-${language}-${theme}`);
      await page.addScriptTag({ content: AXE_SOURCE });
      const violations = await page.evaluate(async () => {
        const axe = (
          window as unknown as {
            axe: {
              run: (c: Element) => Promise<{
                violations: {
                  id: string;
                  impact: string | null;
                  nodes: { target: string[]; failureSummary?: string }[];
                }[];
              }>;
            };
          }
        ).axe;
        const result = await axe.run(document.querySelector('[role="dialog"]')!);
        return result.violations.map(
          (v) =>
            `${v.id} ${v.impact}: ${v.nodes.map((n) => n.target.join(' ') + ' ' + (n.failureSummary ?? '')).join('; ')}`,
        );
      });
      // Contrast is the theme's business (its accent pairs are checked with the controls).
      expect(violations.filter((v) => !v.startsWith('color-contrast'))).toEqual([]);
      expect(errors).toEqual([]);
    },
    200000,
  );
});
