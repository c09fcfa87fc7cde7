// The real program's help links and its save keys: the homepage and the manual from the Help
// menu reach the system's browser (a stand-in here); Ctrl+S over a file that cannot be written
// shows the failure and keeps the document unsaved; Ctrl+Shift+S asks for a new name through the
// native dialog even when the document has a file.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { freshHome, kill, scenario, startStub, waitFor } from '../host/harness.mjs';
import {
  answerSave,
  clickAt,
  documentsDir,
  explainFailure,
  menuPath,
  press,
  screenshot,
  standInBrowser,
  startFrame,
  waitNote,
  waitState,
} from './exchange-harness.mjs';
import { findDialog } from '../bridge/bridge-harness.mjs';

await scenario('help links to the browser, and the save keys with a failing write and Save As', async () => {
  const stub = await startStub();
  const { home, dataDir, remove } = freshHome();
  const opened = standInBrowser(home);
  const docs = documentsDir(home);
  let run;
  try {
    run = await startFrame({ home, dataDir, stub });

    await menuPath(run, 'Help', 'Open homepage');
    await waitFor('the homepage in the browser', () => opened().length === 1);
    await menuPath(run, 'Help', 'Reference Manual');
    await waitFor('the manual in the browser', () => opened().length === 2);
    const [homepage, manual] = opened();
    assert.equal(homepage, 'https://brenvo.app/');
    assert.match(manual, /^https:\/\/[^/]+\/manual\/v4\/en\/reference\/index\.html$/);
    assert.deepEqual(
      run.notes().filter((n) => n.severity === 'error'),
      [],
      'no failure shown for the links',
    );

    // A design bound to a file in a folder that is not there: Ctrl+S fails and says so.
    await run.cmd('bench Shelf');
    await run.cmd('dirty');
    const missing = join(docs, 'gone', 'Shelf.brenv4');
    await run.cmd(`bind ${missing}`);
    const view = (await run.cmd('viewport')).result;
    // Keys go to the view: a click on its bare corner first.
    clickAt(run, view.x + 30, view.y + view.height - 30);
    const saving = run.notes().length;
    press(run, 'ctrl+s');
    const failed = await waitNote(run, /^Save failed/, saving);
    assert.equal(failed.severity, 'error');
    await screenshot(run, 'host-files-keys-save-failed');
    const after = await run.state();
    assert.deepEqual([after.dirty, after.last], [true, missing], 'still unsaved, still bound');
    assert.equal(existsSync(missing), false);
    assert.equal(findDialog(run.child.pid, run.id, 'Save as'), null, 'Ctrl+S asks no name');

    // Ctrl+Shift+S: Save As, with the native dialog, not a write over the bound file.
    press(run, 'ctrl+shift+s');
    const copy = join(docs, 'Shelf copy.brenv4');
    await answerSave(run, 'Save as', join(docs, 'Shelf copy'));
    const saved = await waitState(run, 'the copy saved', (s) => s.last === copy && !s.dirty);
    assert.equal(saved.objects.length, 3);
    const design = JSON.parse(readFileSync(copy, 'utf8'));
    assert.deepEqual(
      design.objects.map((o) => o.name),
      saved.objects.map((o) => o.name),
    );
    assert.equal(design.layers[0].name, 'Shelf');
    assert.equal(existsSync(missing), false);
    assert.ok(run.notes().slice(saving).some((n) => n.text === 'Saved' && n.severity === 'success'));
  } catch (error) {
    if (run) explainFailure(run, { picture: 'host-files-keys-failure' });
    throw error;
  } finally {
    if (run) await kill(run);
    stub.close();
    remove();
  }
});
