// The product page's own title bar in the real window: the title and the empty strip move the
// window, a press on a menu or a mode tab does not; a double click on the strip maximises and the
// button turns to Restore, a second one restores; the minimise button iconifies; the close button
// ends a clean program at once and asks about a changed design first.
import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';
import { explainFailure } from '../bridge/bridge-harness.mjs';
import { freshHome, geometry, kill, property, scenario, startStub, x } from '../host/harness.mjs';
import { aim, clickAt, onScreen, settledShot, startWatched, watcher, windowPlace } from './ui-harness.mjs';

const probe = watcher({
  settings: {
    'brenv4.lang': 'en',
    'brenv4.welcomeShowOnStartup': 'false',
    'brenv4.leftPanel.activeTab': 'scene',
  },
  ready: `() => !!document.querySelector('[data-testid=drag-strip]')`,
  fields: `() => {
    const tabs = $$('[data-mode-tab]');
    const maximize = $('[data-testid=window-maximize]');
    const dialog = $('[role=dialog]');
    return {
      title: box($('[data-testid=title-zone]')),
      titleText: ($('[data-testid=document-title]')?.textContent ?? '').trim(),
      strip: box($('[data-testid=drag-strip]')),
      tabs: box(tabs[0]?.closest('[role=tablist]')),
      modeTabs: Object.fromEntries(tabs.map((t) => [t.dataset.modeTab, box(t)])),
      mode: $('[data-testid=app]')?.dataset.mode ?? null,
      fileMenu: box($('[data-menu-button="File"]')),
      menuOpen: $$('[role=menu]').length > 0,
      maximizeLabel: maximize?.getAttribute('aria-label') ?? null,
      maximize: box(maximize),
      minimize: box($('[data-testid=window-minimize]')),
      close: box($('[data-testid=window-close]')),
      addFolder: box($('[data-testid="tree.addFolder"]')),
      dialog: dialog ? (dialog.textContent ?? '').trim() : null,
      answers: Object.fromEntries(['ok', 'cancel', 'discard'].map((k) => [k, box($('[data-testid="confirm.' + k + '"]'))])),
    };
  }`,
});

const SCREEN = { width: 1920, height: 1080 };
const isMaximized = (id) => /_NET_WM_STATE_MAXIMIZED_VERT/.test(property(id, '_NET_WM_STATE'));
const isHidden = (id) => /_NET_WM_STATE_HIDDEN/.test(property(id, '_NET_WM_STATE'));
const exitWithin = (run, ms) => Promise.race([run.exited, sleep(ms).then(() => null)]);

/** A move of the window towards the middle of the screen, clear of the edges that resist. */
function towardsMiddle(id, dx, dy) {
  const g = geometry(id);
  const sign = (gap) => (gap < 0 ? -1 : 1);
  return [
    dx * sign(SCREEN.width / 2 - (g.x + g.width / 2)),
    dy * sign(SCREEN.height / 2 - (g.y + g.height / 2)),
  ];
}

/** A press at a point of the page, a move by (dx, dy) with the button held, and the release. */
async function pressAndMove(run, id, point, dx, dy) {
  const start = onScreen(id, (await aim(run, id, point)).pointer);
  x('xdotool', 'mousedown', '1');
  for (let i = 1; i <= 6; i += 1) {
    x(
      'xdotool',
      'mousemove',
      '--sync',
      String(start.x + Math.round((dx * i) / 6)),
      String(start.y + Math.round((dy * i) / 6)),
    );
  }
  x('xdotool', 'mouseup', '1');
}

/**
 * A press on `point` and a move by (dx, dy) in six steps, each waited for until the window has
 * followed: the page asks the host to start the move after the press, so the first motions may
 * come before the window manager takes the pointer (then a nudge of a pixel tells it again).
 */
async function movesWindow(run, id, point, dx, dy, what) {
  const start = onScreen(id, (await aim(run, id, point)).pointer);
  const before = geometry(id);
  x('xdotool', 'mousedown', '1');
  try {
    for (let i = 1; i <= 6; i += 1) {
      const off = { x: Math.round((dx * i) / 6), y: Math.round((dy * i) / 6) };
      const followed = (g) =>
        Math.abs(g.x - (before.x + off.x)) <= 4 && Math.abs(g.y - (before.y + off.y)) <= 4;
      for (let nudge = 0; ; nudge += 1) {
        x('xdotool', 'mousemove', '--sync', String(start.x + off.x + (nudge % 2)), String(start.y + off.y));
        const g = await windowPlace(id, `the window to follow a drag on ${what}`, followed, 1000).catch(
          () => null,
        );
        if (g) break;
        if (nudge === 10)
          throw new Error(
            `the window did not follow a drag on ${what}: ${JSON.stringify({ before, now: geometry(id), off })}`,
          );
      }
    }
  } finally {
    x('xdotool', 'mouseup', '1');
  }
}

