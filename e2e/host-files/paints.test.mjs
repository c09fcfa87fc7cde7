// The paint shelf in the real program: paints/ of the data folder after an add, an edit, a delete
// and a restart; a damaged shelf file kept aside before the first write over it; the shelf
// exported through the native save dialog and imported back by append and by replace.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { closeGracefully, freshHome, kill, scenario, startStub } from '../host/harness.mjs';
import {
  answerOpen,
  answerSave,
  click,
  documentsDir,
  explainFailure,
  find,
  listDir,
  openLeftTab,
  pointAt,
  screenshot,
  startFrame,
  typeInto,
  typeNumber,
  waitFind,
  waitJsonFile,
  waitNote,
  waitState,
} from './exchange-harness.mjs';

const SHELF = 'user.shelf.brenv_paint.json';
const DAMAGED = '{"schema": "brenv-paint-shelf", "version": 1, "shelf": {"paints": [';
const EDITOR = '[data-testid="paint.editor"]';
const names = (file) => file.value.shelf.paints.map((p) => p.name);
const rowOf = (name) => ({ css: '[data-testid="paint.shelfRow"]', text: `^${name}` });

async function openShelf(run) {
  await openLeftTab(run, 'Paint', '[data-testid="paint.panel"]');
  await click(run, { css: '[data-testid="paint.mode.shelf"]' }, 'the shelf mode');
  await waitFind(run, { css: '[data-testid="paint.shelf"]' }, 'the shelf');
}

/** A paint added through the editor: its name and one can's price. */
async function addPaint(run, name, price) {
  await click(run, { css: '[data-testid="paint.add"]' }, 'add a paint');
  await waitFind(run, { css: EDITOR }, 'the paint editor');
  await typeInto(run, { css: '[data-testid="paint.editor.name"]' }, name);
  await typeNumber(run, 'Price', price, EDITOR);
  await click(run, { css: '[data-testid="paint.editor.save"]' }, 'Save');
  await waitFind(run, rowOf(name), `the shelf row ${name}`);
}

/** A row's button, which shows while the pointer is over the row. */
async function rowButton(run, name, label) {
  const row = await waitFind(run, rowOf(name), `the shelf row ${name}`);
  pointAt(run, row.cx, row.cy);
  await click(run, { css: `button[aria-label="${label} ${name}"]` }, `${label} ${name}`);
}

