// A first start of the shipped program with a profile of its own: the welcome screen opens, no
// question about how the view is steered follows it (that one is for Mac systems only), and
// closing the screen leaves the empty design, which the title bar's close button ends at once.
import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';
import { explainFailure } from '../bridge/bridge-harness.mjs';
import { freshHome, scenario } from '../host/harness.mjs';
import {
  PLACES,
  click,
  closeWelcome,
  grab,
  isWood,
  mainWindow,
  parkPointer,
  screenshot,
  startProgram,
  statusBar,
  viewBox,
  waitWelcome,
} from './journey-harness.mjs';

await scenario('the first start: the welcome screen, then the empty design', async () => {
  const { home, remove } = freshHome();
  const run = startProgram(home);
  try {
    const win = await mainWindow(run);
    assert.deepEqual([win.width, win.height], [1400, 900], 'the first start opens at the default size');
    const welcome = await waitWelcome(win);
    screenshot('host-journey-first-1-welcome');

    await closeWelcome(win, welcome);
    parkPointer(win);
    // The steering question would come up in the same render that took the welcome screen
    // away: some pictures in a row, each one with no dialog of the page, show it did not.
    for (let i = 0; i < 5; i += 1) {
      const shot = grab(win);
      assert.equal(
        statusBar(shot),
        'clear',
        `picture ${i}: a dialog of the page is up after the welcome screen`,
      );
      assert.equal(shot.count(viewBox(win), isWood), 0, 'the design is empty');
      await sleep(100);
    }
    screenshot('host-journey-first-2-empty-design');

    const close = PLACES.closeButton(win);
    click(win, close.x, close.y);
    const exit = await Promise.race([run.exited, sleep(15000).then(() => null)]);
    assert.deepEqual(exit, { code: 0, signal: null }, 'an unchanged design closes without a question');
    run.assertNoConsoleError();
  } catch (error) {
    explainFailure(run, { picture: 'host-journey-first-failure' });
    throw error;
  } finally {
    await run.stop();
    remove();
  }
});
