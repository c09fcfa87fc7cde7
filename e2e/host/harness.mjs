// Drives the real program under the X server that scripts/with-xvfb started: a window manager, a fresh
// home folder per scenario, every web request sent to a local stub so nothing goes online.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, rmSync, writeFileSync, readFileSync, existsSync, statSync, renameSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { capFrameRate, FRAME_INTERVAL_MS } from '../frameCap.mjs';

export const buildDir = resolve(process.env.BRENVO_BUILD_DIR ?? 'build');
export const testBuild = join(buildDir, 'src', 'brenvo-test');
export const shippedBuild = join(buildDir, 'src', 'brenvo');
const screenGrabber = join(buildDir, 'src', 'brenvo-screen-grab');
export const identifier = 'com.kaltor.brenvo.desktop';
const STDBUF = '/usr/libexec/coreutils/libstdbuf.so';

export function x(cmd, ...args) {
  return execFileSync(cmd, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
}

/**
 * Drops a go file for a test page, which reads it as soon as it sees the name: the text is written
 * under another name first, so a page never reads a file the driver has made but not yet filled.
 */
export function dropGoFile(dir, name, text) {
  const file = join(dir, `${name}.go`);
  writeFileSync(`${file}.part`, text);
  renameSync(`${file}.part`, file);
}

export async function waitFor(what, check, timeoutMs = 20000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

let windowManager;
export async function startWindowManager() {
  if (!process.env.DISPLAY) throw new Error('run under scripts/with-xvfb');
  windowManager = spawn('openbox', ['--sm-disable'], { stdio: 'ignore' });
  let ended = null;
  windowManager.on('exit', (code, signal) => (ended = { code, signal }));
  // A loaded machine can take a while to start it; an exit says at once that it will not come.
  await waitFor(
    'the window manager',
    () => {
      if (ended) throw new Error(`the window manager ended (${JSON.stringify(ended)})`);
      try {
        return /window id/.test(x('xprop', '-root', '_NET_SUPPORTING_WM_CHECK'));
      } catch {
        return false;
      }
    },
    60000,
  );
}
export function stopWindowManager() {
  windowManager?.kill();
}

// An HTTP proxy that answers nothing: every address the web view asks for is recorded.
export async function startStub() {
  const seen = [];
  const server = createServer((req, res) => {
    seen.push(req.url);
    res.writeHead(502, { 'content-type': 'text/plain' });
    res.end('offline');
  });
  server.on('connect', (req, socket) => {
    seen.push(`CONNECT ${req.url}`);
    socket.end('HTTP/1.1 403 Forbidden\r\n\r\n');
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const { port } = server.address();
  return { seen, port, url: `http://127.0.0.1:${port}`, close: () => server.close() };
}

export function freshHome() {
  const home = mkdtempSync(join(tmpdir(), 'brenvo-home-'));
  return {
    home,
    stateFile: join(home, '.config', identifier, '.window-state.json'),
    dataDir: join(home, '.local', 'share', identifier),
    remove: () => rmSync(home, { recursive: true, force: true }),
  };
}

// Starts the program. `probe` is page code run at document start in the app's own pages (test
// builds only); it reports with console.log('[probe] ' + JSON.stringify(...)). `glThreads` is how
// many drawing threads the software GL gets; null leaves its own choice, one per core. The program
// runs in `home`, so relative command-line paths are read from there.
export function launch({ home, stub, probe, env = {}, binary = testBuild, args = [], capFrames = true, glThreads = 0 }) {
  // The test build takes a document-start script: the frame cap of the browser tests, then the probe.
  let script;
  const cap = capFrames && binary === testBuild ? `(${capFrameRate.toString()})(${FRAME_INTERVAL_MS});\n` : '';
  if (cap || probe) {
    script = join(home, `probe-${Date.now()}.js`);
    writeFileSync(script, cap + (probe ?? ''));
  }
  // A program that crashes leaves a core in its working folder (the kernel names it "core"), so
  // the scenario's failure can show where it crashed; exec keeps the program's own process id.
  // The scenario's own home as that folder keeps scenarios side by side from reading each
  // other's cores.
  const started = Date.now();
  const core = join(home, 'core');
  const child = spawn('/bin/sh', ['-c', 'ulimit -c unlimited 2>/dev/null; exec "$0" "$@"', binary, ...args], {
    cwd: home,
    env: {
      PATH: process.env.PATH,
      DISPLAY: process.env.DISPLAY,
      XAUTHORITY: process.env.XAUTHORITY ?? '',
      HOME: home,
      LANG: 'C.UTF-8',
      NO_AT_BRIDGE: '1',
      GTK_A11Y: 'none',
      // The web view's media framework scans every plugin into a registry under HOME; a fresh home
      // per scenario would scan again each time, seconds of every start on a loaded machine. One
      // registry beside the build serves them all (it is written by rename, so starts side by side
      // never read half a file).
      GST_REGISTRY_1_0: join(buildDir, 'test-gst-registry.bin'),
      // The web view's software GL draws on one thread per core by default, and their hand-offs
      // cost more than the drawing: a journey's web process took 186 CPU-seconds so, 63 drawing
      // on its own threads, in the same time.
      ...(glThreads === null ? {} : { LP_NUM_THREADS: String(glThreads) }),
      // The page's console goes through the web process's output: make it line-buffered.
      ...(existsSync(STDBUF) ? { LD_PRELOAD: STDBUF, _STDBUF_O: 'L' } : {}),
      ...(stub ? { BRENVO_TEST_PROXY: stub.url } : {}),
      ...(script ? { BRENVO_TEST_SCRIPT: script } : {}),
      ...env,
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const run = { child, stdout: '', stderr: '', exit: null };
  child.stdout.on('data', (d) => (run.stdout += d));
  child.stderr.on('data', (d) => (run.stderr += d));
  run.exited = new Promise((done) =>
    child.on('exit', (code, signal) => {
      run.exit = { code, signal };
      if (CRASH_SIGNALS.has(signal)) {
        const where = crashBacktrace(core, binary, started);
        run.exit.backtrace = where;
        run.stderr += `\n[harness] the program ended by ${signal}; ${where}\n`;
        console.error(`[harness] ${binary} ended by ${signal}; ${where}`);
      } else if (freshCore(core, started)) {
        // one of its own processes (the web view's) crashed, which the program may live through
        const where = crashBacktrace(core, null, started);
        run.stderr += `\n[harness] a process of the program crashed; ${where}\n`;
        console.error(`[harness] a process of ${binary} crashed; ${where}`);
      }
      done(run.exit);
    }),
  );
  run.probes = () =>
    [...(run.stdout + run.stderr).matchAll(/\[probe\] (.*)$/gm)].map((m) => {
      try {
        return JSON.parse(m[1]);
      } catch {
        return m[1];
      }
    });
  run.probe = (key) =>
    waitFor(`probe ${key}`, () => run.probes().find((p) => p && p[key] !== undefined)).catch((error) => {
      throw new Error(`${error.message}; the program wrote:\n${(run.stdout + run.stderr).slice(-3000)}`);
    });
  // A loaded machine can take tens of seconds to map the first window; an exit says at once that
  // it will not come.
  run.window = () =>
    waitFor(
      'the window',
      () => {
        if (run.exit) throw new Error(`the program ended (${JSON.stringify(run.exit)}): ${run.stderr}`);
        return findWindow(child.pid);
      },
      60000,
    );
  return run;
}

const CRASH_SIGNALS = new Set(['SIGSEGV', 'SIGABRT', 'SIGBUS', 'SIGFPE', 'SIGILL']);

function freshCore(core, since) {
  try {
    return statSync(core).mtimeMs >= since - 1000;
  } catch {
    return false;
  }
}

// The web view's process may still be writing its core when the program's exit is seen (it
// crashes because the program went), and gdb cannot read half a core.
function waitWhileGrowing(file, timeoutMs = 20000) {
  const pause = new Int32Array(new SharedArrayBuffer(4));
  const end = Date.now() + timeoutMs;
  let size = -1;
  while (Date.now() < end) {
    const now = statSync(file).size;
    if (now === size) return;
    size = now;
    Atomics.wait(pause, 0, 0, 300);
  }
}

/** The program file a core came from, as `file` reads it from the core's own notes. */
function coreExecutable(core) {
  try {
    return /execfn: '([^']+)'/.exec(x('file', '-b', core))?.[1] ?? null;
  } catch {
    return null;
  }
}

// The crashed thread's stack from the core (left by the program, or by a process it started when
// `binary` is null), which is then removed: a core of the web view's process is hundreds of
// megabytes.
function crashBacktrace(core, binary, since) {
  if (!freshCore(core, since)) return 'no core was written';
  waitWhileGrowing(core);
  const program = binary ?? coreExecutable(core);
  try {
    const out = execFileSync('gdb', ['-batch', '-nx', '-ex', 'bt 40', ...(program ? [program] : []), core], {
      encoding: 'utf8',
      stdio: ['ignore', 'pipe', 'pipe'],
      timeout: 120000,
    });
    // gdb shows the crashed frame once as it loads the core, then again in the stack
    const stack = [...new Set(out.split('\n').filter((line) => /^#\d+/.test(line)))];
    const from = binary ? '' : ` (${program ?? 'an unknown program'})`;
    return stack.length ? `its stack${from}:\n${stack.join('\n')}` : `gdb found no stack${from}:\n${out.slice(-2000)}`;
  } catch (error) {
    return `gdb could not read the core: ${error.message}`;
  } finally {
    rmSync(core, { force: true });
  }
}

/**
 * The screen, or the part of a rectangle ({x, y, width, height}) on it, as raw RGB rows: what
 * `import -window root rgb:-` gives, at a small part of its cost, for scenarios that poll it.
 */
export function grabScreen(rect) {
  const args = rect ? [rect.x, rect.y, rect.width, rect.height].map((n) => String(Math.round(n))) : [];
  return execFileSync(screenGrabber, args, { maxBuffer: 64 * 1024 * 1024, stdio: ['ignore', 'pipe', 'pipe'] });
}

export function findWindow(pid, name = '^Brenvo$') {
  try {
    const ids = x('xdotool', 'search', '--pid', String(pid), '--name', name).trim().split('\n');
    for (const id of ids.filter(Boolean)) {
      if (/IsViewable/.test(x('xwininfo', '-id', id))) return id;
    }
  } catch {
    // not there yet
  }
  return null;
}

export function geometry(id) {
  const info = x('xwininfo', '-id', id);
  const number = (label) => Number(new RegExp(`${label}:\\s+(-?\\d+)`).exec(info)[1]);
  return {
    x: number('Absolute upper-left X'),
    y: number('Absolute upper-left Y'),
    width: number('Width'),
    height: number('Height'),
  };
}

export function property(id, name) {
  return x('xprop', '-id', id, name);
}

export async function settle(id, check, what) {
  return waitFor(
    what,
    () => {
      const g = geometry(id);
      return check(g) ? g : null;
    },
    10000,
  );
}

// Closes the window as the window manager's close button does, and waits for the program to end.
// While the page has no close listener of its own the host asks first; the check answers "Close".
export async function closeGracefully(run, id) {
  x('wmctrl', '-i', '-c', id);
  const deadline = Date.now() + 15000;
  let answered = false;
  while (!run.exit && Date.now() < deadline) {
    const question = answered ? null : findWindow(run.child.pid, '^(Close Brenvo|Brenvo を閉じる)$');
    if (question) {
      try {
        x('xdotool', 'windowactivate', question);
        await sleep(300);
        x('xdotool', 'key', '--clearmodifiers', 'Return');
        answered = true;
      } catch {
        // the question went away meanwhile; look again
      }
    }
    await sleep(100);
  }
  if (!run.exit) {
    run.child.kill('SIGKILL');
    throw new Error('the program did not end after its window was closed');
  }
  return run.exit;
}

export function kill(run) {
  if (!run.exit) run.child.kill('SIGKILL');
  return run.exited;
}

export function readJson(file) {
  return existsSync(file) ? JSON.parse(readFileSync(file, 'utf8')) : null;
}

export function writeJson(file, value) {
  mkdirSync(join(file, '..'), { recursive: true });
  writeFileSync(file, JSON.stringify(value));
}

// The page's console messages, which the web view writes to the program's output.
// The welcome screen and the update check ask the program's own asset server; the stub refuses
// every tunnel, as an offline machine would, and the web view reports each refusal as two errors
// of its own (the 403 of the tunnel, then the fetch it failed). Those pairs are not the page's.
const OFFLINE_ASSET_FETCH = /Fetch API cannot load https:\/\/assets\.brenvo\.app\//;
const REFUSED_TUNNEL = /Origin brenvo:\/\/localhost is not allowed by Access-Control-Allow-Origin\. Status code: 403/;

export function consoleErrors(output) {
  const lines = output.split('\n').filter((line) => /CONSOLE\b.*\bERROR\b/.test(line));
  return lines.filter(
    (line, i) => !OFFLINE_ASSET_FETCH.test(line) && !(REFUSED_TUNNEL.test(line) && OFFLINE_ASSET_FETCH.test(lines[i + 1] ?? '')),
  );
}

// Runs named checks in order and reports like a test runner; exits non-zero on any failure.
export async function scenario(name, body) {
  let failed = false;
  await startWindowManager();
  try {
    await body();
    console.log(`ok - ${name}`);
  } catch (error) {
    failed = true;
    console.log(`not ok - ${name}\n${error?.stack ?? error}`);
  } finally {
    stopWindowManager();
  }
  process.exit(failed ? 1 : 0);
}
