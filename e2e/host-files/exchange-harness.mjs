// What the file scenarios share: the whole frame (e2e/pages/exchange-host.html) in the test build
// of the program, clicked and typed into with the real pointer and keyboard through xdotool, the
// native file dialogs answered the same way, and the files read back from the disk.
import { execFileSync } from 'node:child_process';
import { chmodSync, existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { explainFailure as explain, findDialog, keys, launchPage, screenshot as shoot } from '../bridge/bridge-harness.mjs';
import { dropGoFile, geometry, grabScreen, waitFor, x } from '../host/harness.mjs';


/**
 * A picture of the screen for a person, once the page has drawn its last change and the screen
 * shows it: two frames in the page, then the window the same in two pictures in a row (a blinking
 * caret may keep it changing; then the picture is taken after a few seconds anyway).
 */
export async function screenshot(run, name) {
  await run.cmd('frames');
  const picture = () => grabScreen(geometry(run.id));
  let last = picture();
  await waitFor(
    'the screen to settle',
    () => {
      const now = picture();
      const same = now.equals(last);
      last = now;
      return same;
    },
    4000,
  ).catch(() => undefined);
  shoot(name);
}

/** The screen, the page's last reports and the program's last lines, for a failed scenario. */
export function explainFailure(run, options) {
  mkdirSync(join(process.cwd(), 'test-results'), { recursive: true });
  explain(run, options);
}

/** The settings a person left in an earlier run: English, no welcome screen, a fixed pixel ratio. */
const SETTINGS = {
  'brenv4.lang': 'en',
  'brenv4.welcomeShowOnStartup': 'false',
  'brenv4.graphicsQuality': 'manual',
  'brenv4.manualPixelRatioStep': '1',
  'brenv4.theme': 'light',
  'brenv4.lengthUnit': 'metric',
};

/** Starts the program on the frame page and waits until the view has drawn. */
export async function startFrame({ home, dataDir, stub, settings = {}, env = {} }) {
  const run = launchPage({
    home,
    dataDir,
    stub,
    scenario: 'exchange',
    env: { BRENVO_TEST_START_PAGE: '/e2e/pages/exchange-host.html', ...env },
  });
  await run.go('settings', JSON.stringify({ ...SETTINGS, ...settings }));
  run.id = await run.window();
  run.loaded = await run.report({ step: 'loaded' }, 120000);
  // The clicks rely on page points being the window's: one to one, from its corner.
  const { width, height } = geometry(run.id);
  if (run.loaded.devicePixelRatio !== 1 || run.loaded.innerWidth !== width || run.loaded.innerHeight !== height)
    throw new Error(`the page is not the window: ${JSON.stringify(run.loaded)} in ${width} × ${height}`);
  const done = () => run.reports().filter((r) => r.step === 'done');
  /** Sends a command; answers the page's report after it (its result and the stores). */
  run.cmd = async (text) => {
    const before = done().length;
    await run.report({ wait: 'cmd' });
    dropGoFile(join(dataDir, 'bridge-test'), 'cmd', text);
    const report = await waitFor(
      `the command "${text.slice(0, 80)}"`,
      () => {
        if (run.exit) throw new Error(`the program ended (${JSON.stringify(run.exit)}) during "${text}"`);
        const all = done();
        return all.length > before ? all[all.length - 1] : null;
      },
      60000,
    );
    if (report.error) throw new Error(`the page could not run "${text}": ${report.error}`);
    return report;
  };
  run.state = () => run.cmd('noop');
  run.notes = () => run.reports().filter((r) => r.step === 'note');
  return run;
}

/** An element's place and state, or null while there is none that shows. */
export async function find(run, spec) {
  return (await run.cmd(`find ${JSON.stringify(spec)}`)).result;
}

export async function findAll(run, spec) {
  return (await run.cmd(`all ${JSON.stringify(spec)}`)).result;
}

/** Waits until an element shows (and passes `test`); answers its place and state. */
export function waitFind(run, spec, what, test = () => true, timeoutMs = 30000) {
  return waitFor(
    what,
    async () => {
      const found = await find(run, spec);
      return found && test(found) ? found : null;
    },
    timeoutMs,
  );
}

/** Waits until the page's stores pass `test`; answers the last report. */
export function waitState(run, what, test, timeoutMs = 30000) {
  return waitFor(
    what,
    async () => {
      const report = await run.state();
      return test(report) ? report : null;
    },
    timeoutMs,
  );
}

/** The real pointer moved to a point of the page (the web view fills the undecorated window). */
export function pointAt(run, px, py) {
  const place = geometry(run.id);
  x('xdotool', 'mousemove', '--sync', String(place.x + Math.round(px)), String(place.y + Math.round(py)));
}

export function clickAt(run, px, py, button = '1') {
  pointAt(run, px, py);
  x('xdotool', 'click', button);
}

/**
 * Waits for an element that is enabled and in the same place twice in a row (a dialog may still
 * be growing into place), and clicks its middle with the real pointer.
 */
export async function click(run, spec, what = JSON.stringify(spec)) {
  let last = null;
  const found = await waitFind(run, spec, what, (f) => {
    const steady = !f.disabled && last !== null && f.x === last.x && f.y === last.y && f.width === last.width;
    last = f;
    return steady;
  });
  clickAt(run, found.cx, found.cy);
  return found;
}

/** Real keys into the main window: key names, or { type: text }. */
export function press(run, ...sequence) {
  keys(run.id, ...sequence);
}

/**
 * Clicks a number field's button, waits until its input has the focus with all its text selected,
 * types the value and presses Return.
 */
export async function typeNumber(run, label, value, within) {
  // The shown value is a button named by the label, then the value.
  await click(run, { css: 'button', text: `^${label}: `, ...(within ? { within } : {}) }, `the field ${label}`);
  await waitFor(`the field ${label} to take keys with its text selected`, async () => {
    const f = (await run.cmd('focus')).result;
    return f && f.label === label && f.selection && f.selection[0] === 0 && f.selection[1] === f.value.length;
  });
  press(run, { type: String(value) }, 'Return');
}

/**
 * Clicks into a text field, selects what it holds and types over it, then waits until the field
 * holds the text: the web view takes keys one at a time, and a click may overtake the last ones.
 * `queue` leaves the keys on their way, for a next key that has to follow them at once.
 */
export async function typeInto(run, spec, text, what = JSON.stringify(spec), { queue = false } = {}) {
  const found = await click(run, spec, what);
  const field = { ...spec, index: spec.index ?? 0 };
  await waitFor(`${what} to have the focus`, async () => (await find(run, field))?.focused);
  press(run, 'ctrl+a', { type: text });
  if (!queue) await waitFor(`${what} to hold the typed text`, async () => (await find(run, field))?.value === text);
  return found;
}

/** A notification shown since `since` notes whose text passes `pattern`. */
export function waitNote(run, pattern, since = 0, timeoutMs = 30000) {
  return waitFor(
    `a notification ${pattern}`,
    () => run.notes().slice(since).find((n) => pattern.test(n.text)),
    timeoutMs,
  );
}

const gone = (run, title) =>
  waitFor(`the dialog "${title}" to close`, () => !findDialog(run.child.pid, run.id, title), 3000).catch(
    () => false,
  );

/**
 * Answers a native file dialog with keys: the chooser maps before it takes them, and no event
 * says when it does, so the keys go again while the dialog is still up.
 */
async function answerDialog(run, title, sequence) {
  const dialog = await waitFor(`the dialog "${title}"`, () => findDialog(run.child.pid, run.id, title), 60000);
  await sleep(300);
  for (let attempt = 0; attempt < 6; attempt += 1) {
    keys(dialog, ...sequence);
    if (await gone(run, title)) return;
  }
  throw new Error(`the dialog "${title}" stayed open`);
}

/** A save dialog answered with a typed file name or path, or (no name) with its proposal. */
export function answerSave(run, title, name) {
  return answerDialog(run, title, name === undefined ? ['Return'] : ['ctrl+a', { type: name }, 'Return']);
}

/** A file dialog closed with Escape, as the user cancels it. */
export function cancelDialog(run, title) {
  return answerDialog(run, title, ['Escape']);
}

/** An open dialog answered with a typed path. */
export function answerOpen(run, title, path) {
  return answerDialog(run, title, ['ctrl+l', { type: path }, 'Return']);
}

/** Waits until a file exists and parses as JSON; answers its text and value. */
export function waitJsonFile(file, what = file, test = () => true, timeoutMs = 30000) {
  return waitFor(
    what,
    () => {
      if (!existsSync(file)) return null;
      const text = readFileSync(file, 'utf8');
      try {
        const value = JSON.parse(text);
        return test(value) ? { text, value } : null;
      } catch {
        return null; // still being written
      }
    },
    timeoutMs,
  );
}

export const listDir = (dir) => (existsSync(dir) ? readdirSync(dir).sort() : []);

export const documentsDir = (home) => {
  const docs = join(home, 'Documents', 'brenvo-v4');
  mkdirSync(docs, { recursive: true });
  return docs;
};

/** A stand-in browser for the home folder: it notes every address the system hands it. */
export function standInBrowser(home) {
  const script = join(home, 'test-browser');
  writeFileSync(script, '#!/bin/sh\necho "$1" >> "$HOME/opened-links"\n');
  chmodSync(script, 0o755);
  mkdirSync(join(home, '.local', 'share', 'applications'), { recursive: true });
  writeFileSync(
    join(home, '.local', 'share', 'applications', 'test-browser.desktop'),
    `[Desktop Entry]\nType=Application\nName=Test browser\nExec=${script} %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n`,
  );
  mkdirSync(join(home, '.config'), { recursive: true });
  writeFileSync(
    join(home, '.config', 'mimeapps.list'),
    '[Default Applications]\nx-scheme-handler/http=test-browser.desktop\nx-scheme-handler/https=test-browser.desktop\n',
  );
  const file = join(home, 'opened-links');
  return () => (existsSync(file) ? readFileSync(file, 'utf8').split('\n').filter(Boolean) : []);
}

/**
 * Shows a tab of the left panel: the panel comes back on the tab it was left on, and a click on
 * the open tab folds it, so the tab is clicked only while its panel is not shown.
 */
export async function openLeftTab(run, label, panel) {
  if (!(await find(run, { css: panel })))
    await click(run, { css: '[data-testid="left-panel"] [role=tab]', text: `^${label}` }, `the tab ${label}`);
  return waitFind(run, { css: panel }, `the panel of the tab ${label}`);
}

/** Opens a menu of the title bar and clicks its rows in turn (a submenu opens on its row). */
export async function menuPath(run, top, ...rows) {
  await click(run, { css: `[role=menubar] [data-menu-button="${top}"]` }, `the menu ${top}`);
  for (const [i, row] of rows.entries()) {
    const escaped = row.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
    const spec = { css: '[role=menu] [role^=menuitem]', text: `^${escaped}` };
    if (i === rows.length - 1) {
      await click(run, spec, `the menu row ${row}`);
    } else {
      // A submenu opens while the pointer rests on its row.
      const found = await waitFind(run, spec, `the menu row ${row}`);
      pointAt(run, found.cx, found.cy);
    }
  }
}

/** A PNG's size by ImageMagick. */
export function pngSize(input) {
  const [width, height] = execFileSync('identify', ['-format', '%w %h', 'png:-'], { input, encoding: 'utf8' })
    .split(' ')
    .map(Number);
  return { width, height };
}
