import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { resolve } from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { saveScreenshot } from '../browser';
import { menuRow, openMenu, settings } from '../frame/barsPage';
import { dismissNotices, letGo } from '../frame/pageReset';
import { withSharedPage } from '../sharedPage';
import { keepShownTexts, waitForShownText } from '../waits';

const OUT = resolve(import.meta.dirname, '..', '..', 'test-results', 'video');
const PAGE = '/e2e/pages/exports.html';
const WINDOW = { viewport: { width: 1400, height: 560 } };
const LONG = 400_000;

interface Probe {
  codec: string;
  width: number;
  height: number;
  frames: number;
  duration: number;
  format: string;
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
        'stream=codec_name,width,height,nb_read_frames:format=duration,format_name',
        '-of',
        'json',
        path,
      ],
      { encoding: 'utf8' },
    ),
  );
  const s = out.streams[0];
  return {
    codec: s.codec_name,
    width: s.width,
    height: s.height,
    frames: Number(s.nb_read_frames),
    duration: Number(out.format.duration),
    format: out.format.format_name,
  };
}

/** Offsets of the top-level MP4 boxes by type. */
function topBoxes(bytes: Buffer): Record<string, number> {
  const found: Record<string, number> = {};
  for (let at = 0; at + 8 <= bytes.length;) {
    const size = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    found[type] ??= at;
    if (size < 8) break;
    at += size;
  }
  return found;
}

async function ready(page: Page): Promise<void> {
  await page.waitForFunction(
    () =>
      'exportsTest' in window &&
      (window.exportsTest.EditorViewport.getInstance().getRenderer()?.domElement.width ?? 0) > 0,
    null,
    { timeout: 90_000 },
  );
}

type PageReset = { exportsPage: { keep(): void; back(): void } };

/** The page as it drew first: dialogs closed, the design, its slides and motions gone, notices closed. */
async function backToStart(page: Page): Promise<void> {
  await letGo(page);
  const popups = page.locator('[role=dialog], [role=menu]');
  for (let i = 0; i < 4 && (await popups.count()) > 0; i++) await page.keyboard.press('Escape');
  await expect.poll(() => popups.count(), { message: 'menus and dialogs closed' }).toBe(0);
  await page.evaluate(() => (window as never as PageReset).exportsPage.back());
  await dismissNotices(page);
}

function save(name: string, b64: string): string {
  mkdirSync(OUT, { recursive: true });
  const path = resolve(OUT, name);
  writeFileSync(path, Buffer.from(b64, 'base64'));
  return path;
}

