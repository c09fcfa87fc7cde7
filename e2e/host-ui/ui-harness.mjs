// What the interface scenarios in the real host share: the test build started on a page of the
// app with a watcher script that reports what the page shows (element boxes, texts, store values)
// whenever it changes, and real pointer and key input by xdotool at the places it reports.
import { setTimeout as sleep } from 'node:timers/promises';
import { screenshot } from '../bridge/bridge-harness.mjs';
import { geometry, grabScreen, launch, waitFor, x } from '../host/harness.mjs';

/**
 * Page code run at document start: stored settings first (before the app reads them), then
 * `setup` once `ready()` answers true, then `fields()` every 150 ms, reported when it changes.
 * Helpers inside: `$`, `$$`, `box(element)`, `byText(selector, text)`.
 */
export function watcher({ settings = {}, ready = '() => true', setup = '() => {}', fields }) {
  return `
for (const [key, value] of Object.entries(${JSON.stringify(settings)})) localStorage.setItem(key, value);
const say = (report) => console.log('[probe] ' + JSON.stringify(report));
const $ = (selector) => document.querySelector(selector);
const $$ = (selector) => [...document.querySelectorAll(selector)];
const box = (element) => {
  if (!element) return null;
  const r = element.getBoundingClientRect();
  if (r.width === 0 && r.height === 0) return null;
  const round = (v) => Math.round(v * 10) / 10;
  return { left: round(r.left), top: round(r.top), right: round(r.right), bottom: round(r.bottom),
    x: round((r.left + r.right) / 2), y: round((r.top + r.bottom) / 2) };
};
const byText = (selector, text) => $$(selector).find((e) => (e.textContent || '').trim() === text) || null;
// Where the page last saw the pointer, so the driver can check that it points where it means to.
let pointer = { x: null, y: null, moves: 0 };
// Animation frames of the page, so that a picture can wait until a change has been drawn.
let frame = 0;
const countFrames = () => {
  frame += 1;
  requestAnimationFrame(countFrames);
};
requestAnimationFrame(countFrames);
window.addEventListener('mousemove', (e) => (pointer = { x: e.clientX, y: e.clientY, moves: pointer.moves + 1 }), true);
// Where the page last heard of a drag of the toolkit: during one, the pointer's moves come as dragover.
let dragOver = null;
window.addEventListener('dragover', (e) => (dragOver = { x: e.clientX, y: e.clientY }), true);
const ready = ${ready};
const setup = ${setup};
const fields = ${fields};
let setUp = false;
let last = '';
setInterval(() => {
  let ui;
  try {
    if (!setUp) {
      if (!ready()) return;
      setUp = true;
      setup();
    }
    ui = { ...fields(), pointer, dragOver, frame, view: [screenX, screenY, innerWidth, innerHeight, devicePixelRatio] };
  } catch (error) {
    ui = { error: String(error && error.stack || error) };
  }
  const text = JSON.stringify(ui);
  if (text === last) return;
  last = text;
  say({ ui });
}, 150);
`;
}

