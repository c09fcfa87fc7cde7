// The model exports of the real program that leave through the system: a video recorded by the
// host's web view from the export dialog (File > Export > Video...), saved through the native
// dialog and read back with ffprobe; then an area of the view captured onto the system clipboard.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { copyFileSync, mkdirSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { freshHome, kill, scenario, startStub, waitFor, x } from '../host/harness.mjs';
import { grab } from '../host-journeys/journey-harness.mjs';
import {
  answerSave,
  click,
  clickAt,
  documentsDir,
  explainFailure,
  find,
  findAll,
  menuPath,
  pngSize,
  pointAt,
  screenshot,
  startFrame,
  typeNumber,
  waitFind,
  waitNote,
} from './exchange-harness.mjs';

const DIALOG = '[role=dialog]';

function probe(path) {
  const out = execFileSync(
    'ffprobe',
    ['-v', 'error', '-count_frames', '-show_entries', 'stream=codec_name,width,height,nb_read_frames:format=duration,format_name', '-of', 'json', path],
    { encoding: 'utf8' },
  );
  const { streams, format } = JSON.parse(out);
  const video = streams.find((s) => s.width);
  return {
    codec: video.codec_name,
    width: video.width,
    height: video.height,
    frames: Number(video.nb_read_frames),
    duration: Number(format.duration),
    container: format.format_name,
  };
}

/** Where the MP4's index box sits against its media data (the index first streams at once). */
function mp4BoxOrder(path) {
  const out = spawnSync('ffprobe', ['-v', 'trace', path], { encoding: 'utf8', maxBuffer: 1 << 26 }).stderr;
  return [...out.matchAll(/type:'(moov|mdat)'/g)].map((m) => m[1]);
}

function clipboardTargets() {
  try {
    return execFileSync('xclip', ['-selection', 'clipboard', '-t', 'TARGETS', '-o'], {
      encoding: 'utf8',
      timeout: 5000,
      stdio: ['ignore', 'pipe', 'ignore'],
    });
  } catch {
    return '';
  }
}

async function recordVideo(run, docs) {
  await menuPath(run, 'File', 'Export', 'Video...');
  const format = await waitFind(
    run,
    { css: '[data-testid="mp4-format"]' },
    'the format line to answer',
    (f) => f.text !== 'Checking supported format...',
    60000,
  );
  console.log(`[host video] the format line at the first size: ${format.text}`);
  await click(run, { css: '[role=radio]', text: '^30 fps$', within: DIALOG }, '30 fps');
  const customs = await findAll(run, { css: '[role=radio]', text: '^Custom$', within: DIALOG });
  clickAt(run, customs.at(-1).cx, customs.at(-1).cy);
  await typeNumber(run, 'Width', 320, DIALOG);
  await typeNumber(run, 'Height', 180, DIALOG);
  await typeNumber(run, 'Custom', 1, DIALOG);
  await waitFind(run, { css: 'button', text: '^Custom: 1s', within: DIALOG }, 'a custom second');
  await waitFind(run, { css: 'button', text: '^Height: 180', within: DIALOG }, 'the height 180');
  const line = await waitFind(
    run,
    { css: '[data-testid="mp4-format"]' },
    'the format line for 320 × 180',
    (f) => f.text !== 'Checking supported format...',
    60000,
  );
  console.log(`[host video] the format line at 320 × 180, 30 fps: ${line.text}`);
  await screenshot(run, 'host-files-video-dialog');
  const start = await find(run, { css: '[data-testid="mp4-start"]' });
  if (/does not support/.test(line.text)) {
    assert.equal(start.disabled, true, 'no recording is offered where none can be made');
    return null;
  }
  assert.match(line.text, /^(Will export MP4 \(H\.264\)|MP4 is not available for this setting; output will be WebM)$/);
  const since = run.notes().length;
  await click(run, { css: '[data-testid="mp4-start"]' }, 'Start recording');
  await answerSave(run, 'Save as');
  const saved = await waitNote(run, /^Video saved: /, since, 180000);
  const extension = /MP4/.test(line.text) && !/WebM/.test(line.text) ? 'mp4' : 'webm';
  const file = join(docs, `Bench.${extension}`);
  assert.equal(saved.text, `Video saved: ${file}`);
  await waitFor('the dialog to close after the recording', async () => !(await find(run, { css: '[data-testid="mp4-start"]' })));
  return { file, extension };
}

