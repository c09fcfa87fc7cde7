// What the journeys in the shipped program share: starting it with a profile of its own and no
// way online, reading the screen back to wait on what the page draws, and real pointer and key
// input through xdotool. The shipped build takes no test hooks, so every condition is one a
// person could see: a window, a file on disk, or pixels.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { consoleErrors, geometry, grabScreen, kill, launch, shippedBuild, waitFor, x } from '../host/harness.mjs';
import { findDialog, keys } from '../bridge/bridge-harness.mjs';

export { screenshot } from '../bridge/bridge-harness.mjs';

// A proxy on a port nobody listens on: every request of the web view and of the updater fails at
// once, as on a machine without a network, and nothing leaves this one.
const NOWHERE = 'http://127.0.0.1:9';

export function startProgram(home, args = []) {
  const run = launch({
    home,
    binary: shippedBuild,
    args,
    env: {
      GSETTINGS_BACKEND: 'memory',
      GIO_USE_PROXY_RESOLVER: 'libproxy',
      http_proxy: NOWHERE,
      https_proxy: NOWHERE,
    },
  });
  run.stop = () => kill(run);
  run.assertNoConsoleError = () =>
    assert.deepEqual(consoleErrors(run.stdout + run.stderr), [], 'console errors');
  return run;
}

/**
 * The program's main window once it shows, with its size. Its place is read again for every
 * picture and click: the window manager may still move it after it maps, as when the saved
 * window state puts it back.
 */
export async function mainWindow(run) {
  const id = await run.window();
  const { width, height } = geometry(id);
  return { id, width, height, run };
}

// A main window that vanished says whether the program is still there and what it wrote last.
function placeOf(win) {
  try {
    return geometry(win.id);
  } catch (error) {
    const run = win.run;
    const state = run?.exit ? `the program ended (${JSON.stringify(run.exit)})` : 'the program still runs';
    const output = run ? (run.stdout + run.stderr).slice(-3000) : '';
    throw new Error(`the main window ${win.id} is gone, ${state}; it wrote last:\n${output}`, { cause: error });
  }
}

/** One picture of the screen, read by window-relative coordinates. */
export function grab(win) {
  const place = placeOf(win);
  const raw = grabScreen();
  const screenWidth = screenSize().width;
  return {
    win,
    raw,
    at(px, py) {
      const i = ((place.y + Math.round(py)) * screenWidth + place.x + Math.round(px)) * 3;
      return [raw[i], raw[i + 1], raw[i + 2]];
    },
    /** Window-relative pixels in a box that pass `test`, sampled every `step` pixels. */
    count(box, test, step = 2) {
      let n = 0;
      for (let py = box.top; py < box.bottom; py += step)
        for (let px = box.left; px < box.right; px += step) if (test(this.at(px, py))) n += 1;
      return n;
    },
  };
}

let screen;
function screenSize() {
  if (!screen) {
    const [, width, height] = x('xdpyinfo').match(/dimensions:\s+(\d+)x(\d+)/);
    screen = { width: Number(width), height: Number(height) };
  }
  return screen;
}

/** Polls pictures of the screen until `check` answers something truthy, and answers it. */
export function waitScreen(win, what, check, timeoutMs = 30000) {
  return waitFor(what, () => check(grab(win)), timeoutMs);
}

/**
 * Like waitScreen, for a place: answers once two pictures in a row give the same one, so a
 * dialog that is still growing into place is not clicked where it is not going to be.
 */
export function waitSteady(win, what, measure, timeoutMs = 30000) {
  let last = null;
  return waitFor(
    what,
    () => {
      const now = measure(grab(win));
      const steady = now && last && JSON.stringify(now) === JSON.stringify(last);
      last = now;
      return steady ? now : null;
    },
    timeoutMs,
  );
}

const near = (pixel, colour, tolerance = 14) => pixel.every((c, i) => Math.abs(c - colour[i]) <= tolerance);
export const ACCENT = [2, 132, 199];
const DIMMED_ACCENT = [1, 79, 119];
export const isWhite = (p) => p[0] === 255 && p[1] === 255 && p[2] === 255;
export const isAccent = (p) => near(p, ACCENT);
// The untreated wood of a lumber part: warm beige, unlike the grey grid, the axes and the panels.
export const isWood = (p) => p[0] - p[2] > 30 && p[1] - p[2] > 20 && p[0] > 120;
// Text selected in an input of the page: the web view's highlight behind it.
export const isSelectedText = (p) => near(p, [194, 218, 247], 12);
// The green arrow of the move manipulator, drawn only while a part is selected.
export const isManipulatorGreen = (p) => near(p, [48, 211, 48], 20);