/** Starts the test build on `page` (the product page when none) with a watcher script. */
export function startWatched({ home, stub, page, probe, env = {} }) {
  const run = launch({
    home,
    stub,
    probe,
    env: { GSETTINGS_BACKEND: 'memory', ...(page ? { BRENVO_TEST_START_PAGE: page } : {}), ...env },
  });
  let read = 0;
  let latest = null;
  const seen = [];
  /** The page's newest report; also keeps every earlier one in `seen`. */
  run.ui = () => {
    const output = run.stdout + run.stderr;
    const end = output.lastIndexOf('\n');
    if (end > read) {
      for (const line of output.slice(read, end).split('\n')) {
        const m = /\[probe\] (\{"ui":.*)$/.exec(line);
        if (!m) continue;
        try {
          latest = JSON.parse(m[1]).ui;
          seen.push(latest);
        } catch {
          // a line cut short by the web process: the next report repeats it
        }
      }
      read = end;
    }
    return latest;
  };
  run.seen = () => (run.ui(), seen);
  /** Waits until the page's report passes `check`; answers that report. */
  run.until = (what, check, timeoutMs = 30000) =>
    waitFor(
      what,
      () => {
        if (run.exit)
          throw new Error(`the program ended (${JSON.stringify(run.exit)}) while waiting for ${what}`);
        const ui = run.ui();
        if (ui?.error) throw new Error(`the watcher failed: ${ui.error}`);
        return ui && check(ui) ? ui : null;
      },
      timeoutMs,
    ).catch((error) => {
      throw new Error(`${error.message}; the page's last report: ${JSON.stringify(run.ui())}`);
    });
  return run;
}

// Per window, how far the page's origin lies from the window's corner as the X server reports
// it; learnt by `aim`. Usually none, but the window manager may still be placing the window.
const offsets = new Map();

/** The screen point of a point of the page: the web view fills the undecorated window. */
export function onScreen(id, point) {
  const g = geometry(id);
  const off = offsets.get(id) ?? { x: 0, y: 0 };
  return { x: Math.round(g.x + off.x + point.x), y: Math.round(g.y + off.y + point.y) };
}

/**
 * Moves the real pointer to a point of the page and waits until the page has seen it there;
 * when the page sees it elsewhere, the difference is learnt and the pointer moved again.
 */
export async function aim(run, id, point) {
  const near = (p) =>
    p && p.x !== null && Math.abs(p.x - Math.round(point.x)) <= 1 && Math.abs(p.y - Math.round(point.y)) <= 1;
  for (let attempt = 0; attempt < 6; attempt += 1) {
    const target = onScreen(id, point);
    const [, mx, my] = /x:(-?\d+) y:(-?\d+)/.exec(x('xdotool', 'getmouselocation'));
    // Already there, the pointer would not move: step off it first so that the page hears a move.
    if (Number(mx) === target.x && Number(my) === target.y) pointAt(id, { x: point.x + 3, y: point.y + 3 });
    const moves = run.ui()?.pointer?.moves ?? 0;
    pointAt(id, point);
    // Moves from before (a drag of the window leaves some) may still come first: wait for this one.
    const seen = await run
      .until('the page to see the pointer where it is', (u) => near(u.pointer), 3000)
      .catch(() => null);
    if (process.env.BRENVO_AIM_TRACE)
      console.log(
        `# aim ${JSON.stringify({ point, target, seen: run.ui()?.pointer, view: run.ui()?.view, at: geometry(id), mouse: x('xdotool', 'getmouselocation').trim() })}`,
      );
    if (seen) return seen;
    const now = run.ui()?.pointer;
    if (!now || now.moves <= moves) continue;
    // The page keeps seeing it elsewhere: the window's corner is not where the server says yet.
    const off = offsets.get(id) ?? { x: 0, y: 0 };
    offsets.set(id, { x: off.x + Math.round(point.x) - now.x, y: off.y + Math.round(point.y) - now.y });
  }
  throw new Error(
    `the page never saw the pointer at ${JSON.stringify(point)}: ${JSON.stringify(run.ui()?.pointer)}`,
  );
}

/** Moves the real pointer to a point of the page. */
export function pointAt(id, point) {
  const p = onScreen(id, point);
  x('xdotool', 'mousemove', '--sync', String(p.x), String(p.y));
  return p;
}

/** A real click (button 1 unless told) at a point of the page, once the page sees the pointer there. */
export async function clickAt(run, id, point, button = '1') {
  await aim(run, id, point);
  x('xdotool', 'click', button);
}

/** Presses keys in the main window. */
export function pressKeys(id, ...names) {
  x('xdotool', 'windowactivate', '--sync', id);
  for (const name of names) x('xdotool', 'key', '--clearmodifiers', name);
}

/**
 * Moves the pointer about `point` by a pixel at a time until `check()` (which waits a little
 * and throws when not yet) passes: a drag of the toolkit tells the page of the pointer only
 * when it moves.
 */
async function nudgeUntil(id, point, check, what, tries = 40) {
  let last = null;
  for (let i = 0; i < tries; i += 1) {
    pointAt(id, { x: point.x + (i % 2), y: point.y + (i % 3) - 1 });
    try {
      return await check();
    } catch (error) {
      last = error; // not yet: move again
    }
  }
  throw new Error(`the page never showed ${what}: ${last?.message}`);
}

/**
 * A real drag of the left button from one point of the page to another, in steps large enough
 * for the toolkit's drag threshold. `started` and `arrived` answer a promise that rejects when
 * the page does not yet show the drag begun, or the drop place marked; the button is released
 * only once `arrived` has passed.
 */
export async function dragTo(run, id, from, to, { steps = 8, started, arrived }) {
  await aim(run, id, from);
  x('xdotool', 'mousedown', '1');
  try {
    // Past the drag threshold but still over the pressed element: the web view sends dragover only
    // while the element under the pointer stays the same, and the nudges must not cross an edge.
    pointAt(id, { x: from.x + 1, y: from.y + 4 });
    await nudgeUntil(id, { x: from.x, y: from.y + 6 }, started, 'the drag begun', 20);
    for (let i = 1; i <= steps; i += 1) {
      const share = i / steps;
      pointAt(id, { x: from.x + (to.x - from.x) * share, y: from.y + (to.y - from.y) * share });
    }
    await nudgeUntil(id, to, arrived, 'the drop place marked');
    await holdStill(run, id, to, arrived);
  } finally {
    x('xdotool', 'mouseup', '1');
  }
}

/**
 * Holds the pointer still over the drop place, as a hand would, until the page has heard of the
 * drag exactly where the pointer is. The toolkit sends a move only once the web view has answered
 * the one before, and a release while the last move is unanswered ends the drag with no drop; so
 * a move the page never heard is made again, a pixel off and back.
 */
async function holdStill(run, id, to, arrived) {
  const g = geometry(id);
  const off = offsets.get(id) ?? { x: 0, y: 0 };
  let last = null;
  for (let attempt = 0; attempt < 8; attempt += 1) {
    const at = onScreen(id, to);
    if (attempt > 0) pointAt(id, { x: to.x + 1, y: to.y });
    pointAt(id, to);
    const expected = { x: at.x - g.x - off.x, y: at.y - g.y - off.y };
    // Exactly there: the nudges are a pixel apart, so a near miss is an older move.
    const heard = (u) => u.dragOver?.x === expected.x && u.dragOver?.y === expected.y;
    const ui = await run.until('the page to hear the drag at the pointer', heard, 1500).catch((error) => error);
    if (ui instanceof Error) {
      last = ui;
      continue;
    }
    // A few more frames with nothing moving, so that the web view's answer has gone back too.
    const frame = ui.frame ?? 0;
    await run.until('the pointer held over the drop place', (u) => u.frame >= frame + 4, 10000);
    if (heard(run.ui())) return arrived();
  }
  throw new Error(`the page never heard the drag where the pointer is: ${last?.message}`);
}

/** Waits until the window's place passes `check`; answers it. */
export function windowPlace(id, what, check, timeoutMs = 15000) {
  return waitFor(
    what,
    () => {
      const g = geometry(id);
      return check(g) ? g : null;
    },
    timeoutMs,
  );
}

/**
 * A picture of the screen once what the page last reported is on it: two more animation frames
 * of the page, then the same screen twice in a row (a loaded machine draws late).
 */
export async function settledShot(run, name) {
  const frame = run.ui()?.frame ?? 0;
  await run.until('the page to draw its last change', (u) => u.frame >= frame + 2, 15000).catch(() => null);
  const grab = () => grabScreen();
  let last = grab();
  for (let i = 0; i < 12; i += 1) {
    await sleep(250);
    const now = grab();
    if (now.equals(last)) break;
    last = now;
  }
  screenshot(name);
}

/**
 * `dragTo`, then the page's report that passes `landed`. Now and then the web view ends a drag
 * whose place was marked and held without a drop there (seen when the window manager had moved
 * the window just after it mapped): such a drag is told in the output and made once more. A drag
 * that never begins is not retried.
 */
export async function dragUntilLanded(run, id, from, to, stages, landed, what) {
  console.log(`# dragging in a window at ${JSON.stringify(geometry(id))}`);
  for (let attempt = 1; ; attempt += 1) {
    await dragTo(run, id, from(), to(), stages);
    const done = await run.until(what, landed, 10000).catch((error) => error);
    if (!(done instanceof Error)) return done;
    if (attempt === 2) throw done;
    console.log(`# drag ${attempt} did not land (${what}): ${done.message.slice(0, 160)}; dragging again`);
  }
}
