// Closing the main window through the window manager: a clean window goes at once, a dirty one
// asks in the page, and cancel, discard and save do what they say; also in the middle of a
// wheel burst and through the menu's Quit. The file named on the command line opens at start.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { explainFailure, screenshot } from './bridge-harness.mjs';
import { documentsDir, launchFrame } from './actions-common.mjs';
import { freshHome, kill, scenario, startStub, x } from '../host/harness.mjs';

const CLOSE_QUESTION = 'Save before closing?';
const exitWithin = (run, ms) => Promise.race([run.exited, sleep(ms).then(() => null)]);

async function withFrame(body) {
  const stub = await startStub();
  const { home, dataDir, remove } = freshHome();
  const run = launchFrame({ home, dataDir, stub });
  try {
    const id = await run.window();
    await run.report({ step: 'loaded' }, 90000);
    await body({ run, id, home });
  } catch (error) {
    explainFailure(run, { lines: 30 });
    throw error;
  } finally {
    await kill(run);
    stub.close();
    remove();
  }
}

async function closeCases() {
  await withFrame(async ({ run, id }) => {
    x('wmctrl', '-i', '-c', id);
    assert.deepEqual(
      await exitWithin(run, 15000),
      { code: 0, signal: null },
      'a clean window closes at once',
    );
    assert.equal(run.questions(), 0);
  });

  await withFrame(async ({ run, id }) => {
    await run.cmd('dirty');
    let asked = run.questions();
    x('wmctrl', '-i', '-c', id);
    assert.match((await run.question(asked)).text, new RegExp(CLOSE_QUESTION));
    // the web view paints the question once its window is in front
    x('xdotool', 'windowactivate', '--sync', id);
    await sleep(1500);
    screenshot('host-actions-close-question');
    await run.cmd('answer cancel');
    await sleep(1000);
    assert.equal(run.exit, null, 'cancel keeps the window');
    asked = run.questions();
    x('wmctrl', '-i', '-c', id);
    await run.question(asked);
    await run.cmd('answer discard').catch(() => undefined);
    assert.deepEqual(await exitWithin(run, 15000), { code: 0, signal: null }, "don't save closes");
  });

  await withFrame(async ({ run, id, home }) => {
    const file = join(documentsDir(home), 'closing.brenv4');
    await run.cmd(`bind ${file}`);
    // the part moves by the wheel; the burst has not committed, so the flag still reads clean
    const moved = await run.cmd('wheel');
    assert.equal(moved.dirty, false);
    const asked = run.questions();
    x('wmctrl', '-i', '-c', id);
    assert.match((await run.question(asked)).text, new RegExp(CLOSE_QUESTION), 'the waiting edit counts');
    await run.cmd('answer ok').catch(() => undefined);
    assert.deepEqual(await exitWithin(run, 15000), { code: 0, signal: null }, 'save closes');
    const design = JSON.parse(readFileSync(file, 'utf8'));
    assert.equal(design.objects[0].position.x, 0.77, 'the file holds the wheel edit');
  });

  await withFrame(async ({ run }) => {
    await run.cmd('dirty');
    const asked = run.questions();
    await run.cmd('quit');
    assert.match((await run.question(asked)).text, new RegExp(CLOSE_QUESTION), 'Quit asks as a close does');
    await run.cmd('answer discard').catch(() => undefined);
    assert.deepEqual(await exitWithin(run, 15000), { code: 0, signal: null });
  });
}

async function commandLineCase() {
  const stub = await startStub();
  const { home, dataDir, remove } = freshHome();
  const path = join(documentsDir(home), 'from the command line.brenv4');
  try {
    // a first run writes the design, as a save would
    let run = launchFrame({ home, dataDir, stub });
    try {
      await run.window();
      await run.report({ step: 'loaded' }, 90000);
      await run.cmd(`write-design ${path}`);
    } finally {
      await kill(run);
    }
    assert.ok(existsSync(path));
    run = launchFrame({ home, dataDir, stub, args: [path] });
    try {
      await run.window();
      const loaded = await run.report({ step: 'loaded' }, 90000);
      assert.equal(loaded.welcome, false, 'the welcome screen stays closed');
      const state = await run.cmd('noop');
      assert.deepEqual(state.objects, ['cli-lumber']);
      assert.equal(state.last, path, 'bound as the last saved path');
      assert.equal(state.dirty, false);
      assert.equal(state.recent[0], path, 'added to the recent files');
    } catch (error) {
      explainFailure(run, { lines: 30 });
      throw error;
    } finally {
      await kill(run);
    }
  } finally {
    stub.close();
    remove();
  }
}

await scenario('closing the window, Quit, and the file named on the command line', async () => {
  await closeCases();
  await commandLineCase();
});
