// What the bridge scenarios share on top of the host harness: the test page, its reports and
// the go files it waits for.
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { dropGoFile, geometry, launch, waitFor, x } from '../host/harness.mjs';

export function launchPage({ home, dataDir, stub, scenario, env = {}, args = [], binary }) {
  mkdirSync(join(dataDir, 'bridge-test'), { recursive: true });
  const run = launch({
    home,
    stub,
    args,
    ...(binary ? { binary } : {}),
    env: {
      GSETTINGS_BACKEND: 'memory',
      BRENVO_TEST_START_PAGE: `/e2e/pages/bridge.html?scenario=${scenario}`,
      ...env,
    },
  });
  run.reports = () =>
    [...(run.stdout + run.stderr).matchAll(/\[bridge\] (.*)$/gm)].map((m) => {
      try {
        return JSON.parse(m[1]);
      } catch {
        return { unreadable: m[1] };
      }
    });
  run.report = (what, timeoutMs = 30000) =>
    waitFor(
      `the page's report ${JSON.stringify(what)}`,
      () => {
        if (run.exit)
          throw new Error(`the program ended (${JSON.stringify(run.exit)}):\n${run.stdout}\n${run.stderr}`);
        const failed = run.reports().find((r) => r.step === 'failed');
        if (failed) throw new Error(`the page failed: ${failed.error}`);
        return run.reports().find((r) => Object.entries(what).every(([k, v]) => r[k] === v));
      },
      timeoutMs,
    );
  run.go = async (name, text = '') => {
    await run.report({ wait: name });
    dropGoFile(join(dataDir, 'bridge-test'), name, text);
  };
  return run;
}

// The viewable windows of the program other than `main`, named `name`.
export function findDialog(pid, mainId, name) {
  try {
    const escaped = name.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
    const ids = x('xdotool', 'search', '--pid', String(pid), '--name', `^${escaped}$`).trim().split('\n');
    // The newest window of that name: ids of one client grow as it creates windows.
    const open = ids.filter((id) => id && id !== mainId && /IsViewable/.test(x('xwininfo', '-id', id)));
    return open.sort((a, b) => Number(b) - Number(a))[0] ?? null;
  } catch {
    return null;
  }
}

export function waitDialog(run, mainId, name, timeoutMs = 20000) {
  return waitFor(`the dialog "${name}"`, () => findDialog(run.child.pid, mainId, name), timeoutMs);
}

export function keys(windowId, ...sequence) {
  x('xdotool', 'windowactivate', '--sync', windowId);
  for (const key of sequence) {
    if (key.type) x('xdotool', 'type', '--delay', '20', key.type);
    else x('xdotool', 'key', '--clearmodifiers', key);
  }
}

export function clipboardText() {
  return execFileSync('xclip', ['-selection', 'clipboard', '-o'], { encoding: 'utf8', timeout: 5000 });
}

function clipboardTextOrNull() {
  try {
    return clipboardText();
  } catch {
    return null;
  }
}

/** Waits until a paste would give `text`: the clipboard's owner serves it. */
export function waitClipboardText(text, timeoutMs = 20000) {
  return waitFor(`the clipboard to give ${JSON.stringify(text)}`, () => clipboardTextOrNull() === text, timeoutMs);
}

export async function setClipboardText(text) {
  // xclip stays in the background to serve the selection: leave its output unconnected.
  execFileSync('xclip', ['-selection', 'clipboard', '-i'], {
    input: text,
    stdio: ['pipe', 'ignore', 'ignore'],
  });
  // The command returns before its background copy owns the selection; until then the previous
  // owner (the page) still answers a paste with its own text.
  await waitClipboardText(text);
}

export function clipboardImageRgba() {
  const png = execFileSync('xclip', ['-selection', 'clipboard', '-t', 'image/png', '-o'], { timeout: 5000 });
  const size = execFileSync('identify', ['-format', '%w %h', 'png:-'], { input: png, encoding: 'utf8' });
  const rgba = execFileSync('convert', ['png:-', '-depth', '8', 'rgba:-'], { input: png });
  return { png, size, rgba: [...rgba] };
}

// Clicks the left or right one of a message box's two buttons, which sit along its bottom edge.
export function clickButton(windowId, side) {
  const g = geometry(windowId);
  const at = side === 'right' ? 0.75 : 0.25;
  x('xdotool', 'mousemove', '--sync', String(Math.round(g.x + g.width * at)), String(g.y + g.height - 14));
  x('xdotool', 'click', '1');
}

// Clicks a message box's button until the box is gone (it may take a moment to take input).
export async function answerMessageBox(run, mainId, name, side) {
  const box = await waitFor(`the message box "${name}"`, () => {
    const id = findDialog(run.child.pid, mainId, name);
    return id && geometry(id).height < 400 ? id : null;
  });
  const viewable = () => {
    try {
      return /IsViewable/.test(x('xwininfo', '-id', box));
    } catch {
      return false;
    }
  };
  for (let attempt = 0; attempt < 10 && viewable(); attempt += 1) {
    await sleep(400);
    if (viewable()) clickButton(box, side);
    await sleep(800);
  }
  if (viewable()) throw new Error(`the message box "${name}" did not go away`);
}

// A picture of the whole virtual screen, for a person to look at.
export function screenshot(name) {
  const dir = join(process.cwd(), 'test-results', 'screenshots');
  mkdirSync(dir, { recursive: true });
  x('import', '-window', 'root', join(dir, `${name}.png`));
}

// What a failed scenario leaves for a person: a picture of the screen (when named), the page's
// last reports and the program's last lines of output.
export function explainFailure(run, { picture, skip = /dconf|^$/, lines = 30 } = {}) {
  if (picture) {
    try {
      x('import', '-window', 'root', join(process.cwd(), 'test-results', `${picture}.png`));
    } catch {
      // no picture then
    }
  }
  if (run.reports) console.log(JSON.stringify(run.reports().slice(-6)));
  console.log(
    (run.stdout + run.stderr)
      .split('\n')
      .filter((l) => !skip.test(l))
      .slice(-lines)
      .join('\n'),
  );
}
