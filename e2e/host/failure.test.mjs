// A configuration that fails to build ends the program with 101, one line and no window; the
// shipped build ignores the test switch.
import assert from 'node:assert/strict';
import {
  closeGracefully,
  findWindow,
  freshHome,
  launch,
  scenario,
  shippedBuild,
  startStub,
} from './harness.mjs';
import { setTimeout as sleep } from 'node:timers/promises';

await scenario('a failing configuration exits with 101', async () => {
  const stub = await startStub();
  const { home, remove } = freshHome();
  try {
    const run = launch({ home, stub, env: { BRENVO_TEST_FAIL_CONFIGURATION: '1' } });
    const exit = await Promise.race([run.exited, sleep(15000).then(() => 'hung')]);
    assert.deepEqual(exit, { code: 101, signal: null });
    const lines = run.stderr.split('\n').filter(Boolean);
    assert.equal(lines.length, 1, run.stderr);
    assert.match(lines[0], /configuration failed during creation/);
    assert.equal(findWindow(run.child.pid), null);

    const shipped = launch({
      home,
      stub,
      binary: shippedBuild,
      env: { BRENVO_TEST_FAIL_CONFIGURATION: '1' },
    });
    const id = await shipped.window();
    assert.equal((await closeGracefully(shipped, id)).code, 0);

    const noDisplay = launch({ home, stub, env: { DISPLAY: '' } });
    const ended = await Promise.race([noDisplay.exited, sleep(15000).then(() => 'hung')]);
    assert.deepEqual(ended, { code: 101, signal: null });
    assert.match(noDisplay.stderr, /error while running the application/);
  } finally {
    stub.close();
    remove();
  }
});