/** The status bar along the window's bottom: dimmed while a dialog of the page is up. */
export function statusBar(shot) {
  const p = shot.at(shot.win.width / 2, shot.win.height - 16);
  if (near(p, ACCENT, 20)) return 'clear';
  if (near(p, DIMMED_ACCENT, 20)) return 'dimmed';
  return 'other';
}

/** The white box of the page's dialog while one is up (everything else is dimmed), or null. */
export function dialogBox(shot) {
  if (statusBar(shot) !== 'dimmed') return null;
  const { width, height } = shot.win;
  const midY = Math.round(height / 2);
  const midX = Math.round(width / 2);
  let left = null;
  let right = null;
  let top = null;
  let bottom = null;
  for (let px = 0; px < width; px += 1)
    if (isWhite(shot.at(px, midY)) && isWhite(shot.at(px + 3, midY))) {
      left ??= px;
      right = px;
    }
  for (let py = 0; py < height; py += 1)
    if (isWhite(shot.at(midX, py)) && isWhite(shot.at(midX, py + 3))) {
      top ??= py;
      bottom = py;
    }
  if (left === null || top === null || right - left < 100 || bottom - top < 60) return null;
  return { left, right: right + 3, top, bottom: bottom + 3 };
}

/** The centre of the accent-coloured button inside `box`: a dialog's default answer. */
export function accentButton(shot, box) {
  let found = null;
  for (let py = box.top; py < box.bottom; py += 2)
    for (let px = box.left; px < box.right; px += 2)
      if (isAccent(shot.at(px, py))) {
        found ??= { left: px, right: px, top: py, bottom: py };
        found.left = Math.min(found.left, px);
        found.right = Math.max(found.right, px);
        found.bottom = py;
      }
  if (!found || found.right - found.left < 30) return null;
  return { x: Math.round((found.left + found.right) / 2), y: Math.round((found.top + found.bottom) / 2) };
}

/** The 3D view's area inside the window, clear of the side panels, the toolbars and the
 * notifications along the view's bottom edge. */
export function viewBox(win) {
  return { left: 500, right: win.width - 260, top: 240, bottom: win.height - 110 };
}

/** Moves the real pointer to a window-relative point and clicks there. */
export function click(win, px, py) {
  pointTo(win, px, py);
  x('xdotool', 'click', '1');
}

/** Moves the real pointer to a window-relative point. */
export function pointTo(win, px, py) {
  const place = placeOf(win);
  x('xdotool', 'mousemove', '--sync', String(place.x + Math.round(px)), String(place.y + Math.round(py)));
}

/** Moves the pointer onto the status bar, where no tooltip of a button or tile shows. */
export function parkPointer(win) {
  pointTo(win, 40, win.height - 16);
}

/** Types into the main window: a key name, or { type: text }. */
export function typeKeys(win, ...sequence) {
  keys(win.id, ...sequence);
}

/**
 * Answers a native save dialog by typing a file name (or, with none, takes the name it offers),
 * and waits until it is gone. The dialog can come late on two cores: the PDF's did not come
 * within 20 s of the click in a run pinned to two.
 */
export async function answerSaveDialog(run, win, title, name, timeoutMs = 60000) {
  const dialog = await waitFor(
    `the dialog "${title}"`,
    () => findDialog(run.child.pid, win.id, title),
    timeoutMs,
  );
  const answer = name === undefined ? ['Return'] : ['ctrl+a', { type: name }, 'Return'];
  // The chooser maps before its name field takes keys and no event tells when it does: type,
  // then look whether the dialog went; type again into a dialog that is still up.
  for (let attempt = 0; attempt < 5; attempt += 1) {
    keys(dialog, ...answer);
    const gone = await waitFor(
      `the dialog "${title}" to close`,
      () => !findDialog(run.child.pid, win.id, title),
      3000,
    ).catch(() => false);
    if (gone) return;
  }
  throw new Error(`the dialog "${title}" stayed open`);
}

