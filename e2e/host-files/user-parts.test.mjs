// A part of the user's own in the real program: an STL chosen through the native open dialog of
// the import panel, kept as a file under parts/ of the data folder, on the shelf again after a
// restart, and its file gone once the part is deleted from the shelf.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { closeGracefully, freshHome, kill, scenario, startStub } from '../host/harness.mjs';
import {
  answerOpen,
  click,
  explainFailure,
  find,
  listDir,
  openLeftTab,
  screenshot,
  startFrame,
  waitFind,
  waitNote,
  waitState,
} from './exchange-harness.mjs';

/** An ASCII STL of a box, in millimetres: 12 triangles. */
function boxStl(name, [sx, sy, sz]) {
  const v = (i) => [i & 1 ? sx : 0, i & 2 ? sy : 0, i & 4 ? sz : 0];
  const faces = [
    [0, 2, 1], [1, 2, 3], [4, 5, 6], [5, 7, 6],
    [0, 1, 4], [1, 5, 4], [2, 6, 3], [3, 6, 7],
    [0, 4, 2], [2, 4, 6], [1, 3, 5], [3, 7, 5],
  ];
  const facet = (f) =>
    `facet normal 0 0 0\nouter loop\n${f.map((i) => `vertex ${v(i).join(' ')}`).join('\n')}\nendloop\nendfacet`;
  return `solid ${name}\n${faces.map(facet).join('\n')}\nendsolid ${name}\n`;
}

/** The standard panel's parts shelf, as a person opens it. */
async function openShelf(run) {
  await openLeftTab(run, 'Add material', '[data-testid="standard-panel"]');
  await click(run, { css: '[data-testid="standard-panel"] [role=tab]', text: '^Parts' }, 'the parts tab');
  await waitFind(run, { css: '[data-testid="parts.shelf"]' }, 'the parts shelf');
}

/** The shelf's row of a part, its folder opened first when it is closed. */
async function shelfRow(run, label) {
  const row = { css: '[data-testid="parts.shelf"] [data-model-name^="User/"]', text: `^${label}$` };
  if (!(await find(run, row)))
    await click(run, { css: '[data-testid="parts.shelf"] [aria-expanded=false]', text: '^User added' }, 'the folder');
  return waitFind(run, row, `the shelf row ${label}`);
}

await scenario('an STL imported through the open dialog stays on the shelf until deleted', async () => {
  const stub = await startStub();
  const { home, dataDir, remove } = freshHome();
  const models = join(home, 'models');
  mkdirSync(models, { recursive: true });
  const stl = join(models, 'bracket.stl');
  writeFileSync(stl, boxStl('bracket', [100, 50, 20]));
  const parts = join(dataDir, 'parts');
  let run;
  try {
    run = await startFrame({ home, dataDir, stub });
    await openShelf(run);
    await click(run, { css: '[data-testid="parts.import"]' }, 'the shelf import button');
    await waitFind(run, { css: '[data-testid="import.panel"]' }, 'the import panel');
    await click(run, { css: '[data-testid="import.tab.file"]' }, 'the file tab');
    await click(run, { css: '[data-testid="import.fileSelect"]' }, 'the file button');
    await answerOpen(run, 'Open 3D model', stl);
    await waitFind(run, { css: '[data-testid="import.fileName"]', text: '^bracket\\.stl$' }, 'the chosen file');
    await waitFind(run, { css: '[data-testid="import.sizeText"]' }, 'its size');
    await screenshot(run, 'host-files-parts-import-panel');
    const since = run.notes().length;
    await click(run, { css: '[data-testid="import.submit"]' }, 'Import');
    const imported = await waitNote(run, /^Imported part "bracket"/, since);
    assert.equal(imported.severity, 'success');
    // Read in millimetres: 10 × 5 × 2 cm in some order of the axes.
    const sizes = [...imported.text.matchAll(/(\d+\.\d)/g)].map((m) => Number(m[1])).sort((a, b) => a - b);
    assert.deepEqual(sizes, [2, 5, 10], imported.text);
    const { userParts } = await waitState(run, 'the part in the store', (s) => s.userParts.length === 1);
    const [part] = userParts;
    assert.deepEqual([part.label, part.category], ['bracket', 'User added']);

    const files = listDir(parts);
    assert.deepEqual(files, [`${part.id.replace(/[^A-Za-z0-9._-]/g, '_')}.json`]);
    const envelope = JSON.parse(readFileSync(join(parts, files[0]), 'utf8'));
    assert.equal(envelope.schema, 'brenv4-user-part');
    assert.deepEqual([envelope.part.id, envelope.part.label, envelope.part.sourceFileName], [part.id, 'bracket', 'bracket.stl']);
    await shelfRow(run, 'bracket');
    assert.equal((await closeGracefully(run, run.id)).code, 0);

    // Started again: the part is read back from its file onto the shelf.
    run = await startFrame({ home, dataDir, stub });
    const restored = await waitState(run, 'the part loaded at start-up', (s) => s.userParts.length === 1);
    assert.deepEqual(restored.userParts, userParts);
    await openShelf(run);
    const row = await shelfRow(run, 'bracket');
    await screenshot(run, 'host-files-parts-shelf-restarted');

    // Deleting it from the shelf asks, then removes the file.
    await click(run, { css: '[data-testid="parts.shelf"] [data-model-name^="User/"]', text: '^bracket$' }, 'the row');
    await waitFind(run, { css: '[data-testid="parts.shelf"] [aria-pressed=true]', text: '^bracket$' }, 'the row chosen');
    const deleting = run.notes().length;
    await click(run, { css: 'button[aria-label="Delete bracket"]' }, 'the row delete button');
    await waitFind(run, { css: '[data-testid="confirm.ok"]' }, 'the delete question');
    await screenshot(run, 'host-files-parts-delete-question');
    await click(run, { css: '[data-testid="confirm.ok"]' }, 'Delete');
    const deleted = await waitNote(run, /^Deleted part "bracket"$/, deleting);
    assert.equal(deleted.severity, 'success');
    assert.deepEqual(listDir(parts), []);
    assert.deepEqual((await run.state()).userParts, []);
    assert.ok(row, 'the row was there');
    assert.equal(await find(run, { css: '[data-testid="parts.shelf"] [data-model-name^="User/"]' }), null);
  } catch (error) {
    if (run) explainFailure(run, { picture: 'host-files-parts-failure' });
    throw error;
  } finally {
    if (run) await kill(run);
    stub.close();
    remove();
  }
});
