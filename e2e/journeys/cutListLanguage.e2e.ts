// A Japanese first start on the built product page: a few parts, the switch to English in the
// settings dialog, the cut-list mode with its PDF, and the STL and laser exports, each file read
// back by another program.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { useBrowser } from '../browser';
import {
  closeWelcome,
  fieldValue,
  keep,
  menuRow,
  openMenu,
  openProduct,
  shot,
  typeField,
  OUT,
} from './productPage';

const run = (tool: string, ...args: string[]) => execFileSync(tool, args, { encoding: 'utf8' });

/** Adds the first size of a Japanese standard group, in Japanese. */
async function addJapanese(page: Page, category: RegExp, group: string): Promise<void> {
  const tab = page.getByTestId('left-panel').getByRole('tab', { name: '材料を追加' });
  if ((await tab.getAttribute('aria-selected')) !== 'true') await tab.click();
  const left = page.getByTestId('left-panel');
  await left.getByText(category).first().click();
  await left.getByText(group, { exact: true }).click();
  const add = left.getByRole('button', { name: 'シーンに追加' });
  await expect.poll(() => add.isEnabled(), { message: `a size of ${group} picked` }).toBe(true);
  await add.click();
  await expect
    .poll(() => page.getByTestId('right-panel').getByText(group, { exact: true }).count(), {
      message: `the new ${group} in the property panel`,
      timeout: 60_000,
    })
    .toBeGreaterThan(0);
}

const sheetShot = async (page: Page) =>
  (await page.getByTestId('cutlist-sheet-canvas').screenshot()).toString('base64');

