// The close request when the page cannot answer it: without a close handler, or with a page that
// hangs, the host asks itself; a page that is busy but responsive is waited for.
import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';
import { freshHome, kill, scenario, startStub, waitFor, x } from '../host/harness.mjs';
import { answerMessageBox, explainFailure, findDialog, launchPage, screenshot } from './bridge-harness.mjs';

const QUESTION = 'Close Brenvo';

async function withPage(kind, body) {
  const stub = await startStub();
  const { home, dataDir, remove } = freshHome();
  const run = launchPage({ home, dataDir, stub, scenario: kind });
  try {
    const id = await run.window();
    await run.report({ step: 'close-armed' });
    await body(run, id);
  } catch (error) {
    explainFailure(run, { lines: 20 });
    throw error;
  } finally {
    await kill(run);
    stub.close();
    remove();
  }
}

const exitWithin = (run, ms) => Promise.race([run.exited, sleep(ms).then(() => null)]);

await scenario('close requests the page cannot answer', async () => {
  // No handler: the host asks; Cancel keeps the window, Close ends the program.
  await withPage('idle', async (run, id) => {
    x('wmctrl', '-i', '-c', id);
    await waitFor('the question', () => findDialog(run.child.pid, id, QUESTION));
    await sleep(500);
    screenshot('host-close-question');
    await answerMessageBox(run, id, QUESTION, 'left');
    await sleep(500);
    assert.equal(run.exit, null, 'cancelling the question keeps the program');
    x('wmctrl', '-i', '-c', id);
    await answerMessageBox(run, id, QUESTION, 'right');
    assert.deepEqual(await exitWithin(run, 10000), { code: 0, signal: null });
    assert.match(run.stderr, /close request: no close handler/);
  });

  // A handler that never returns: the host notices the page stopped answering.
  await withPage('hung', async (run, id) => {
    x('wmctrl', '-i', '-c', id);
    await run.report({ step: 'hanging' });
    await answerMessageBox(run, id, QUESTION, 'right');
    assert.deepEqual(await exitWithin(run, 10000), { code: 0, signal: null });
    assert.match(run.stderr, /close request: the page (stopped responding|is not responding)/);
  });

  // The page's process is gone: nobody is left to answer, so the host asks.
  await withPage('busy', async (run, id) => {
    const pageProcess = x('ps', '-o', 'pid=,comm=', '--ppid', String(run.child.pid))
      .split('\n')
      .map((line) => line.trim().split(/\s+/))
      .find(([, comm]) => comm?.startsWith('WebKitWebProces'));
    assert.ok(pageProcess, 'the web view runs the page in a process of its own');
    process.kill(Number(pageProcess[0]), 'SIGKILL');
    await waitFor('the page process to end', () => /page's process ended/.test(run.stderr));
    x('wmctrl', '-i', '-c', id);
    await answerMessageBox(run, id, QUESTION, 'right');
    assert.deepEqual(await exitWithin(run, 10000), { code: 0, signal: null });
    assert.match(run.stderr, /close request: the page's process has ended/);
  });

  // A handler that takes its time while the page keeps answering: no question, then it closes.
  await withPage('busy', async (run, id) => {
    x('wmctrl', '-i', '-c', id);
    await run.report({ step: 'busy-start' });
    for (let i = 0; i < 12; i += 1) {
      await sleep(500);
      assert.equal(findDialog(run.child.pid, id, QUESTION), null, 'a busy page is not interrupted');
    }
    assert.deepEqual(await exitWithin(run, 10000), { code: 0, signal: null });
    assert.ok(run.reports().some((r) => r.step === 'busy-done'));
  });
});