/** Waits until `file` holds a whole design record written after `since` (ms), and answers it. */
export function waitDesign(file, since = 0, what = file) {
  return waitFor(`the design file ${what}`, () => {
    if (!existsSync(file) || statSync(file).mtimeMs <= since) return null;
    const bytes = readFileSync(file);
    try {
      return { bytes, design: JSON.parse(bytes.toString('utf8')), mtimeMs: statSync(file).mtimeMs };
    } catch {
      return null; // still being written
    }
  });
}

export const documents = (home) => join(home, 'Documents', 'brenvo-v4');

/** Waits for the welcome screen, in place: the page's large dialog over a dimmed window. */
export function waitWelcome(win) {
  return waitSteady(
    win,
    'the welcome screen',
    (shot) => {
      const box = dialogBox(shot);
      return box && box.right - box.left > win.width / 2 && box.bottom - box.top > win.height / 2
        ? box
        : null;
    },
    // the page's first start on a loaded machine: its scripts, fonts and start-up tasks
    120000,
  );
}

// The welcome screen's close button "×", from the dialog's top right corner.
const WELCOME_CLOSE = { fromRight: 31, fromTop: 29 };

/** Closes the welcome screen with its "×" and waits until no dialog of the page is up. */
export async function closeWelcome(win, box) {
  // A press while the screen is still starting up can go unheard; a second one on the same
  // "×" is harmless while the screen is still there.
  for (let attempt = 0; attempt < 4; attempt += 1) {
    click(win, box.right - WELCOME_CLOSE.fromRight, box.top + WELCOME_CLOSE.fromTop);
    const closed = await waitScreen(
      win,
      'the welcome screen to close',
      (shot) => statusBar(shot) === 'clear',
      5000,
    ).catch(() => false);
    if (closed) return;
  }
  throw new Error('the welcome screen stayed open after four presses of its close button');
}

// Fixed places of the frame at the first start's window size (1400 x 900): the left panel's
// "add material" tab, the SPF 1x4 row of its standard lumber list, the panel's "add to the
// scene" button, the toolbar's save and capture buttons, the position X field of the properties
// panel, the title bar's close button and a bare spot of the floor in the view, clear of the
// added part and of the notifications.
export const PLACES = {
  addMaterialTab: { x: 236, y: 130 },
  lumberRow: { x: 56, y: 292 },
  addToScene: (win) => ({ x: 321, y: win.height - 53 }),
  saveButton: { x: 21, y: 63 },
  captureButton: { x: 934, y: 63 },
  positionX: (win) => ({ x: win.width - 108, y: 296 }),
  closeButton: (win) => ({ x: win.width - 21, y: 21 }),
  emptyFloor: { x: 900, y: 650 },
};

const buttonState = (shot, place) => {
  const p = shot.at(place.x, place.y);
  if (isAccent(p)) return 'enabled';
  // the disabled button: the accent washed out towards white
  if (p[2] - p[0] > 40 && p[0] > 120) return 'disabled';
  return 'other';
};

/** Adds the SPF 1x4 lumber through the standard panel and waits until it is drawn, selected. */
export function addLumber(win) {
  return addStandard(win, PLACES.lumberRow);
}

/**
 * Adds a part through the standard panel: the group's row in the category shown (`category`, a
 * tab of the panel's categories, first when given) picks the group's first size, then the add
 * button; waits until the part is drawn, selected.
 */
export async function addStandard(win, row, category = null) {
  const add = PLACES.addToScene(win);
  click(win, PLACES.addMaterialTab.x, PLACES.addMaterialTab.y);
  await waitScreen(
    win,
    'the standard panel with its add button disabled',
    (s) => buttonState(s, add) === 'disabled',
  );
  if (category) {
    const before = pixelsOf(grab(win), { left: row.x - 40, right: row.x + 80, top: row.y - 8, bottom: row.y + 8 });
    click(win, category.x, category.y);
    await waitScreen(win, 'the category\'s list in the panel', (s) =>
      !pixelsOf(s, { left: row.x - 40, right: row.x + 80, top: row.y - 8, bottom: row.y + 8 }).equals(before),
    );
  }
  click(win, row.x, row.y);
  await waitScreen(
    win,
    'the add button to turn on for the chosen size',
    (s) => buttonState(s, add) === 'enabled',
  );
  click(win, add.x, add.y);
  // Only a selected part has the manipulator; the preview of the chosen lumber has none.
  await waitScreen(
    win,
    'the added part, selected, in the view',
    (s) => s.count(viewBox(win), isManipulatorGreen) > 20,
  );
}

