// Saving a design in the plain browser (a download), starting anew and opening the file again
// through the browser's file picker; then a short turntable video and a capture of the view, each
// read back by another program or from the clipboard.
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { decode } from 'fast-png';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { useBrowser } from '../browser';
import { keepShownTexts, waitForShownText } from '../waits';
import {
  addStandard,
  canvasCentre,
  closeWelcome,
  keep,
  menuRow,
  openMenu,
  openProduct,
  OUT,
  saveDesign,
  shot,
  treeRows,
  typeField,
  waitViewSettled,
  wheelZoom,
} from './productPage';

interface Probe {
  codec: string;
  width: number;
  height: number;
  frames: number;
  duration: number;
}

function probe(path: string): Probe {
  const out = JSON.parse(
    execFileSync(
      'ffprobe',
      [
        '-v',
        'error',
        '-select_streams',
        'v:0',
        '-count_frames',
        '-show_entries',
        'stream=codec_name,width,height,nb_read_frames:format=duration',
        '-of',
        'json',
        path,
      ],
      { encoding: 'utf8' },
    ),
  ) as {
    streams: { codec_name: string; width: number; height: number; nb_read_frames: string }[];
    format: { duration: string };
  };
  const s = out.streams[0];
  return {
    codec: s.codec_name,
    width: s.width,
    height: s.height,
    frames: Number(s.nb_read_frames),
    duration: Number(out.format.duration),
  };
}

/** Which top-level members of two design texts differ. */
function differingMembers(a: string, b: string): string[] {
  const left = JSON.parse(a) as Record<string, unknown>;
  const right = JSON.parse(b) as Record<string, unknown>;
  const keys = [...new Set([...Object.keys(left), ...Object.keys(right)])];
  return keys.filter((k) => JSON.stringify(left[k]) !== JSON.stringify(right[k]));
}

/** The share of pixels two pictures (data URLs of one size) differ in by more than a sixth. */
const pictureDifference = (page: Page, a: string, b: string) =>
  page.evaluate(
    async ([first, second]) => {
      const pixels = async (url: string) => {
        const image = new Image();
        image.src = url;
        await image.decode();
        const bitmap = await createImageBitmap(image);
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext('2d')!;
        context.drawImage(bitmap, 0, 0);
        return context.getImageData(0, 0, bitmap.width, bitmap.height).data;
      };
      const [p, q] = [await pixels(first), await pixels(second)];
      if (p.length !== q.length) return 1;
      let differing = 0;
      for (let i = 0; i < p.length; i += 4)
        if (
          Math.max(Math.abs(p[i] - q[i]), Math.abs(p[i + 1] - q[i + 1]), Math.abs(p[i + 2] - q[i + 2])) > 42
        )
          differing += 1;
      return differing / (p.length / 4);
    },
    [a, b],
  );

/** Types into a number field of a dialog: its button reads "label: value"; click, text, Enter. */
async function typeDialogNumber(page: Page, label: string, value: string): Promise<void> {
  const dialog = page.getByRole('dialog');
  await dialog.getByRole('button', { name: new RegExp(`^${label}: `) }).click();
  await dialog.getByRole('textbox', { name: label, exact: true }).waitFor();
  await page.keyboard.press('Control+a');
  await page.keyboard.type(value);
  await page.keyboard.press('Enter');
  await expect
    .poll(() => dialog.getByRole('button', { name: new RegExp(`^${label}: ${value}`) }).count(), {
      message: `${label} ${value} taken`,
    })
    .toBe(1);
}

/** The picture on the clipboard as the page reads it back: its type and bytes. */
const clipboardPicture = (page: Page) =>
  page.evaluate(async () => {
    const items = await navigator.clipboard.read();
    const type = items[0]?.types.find((t) => t.startsWith('image/')) ?? '';
    if (!type) return { type, b64: '' };
    const bytes = new Uint8Array(await (await items[0].getType(type)).arrayBuffer());
    let text = '';
    for (const b of bytes) text += String.fromCharCode(b);
    return { type, b64: btoa(text) };
  });

