// A window that is not "main" keeps its decorations and may call nothing, even operations the
// program grants to "main".
import assert from 'node:assert/strict';
import { closeGracefully, freshHome, launch, property, scenario, startStub } from './harness.mjs';

const probe = `
window.addEventListener('load', async () => {
  const answers = {};
  for (const cmd of ['app.getVersion', 'window.isMaximized', 'window.setDecorations']) {
    try {
      answers[cmd] = 'value ' + JSON.stringify(await window.webkit.messageHandlers.brenvo.postMessage({ id: 1, cmd, args: {} }));
    } catch (error) {
      answers[cmd] = String(error?.message ?? error);
    }
  }
  console.log('[probe] ' + JSON.stringify({ answers }));
});`;

await scenario('a window other than main is refused and keeps its frame', async () => {
  const stub = await startStub();
  const { home, remove } = freshHome();
  const run = launch({ home, stub, probe, env: { BRENVO_TEST_WINDOW_LABEL: 'second' } });
  try {
    const id = await run.window();
    const { answers } = await run.probe('answers');
    assert.equal(answers['app.getVersion'], 'not allowed');
    assert.equal(answers['window.isMaximized'], 'not allowed');
    assert.ok(['not allowed', 'unknown command'].includes(answers['window.setDecorations']));
    assert.doesNotMatch(property(id, '_NET_FRAME_EXTENTS'), /= 0, 0, 0, 0/);
    assert.equal((await closeGracefully(run, id)).code, 0);
  } finally {
    run.child.kill('SIGKILL');
    stub.close();
    remove();
  }
});
