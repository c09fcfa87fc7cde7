// Every native operation through the real host, from a page it serves, through the page's own
// host wrappers: files with Japanese names, raw bytes both ways, refusals, clipboard read back
// with xclip, dialogs driven with xdotool, window operations and the close request.
import assert from 'node:assert/strict';
import { createHash, randomBytes } from 'node:crypto';
import {
  chmodSync,
  existsSync,
  mkdirSync,
  readdirSync,
  readFileSync,
  symlinkSync,
  writeFileSync,
} from 'node:fs';
import { join, relative } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { freshHome, geometry, kill, property, scenario, startStub, waitFor, x } from '../host/harness.mjs';
import {
  answerMessageBox,
  explainFailure,
  clipboardImageRgba,
  keys,
  launchPage,
  screenshot,
  setClipboardText,
  waitClipboardText,
  waitDialog,
} from './bridge-harness.mjs';

await scenario('every host operation through the bridge', async () => {
  const stub = await startStub();
  const { home, dataDir, remove } = freshHome();
  const docs = join(home, 'Documents', 'brenvo-v4');
  mkdirSync(docs, { recursive: true });
  const outsideBytes = randomBytes(300 * 1024 + 1);
  writeFileSync(join(docs, 'from-outside.bin'), outsideBytes);
  mkdirSync(join(home, 'outside'));
  writeFileSync(join(home, 'outside', 'secret.txt'), 'secret');
  symlinkSync(join(home, 'outside'), join(docs, 'link'));
  // A stand-in browser that notes every address the system hands it.
  const browserScript = join(home, 'test-browser');
  writeFileSync(browserScript, '#!/bin/sh\necho "$1" >> "$HOME/opened-links"\n');
  chmodSync(browserScript, 0o755);
  mkdirSync(join(home, '.local', 'share', 'applications'), { recursive: true });
  writeFileSync(
    join(home, '.local', 'share', 'applications', 'test-browser.desktop'),
    `[Desktop Entry]\nType=Application\nName=Test browser\nExec=${browserScript} %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;\n`,
  );
  mkdirSync(join(home, '.config'), { recursive: true });
  writeFileSync(
    join(home, '.config', 'mimeapps.list'),
    '[Default Applications]\nx-scheme-handler/http=test-browser.desktop\nx-scheme-handler/https=test-browser.desktop\nx-scheme-handler/mailto=test-browser.desktop\n',
  );
  const models = join(home, 'models');
  mkdirSync(join(models, 'sub'), { recursive: true });
  writeFileSync(join(models, 'chair.gltf'), '{"buffers":[{"uri":"chair.bin"}]}');
  writeFileSync(join(models, 'chair.bin'), Buffer.from([1, 2, 3, 250]));
  writeFileSync(join(models, 'sub', 'deep.txt'), 'deep');
  const argFile = join(home, 'work', '起動 ファイル.brenv4');
  mkdirSync(join(home, 'work'));
  writeFileSync(argFile, '{"起動":1}');

  const run = launchPage({ home, dataDir, stub, scenario: 'main', args: [relative(home, argFile)] });
  try {
    const id = await run.window();

    const paths = await run.report({ step: 'paths' });
    assert.equal(paths.desktop, true);
    assert.equal(paths.marker, true);
    assert.equal(paths.docs, docs);
    assert.equal(paths.version, '4.1.2');
    assert.deepEqual(paths.matches.args.file, { value: argFile, occurrences: 1 });
    assert.equal(paths.fileArgText, '{"起動":1}', 'the command-line file may be read');

    const files = await run.report({ step: 'files' });
    assert.equal(files.textSame, true);
    assert.equal(files.binSame, true);
    assert.equal(files.size, 1024 * 1024 + 3);
    assert.ok(Math.abs(files.mtime - Date.now()) < 120000, `mtime ${files.mtime}`);
    assert.equal(files.outsideLength, outsideBytes.length);
    assert.equal(files.outsideSha, createHash('sha256').update(outsideBytes).digest('hex'));
    assert.deepEqual(files.names, ['バイナリ.bin', '設計 図面.brenv4']);
    assert.equal(files.existedBefore, true);
    assert.equal(files.existsAfter, false);
    assert.match(files.missingRead.error, /No such file or directory/);
    const onDisk = readFileSync(files.binPath);
    assert.equal(onDisk.length, 1024 * 1024 + 3);
    assert.ok(
      onDisk.every((b, i) => b === ((i * 7 + 3) & 255)),
      'the bytes the page wrote are on disk',
    );
    const written = readdirSync(join(docs, 'テスト フォルダ', '下の階層'), { withFileTypes: false });
    assert.deepEqual(written.sort(), ['バイナリ.bin', '設計 図面.brenv4'], 'writes leave no temporary files');
    assert.equal(
      readFileSync(join(docs, 'テスト フォルダ', '下の階層', '設計 図面.brenv4'), 'utf8'),
      '{"名前":"本棚","長さ":"1820mm ✓"}',
    );

    const { results } = await run.report({ step: 'refusals' });
    const refused = (name, pattern) => {
      assert.equal(results[name].ok, false, `${name} must be refused`);
      assert.match(results[name].error, pattern, name);
    };
    for (const name of [
      'outsideRead',
      'outsideWrite',
      'dotDotEscape',
      'linkEscapeRead',
      'linkEscapeWrite',
      'hostOwnFile',
    ]) {
      refused(name, /access denied|outside the folders/);
    }
    for (const name of ['fileLink', 'scriptLink', 'shareLink']) refused(name, /only http, https and mailto/);
    assert.equal(results.webLink.ok, true, JSON.stringify(results.webLink));
    assert.equal(results.mailLink.ok, true, JSON.stringify(results.mailLink));
    const opened = await waitFor('the links in the browser', () => {
      const file = join(home, 'opened-links');
      const lines = existsSync(file) ? readFileSync(file, 'utf8').trim().split('\n').sort() : [];
      return lines.length === 2 ? lines : null;
    });
    assert.deepEqual(opened, ['https://example.com/shelf?q=1', 'mailto:someone@example.com']);
    refused('badPixels', /width x height x 4/);
    refused('zeroImage', /invalid image size/);
    refused('hugeImage', /invalid image size/);
    refused('ungrantedDecorations', /unknown command|not allowed/);
    assert.equal(readFileSync(join(home, 'outside', 'secret.txt'), 'utf8'), 'secret');

    await run.report({ wait: 'clip-text' });
    await waitClipboardText('クリップボード ✂ text');
    const fromOutside = 'ドライバから 📋 pasted';
    await setClipboardText(fromOutside);
    await run.go('clip-text', fromOutside);
    const clip = await run.report({ step: 'clipboard-text' });
    assert.equal(clip.readBack, fromOutside);

    await run.report({ wait: 'clip-image' });
    const image = clipboardImageRgba();
    assert.equal(image.size, '3 2');
    assert.deepEqual(
      image.rgba,
      [255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255, 10, 20, 30, 255],
    );
    writeFileSync(join(home, 'clipboard.png'), image.png);
    await run.go('clip-image');

    // Save: a name without the extension gets it; saving over it asks first.
    const saveNew = await run.report({ expect: 'save-new' });
    let dialog = await waitDialog(run, id, saveNew.dialog);
    keys(dialog, 'ctrl+a', { type: 'plain' }, 'Return');
    const saveExisting = await run.report({ expect: 'save-existing' });
    dialog = await waitDialog(run, id, saveExisting.dialog);
    keys(dialog, 'ctrl+a', { type: 'plain' }, 'Return');
    await waitDialog(run, id, 'Brenvo');
    await sleep(500);
    screenshot('host-save-replace');
    await answerMessageBox(run, id, 'Brenvo', 'right');
    const open = await run.report({ expect: 'open' });
    dialog = await waitDialog(run, id, open.dialog);
    keys(dialog, 'ctrl+l', { type: join(docs, 'plain.brenv4') }, 'Return');
    const cancel = await run.report({ expect: 'cancel' });
    dialog = await waitDialog(run, id, cancel.dialog);
    keys(dialog, 'Escape');
    const mesh = await run.report({ expect: 'mesh' });
    dialog = await waitDialog(run, id, mesh.dialog);
    keys(dialog, 'ctrl+l', { type: join(models, 'chair.gltf') }, 'Return');
    const dialogs = await run.report({ step: 'dialogs' });
    // The side files of a chosen model: readable beside it, nothing more.
    assert.deepEqual(dialogs.mesh, { fileName: 'chair.gltf', length: 33 });
    assert.deepEqual(dialogs.sidecar, [1, 2, 3, 250]);
    assert.match(dialogs.sideWrite.error, /access denied/);
    assert.match(dialogs.sideDeeper.error, /access denied/);
    assert.equal(dialogs.first, join(docs, 'plain.brenv4'));
    assert.equal(dialogs.second, join(docs, 'plain.brenv4'));
    assert.deepEqual(dialogs.opened, {
      text: '{"first":true}',
      fileName: 'plain.brenv4',
      path: join(docs, 'plain.brenv4'),
    });
    assert.equal(dialogs.folder, null);

    const windowOps = await run.report({ step: 'window' });
    assert.deepEqual(windowOps.before, { maximized: false, fullscreen: false });
    assert.equal(windowOps.maximized, true);
    assert.equal(windowOps.restored, true);
    assert.ok(Math.abs(windowOps.zoomRatio - 1.25) < 0.03, `zoom ratio ${windowOps.zoomRatio}`);
    assert.match(windowOps.badZoom.error, /invalid zoom factor/);
    await run.report({ step: 'minimized' });
    await waitFor('minimised', () => /_NET_WM_STATE_HIDDEN/.test(property(id, '_NET_WM_STATE')));
    x('xdotool', 'windowactivate', '--sync', id);
    await run.go('restored');

    // A press on the drag region moves the window with the mouse; a double click maximises.
    await run.report({ step: 'drag-ready' });
    await sleep(300);
    const g0 = geometry(id);
    x('xdotool', 'mousemove', '--sync', String(g0.x + 200), String(g0.y + 20));
    x('xdotool', 'mousedown', '1');
    for (let i = 1; i <= 10; i += 1) {
      x('xdotool', 'mousemove', '--sync', String(g0.x + 200 + i * 12), String(g0.y + 20 + i * 8));
      await sleep(30);
    }
    x('xdotool', 'mouseup', '1');
    const g1 = await waitFor('the window to follow the mouse', () => {
      const g = geometry(id);
      return Math.abs(g.x - (g0.x + 120)) <= 4 && Math.abs(g.y - (g0.y + 80)) <= 4 ? g : null;
    });
    x('xdotool', 'mousemove', '--sync', String(g1.x + 200), String(g1.y + 20));
    x('xdotool', 'click', '--repeat', '2', '--delay', '80', '1');
    await waitFor('maximised by a double click', () =>
      /_NET_WM_STATE_MAXIMIZED_VERT/.test(property(id, '_NET_WM_STATE')),
    );
    await run.go('dragged', JSON.stringify(g1));
    const drag = await run.report({ step: 'drag' });
    assert.equal(drag.maximizedAfterDoubleClick, true);
    await run.go('drag-done');

    // The close request: prevented from the window manager and from the page, then allowed.
    await run.report({ wait: 'close-from-manager' });
    x('wmctrl', '-i', '-c', id);
    await run.report({ step: 'close-prevented' });
    await run.go('close-from-manager');
    const twice = await run.report({ step: 'close-prevented-twice' });
    assert.deepEqual(twice.seen, ['prevented', 'prevented']);
    assert.equal(run.exit, null, 'a prevented close keeps the program running');
    await run.go('allow-close');
    await run.report({ step: 'close-armed' });
    x('wmctrl', '-i', '-c', id);
    const exit = await Promise.race([run.exited, sleep(15000).then(() => null)]);
    assert.deepEqual(exit, { code: 0, signal: null }, 'the window closes when the handler allows it');
    assert.ok(run.reports().some((r) => r.step === 'close-allowed'));
  } catch (error) {
    explainFailure(run, { picture: 'bridge-failure', skip: /dconf|CONSOLE LOG|^$/ });
    throw error;
  } finally {
    await kill(run);
    stub.close();
    remove();
  }
});
