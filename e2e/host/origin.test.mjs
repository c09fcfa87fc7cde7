// Only the program's own pages load, in the window and in frames; no new windows; no script
// outside the app's own files runs; nothing else reaches the bridge.
import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';
import { closeGracefully, freshHome, launch, scenario, startStub } from './harness.mjs';

const probe = (stubUrl) => `
if (location.href.startsWith('brenvo://localhost/')) {
  const marks = [];
  const say = (report) => console.log('[probe] ' + JSON.stringify(report));
  window.addEventListener('load', async () => {
    try { new Function('return 1')(); marks.push('eval ran'); } catch { marks.push('eval blocked'); }
    const inline = document.createElement('script');
    inline.textContent = "console.log('[probe] ' + JSON.stringify({ inlineRan: true }))";
    document.body.appendChild(inline);
    const remote = document.createElement('script');
    remote.src = ${JSON.stringify(stubUrl)} + '/remote.js';
    document.body.appendChild(remote);
    for (const src of [${JSON.stringify(stubUrl)} + '/frame.html', 'https://example.com/', 'data:text/html,<script>parent.postMessage(1,"*")</script>']) {
      const frame = document.createElement('iframe');
      frame.src = src;
      document.body.appendChild(frame);
    }
    const sandboxed = document.createElement('iframe');
    sandboxed.setAttribute('sandbox', 'allow-scripts');
    sandboxed.srcdoc = "<script>window.webkit.messageHandlers.brenvo.postMessage({cmd:'app.getVersion'}).then(v => console.log('[probe] ' + JSON.stringify({ sandboxReached: String(v) })), e => console.log('[probe] ' + JSON.stringify({ sandboxReached: 'answered ' + e.message })))</script>";
    document.body.appendChild(sandboxed);
    const opened = window.open(${JSON.stringify(stubUrl)} + '/popup.html');
    marks.push(opened ? 'window opened' : 'no window');
    setTimeout(() => { location.href = ${JSON.stringify(stubUrl)} + '/away.html'; }, 300);
    setTimeout(() => { location.href = 'https://example.com/away'; }, 600);
    setTimeout(() => say({ marks, still: location.href, frames: window.frames.length }), 2500);
  });
} else {
  console.log('[probe] ' + JSON.stringify({ foreignPageRan: location.href }));
}`;

await scenario('other origins neither load nor reach the bridge', async () => {
  const stub = await startStub();
  const { home, remove } = freshHome();
  const run = launch({ home, stub, probe: probe(stub.url) });
  try {
    await run.window();
    const report = await run.probe('marks');
    await sleep(500);
    assert.deepEqual(report.marks, ['eval blocked', 'no window']);
    assert.equal(report.still, 'brenvo://localhost/index.html');
    const probes = run.probes();
    assert.ok(!probes.some((p) => p?.inlineRan), 'inline script ran');
    assert.ok(!probes.some((p) => p?.foreignPageRan), 'a foreign page ran');
    assert.ok(!probes.some((p) => p?.sandboxReached), 'a sandboxed frame reached the bridge');
    // The welcome screen and the update check ask the program's own asset server, nothing else.
    assert.deepEqual(
      stub.seen.filter((s) => s !== 'CONNECT assets.brenvo.app:443'),
      [],
      'nothing but the asset server was asked for',
    );
    assert.match(run.stderr, /refused to load/);
    if (process.env.BRENVO_TEST_VERBOSE) console.log(run.stderr, JSON.stringify(probes));
    assert.equal((await closeGracefully(run, await run.window())).code, 0);
  } finally {
    run.child.kill('SIGKILL');
    stub.close();
    remove();
  }
});
