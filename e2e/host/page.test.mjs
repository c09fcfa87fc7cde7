// The built page loads from the table inside the program, with WebGL 2 and without a console
// error, under its content security policy; the bridge answers the app's own page.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { consoleErrors, closeGracefully, freshHome, launch, scenario, startStub, x } from './harness.mjs';
import { setTimeout as sleep } from 'node:timers/promises';

const probe = `
window.addEventListener('load', async () => {
  const report = { url: location.href };
  const gl = document.createElement('canvas').getContext('webgl2');
  report.webgl2 = !!gl && typeof gl.getParameter(gl.VERSION) === 'string';
  const start = await fetch('/');
  report.startType = start.headers.get('content-type');
  report.policy = start.headers.get('content-security-policy');
  report.startHasRoot = (await start.text()).includes('id="root"');
  const missing = await fetch('/no/such/page');
  report.missingType = missing.headers.get('content-type');
  report.secure = window.isSecureContext && typeof crypto.randomUUID === 'function';
  try {
    await window.webkit.messageHandlers.brenvo.postMessage({ id: 1, cmd: 'window.setDecorations', args: {} });
    report.bridge = 'answered';
  } catch (error) {
    report.bridge = String(error?.message ?? error);
  }
  report.rendered = document.getElementById('root')?.childElementCount ?? -1;
  console.log('[probe] ' + JSON.stringify(report));
});`;

await scenario('the page loads from the embedded table', async () => {
  const stub = await startStub();
  const { home, remove } = freshHome();
  const run = launch({ home, stub, probe });
  try {
    await run.window();
    const report = await run.probe('webgl2');
    assert.equal(report.url, 'brenvo://localhost/index.html');
    assert.equal(report.webgl2, true, 'a WebGL 2 context');
    assert.equal(report.startType, 'text/html');
    assert.equal(report.startHasRoot, true);
    assert.equal(report.missingType, 'text/html', 'an unknown path answers the start page');
    assert.match(report.policy, /script-src 'self' 'wasm-unsafe-eval';/);
    assert.equal(report.secure, true, 'a secure context');
    assert.ok(['unknown command', 'not allowed'].includes(report.bridge), report.bridge);
    assert.ok(report.rendered >= 1, 'the page rendered into #root');
    await sleep(1500);
    mkdirSync('test-results', { recursive: true });
    x('import', '-window', 'root', 'test-results/host-window.png');
    assert.deepEqual(consoleErrors(run.stdout + run.stderr), []);
    assert.match(run.stderr, /Asset `\/no\/such\/page` not found; fallback to index\.html/);
    const exit = await closeGracefully(run, await run.window());
    assert.equal(exit.code, 0);
  } finally {
    run.child.kill('SIGKILL');
    stub.close();
    remove();
  }
});
