// Standard sets in the real program where they can go wrong: a slow save overtaken by a quick
// one of the same set, hostile set files brought in through the open dialog, and the cut list's
// stock of a placed part once its set is deleted.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { freshHome, kill, scenario, startStub, waitFor } from '../host/harness.mjs';
import {
  answerOpen,
  click,
  documentsDir,
  explainFailure,
  listDir,
  openLeftTab,
  press,
  startFrame,
  typeInto,
  typeNumber,
  waitFind,
  waitJsonFile,
  waitNote,
  waitState,
} from './exchange-harness.mjs';

const fileOf = (id) => `${id.replace(/[^A-Za-z0-9._-]/g, '_')}.brenv_std.json`;
const row = (id, button) => ({ css: `[data-set-id="${id}"] [data-testid="standards.manager.${button}"]` });
const PANEL = '[data-testid="standard-panel"]';

async function openManager(run) {
  await openLeftTab(run, 'Add material', PANEL);
  await click(run, { css: `${PANEL} button[aria-label="Manage sets"]` }, 'the gear');
  await waitFind(run, { css: '[data-testid="standards.manager"]' }, 'the set manager');
}

async function closeManager(run) {
  press(run, 'Escape');
  await waitState(run, 'the manager to close', (s) => s.dialogs.length === 0);
}

// Entities that expand a billion times, and one that reads a file of the machine.
const LAUGHS = `<?xml version="1.0"?><!DOCTYPE lolz [<!ENTITY lol "lol">${Array.from(
  { length: 9 },
  (_, i) => `<!ENTITY lol${i + 1} "${`&lol${i === 0 ? '' : i};`.repeat(10)}">`,
).join('')}]><_2xStandardFile><FileSetName>&lol9;</FileSetName></_2xStandardFile>`;
const EXTERNAL =
  '<?xml version="1.0"?><!DOCTYPE x [<!ENTITY e SYSTEM "file:///etc/passwd">]><_2xStandardFile><FileSetName>&e;</FileSetName></_2xStandardFile>';

await scenario('standard sets: write order, hostile files and the stock of a deleted set', async () => {
  const stub = await startStub();
  const { home, dataDir, remove } = freshHome();
  const docs = documentsDir(home);
  const folder = join(dataDir, 'standards');
  let run;
  try {
    run = await startFrame({ home, dataDir, stub });
    await waitState(run, 'English to start on the US set', (s) => s.activeSetId === 'preset.basic.us');
    await openManager(run);
    await click(run, { css: '[data-testid="standards.manager.create"]' }, 'New set');
    await typeInto(run, { css: '[data-testid="standards.create.name"]' }, 'Shop stock');
    press(run, 'Return');
    const created = await waitState(run, 'the new set active', (s) => s.activeSetId.startsWith('user.'));
    const id = created.activeSetId;
    const path = join(folder, fileOf(id));
    await waitJsonFile(path, 'the new set file');
    // One lumber size in it, made in the editor.
    await click(run, row(id, 'edit'), 'the set edit button');
    await waitFind(run, { css: '[data-testid="standards.editor"]' }, 'the standard editor');
    await click(run, { css: '[data-testid="standards.editor.add.lumber"]' }, 'add a lumber group');
    const sizes = created.userSets[0].standards.length + 1;
    await waitJsonFile(path, 'the added group on disk', (v) => v.set.standards.length === sizes);
    press(run, 'Escape');
    await waitState(run, 'the editor to close', (s) => s.dialogs.length === 1);

    // A slow save of 100,000 sizes, then at once a quick one: the file ends with the quick one.
    const order = await run.cmd(`writeOrder ${id}`);
    assert.deepEqual(order.result, { slow: 100_000, quick: sizes });
    const written = JSON.parse(readFileSync(path, 'utf8'));
    assert.equal(written.set.standards.length, sizes, 'the newest state on disk, not the slow one');
    assert.equal(written.set.standards.some((s) => s.id.startsWith('bulk-')), false);

    // Hostile set files through the open dialog: refused with the reason, nothing changed.
    const before = await run.state();
    for (const [name, text] of [
      ['laughs.brenv_std', LAUGHS],
      ['external.brenv_std', EXTERNAL],
    ]) {
      const file = join(docs, name);
      writeFileSync(file, text);
      const since = run.notes().length;
      await click(run, { css: '[data-testid="standards.manager.import"]' }, 'Import');
      await answerOpen(run, 'Import standard set', file);
      const note = await waitNote(run, /^Import failed: XML の解析に失敗しました$/, since);
      assert.equal(note.severity, 'error', name);
      const after = await run.state();
      assert.deepEqual(after.userSets, before.userSets, `${name}: the sets as they were`);
      assert.equal(after.activeSetId, id, `${name}: the active set kept`);
      assert.deepEqual(listDir(folder), [fileOf(id)], `${name}: no file written`);
    }
    await closeManager(run);

    // A size of the set placed and made shorter: the cut list counts it by its standard's size.
    const panel = await openLeftTab(run, 'Add material', PANEL);
    assert.ok(panel);
    await click(run, { css: `${PANEL} [role=list] [role=listitem] button` }, 'the first group');
    await waitFind(run, { css: `${PANEL} [data-standard-id][aria-pressed="true"]` }, 'its first size selected');
    await click(run, { css: `${PANEL} button`, text: '^Add to scene$' }, 'Add to scene');
    const placed = await waitState(run, 'the part placed', (s) => s.objects.length === 1);
    const partId = placed.objects[0].id;
    const part = async () => (await run.cmd('stock')).result.find((p) => p.id === partId);
    const { standardSize } = await part();
    assert.deepEqual((await part()).size, standardSize, 'placed at its standard size');
    await typeNumber(run, 'Size L', 600);
    await waitFor('the part 600 mm long', async () => Math.abs((await part()).size.z - 0.6) < 1e-9);
    assert.deepEqual((await part()).standardSize, standardSize, 'the stock is the standard while its set is there');

    // The set deleted: the part keeps its own size, and the stock falls back to it.
    await openManager(run);
    await click(run, row(id, 'delete'), 'the set delete button');
    await click(run, { css: '[data-testid="standards.manager.deleteOk"]' }, 'Delete');
    await waitState(run, 'the set gone', (s) => s.userSets.length === 0 && s.activeSetId === 'preset.basic.us');
    await waitState(run, 'its file gone', () => !existsSync(path));
    const fallen = (await part()).standardSize;
    assert.ok(Math.abs(fallen.z - 0.6) < 1e-9, `the stock length is the part's own: ${fallen.z}`);
    assert.deepEqual([fallen.x, fallen.y], [standardSize.x, standardSize.y]);
  } catch (error) {
    if (run) explainFailure(run, { picture: 'host-files-standards-guards-failure' });
    throw error;
  } finally {
    if (run) await kill(run);
    stub.close();
    remove();
  }
});
