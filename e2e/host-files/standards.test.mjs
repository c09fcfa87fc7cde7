// The user's standard sets in the real program: standards/ of the data folder after each change
// made in the set manager and the standard editor, an edit whose editor closes before its save
// timer ends, the active user set over a restart, and a set exported through the native save
// dialog, deleted and imported back through the open dialog.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { closeGracefully, freshHome, kill, scenario, startStub } from '../host/harness.mjs';
import {
  answerOpen,
  answerSave,
  click,
  documentsDir,
  explainFailure,
  listDir,
  openLeftTab,
  press,
  screenshot,
  startFrame,
  typeInto,
  waitFind,
  waitJsonFile,
  waitNote,
  waitState,
} from './exchange-harness.mjs';

const fileOf = (id) => `${id.replace(/[^A-Za-z0-9._-]/g, '_')}.brenv_std.json`;
const names = (file) => file.value.set.standards.map((s) => s.name);

async function openManager(run) {
  await openLeftTab(run, 'Add material', '[data-testid="standard-panel"]');
  await click(run, { css: '[data-testid="standard-panel"] button[aria-label="Manage sets"]' }, 'the gear');
  await waitFind(run, { css: '[data-testid="standards.manager"]' }, 'the set manager');
}

const row = (id, button) => ({ css: `[data-set-id="${id}"] [data-testid="standards.manager.${button}"]` });

await scenario('standard sets on disk through the manager, the editor and a restart', async () => {
  const stub = await startStub();
  const { home, dataDir, remove } = freshHome();
  const docs = documentsDir(home);
  const folder = join(dataDir, 'standards');
  let run;
  try {
    run = await startFrame({ home, dataDir, stub });
    await waitState(run, 'English to start on the US set', (s) => s.activeSetId === 'preset.basic.us');
    await openManager(run);

    // A new set (the dialog's proposed base): its file at once, and it becomes the active set.
    await click(run, { css: '[data-testid="standards.manager.create"]' }, 'New set');
    await typeInto(run, { css: '[data-testid="standards.create.name"]' }, 'My shop');
    await screenshot(run, 'host-files-standards-create');
    press(run, 'Return');
    const created = await waitState(run, 'the new set active', (s) => s.activeSetId.startsWith('user.'));
    const id = created.activeSetId;
    const [set] = created.userSets;
    assert.deepEqual([set.id, set.name], [id, 'My shop']);
    let file = await waitJsonFile(join(folder, fileOf(id)), 'the new set file');
    assert.deepEqual(listDir(folder), [fileOf(id)]);
    assert.equal(file.value.schema, 'brenv4-standard-set');
    assert.deepEqual([file.value.set.id, file.value.set.name, file.value.set.region], [id, 'My shop', 'en-US']);
    assert.equal(file.value.set.standards.length, set.standards.length);
    const cloned = set.standards.length;

    // The editor: an added group is written at once.
    await click(run, row(id, 'edit'), 'the set edit button');
    await waitFind(run, { css: '[data-testid="standards.editor"]' }, 'the standard editor');
    await click(run, { css: '[data-testid="standards.editor.add.lumber"]' }, 'add a lumber group');
    file = await waitJsonFile(join(folder, fileOf(id)), 'the added group on disk', (v) => v.set.standards.length === cloned + 1);
    assert.ok(names(file).includes('Untitled group'), 'the new group in the file');

    // A rename typed and the editor closed by Escape straight after the last key, long before
    // the save timer's 500 ms: the keys reach the page in order, so the close follows the edit.
    await typeInto(run, { css: '[data-testid="standards.group.name"]' }, 'Shop frame', 'the group name', { queue: true });
    press(run, 'Escape');
    await waitState(run, 'the editor to close', (s) => s.dialogs.length === 1);
    file = await waitJsonFile(join(folder, fileOf(id)), 'the rename on disk', (v) =>
      v.set.standards.some((s) => s.name === 'Shop frame'),
    );
    assert.equal(names(file).includes('Untitled group'), false);
    assert.equal(file.value.set.standards.length, cloned + 1);
    await waitFind(run, { css: '[data-testid="standards.manager"]' }, 'back in the manager');

    // A rename of the set in the manager.
    await click(run, row(id, 'rename'), 'the set rename button');
    await typeInto(run, { css: '[data-testid="standards.manager.renameInput"]' }, 'Garage shop');
    press(run, 'Return');
    file = await waitJsonFile(join(folder, fileOf(id)), 'the set renamed on disk', (v) => v.set.name === 'Garage shop');
    await screenshot(run, 'host-files-standards-manager');

    // Exported through the save dialog's proposal: the set's name in the documents folder.
    const exporting = run.notes().length;
    await click(run, row(id, 'export'), 'the set export button');
    await answerSave(run, 'Export standard set');
    const exportedPath = join(docs, 'Garage shop.brenv_std.json');
    const exported = await waitJsonFile(exportedPath, 'the exported file');
    assert.equal(exported.text, file.text, 'the export holds what the data folder holds, byte for byte');
    await waitNote(run, /Garage shop/, exporting);
    assert.equal((await closeGracefully(run, run.id)).code, 0);

    // Started again: the user set is read back and stays the active one.
    run = await startFrame({ home, dataDir, stub });
    const restarted = await waitState(
      run,
      'the user set loaded and active again',
      (s) => s.userSets.length === 1 && s.activeSetId === id,
    );
    assert.equal(restarted.userSets[0].name, 'Garage shop');
    assert.ok(restarted.userSets[0].standards.some((s) => s.name === 'Shop frame'));
    assert.equal(restarted.userSets[0].standards.length, cloned + 1);

    // Deleted: its file goes and the language's preset is active again.
    await openManager(run);
    await click(run, row(id, 'delete'), 'the set delete button');
    await click(run, { css: '[data-testid="standards.manager.deleteOk"]' }, 'Delete');
    await waitState(run, 'the set gone, the preset active', (s) => s.userSets.length === 0 && s.activeSetId === 'preset.basic.us');
    await waitState(run, 'its file gone', () => !existsSync(join(folder, fileOf(id))));
    assert.deepEqual(listDir(folder), []);

    // Imported back through the open dialog: a new id, the same set, active again.
    await click(run, { css: '[data-testid="standards.manager.import"]' }, 'Import');
    await answerOpen(run, 'Import standard set', exportedPath);
    // The set becomes the active one once its file is written.
    const imported = await waitState(
      run,
      'the set imported and active',
      (s) => s.userSets.length === 1 && s.activeSetId === s.userSets[0].id,
    );
    const newId = imported.userSets[0].id;
    assert.notEqual(newId, id);
    assert.equal(imported.activeSetId, newId);
    const back = await waitJsonFile(join(folder, fileOf(newId)), 'the imported set on disk');
    assert.deepEqual(listDir(folder), [fileOf(newId)]);
    assert.deepEqual(back.value, { ...exported.value, set: { ...exported.value.set, id: newId } });
    assert.equal(readFileSync(exportedPath, 'utf8'), exported.text, 'the exported file is left as it was');
  } catch (error) {
    if (run) explainFailure(run, { picture: 'host-files-standards-failure' });
    throw error;
  } finally {
    if (run) await kill(run);
    stub.close();
    remove();
  }
});
