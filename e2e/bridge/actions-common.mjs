// What the close and auto-save scenarios share: the frame's host page driven by commands.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { launchPage } from './bridge-harness.mjs';
import { dropGoFile, waitFor } from '../host/harness.mjs';

export function launchFrame({ home, dataDir, stub, args = [] }) {
  const run = launchPage({
    home,
    dataDir,
    stub,
    scenario: 'actions',
    args,
    env: { BRENVO_TEST_START_PAGE: '/e2e/pages/actions-host.html' },
  });
  const count = (step) => run.reports().filter((r) => r.step === step).length;
  /** Sends a command and answers the page's state after it. */
  run.cmd = async (text) => {
    const before = count('done');
    await run.report({ wait: 'cmd' });
    dropGoFile(join(dataDir, 'bridge-test'), 'cmd', text);
    return waitFor(
      `the command "${text}"`,
      () => {
        if (run.exit) throw new Error(`the program ended (${JSON.stringify(run.exit)}) during "${text}"`);
        const done = run.reports().filter((r) => r.step === 'done');
        return done.length > before ? done[done.length - 1] : null;
      },
      60000,
    );
  };
  /** Waits for the next question the frame shows after `since` questions. */
  run.question = (since) =>
    waitFor('a question in the page', () => {
      const asked = run.reports().filter((r) => r.step === 'question');
      return asked.length > since ? asked[asked.length - 1] : null;
    });
  run.questions = () => count('question');
  return run;
}

export function documentsDir(home) {
  const docs = join(home, 'Documents', 'brenvo-v4');
  mkdirSync(docs, { recursive: true });
  return docs;
}
