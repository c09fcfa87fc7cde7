// Auto-save through the real host: a one-minute tick writes a backup into autosave/ that reads
// back as a design, the older backups of that design are pruned to five, and the backups tab
// lists them with thumbnails and usage, deletes after asking and opens one unbound.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { explainFailure, screenshot } from './bridge-harness.mjs';
import { documentsDir, launchFrame } from './actions-common.mjs';
import { freshHome, kill, scenario, startStub, waitFor } from '../host/harness.mjs';

await scenario(
  'a one-minute tick writes a backup; pruning keeps five; the tab lists, deletes and opens',
  async () => {
    const stub = await startStub();
    const { home, dataDir, remove } = freshHome();
    const folder = join(dataDir, 'autosave');
    const run = launchFrame({ home, dataDir, stub });
    try {
      await run.window();
      await run.report({ step: 'loaded' }, 90000);
      await run.cmd(`bind ${join(documentsDir(home), 'shelf.brenv4')}`);
      await run.cmd('seed-backups 6');
      assert.equal(readdirSync(folder).length, 6);
      await run.cmd('design');
      await run.cmd('autosave-every-minute');
      // the new file is whole once it has its name: the host writes through a hidden temporary file,
      // which a look at the folder may catch before its rename
      const written = await waitFor(
        'a backup from the tick',
        () =>
          readdirSync(folder).find(
            (name) => !name.startsWith('.') && name.endsWith('.brenv4') && !name.includes('__16000'),
          ),
        100000,
      );
      const design = JSON.parse(readFileSync(join(folder, written), 'utf8'));
      assert.deepEqual(
        design.objects.map((o) => o.id),
        ['a', 'b'],
      );
      assert.match(design.thumbnail, /^data:image\//);
      await waitFor(
        'pruning to five',
        () => readdirSync(folder).filter((n) => n.endsWith('.brenv4')).length === 5,
      );
      const names = readdirSync(folder).sort();
      assert.ok(names.includes(written), 'the new backup stays');
      assert.ok(!names.some((n) => n.startsWith('.')), 'no temporary file is left');

      const listed = await run.cmd('backups').then(() => run.report({ step: 'backups' }));
      assert.equal(listed.list.length, 5);
      assert.equal(listed.list[0].path, join(folder, written), 'newest first');
      assert.match(listed.thumbnails[0], /^data:image\//);

      await run.cmd('panel');
      const shown = await waitFor(
        'the tiles with their thumbnail',
        async () => {
          await run.cmd('panel-state');
          const panel = run
            .reports()
            .filter((r) => r.step === 'panel')
            .pop();
          return panel && panel.tiles === 5 && panel.images >= 1 ? panel : null;
        },
        30000,
      );
      assert.match(shown.usage, /Usage.* \/ 500 MB \(5\)/);
      await sleep(500);
      screenshot('host-actions-backups-panel');

      let asked = run.questions();
      await run.cmd('panel-delete-first');
      assert.match((await run.question(asked)).text, /This action cannot be undone/);
      await run.cmd('answer ok');
      await waitFor('four files', () => readdirSync(folder).length === 4);
      await waitFor('four tiles', async () => {
        await run.cmd('panel-state');
        return (
          run
            .reports()
            .filter((r) => r.step === 'panel')
            .pop()?.tiles === 4
        );
      });

      // the document is dirty: opening asks first, then the backup opens unbound
      asked = run.questions();
      await run.cmd('panel-open-first');
      assert.match((await run.question(asked)).text, /Discard and open/);
      await run.cmd('answer ok');
      const opened = await waitFor('the opened backup', async () => {
        const state = await run.cmd('noop');
        return state.last === null && !state.dirty ? state : null;
      });
      assert.ok(Array.isArray(opened.objects));
    } catch (error) {
      explainFailure(run, { lines: 40 });
      throw error;
    } finally {
      await kill(run);
      stub.close();
      remove();
    }
  },
);