await scenario('the paint shelf on disk, aside, exported and imported through the host', async () => {
  const stub = await startStub();
  const { home, dataDir, remove } = freshHome();
  const docs = documentsDir(home);
  const folder = join(dataDir, 'paints');
  mkdirSync(folder, { recursive: true });
  writeFileSync(join(folder, SHELF), DAMAGED);
  const shelfFile = join(folder, SHELF);
  let run;
  try {
    run = await startFrame({ home, dataDir, stub });
    await openShelf(run);
    await waitFind(run, { css: '[data-testid="paint.shelfEmpty"]' }, 'an empty shelf from a damaged file');
    assert.deepEqual(listDir(folder), [SHELF], 'nothing is written before a change');

    // The first add writes the shelf, and the damaged file is kept beside it first.
    await addPaint(run, 'Walnut oil', 12);
    let file = await waitJsonFile(shelfFile, 'the shelf with its first paint');
    assert.deepEqual(names(file), ['Walnut oil']);
    assert.deepEqual([file.value.schema, file.value.shelf.id, file.value.shelf.isPreset], ['brenv-paint-shelf', 'user.shelf', false]);
    assert.equal(file.value.shelf.paints[0].specs[0].price, 12);
    const aside = listDir(folder).filter((f) => f !== SHELF);
    assert.equal(aside.length, 1, `one file kept aside: ${listDir(folder)}`);
    assert.match(aside[0], /^user\.shelf\.brenv_paint\.json\.unreadable-/);
    assert.equal(readFileSync(join(folder, aside[0]), 'utf8'), DAMAGED);

    await addPaint(run, 'Linseed', 8);
    file = await waitJsonFile(shelfFile, 'the second paint', (v) => v.shelf.paints.length === 2);
    assert.deepEqual(names(file), ['Walnut oil', 'Linseed']);

    // An edit of the notes, then a delete.
    await rowButton(run, 'Walnut oil', 'Edit');
    await waitFind(run, { css: EDITOR }, 'the paint editor');
    await typeInto(run, { css: '[data-testid="paint.editor.notes"]' }, 'Two coats');
    await click(run, { css: '[data-testid="paint.editor.save"]' }, 'Save');
    file = await waitJsonFile(shelfFile, 'the edited notes', (v) => v.shelf.paints[0].notes === 'Two coats');
    await rowButton(run, 'Linseed', 'Delete');
    await click(run, { css: '[data-testid="paint.deleteOk"]' }, 'the delete answer');
    file = await waitJsonFile(shelfFile, 'the shelf after the delete', (v) => v.shelf.paints.length === 1);
    assert.deepEqual(names(file), ['Walnut oil']);
    const walnut = file.value.shelf.paints[0];
    await screenshot(run, 'host-files-paints-shelf');
    assert.equal((await closeGracefully(run, run.id)).code, 0);

    // Started again: the shelf is read back; nothing more is kept aside.
    run = await startFrame({ home, dataDir, stub });
    const restarted = await waitState(run, 'the shelf loaded', (s) => s.shelf.length === 1);
    assert.deepEqual(restarted.shelf, [{ id: walnut.id, name: 'Walnut oil', notes: 'Two coats' }]);
    await openShelf(run);
    await waitFind(run, rowOf('Walnut oil'), 'the restored row');

    // Exported by the save dialog's proposal: a dated name in the documents folder.
    const exporting = run.notes().length;
    await click(run, { css: '[data-testid="paint.export"]' }, 'Export');
    await answerSave(run, 'Export paint shelf');
    const exportedName = `brenvo-paint-shelf-${new Date().toISOString().slice(0, 10)}.brenv_paint.json`;
    const exported = await waitJsonFile(join(docs, exportedName), 'the exported shelf');
    assert.deepEqual(exported.value.shelf.paints, [walnut]);
    assert.equal((await waitNote(run, /^Exported paint shelf/, exporting)).severity, 'success');

    // The shelf changes: Walnut oil goes, Tung oil comes.
    await rowButton(run, 'Walnut oil', 'Delete');
    await click(run, { css: '[data-testid="paint.deleteOk"]' }, 'the delete answer');
    await addPaint(run, 'Tung oil', 20);
    file = await waitJsonFile(shelfFile, 'Tung oil alone', (v) => names({ value: v }).join() === 'Tung oil');

    // Import by append: the exported paint joins the shelf.
    const appending = run.notes().length;
    await click(run, { css: '[data-testid="paint.import"]' }, 'Import');
    await answerOpen(run, 'Import paint shelf', join(docs, exportedName));
    await waitFind(run, { css: '[data-testid="paint.import.append"]' }, 'the import question');
    await screenshot(run, 'host-files-paints-import-question');
    await click(run, { css: '[data-testid="paint.import.append"]' }, 'Append');
    assert.equal((await waitNote(run, /^Added 1 paint/, appending)).severity, 'success');
    file = await waitJsonFile(shelfFile, 'the appended shelf', (v) => v.shelf.paints.length === 2);
    assert.deepEqual(names(file), ['Tung oil', 'Walnut oil']);
    assert.deepEqual(file.value.shelf.paints[1], walnut);

    // Import by replace: the shelf is the exported one again.
    const replacing = run.notes().length;
    await click(run, { css: '[data-testid="paint.import"]' }, 'Import');
    await answerOpen(run, 'Import paint shelf', join(docs, exportedName));
    await click(run, { css: '[data-testid="paint.import.replace"]' }, 'Replace');
    assert.equal((await waitNote(run, /^Replaced the shelf with 1 paint/, replacing)).severity, 'success');
    file = await waitJsonFile(shelfFile, 'the replaced shelf', (v) => v.shelf.paints.length === 1);
    assert.deepEqual(file.value.shelf.paints, [walnut]);
    await waitFind(run, rowOf('Walnut oil'), 'the replaced row');
    assert.equal(await find(run, rowOf('Tung oil')), null);
    assert.equal(listDir(folder).length, 2, 'still one file kept aside and the shelf');

    // A write that fails: a folder stands where the shelf file was. The delete goes on and says so.
    rmSync(shelfFile);
    mkdirSync(shelfFile);
    const failing = run.notes().length;
    await rowButton(run, 'Walnut oil', 'Delete');
    await click(run, { css: '[data-testid="paint.deleteOk"]' }, 'the delete answer');
    const warned = await waitNote(run, /^Removed paint/, failing);
    assert.deepEqual(
      [warned.severity, warned.text],
      ['warning', 'Removed paint "Walnut oil" from the shelf (Save failed)'],
    );
    assert.deepEqual((await run.state()).shelf, []);
    assert.equal(listDir(folder).length, 2, 'no partial file left beside it');
    await screenshot(run, 'host-files-paints-save-failed');
  } catch (error) {
    if (run) explainFailure(run, { picture: 'host-files-paints-failure' });
    throw error;
  } finally {
    if (run) await kill(run);
    stub.close();
    remove();
  }
});