describe('journey: save, open again, video and capture', () => {
  const browser = useBrowser();

  it(
    'saves to a download, starts anew past the unsaved question, opens the file again, records a turntable and captures the view',
    { timeout: 480_000 },
    async () => {
      const { page, errors, strays } = await openProduct(browser);
      const documentTitle = () => page.getByTestId('document-title').textContent();
      await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
      await closeWelcome(page);

      // Two parts, a view of the user's own and a kerf of the cut list: the file holds all three.
      await addStandard(page, /^Lumber/, 'SPF 2x4');
      await typeField(page, 'Size L', '24');
      await addStandard(page, /^Board/, 'Pine Project Panel');
      await typeField(page, 'Position X', '20');
      await wheelZoom(page, 4);
      await page.locator('[data-mode-tab="cutlist"]').click();
      await page.getByTestId('cutlist-sheet-view').waitFor();
      const kerf = page.getByRole('button', { name: /^Kerf:/ });
      const kerfBefore = await kerf.textContent();
      await kerf.click();
      await page.keyboard.press('Control+a');
      // Lengths are in inches on a US start: a quarter inch is 6.35 mm, kept as whole millimetres.
      await page.keyboard.type('1/4');
      await page.keyboard.press('Enter');
      await expect.poll(() => kerf.textContent(), { message: 'the kerf taken' }).not.toBe(kerfBefore);
      await shot(page, 'file-0-kerf');
      await page.keyboard.press('Escape');
      await expect
        .poll(() => page.getByTestId('app').getAttribute('data-mode'), { message: 'back in design' })
        .toBe('design');
      const rows = await treeRows(page);
      expect(rows).toEqual(['[Lumber]SPF 2x4', expect.stringMatching(/^\[Board\]Pine Project/)]);
      await shot(page, 'file-1-design');

      const saved = await saveDesign(page, 'roundtrip.brenv4');
      const file = JSON.parse(saved.text) as {
        camera: { position: { x: number; y: number; z: number } };
        cutList?: { cutWidthMm: number };
      };
      const { x, y, z } = file.camera.position;
      expect(Math.hypot(x - 3, y - 2.5, z - 3), 'the zoomed view, not the home view').toBeGreaterThan(0.05);
      expect(file.cutList?.cutWidthMm).toBe(6);
      await expect
        .poll(() => documentTitle(), { message: 'the saved design no longer marked as changed' })
        .not.toMatch(/\*/);

      // A change after the save; New asks about it, and the change is let go.
      await page.locator('[data-testid^="tree.object."]').first().click();
      await typeField(page, 'Size L', '30');
      await expect.poll(() => documentTitle(), { message: 'the change marked' }).toMatch(/\*/);
      await openMenu(page, 'File');
      await menuRow(page, 'New').click();
      const question = page.getByRole('dialog').filter({ hasText: 'Unsaved changes' });
      await expect
        .poll(() => question.textContent(), { message: 'the unsaved question' })
        .toContain('Save before creating a new project?');
      await shot(page, 'file-2-unsaved-question');
      await question.getByRole('button', { name: "Don't save" }).click();
      await expect.poll(() => treeRows(page), { message: 'the new empty design' }).toEqual([]);
      await shot(page, 'file-3-new');

      // The file opened through the browser's file picker: the same records, view and cut list.
      const chooser = page.waitForEvent('filechooser');
      await openMenu(page, 'File');
      await menuRow(page, 'Open...').click();
      await (await chooser).setFiles(`${OUT}/roundtrip.brenv4`);
      await expect.poll(() => treeRows(page), { message: 'the saved parts again' }).toEqual(rows);
      // Saved once the design is drawn as it was, its wood pictures loaded.
      await waitViewSettled(page, 'the opened design drawn');
      await shot(page, 'file-4-opened');
      const again = await saveDesign(page, 'roundtrip-again.brenv4');
      // Every member the same; the view's picture drawn again shows the same design, though a few
      // pixels of it may come out otherwise in this browser's software drawing.
      expect(differingMembers(again.text, saved.text).filter((k) => k !== 'thumbnail')).toEqual([]);
      const pictures = [saved.text, again.text].map(
        (t) => (JSON.parse(t) as { thumbnail: string }).thumbnail,
      );
      expect(await pictureDifference(page, pictures[0], pictures[1]), 'the thumbnails alike').toBeLessThan(
        0.01,
      );

      // A one-second turntable at 320 × 180 from the video dialog, read by ffprobe.
      await openMenu(page, 'File');
      await menuRow(page, 'Export').hover();
      await menuRow(page, 'Video...').click();
      const dialog = page.getByRole('dialog');
      await dialog.getByTestId('mp4-start').waitFor();
      await dialog.getByRole('radio', { name: 'Turntable' }).click();
      await dialog.getByRole('radio', { name: '30 fps' }).click();
      await dialog.getByRole('radio', { name: 'Custom' }).last().click();
      await typeDialogNumber(page, 'Width', '320');
      await typeDialogNumber(page, 'Height', '180');
      await typeDialogNumber(page, 'Custom', '1');
      await shot(page, 'file-5-video-dialog');
      const videoDownload = page.waitForEvent('download', { timeout: 240_000 });
      await dialog.getByTestId('mp4-start').click();
      const download = await videoDownload;
      const video = await keep(
        download,
        `turntable${download.suggestedFilename().replace(/^.*(\.\w+)$/, '$1')}`,
      );
      const p = probe(video);
      expect([p.width, p.height, p.frames]).toEqual([320, 180, 30]);
      expect(p.duration).toBeCloseTo(1, 1);
      expect(['h264', 'vp9']).toContain(p.codec);
      await expect
        .poll(() => dialog.getByTestId('mp4-start').count(), {
          message: 'the dialog closes after the recording',
        })
        .toBe(0);

      // The capture button, an area dragged over the parts, the picture read from the clipboard.
      await page.getByRole('button', { name: 'Capture', exact: true }).click();
      await page.getByTestId('capture-overlay').waitFor();
      const centre = await canvasCentre(page);
      const from = { x: centre.x - 100, y: centre.y - 50 };
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      await page.mouse.move(from.x + 100, from.y + 50, { steps: 4 });
      await page.mouse.move(from.x + 200, from.y + 100, { steps: 4 });
      await shot(page, 'file-6-capture-drag');
      await keepShownTexts(page);
      await page.mouse.up();
      await waitForShownText(page, 'Image copied to the clipboard', { timeoutMs: 60_000 });
      const copied = await clipboardPicture(page);
      expect(copied.type).toBe('image/png');
      const png = Buffer.from(copied.b64, 'base64');
      writeFileSync(`${OUT}/capture.png`, png);
      const picture = decode(png);
      // The area at the view's drawing scale, which the automatic quality may set below one.
      expect(picture.width / picture.height, `${picture.width} × ${picture.height}, as dragged`).toBeCloseTo(
        2,
        1,
      );
      expect(picture.width).toBeGreaterThan(50);
      expect(picture.width).toBeLessThanOrEqual(200 * (await page.evaluate(() => devicePixelRatio)));
      const colours = new Set<number>();
      for (let i = 0; i < picture.data.length; i += picture.channels)
        colours.add((picture.data[i] << 16) | (picture.data[i + 1] << 8) | picture.data[i + 2]);
      expect(colours.size, 'the parts in the picture, not a blank').toBeGreaterThan(20);

      expect(strays).toEqual([]);
      expect(errors).toEqual([]);
    },
  );
});