// The document's name in the title bar, after the menus: "無題 *", "Shelf", "Shelf *".
const TITLE = { left: 320, right: 440, top: 10, bottom: 32 };

/** The pixels of a window-relative box, to see when they change. */
export function pixelsOf(shot, box) {
  const values = [];
  for (let py = box.top; py < box.bottom; py += 1)
    for (let px = box.left; px < box.right; px += 1) values.push(...shot.at(px, py));
  return Buffer.from(values);
}

/** The title bar's document name as pixels, to see when it changes. */
export function titlePixels(shot) {
  return pixelsOf(shot, TITLE);
}

/** Waits until the title bar's document name is drawn otherwise than in `before`. */
export function waitTitleChange(win, before, what) {
  return waitScreen(win, what, (s) => !titlePixels(s).equals(before));
}

/** How many pixels in the view pass `test`, and their centre. */
export function spot(shot, test) {
  const box = viewBox(shot.win);
  let n = 0;
  let sx = 0;
  let sy = 0;
  for (let py = box.top; py < box.bottom; py += 2)
    for (let px = box.left; px < box.right; px += 2)
      if (test(shot.at(px, py))) {
        n += 1;
        sx += px;
        sy += py;
      }
  return n === 0 ? { n } : { n, x: sx / n, y: sy / n };
}

/** Clicks a field of the properties panel, types `text` and Return once it selects its text,
 * and waits until the field has closed on the typed value. */
export async function typeField(win, field, text) {
  const around = { left: field.x - 70, right: field.x + 70, top: field.y - 8, bottom: field.y + 8 };
  click(win, field.x, field.y);
  // The field turns into an input and selects its text a frame later; keys typed before that
  // land in the old text.
  await waitScreen(
    win,
    'the field to select its text for editing',
    (s) => s.count(around, isSelectedText, 1) > 10,
  );
  typeKeys(win, { type: text }, 'Return');
  await waitScreen(win, `the field to close on ${text}`, (s) => s.count(around, isSelectedText, 1) === 0);
}

/** The share of a box's pixels that are pure white, as the page's menus are. */
const whiteShare = (shot, box) => {
  let white = 0;
  let all = 0;
  for (let py = box.top; py < box.bottom; py += 2)
    for (let px = box.left; px < box.right; px += 2) {
      all += 1;
      if (isWhite(shot.at(px, py))) white += 1;
    }
  return white / all;
};

// The title bar's File menu at the first start's window size: its button, the blank right end
// of its first row ("ホーム..."), and the rows that open a submenu, each with a blank part of
// that submenu, which lies over the view (never pure white) in the design and cut-list modes.
const FILE_MENU = { x: 75, y: 21, blank: { left: 200, right: 300, top: 50, bottom: 68 } };
export const FILE_SUBMENUS = {
  recent: { x: 150, y: 152, blank: { left: 560, right: 700, top: 178, bottom: 198 } },
  export: { x: 150, y: 246, blank: { left: 420, right: 490, top: 238, bottom: 282 } },
};
// The rows of those submenus, reached from their own row straight to the right.
export const FILE_ROWS = {
  firstRecent: { x: 505, y: 153 },
  stl: { x: 400, y: 247 },
  video: { x: 400, y: 273 },
  laser: { x: 400, y: 299 },
};

/**
 * File, then a submenu by resting the pointer on its row, then a row of that submenu: a press
 * on File while the page is busy may go unheard, so it is pressed again while no menu shows.
 */
export async function fileMenuRow(win, submenu, row) {
  for (let attempt = 0; ; attempt += 1) {
    click(win, FILE_MENU.x, FILE_MENU.y);
    const open = await waitScreen(
      win,
      'the File menu to open',
      (s) => whiteShare(s, FILE_MENU.blank) > 0.95,
      attempt < 2 ? 8000 : 30000,
    ).catch((error) => (attempt < 2 ? null : Promise.reject(error)));
    if (open) break;
  }
  pointTo(win, submenu.x, submenu.y);
  await waitScreen(win, 'the submenu to open beside its row', (s) => whiteShare(s, submenu.blank) > 0.95);
  pointTo(win, row.x, submenu.y);
  click(win, row.x, row.y);
}
