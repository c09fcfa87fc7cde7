// Utility dialogs of the product page in the real host: About shows the program's own version
// (the host's, not the page's), the settings offer no local font button where the web view has
// no way to list the fonts, and the length presets' reset asks in the web view's own question
// box, where No keeps the user's list and Yes brings the factory list back.
import assert from 'node:assert/strict';
import { explainFailure, screenshot } from '../bridge/bridge-harness.mjs';
import { freshHome, kill, scenario, startStub } from '../host/harness.mjs';
import { clickAt, pressKeys, settledShot, startWatched, watcher } from './ui-harness.mjs';

// The page's own version, shown when no host answers (web/dialogs/about/AboutDialog.tsx).
const PAGE_VERSION = '0.1.0';
const MINE = { id: 'user.mine0001', label: 'Mine', lengthMm: 777 };

const probe = watcher({
  settings: {
    'brenv4.lang': 'en',
    'brenv4.welcomeShowOnStartup': 'false',
    'brenv4.lengthPresets': JSON.stringify([MINE]),
  },
  ready: `() => {
    if (!document.querySelector('[data-testid=app-menu-bar]')) return false;
    // The question box blocks the page: say so before it shows, and what it answered.
    const ask = window.confirm.bind(window);
    window.confirm = (message) => {
      say({ asked: String(message) });
      const answer = ask(message);
      say({ answered: answer });
      return answer;
    };
    return true;
  }`,
  fields: `() => {
    const dialog = $('[role=dialog]');
    const inDialog = (selector) => (dialog ? [...dialog.querySelectorAll(selector)] : []);
    const item = $$('[role=menuitem]').find((e) => (e.textContent ?? '').trim().startsWith('About'));
    return {
      help: box($('[data-menu-button="Help"]')),
      aboutItem: box(item ?? null),
      version: ($('[data-testid=about-version]')?.textContent ?? '').trim() || null,
      dialog: dialog ? true : false,
      gear: box($('[data-testid=settings-button]')),
      tabs: Object.fromEntries(inDialog('[role=tab]').map((t) => [(t.textContent ?? '').trim(), box(t)])),
      selectedTab: (inDialog('[role=tab][aria-selected=true]')[0]?.textContent ?? '').trim() || null,
      pickButton: !!$('[data-testid=settings-pick-local-font]'),
      fontQuery: typeof window.queryLocalFonts,
      presets: $$('[data-testid=settings-length-presets] li').map((li) => (li.textContent ?? '').replace('×', '').trim()),
      reset: box(inDialog('button').find((b) => (b.textContent ?? '').trim() === 'Reset') ?? null),
    };
  }`,
});

await scenario('About, the local font button and the length presets reset in the host', async () => {
  const stub = await startStub();
  const { home, remove } = freshHome();
  const run = startWatched({ home, stub, probe });
  const answers = () =>
    run
      .probes()
      .filter((p) => p && p.answered !== undefined)
      .map((p) => p.answered);
  const asked = () => run.probes().filter((p) => p && p.asked !== undefined).length;
  try {
    const id = await run.window();
    let ui = await run.until('the title bar', (u) => u.help && u.gear && !u.dialog, 90000);

    // Help > About: the host's version.
    await clickAt(run, id, ui.help);
    ui = await run.until('the Help menu', (u) => u.aboutItem);
    await clickAt(run, id, ui.aboutItem);
    ui = await run.until('the About dialog with a version', (u) => u.dialog && u.version);
    ui = await run.until(
      'the version answered by the host',
      (u) => u.version && !u.version.includes(PAGE_VERSION),
    );
    console.log(`# About shows: ${ui.version}`);
    assert.match(ui.version, /^Version \d+\.\d+\.\d+$/);
    await settledShot(run, 'host-ui-about-version');
    pressKeys(id, 'Escape');
    ui = await run.until('the About dialog to close', (u) => !u.dialog);

    // Settings > Display: no pick button, as the web view has no font query.
    await clickAt(run, id, ui.gear);
    ui = await run.until('the settings dialog', (u) => u.dialog && u.tabs.Display && u.tabs['Cut list']);
    await clickAt(run, id, ui.tabs.Display);
    ui = await run.until('the Display tab', (u) => u.selectedTab === 'Display');
    console.log(`# the web view's font query: ${ui.fontQuery}; pick button shown: ${ui.pickButton}`);
    assert.equal(ui.fontQuery, 'undefined', 'the web view lists no local fonts');
    assert.equal(ui.pickButton, false, 'no pick button without the font query');
    await settledShot(run, 'host-ui-settings-display');

    // Settings > Cut list: the reset question, answered No then Yes with the keyboard.
    await clickAt(run, id, ui.tabs['Cut list']);
    ui = await run.until(
      'the Cut list tab with the user list',
      (u) => u.selectedTab === 'Cut list' && u.reset,
    );
    assert.deepEqual(ui.presets, ['Mine777 mm']);
    await clickAt(run, id, ui.reset);
    await run.until('the reset question', () => asked() === 1);
    screenshot('host-ui-settings-reset-question');
    pressKeys(id, 'Escape');
    ui = await run.until('the question answered No', () => answers().length === 1);
    assert.deepEqual(answers(), [false]);
    assert.deepEqual(ui.presets, ['Mine777 mm'], 'No keeps the user list');

    await clickAt(run, id, ui.reset);
    await run.until('the reset question again', () => asked() === 2);
    pressKeys(id, 'Return');
    ui = await run.until(
      'the factory list',
      (u) => answers().length === 2 && !u.presets.includes('Mine777 mm'),
    );
    assert.deepEqual(answers(), [false, true]);
    assert.ok(
      ui.presets.includes('1ft304 mm') && ui.presets.includes('1m1000 mm'),
      JSON.stringify(ui.presets),
    );
    assert.ok(
      !ui.presets.some((p) => p.startsWith('6尺')),
      'the list offered in English has no shaku lengths',
    );
    await settledShot(run, 'host-ui-settings-reset-done');
  } catch (error) {
    explainFailure(run, { picture: 'host-ui-dialogs-failure' });
    throw error;
  } finally {
    await kill(run);
    stub.close();
    remove();
  }
});