/** A short press and move inside a control: it acts as a press there, and the window stays. */
async function keepsWindow(run, id, point, acted, what) {
  const before = geometry(id);
  await pressAndMove(run, id, point, 5, 3);
  // Once the page shows the press's own effect, a move of the window would have happened too.
  await run.until(`the press on ${what} to act`, acted);
  const after = geometry(id);
  assert.deepEqual(
    { x: after.x, y: after.y },
    { x: before.x, y: before.y },
    `a press on ${what} moved the window`,
  );
}

await scenario(
  'the title bar of the product page moves, maximises, minimises and closes the window',
  async () => {
    const stub = await startStub();
    const { home, remove } = freshHome();
    let run = startWatched({ home, stub, probe });
    try {
      let id = await run.window();
      await windowPlace(id, 'the first size', (g) => g.width === 1400 && g.height === 900);
      let ui = await run.until('the title bar', (u) => u.strip && u.title && u.tabs && u.fileMenu, 90000);

      // The document title and the empty strip beside it move the window.
      await movesWindow(
        run,
        id,
        { x: ui.title.left + 12, y: ui.title.y },
        ...towardsMiddle(id, 120, 40),
        'the document title',
      );
      assert.ok(
        ui.strip.left + 20 < ui.tabs.left,
        `the strip is free left of the mode tabs: ${JSON.stringify(ui)}`,
      );
      await movesWindow(
        run,
        id,
        { x: ui.strip.left + 12, y: ui.strip.y },
        ...towardsMiddle(id, 90, 30),
        'the empty strip',
      );

      // A menu opens and a mode tab switches; neither moves the window.
      await keepsWindow(run, id, { x: ui.fileMenu.x, y: ui.fileMenu.y }, (u) => u.menuOpen, 'the File menu');
      await settledShot(run, 'host-ui-title-menu-open');
      x('xdotool', 'key', 'Escape');
      await run.until('the menu to close', (u) => !u.menuOpen);
      const other = Object.keys(ui.modeTabs).find((m) => m !== ui.mode);
      await keepsWindow(run, id, ui.modeTabs[other], (u) => u.mode === other, `the ${other} mode tab`);
      ui = run.ui();
      await clickAt(run, id, ui.modeTabs.design);
      ui = await run.until('the design mode again', (u) => u.mode === 'design');

      // A double click on the strip maximises, the button turns to Restore; again restores.
      const normal = geometry(id);
      await aim(run, id, { x: ui.strip.left + 12, y: ui.strip.y });
      x('xdotool', 'click', '--repeat', '2', '--delay', '80', '1');
      await windowPlace(
        id,
        'maximised by a double click',
        (g) => g.width === SCREEN.width && isMaximized(id),
      );
      ui = await run.until('the button to offer Restore', (u) => u.maximizeLabel === 'Restore');
      await settledShot(run, 'host-ui-title-maximised');
      await aim(run, id, { x: ui.strip.left + 12, y: ui.strip.y });
      x('xdotool', 'click', '--repeat', '2', '--delay', '80', '1');
      await windowPlace(
        id,
        'restored by a second double click',
        (g) => g.width === normal.width && !isMaximized(id),
      );
      ui = await run.until('the button to offer Maximize', (u) => u.maximizeLabel === 'Maximize');

      // The minimise button iconifies; the window comes back when activated.
      await clickAt(run, id, ui.minimize);
      await windowPlace(id, 'the window iconified', () => isHidden(id));
      x('xdotool', 'windowactivate', id);
      await windowPlace(id, 'the window back from the task bar', () => !isHidden(id));

      // Nothing changed: the close button ends the program without a question.
      ui = await run.until('the title bar after the restore', (u) => u.close && u.dialog === null);
      await clickAt(run, id, ui.close);
      assert.deepEqual(
        await exitWithin(run, 15000),
        { code: 0, signal: null },
        'a clean program closes at once',
      );
      assert.equal(run.seen().filter((u) => u.dialog !== null).length, 0, 'no question was shown');

      // A changed design: the close button asks; Cancel keeps it, Don't save ends it.
      run = startWatched({ home, stub, probe });
      id = await run.window();
      ui = await run.until('the folder tree', (u) => u.addFolder && u.close && u.titleText !== '');
      await clickAt(run, id, ui.addFolder);
      ui = await run.until('the change mark in the title', (u) => u.titleText.endsWith(' *'));
      await clickAt(run, id, ui.close);
      ui = await run.until(
        'the question about the change',
        (u) => u.dialog !== null && u.answers.cancel && u.answers.discard,
      );
      assert.match(ui.dialog, /Save before closing\?/);
      await settledShot(run, 'host-ui-title-close-question');
      await clickAt(run, id, ui.answers.cancel);
      await run.until('the question to go', (u) => u.dialog === null);
      assert.equal(run.exit, null, 'Cancel keeps the program');
      await clickAt(run, id, ui.close);
      ui = await run.until('the question again', (u) => u.dialog !== null && u.answers.discard);
      await clickAt(run, id, ui.answers.discard);
      assert.deepEqual(await exitWithin(run, 15000), { code: 0, signal: null }, "Don't save closes");
    } catch (error) {
      explainFailure(run, { picture: 'host-ui-title-failure', skip: /dconf|^$/ });
      throw error;
    } finally {
      await kill(run);
      stub.close();
      remove();
    }
  },
);