async function captureArea(run) {
  const view = (await run.cmd('viewport')).result;
  assert.ok(view, 'the view draws');
  await click(run, { css: 'button[aria-label="Capture"]' }, 'the capture button');
  await waitFind(run, { css: '[data-testid="capture-overlay"]' }, 'the capture mode');
  // Around the middle of the view, clear of the side panels that float over its edges.
  const from = { x: Math.round(view.x + view.width / 2 - 150), y: Math.round(view.y + view.height / 2 - 80) };
  const to = { x: from.x + 301, y: from.y + 167 };
  // A spot outside the area, which the page shades while the area is dragged.
  const outside = { x: to.x + 40, y: to.y + 30 };
  const brightness = () => grab({ id: run.id }).at(outside.x, outside.y).reduce((a, b) => a + b, 0);
  const unshaded = brightness();
  pointAt(run, from.x, from.y);
  x('xdotool', 'mousedown', '1');
  pointAt(run, from.x + 40, from.y + 30);
  pointAt(run, to.x, to.y);
  const rect = await waitFind(
    run,
    { css: '[data-testid="capture-rect"]' },
    'the area to reach the end of the drag',
    (r) => r.width === to.x - from.x && r.height === to.y - from.y,
  );
  await waitFor('the shade around the area on the screen', () => brightness() < unshaded - 60);
  await screenshot(run, 'host-files-capture-drag');
  const since = run.notes().length;
  x('xdotool', 'mouseup', '1');
  await waitNote(run, /^Image copied to the clipboard$/, since);
  await waitFor('a picture on the clipboard', () => clipboardTargets().includes('image/png'), 30000);
  const png = execFileSync('xclip', ['-selection', 'clipboard', '-t', 'image/png', '-o'], {
    timeout: 5000,
    maxBuffer: 1 << 26,
  });
  // The crop of the drawn pixels under the dragged area, as the page maps it.
  const fx = view.pixels.width / view.width;
  const fy = view.pixels.height / view.height;
  const left = Math.round((rect.x - view.x) * fx);
  const top = Math.round((rect.y - view.y) * fy);
  const expected = {
    width: Math.round((rect.x - view.x + rect.width) * fx) - left,
    height: Math.round((rect.y - view.y + rect.height) * fy) - top,
  };
  assert.equal(view.pixelRatio, 1, 'the fixed pixel ratio of the settings');
  assert.deepEqual(pngSize(png), expected);
  assert.deepEqual(expected, { width: 301, height: 167 });
  return png;
}

await scenario('a video through the export dialog and a capture onto the clipboard', async () => {
  const stub = await startStub();
  const { home, dataDir, remove } = freshHome();
  const docs = documentsDir(home);
  let run;
  try {
    run = await startFrame({ home, dataDir, stub });
    // The encoder's choice as the page's first media call: once it ended the page's process.
    const { result: picked } = await run.cmd('pick');
    assert.deepEqual(picked, { codec: 'avc1.64001E', container: 'mp4', muxerCodec: 'avc' });
    await run.cmd('bench Bench');

    const video = await recordVideo(run, docs);
    if (video) {
      const p = probe(video.file);
      console.log(`[host video] ${video.file}: ${JSON.stringify(p)}, ${statSync(video.file).size} bytes`);
      assert.deepEqual([p.width, p.height, p.frames], [320, 180, 30]);
      assert.ok(Math.abs(p.duration - 1) < 0.05, `duration ${p.duration}`);
      if (video.extension === 'mp4') {
        assert.equal(p.codec, 'h264');
        const boxes = mp4BoxOrder(video.file);
        assert.ok(boxes.indexOf('moov') < boxes.indexOf('mdat'), `the index first: ${boxes}`);
      } else {
        assert.match(p.codec, /^vp[89]$/);
      }
      const frame = join(home, 'video-frame.png');
      execFileSync('ffmpeg', ['-v', 'error', '-y', '-ss', '0.5', '-i', video.file, '-frames:v', '1', frame]);
      const out = join(process.cwd(), 'test-results', 'screenshots');
      mkdirSync(out, { recursive: true });
      copyFileSync(frame, join(out, 'host-files-video-frame.png'));
    }

    const png = await captureArea(run);
    writeFileSync(join(process.cwd(), 'test-results', 'screenshots', 'host-files-capture-clipboard.png'), png);
    assert.equal(video !== null, true, 'the host records a video');
    // What the web view's encoder takes, for the record.
    const { result: encoders } = await run.cmd('codecs');
    console.log(`[host video] the web view's encoder takes: ${JSON.stringify(encoders)}`);
    assert.ok(encoders.answers['320x180@30'].length > 0);
  } catch (error) {
    if (run) explainFailure(run, { picture: 'host-files-video-failure' });
    throw error;
  } finally {
    if (run) await kill(run);
    stub.close();
    remove();
  }
});
