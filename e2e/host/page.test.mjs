// The built page loads from the table inside the program, with WebGL 2 and without a console
// error, under its content security policy; the bridge answers the app's own page.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readdirSync } from 'node:fs';
import { consoleErrors, closeGracefully, freshHome, launch, scenario, startStub, x } from './harness.mjs';
import { setTimeout as sleep } from 'node:timers/promises';

// WebAssembly modules of the build, compiled in the page straight from their responses.
const wasm = existsSync('dist/assets')
  ? readdirSync('dist/assets')
      .filter((name) => name.endsWith('.wasm'))
      .map((name) => `/assets/${name}`)
  : [];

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
  report.wasm = [];
  for (const path of ${JSON.stringify(wasm)}) {
    const response = await fetch(path);
    const type = response.headers.get('content-type');
    try {
      await WebAssembly.compileStreaming(response);
      report.wasm.push(path + ' ' + type + ' compiled');
    } catch (error) {
      report.wasm.push(path + ' ' + type + ' ' + error);
    }
  }
  console.log('[probe] ' + JSON.stringify(report));
  // Later, for a second picture: a WebGL 2 drawing over the page.
  setTimeout(() => {
    const canvas = document.createElement('canvas');
    canvas.width = 480;
    canvas.height = 270;
    canvas.style.cssText = 'position:fixed;right:24px;bottom:24px;z-index:99999;border:1px solid #888';
    document.body.appendChild(canvas);
    const gl = canvas.getContext('webgl2');
    const shader = (type, source) => {
      const s = gl.createShader(type);
      gl.shaderSource(s, source);
      gl.compileShader(s);
      return s;
    };
    const program = gl.createProgram();
    gl.attachShader(program, shader(gl.VERTEX_SHADER, '#version 300 es\\nin vec2 p; out vec2 v; void main() { v = p; gl_Position = vec4(p, 0, 1); }'));
    gl.attachShader(program, shader(gl.FRAGMENT_SHADER, '#version 300 es\\nprecision mediump float; in vec2 v; out vec4 c; void main() { c = vec4(0.5 + 0.5 * v, 0.6, 1); }'));
    gl.linkProgram(program);
    gl.useProgram(program);
    gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-0.8, -0.8, 0.8, -0.8, 0, 0.8]), gl.STATIC_DRAW);
    gl.enableVertexAttribArray(0);
    gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
    gl.clearColor(0.12, 0.14, 0.18, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    gl.drawArrays(gl.TRIANGLES, 0, 3);
    const pixel = new Uint8Array(4);
    gl.readPixels(240, 135, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
    console.log('[probe] ' + JSON.stringify({ drawn: Array.from(pixel) }));
  }, 2500);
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
    assert.match(report.policy, /script-src 'self' 'wasm-unsafe-eval' blob:;/);
    assert.equal(report.secure, true, 'a secure context');
    assert.ok(['unknown command', 'not allowed'].includes(report.bridge), report.bridge);
    assert.ok(report.rendered >= 1, 'the page rendered into #root');
    for (const line of report.wasm) assert.match(line, /application\/wasm compiled$/);
    await sleep(1500);
    mkdirSync('test-results', { recursive: true });
    x('import', '-window', 'root', 'test-results/host-window.png');
    const { drawn } = await run.probe('drawn');
    assert.ok(drawn[0] > 60 && drawn[3] === 255, `the triangle's middle is drawn: ${drawn}`);
    await sleep(300);
    x('import', '-window', 'root', 'test-results/host-webgl.png');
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
