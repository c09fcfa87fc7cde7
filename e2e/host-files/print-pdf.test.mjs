// Print mode's Export PDF in the real program: the native save dialog answered with its own
// proposal, the file read back with pdfinfo and its page drawn by pdftoppm.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { freshHome, kill, scenario, startStub } from '../host/harness.mjs';
import {
  answerSave,
  cancelDialog,
  click,
  documentsDir,
  explainFailure,
  screenshot,
  startFrame,
  waitFind,
  waitNote,
} from './exchange-harness.mjs';

function pdfInfo(path) {
  const info = execFileSync('pdfinfo', [path], { encoding: 'utf8' });
  const size = /Page size:\s+([\d.]+) x ([\d.]+) pts/.exec(info);
  return {
    pages: Number(/Pages:\s+(\d+)/.exec(info)[1]),
    width: Number(size[1]),
    height: Number(size[2]),
    title: /Title:\s+(.*)/.exec(info)?.[1]?.trim(),
  };
}

/** The page as RGB pixels at 100 dpi (about 1170 × 830), with a reader by fractions of its size. */
function pagePicture(pdf, png) {
  const base = png.replace(/\.png$/, '');
  execFileSync('pdftoppm', ['-png', '-r', '100', '-f', '1', '-l', '1', '-singlefile', pdf, base]);
  const [width, height] = execFileSync('identify', ['-format', '%w %h', png], { encoding: 'utf8' })
    .split(' ')
    .map(Number);
  const rgb = execFileSync('convert', [png, '-depth', '8', 'rgb:-'], { maxBuffer: 1 << 26 });
  return {
    width,
    height,
    /** Pixels in a box (fractions of the page) that pass `test`, as a share of the box. */
    share(box, test) {
      let n = 0;
      let all = 0;
      for (let py = Math.round(box.top * height); py < box.bottom * height; py += 1)
        for (let px = Math.round(box.left * width); px < box.right * width; px += 1) {
          const i = (py * width + px) * 3;
          all += 1;
          if (test([rgb[i], rgb[i + 1], rgb[i + 2]])) n += 1;
        }
      return n / all;
    },
  };
}

const white = (p) => p.every((c) => c > 245);
const dark = (p) => p.every((c) => c < 140);
// The parts' wood: warm, unlike the greys of the frame and the texts and the white paper.
const wood = (p) => p[0] - p[2] > 30 && p[0] > 80;

await scenario('a print PDF saved through the native dialog', async () => {
  const stub = await startStub();
  const { home, dataDir, remove } = freshHome();
  const docs = documentsDir(home);
  let run;
  try {
    run = await startFrame({ home, dataDir, stub, settings: { 'brenv4.paperSize': 'a4' } });
    assert.equal(run.loaded.mode, 'design');
    await run.cmd('bench Bench');

    await click(run, { css: '[data-mode-tab="print"]' }, 'the print tab');
    await waitFind(run, { css: '[data-testid="print-view-box"] canvas' }, 'the current view on the page');
    assert.equal((await run.state()).mode, 'print');
    await screenshot(run, 'host-files-print-mode');

    // Cancelled: the dialog closes, the button comes back and nothing is said.
    const beforeCancel = run.notes().length;
    await click(run, { css: '[data-testid="print-export"]' }, 'Export PDF');
    await cancelDialog(run, 'Save PDF');
    await waitFind(
      run,
      { css: '[data-testid="print-export"]' },
      'Export PDF offered again',
      (button) => button.text === 'Export PDF' && !button.disabled,
      60000,
    );
    assert.deepEqual(run.notes().slice(beforeCancel), [], 'no notification after a cancelled dialog');

    const since = run.notes().length;
    await click(run, { css: '[data-testid="print-export"]' }, 'Export PDF');
    // The proposal: the root folder's name and the print suffix, in the documents folder.
    await answerSave(run, 'Save PDF');
    const file = join(docs, 'Bench-print.pdf');
    const saved = await waitNote(run, /^PDF saved: /, since, 180000);
    assert.equal(saved.text, `PDF saved: ${file}`);
    assert.equal(saved.severity, 'success');
    assert.deepEqual(
      run.notes().slice(since).filter((n) => n.severity !== 'success'),
      [],
      'no warning or error on the way',
    );

    const info = pdfInfo(file);
    assert.deepEqual(info, { pages: 1, width: 841.89, height: 595.28, title: 'Bench' });

    const out = join(process.cwd(), 'test-results', 'screenshots');
    mkdirSync(out, { recursive: true });
    const png = join(home, 'print-page.png');
    const page = pagePicture(file, png);
    copyFileSync(png, join(out, 'host-files-print-page.png'));
    assert.ok(Math.abs(page.width / page.height - 841.89 / 595.28) < 0.01, `${page.width} × ${page.height}`);
    // White paper; the title at the top left and the page count at the top right; the bench's
    // wood in the first of the four slots and nowhere else, as the screen showed it.
    const whole = { left: 0, top: 0, right: 1, bottom: 1 };
    const paper = page.share(whole, white);
    assert.ok(paper > 0.8 && paper < 0.995, `white share ${paper}`);
    assert.ok(page.share({ left: 0.02, top: 0.02, right: 0.12, bottom: 0.08 }, dark) > 0.01, 'the title');
    assert.ok(page.share({ left: 0.9, top: 0.02, right: 0.98, bottom: 0.08 }, dark) > 0.005, 'the page count');
    const first = page.share({ left: 0.03, top: 0.08, right: 0.5, bottom: 0.5 }, wood);
    assert.ok(first > 0.01, `the bench drawn in the first slot (wood share ${first})`);
    for (const box of [
      { left: 0.5, top: 0.08, right: 0.97, bottom: 0.97 },
      { left: 0.03, top: 0.55, right: 0.5, bottom: 0.97 },
    ])
      assert.ok(page.share(box, wood) < 0.0005, `no view in ${JSON.stringify(box)}`);
  } catch (error) {
    if (run) explainFailure(run, { picture: 'host-files-print-failure' });
    throw error;
  } finally {
    if (run) await kill(run);
    stub.close();
    remove();
  }
});