describe('journey: language, cut list and exports', () => {
  const browser = useBrowser();

  it(
    'starts in Japanese, switches to English, packs the cut list to a PDF and exports STL, DXF and SVG',
    { timeout: 480_000 },
    async () => {
      const { page, errors, strays } = await openProduct(browser, { locale: 'ja-JP' });
      await closeWelcome(page);
      expect(await page.locator('[role=menubar]').textContent()).toContain('ファイル');
      // Two short rails, so that both come out of one stock and the kerf between them counts.
      await addJapanese(page, /^角材/, 'SPF 2x4材');
      await typeField(page, '位置 X', '200');
      await typeField(page, 'サイズ 長さ', '400');
      await addJapanese(page, /^角材/, 'SPF 2x4材');
      // The first rail shows the same group name until the second one has fallen into place.
      await expect
        .poll(() => fieldValue(page, '位置 X'), { message: 'the second rail selected', timeout: 60_000 })
        .not.toMatch(/^200/);
      await typeField(page, '位置 X', '-200');
      await typeField(page, 'サイズ 長さ', '400');
      await addJapanese(page, /^板材/, 'メルクシパイン集成材 18mm');
      await shot(page, 'language-1-japanese');

      // The settings dialog from the gear: Language, English.
      await page.getByTestId('settings-button').click();
      const settings = page.getByTestId('settings-dialog');
      await settings.getByRole('tab', { name: '言語' }).click();
      await settings.getByRole('radio', { name: 'English' }).click();
      await expect
        .poll(() => settings.getByRole('tab', { name: 'Language' }).count(), {
          message: 'the dialog in English',
        })
        .toBe(1);
      await shot(page, 'language-2-settings-english');
      await page.keyboard.press('Escape');
      await expect.poll(() => settings.count(), { message: 'Escape closes the settings' }).toBe(0);
      expect(await page.locator('[role=menubar]').textContent()).toMatch(/File.*Edit.*Select.*View.*Help/);
      await openMenu(page, 'Help');
      await menuRow(page, 'Keyboard shortcuts...').click();
      const shortcuts = page.getByRole('dialog');
      await expect
        .poll(() => shortcuts.textContent(), { message: 'the shortcut table in English' })
        .toContain('Select all');
      await shot(page, 'language-3-shortcuts-english');
      await page.keyboard.press('Escape');
      expect(await page.getByTestId('left-panel').getByRole('tablist').textContent()).toBe(
        'FolderPaintAdd material',
      );
      expect(await page.getByTestId('right-panel').textContent()).toContain('Properties');

      // Cut-list mode: parts on stock; a wider kerf repacks; the summary counts, prices and weighs.
      await page.locator('[data-mode-tab="cutlist"]').click();
      const sheet = page.getByTestId('cutlist-sheet-view');
      await sheet.waitFor();
      await expect
        .poll(() => sheet.getByText('Generating cut list...').count(), {
          message: 'the sheet built',
          timeout: 60_000,
        })
        .toBe(0);
      const summary = page.getByTestId('cutlist-summary-panel');
      await expect
        .poll(() => summary.textContent(), { message: 'the summary lists the lumber' })
        .toContain('SPF 2x4');
      const summaryText = (await summary.textContent()) ?? '';
      expect(summaryText).toMatch(/kg|lb/);
      expect(summaryText).toMatch(/¥|\$/);
      await shot(page, 'cutlist-1-sheet');
      const before = await sheetShot(page);
      await page.getByRole('button', { name: /^Kerf:/ }).click();
      await page.keyboard.press('Control+a');
      await page.keyboard.type('20');
      await page.keyboard.press('Enter');
      await expect
        .poll(() => sheetShot(page), { message: 'the sheet repacked for the wider kerf', timeout: 60_000 })
        .not.toBe(before);
      await shot(page, 'cutlist-2-kerf-20');

      await page.getByRole('button', { name: 'Export PDF', exact: true }).first().click();
      const pdfDialog = page.getByRole('dialog', { name: 'Cut list PDF' });
      await pdfDialog.waitFor();
      await expect
        .poll(() => page.getByTestId('pdf-page').count(), {
          message: 'the PDF preview pages',
          timeout: 90_000,
        })
        .toBeGreaterThan(0);
      await shot(page, 'cutlist-3-pdf-preview');
      const pdfDownload = page.waitForEvent('download');
      await page.getByTestId('pdf-save').click();
      const pdf = await keep(await pdfDownload, 'cutlist.pdf');
      const info = run('pdfinfo', pdf);
      expect(info).toMatch(/Pages:\s+[1-9]/);
      expect(info).toMatch(
        /Page size:\s+595\.\d+ x 841\.\d+|Page size:\s+841\.\d+ x 595\.\d+|Page size:\s+612 x 792|Page size:\s+792 x 612/,
      );
      // The design was never named: its root folder's untitled name, given in Japanese when the
      // design began, reads as the untitled title of the language shown now.
      expect(info).toMatch(/^Title:\s+Untitled$/m);
      run('pdftoppm', '-r', '40', '-png', '-f', '1', '-l', '1', pdf, `${OUT}/cutlist-page`);
      await page.keyboard.press('Escape');
      await expect.poll(() => pdfDialog.count(), { message: 'the PDF dialog closes' }).toBe(0);
      await page.keyboard.press('Escape');
      await expect
        .poll(() => page.getByTestId('app').getAttribute('data-mode'), { message: 'back in design' })
        .toBe('design');

      // STL of the whole design, read back by admesh.
      await openMenu(page, 'File');
      await menuRow(page, 'Export').hover();
      await menuRow(page, 'STL...').click();
      const stlDialog = page.getByRole('dialog');
      await stlDialog.waitFor();
      await shot(page, 'export-1-stl-dialog');
      const stlDownload = page.waitForEvent('download');
      await stlDialog.getByRole('button', { name: 'Save...' }).click();
      const stl = await keep(await stlDownload, 'bench.stl');
      const admesh = run('admesh', stl);
      // Two rails and a board: three closed boxes of twelve facets each.
      expect(admesh).toMatch(/Number of facets\s*:\s*36\b/);
      expect(admesh).toMatch(/Number of parts\s*:\s*3\b/);

      // Laser outline as DXF (read by ezdxf) and SVG (drawn by rsvg-convert).
      await openMenu(page, 'File');
      await menuRow(page, 'Export').hover();
      await menuRow(page, 'Laser cutter export...').click();
      const laser = page.getByRole('dialog', { name: 'Laser cutter export' });
      await laser.waitFor();
      await expect
        .poll(() => page.getByTestId('laser-preview-svg').count(), { message: 'the laser preview' })
        .toBeGreaterThan(0);
      await shot(page, 'export-2-laser-dialog');
      const svgDownload = page.waitForEvent('download');
      await page.getByTestId('laser-export').click();
      const svg = await keep(await svgDownload, 'laser.svg');
      run('rsvg-convert', '-o', `${OUT}/laser.png`, svg);
      expect(readFileSync(svg, 'utf8')).toContain('<polygon');
      await expect
        .poll(() => laser.count(), { message: 'the laser dialog closes after the download' })
        .toBe(0);
      await openMenu(page, 'File');
      await menuRow(page, 'Export').hover();
      await menuRow(page, 'Laser cutter export...').click();
      await laser.getByRole('radio', { name: 'DXF' }).click();
      const dxfDownload = page.waitForEvent('download');
      await page.getByTestId('laser-export').click();
      const dxf = await keep(await dxfDownload, 'laser.dxf');
      // Debian's own interpreter, which holds python3-ezdxf.
      const read = JSON.parse(
        run('/usr/bin/python3', resolve(import.meta.dirname, '..', 'exports', 'readDxf.py'), dxf),
      ) as {
        entities: { type: string; layer: string; closed: boolean }[];
      };
      expect(read.entities.length).toBeGreaterThan(0);
      expect(read.entities.every((e) => e.type === 'LWPOLYLINE' && e.layer === 'CUT' && e.closed)).toBe(true);

      expect(strays).toEqual([]);
      expect(errors).toEqual([]);
    },
  );
});
