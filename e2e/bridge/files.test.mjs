// Saving and opening a design through the real host: the native save and open dialogs answered
// with xdotool, the files read back from disk, a write that fails because its folder went away.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { explainFailure, findDialog, keys, launchPage, screenshot, waitDialog } from './bridge-harness.mjs';
import { freshHome, kill, scenario, startStub } from '../host/harness.mjs';

const readDesign = (path) => JSON.parse(readFileSync(path, 'utf8'));
const ids = (design) => design.objects.map((o) => o.id);
const near = (actual, expected, what) => {
  for (const part of ['position', 'target'])
    for (const axis of ['x', 'y', 'z'])
      assert.ok(
        Math.abs(actual[part][axis] - expected[part][axis]) < 1e-3,
        `${what}: ${JSON.stringify(actual)} is not ${JSON.stringify(expected)}`,
      );
};

// Types into the dialog until it is gone (it may take a moment to take input).
async function answerSaveDialog(run, mainId, title, typed) {
  const dialog = await waitDialog(run, mainId, title);
  await sleep(500);
  keys(dialog, 'ctrl+a', { type: typed }, 'Return');
  await waitGone(run, mainId, title);
}

async function answerOpenDialog(run, mainId, title, path) {
  const dialog = await waitDialog(run, mainId, title);
  await sleep(500);
  keys(dialog, 'ctrl+l', { type: path }, 'Return');
  await waitGone(run, mainId, title);
}

async function waitGone(run, mainId, title) {
  for (let i = 0; i < 100; i += 1) {
    if (!findDialog(run.child.pid, mainId, title)) return;
    await sleep(100);
  }
  throw new Error(`the dialog "${title}" stayed open`);
}

await scenario('save, save again, save as, a failed write and open through the host', async () => {
  const stub = await startStub();
  const { home, dataDir, remove } = freshHome();
  const docs = join(home, 'Documents', 'brenvo-v4');
  const copies = join(docs, 'copies');
  mkdirSync(copies, { recursive: true });
  const run = launchPage({
    home,
    dataDir,
    stub,
    scenario: 'files',
    env: { BRENVO_TEST_START_PAGE: '/e2e/pages/files-host.html' },
  });
  try {
    const id = await run.window();
    const loaded = await run.report({ step: 'loaded' }, 60000);
    assert.equal(loaded.docs, docs);

    // An untitled document: Save asks where, and the root folder takes the file's name.
    const untitled = await run.report({ expect: 'save-untitled' });
    assert.equal(untitled.before.last, null);
    await answerSaveDialog(run, id, untitled.dialog, 'Shelf');
    const first = await run.report({ step: 'saved-untitled' });
    const shelf = join(docs, 'Shelf.brenv4');
    assert.equal(first.last, shelf);
    assert.equal(first.root, 'Shelf');
    assert.equal(first.dirty, false);
    assert.deepEqual(
      first.recent.map((e) => [e.path, e.name]),
      [[shelf, 'Shelf.brenv4']],
    );
    const written = readDesign(shelf);
    assert.equal(written.version, 1);
    assert.deepEqual(ids(written), ['leg', 'top']);
    assert.equal(written.objects[0].type, 'lumber');
    assert.equal(written.objects[1].type, 'board');
    assert.equal(written.layers[0].name, 'Shelf', 'the record carries the new root name');
    const view = { position: { x: 1.2, y: 0.9, z: -1.6 }, target: { x: 0.1, y: 0.3, z: 0.2 } };
    near(written.camera, view, 'the saved camera');
    assert.match(written.thumbnail, /^data:image\/(webp|png);base64,/);
    assert.ok(
      first.messages.some((m) => m.severity === 'success'),
      JSON.stringify(first.messages),
    );

    // Save again: straight to the same file, no dialog (the step could not finish behind one).
    const mtime = statSync(shelf).mtimeMs;
    await sleep(50);
    await run.go('save-again');
    const again = await run.report({ step: 'saved-again' });
    assert.equal(again.last, shelf);
    assert.equal(again.dirty, false);
    assert.equal(findDialog(run.child.pid, id, untitled.dialog), null);
    const rewritten = readDesign(shelf);
    assert.equal(rewritten.objects.length, 3);
    assert.ok(statSync(shelf).mtimeMs > mtime);

    // Save As always asks, even with a path: this time into a sub-folder.
    await run.go('save-as');
    const saveAs = await run.report({ expect: 'save-as' });
    const copy = join(copies, 'Shelf copy.brenv4');
    await answerSaveDialog(run, id, saveAs.dialog, join(copies, 'Shelf copy'));
    const asked = await run.report({ step: 'saved-as' });
    assert.equal(asked.last, copy);
    assert.equal(asked.root, 'Shelf', 'a named root folder keeps its name');
    assert.deepEqual(
      asked.recent.map((e) => e.path),
      [copy, shelf],
    );
    assert.deepEqual(ids(readDesign(copy)), ids(rewritten));

    // The folder goes away; the next save fails and changes nothing but says why.
    rmSync(copies, { recursive: true });
    await run.go('save-fails');
    const failed = await run.report({ step: 'save-failed' });
    assert.equal(failed.before.dirty, true);
    assert.equal(failed.after.last, copy);
    assert.equal(failed.after.dirty, true);
    assert.deepEqual(failed.after.recent, failed.before.recent);
    assert.equal(existsSync(copy), false);
    const error = failed.after.messages.find((m) => m.severity === 'error');
    assert.ok(error, JSON.stringify(failed.after.messages));
    assert.match(error.text, /^(保存に失敗しました|Save failed)/);
    assert.ok(error.text.includes(copies), error.text);
    assert.match(error.text, /No such file or directory/);
    await sleep(300);
    screenshot('host-files-save-failed');

    // New goes home; opening the first file back restores its objects, folder and view.
    await run.go('new');
    const fresh = await run.report({ step: 'new' });
    assert.deepEqual(fresh.objects, []);
    assert.equal(fresh.last, null);
    assert.equal(fresh.dirty, false);
    near(fresh.camera, { position: { x: 3, y: 2.5, z: 3 }, target: { x: 0, y: 0, z: 0 } }, 'home');
    await run.go('open');
    const open = await run.report({ expect: 'open' });
    await answerOpenDialog(run, id, open.dialog, shelf);
    const opened = await run.report({ step: 'opened' });
    assert.deepEqual(opened.objects, ids(rewritten));
    assert.equal(opened.root, 'Shelf');
    assert.equal(opened.last, shelf);
    assert.equal(opened.dirty, false);
    assert.deepEqual(
      opened.recent.map((e) => e.path),
      [shelf, copy],
    );
    near(opened.camera, view, 'the opened camera');
    await sleep(500);
    screenshot('host-files-opened');
  } catch (error) {
    explainFailure(run, { picture: 'files-host-failure' });
    throw error;
  } finally {
    await kill(run);
    stub.close();
    remove();
  }
});
