// Crash safety of the backups: the program is killed at random moments while it rotates backups
// of a large design, twenty times. After each kill every listed backup parses, the backups that
// were there before and are still there are unchanged, and no partial file is listed.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { explainFailure } from './bridge-harness.mjs';
import { launchFrame } from './actions-common.mjs';
import { freshHome, kill, scenario, startStub } from '../host/harness.mjs';

const KILLS = Number(process.env.BRENVO_CRASH_KILLS ?? 20);
// the names the page lists: key "__" time ".brenv4", nothing hidden
const listed = (folder) =>
  existsSync(folder) ? readdirSync(folder).filter((n) => /^[^.].*__\d+\.brenv4$/.test(n)) : [];
const digest = (path) => createHash('sha256').update(readFileSync(path)).digest('hex');

await scenario(`killed ${KILLS} times while rotating backups, every listed backup stays whole`, async () => {
  const stub = await startStub();
  const { home, dataDir, remove } = freshHome();
  const folder = join(dataDir, 'autosave');
  let seed = 12345;
  const random = () => (seed = (seed * 1103515245 + 12345) % 2 ** 31) / 2 ** 31;
  try {
    for (let k = 0; k < KILLS; k++) {
      const before = new Map(listed(folder).map((n) => [n, digest(join(folder, n))]));
      const run = launchFrame({ home, dataDir, stub });
      try {
        await run.window();
        await run.report({ step: 'loaded' }, 90000);
        await run.cmd('rotate 1000');
        await run.report({ step: 'rotated' }, 120000);
        // somewhere inside a later rotation: serialising, writing or pruning
        await sleep(200 + random() * 1500);
      } catch (error) {
        explainFailure(run, { lines: 20 });
        throw error;
      } finally {
        await kill(run);
      }
      const after = listed(folder);
      assert.ok(after.length > 0 && after.length <= 6, `kill ${k + 1}: ${after.length} backups listed`);
      for (const name of after) {
        const design = JSON.parse(readFileSync(join(folder, name), 'utf8'));
        assert.equal(design.objects.length, 1000, `kill ${k + 1}: ${name} holds the whole design`);
        if (before.has(name)) assert.equal(digest(join(folder, name)), before.get(name), `${name} changed`);
      }
    }
  } finally {
    stub.close();
    remove();
  }
});