// The tests share one page, put back before each: a page start of software WebGL costs seconds.
describe('video export in the browser', () => {
  const shared = withSharedPage(PAGE, {
    init: settings(),
    options: WINDOW,
    ready: async (page) => {
      await ready(page);
      await page.evaluate(() => (window as never as PageReset).exportsPage.keep());
    },
    reset: backToStart,
  });

  it(
    'records 1 s turntables in MP4 (or WebM) and WebM that ffprobe reads, and puts the view back',
    async () => {
      const { page, errors } = shared;
      await page.evaluate(() => window.exportsTest.slideDesign());
      for (const preferMp4 of [true, false]) {
        const run = await page.evaluate(
          (p) => window.exportsTest.record('turntable', { width: 320, height: 180, fps: 30, preferMp4: p }),
          preferMp4,
        );
        expect(run.error).toBe('');
        expect(run.frameCount).toBe(30);
        expect(run.maxQueue).toBeLessThanOrEqual(9);
        expect(run.after).toEqual(run.before);
        const path = save(`turntable-${run.isMp4 ? 'mp4' : 'webm'}.${run.isMp4 ? 'mp4' : 'webm'}`, run.b64);
        const p = probe(path);
        expect([p.width, p.height, p.frames]).toEqual([320, 180, 30]);
        expect(p.duration).toBeCloseTo(1, 1);
        if (run.isMp4) {
          expect(p.codec).toBe('h264');
          expect(run.mimeType).toMatch(/^video\/mp4;codecs=avc1\./);
          const boxes = topBoxes(readFileSync(path));
          expect(boxes.moov, 'the index before the media data').toBeLessThan(boxes.mdat);
        } else {
          expect(p.codec).toBe('vp9');
          expect(p.format).toMatch(/webm/);
          expect(run.mimeType).toBe('video/webm;codecs=vp09.00.10.08');
        }
        if (!preferMp4) expect(run.isMp4).toBe(false);
      }
      // An odd size is encoded at the even size below it.
      const odd = await page.evaluate(() =>
        window.exportsTest.record('turntable', { width: 1279, height: 721, fps: 30, durationSec: 0.2 }),
      );
      expect(odd.error).toBe('');
      const p = probe(save('odd.bin', odd.b64));
      expect([p.width, p.height, p.frames]).toEqual([1278, 720, 6]);
      expect(errors).toEqual([]);
    },
    LONG,
  );

  it('draws frames from the read-back view to the same pixels as from the WebGL canvas', async () => {
    const { page } = shared;
    await page.evaluate(() => window.exportsTest.slideDesign());
    const frames = [
      { width: 1280, height: 720, fit: 'contain' as const },
      { width: 320, height: 180, fit: 'cover' as const },
      { width: 720, height: 1280, fit: 'contain' as const },
      { width: 1278, height: 720, fit: 'cover' as const },
    ];
    const opaque = await page.evaluate((f) => window.exportsTest.viewFrames(f), frames);
    expect(opaque).toEqual(frames.map(() => ({ readBack: true, differing: 0 })));
    // A view that lets the page through is drawn from the canvas, its colours premultiplied.
    const seeThrough = await page.evaluate((f) => window.exportsTest.viewFrames(f, 0.5), frames.slice(0, 1));
    expect(seeThrough).toEqual([{ readBack: false, differing: 0 }]);
  });

  it('records the view as it stands fitted on white, upright, in its colours', async () => {
    const { page } = shared;
    await page.evaluate(() => window.exportsTest.slideDesign());
    for (const fit of ['contain', 'cover'] as const) {
      const run = await page.evaluate(
        (f) =>
          window.exportsTest.record('turntable', {
            width: 320,
            height: 240,
            fps: 30,
            durationSec: 0.1,
            fitMode: f,
          }),
        fit,
      );
      expect(run.error).toBe('');
      // The first frame is the start pose, where the camera is again after the recording.
      const view = Buffer.from(
        await page.evaluate((f) => window.exportsTest.fittedView(320, 240, f), fit),
        'base64',
      );
      const path = save(`fitted-${fit}.${run.isMp4 ? 'mp4' : 'webm'}`, run.b64);
      const first = execFileSync('ffmpeg', [
        '-v',
        'error',
        '-i',
        path,
        '-frames:v',
        '1',
        '-f',
        'rawvideo',
        '-pix_fmt',
        'rgb24',
        '-',
      ]);
      const upsideDown = Buffer.alloc(view.length);
      for (let row = 0; row < 240; row++)
        view.copy(upsideDown, (239 - row) * 960, row * 960, (row + 1) * 960);
      const differs = (a: Buffer, b: Buffer) => {
        let sum = 0;
        for (let i = 0; i < a.length; i++) sum += Math.abs(a[i] - b[i]);
        return sum / a.length;
      };
      const means = (a: Buffer) =>
        [0, 1, 2].map((c) => a.reduce((sum, v, i) => (i % 3 === c ? sum + v : sum), 0) / (a.length / 3));
      expect(first.length).toBe(view.length);
      // The encoder's colour conversion and compression change single pixels, so the pictures
      // are compared as a whole, against the view and the view upside down.
      expect(differs(first, view), `${fit}: nearer the view than the view upside down`).toBeLessThan(
        0.75 * differs(first, upsideDown),
      );
      const [frameMeans, viewMeans] = [means(first), means(view)];
      for (let c = 0; c < 3; c++)
        expect(Math.abs(frameMeans[c] - viewMeans[c]), `${fit}: channel ${c}`).toBeLessThan(5);
    }
  });

  it(
    'flies through two slides with the stays and transitions, waiting for a 3 s motion',
    async () => {
      const { page } = shared;
      await page.evaluate(() => window.exportsTest.slideDesign());
      const run = await page.evaluate(() =>
        window.exportsTest.record('slides', {
          width: 320,
          height: 180,
          fps: 30,
          staySec: 1,
          transitionSec: 0.5,
        }),
      );
      expect(run.error).toBe('');
      // Slide one stays 30 frames, slide two as long as its motion and half a second, two glides of 15.
      expect(run.motionMs).toBeGreaterThanOrEqual(3000);
      const second = Math.max(30, Math.ceil((run.motionMs / 1000 + 0.5) * 30));
      expect(run.frameCount).toBe(30 + 15 + second + 15);
      expect(run.maxQueue).toBeLessThanOrEqual(9);
      expect(run.after).toEqual(run.before);
      const p = probe(save(`flythrough.${run.isMp4 ? 'mp4' : 'webm'}`, run.b64));
      expect([p.width, p.height, p.frames]).toEqual([320, 180, run.frameCount]);
      expect(p.duration).toBeCloseTo(run.frameCount / 30, 1);
    },
    LONG,
  );

  it(
    'stops within one frame of an abort, says so, and leaves view, folders, poses and pixel ratio as they were',
    async () => {
      const { page } = shared;
      await page.evaluate(() => window.exportsTest.slideDesign());
      for (const kind of ['turntable', 'slides'] as const) {
        const run = await page.evaluate(
          (k) =>
            window.exportsTest.record(k, {
              width: 320,
              height: 180,
              fps: 30,
              durationSec: 10,
              abortAtFrame: 3,
            }),
          kind,
        );
        expect(run.error).toBe('Mp4RecordAbortedError: 録画は中断されました');
        expect(run.askedAfterAbort).toBe(0);
        expect(run.asked).toBe(3);
        // The view's own loop pauses while frames are recorded and runs again afterwards.
        expect(run.loopRanWhileRecording).toBe(false);
        expect(run.before.loopRunning).toBe(true);
        expect(run.after).toEqual(run.before);
      }
      await keepShownTexts(page);
      expect(await page.evaluate(() => window.exportsTest.recordAndAbort(2))).toBe('aborted');
      await waitForShownText(page, 'Recording aborted');
    },
    LONG,
  );

  it(
    'records from the dialog reached through File > Export > Video',
    async () => {
      const { page, errors } = shared;
      await openMenu(page, 'File');
      await menuRow(page, 'Export').hover();
      await menuRow(page, 'Video...').click();
      const dialog = page.getByRole('dialog', { name: 'Export video' });
      await dialog.waitFor();
      await expect
        .poll(() => page.getByTestId('mp4-format').innerText(), { message: 'the format line answered' })
        .not.toBe('Checking supported format...');
      await dialog.getByRole('radio', { name: '30 fps' }).click();
      await dialog.getByRole('radio', { name: 'Custom', exact: true }).last().click();
      for (const [label, value] of [
        ['Width', '320'],
        ['Height', '180'],
        ['Custom', '1'],
      ]) {
        await dialog.getByRole('button', { name: new RegExp(`^${label}: `) }).click();
        const field = dialog.getByRole('textbox', { name: label, exact: true });
        await field.fill(value);
        await field.press('Enter');
      }
      await expect
        .poll(() => page.getByTestId('mp4-format').innerText(), { message: 'the format for 320 × 180' })
        .toMatch(/Will export MP4|output will be WebM/);
      await saveScreenshot(page, 'video-dialog');
      const download = page.waitForEvent('download', { timeout: 300_000 });
      await page.getByTestId('mp4-start').click();
      await expect
        .poll(() => page.getByTestId('mp4-progress').count(), { message: 'the progress bar' })
        .toBe(1);
      await saveScreenshot(page, 'video-dialog-recording');
      const file = await download;
      expect(file.suggestedFilename()).toMatch(/^Untitled\.(mp4|webm)$/);
      mkdirSync(OUT, { recursive: true });
      const path = resolve(OUT, `dialog-${file.suggestedFilename()}`);
      await file.saveAs(path);
      const p = probe(path);
      expect([p.width, p.height, p.frames]).toEqual([320, 180, 30]);
      await expect
        .poll(() => page.getByText('Video downloaded').count(), { message: 'the download notice' })
        .toBe(1);
      await expect.poll(() => dialog.count(), { message: 'the dialog closed' }).toBe(0);
      expect(errors).toEqual([]);
    },
    LONG,
  );
});
