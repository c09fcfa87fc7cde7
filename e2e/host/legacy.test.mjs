// A previous-generation design named on the command line, in the real program: read while the
// user's standard sets load at start-up, its lumber linked to the user's active set chosen in an
// earlier run, its warnings shown in a blocking alert answered with the keyboard.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { keys, waitDialog } from '../bridge/bridge-harness.mjs';
import { closeGracefully, freshHome, kill, launch, scenario, startStub, waitFor, x } from './harness.mjs';

const SET_ID = 'user-legacy-set';
const STANDARD = { id: 'lumber.mine.2x2', size: { x: 0.0413, y: 0.0319, z: 1.234 }, unitPrice: 7.25 };

const userSet = {
  schema: 'brenv4-standard-set',
  version: '4.0',
  set: {
    id: SET_ID,
    name: 'My lumber',
    version: '1',
    editable: true,
    region: 'en-US',
    currency: 'USD',
    standards: [{ id: STANDARD.id, name: 'My 2x2', category: 'lumber', targetType: 'lumber', size: STANDARD.size }].map(
      (s) => ({ ...s, unitPrice: STANDARD.unitPrice }),
    ),
  },
};

const { x: sx, y: sy, z: sz } = STANDARD.size;
const design = `<?xml version="1.0" encoding="utf-8"?><_2xModel><_2xLayer><_2xLayerInfoItem><LayerID>3</LayerID><LayerName>Legs</LayerName></_2xLayerInfoItem></_2xLayer><_2xObject>
<_2xLumber><UniqueID>leg-1</UniqueID><Location>0,0.5,0</Location><Size>${sx},${sy},0.9</Size><Layer>3</Layer><StandardSize>${sx + 0.0002},${sy},${sz - 0.0003}</StandardSize></_2xLumber>
<_2xGadget/></_2xObject></_2xModel>`;

// The first run chooses the user's set and the language; later runs keep them.
const chooseSet = `
if (!localStorage.getItem('brenv4.lang')) {
  localStorage.setItem('brenv4.lang', 'en');
  localStorage.setItem('brenv4.welcomeShowOnStartup', 'false');
  localStorage.setItem('brenv4.standard.activeSetId', ${JSON.stringify(SET_ID)});
}
window.addEventListener('load', () => console.log('[probe] ' + JSON.stringify({ loaded: true })));`;

// Reports the stores each time another design is in them, and each alert before it blocks.
const report = `
const nativeAlert = window.alert.bind(window);
window.alert = (message) => {
  console.log('[probe] ' + JSON.stringify({ alert: String(message) }));
  nativeAlert(message);
};
let shown = '';
setInterval(() => {
  const lab = window.legacyLab;
  if (!lab) return;
  const state = lab.state();
  const ids = state.objects.map((o) => o.id).join(',');
  if (ids === '' || ids === shown) return;
  shown = ids;
  console.log('[probe] ' + JSON.stringify({ opened: state }));
}, 200);`;

const otherDesign = `<?xml version="1.0" encoding="utf-8"?><_2xModel><_2xObject><_2xBoard><UniqueID>top</UniqueID><Location>0,1,0</Location><Size>0.6,0.018,0.9</Size></_2xBoard></_2xObject></_2xModel>`;

/** Presses Return in the main window until the page reports a design with this first id. */
async function openedBehindAlerts(run, id, firstId) {
  return waitFor(
    `the design ${firstId} to open`,
    async () => {
      const found = run.probes().find((p) => p && p.opened && p.opened.objects[0]?.id === firstId);
      if (found) return found.opened;
      try {
        x('xdotool', 'windowactivate', '--sync', id);
        x('xdotool', 'key', '--clearmodifiers', 'Return');
      } catch {
        // the window is busy; try again
      }
      await sleep(700);
      return null;
    },
    90000,
  );
}

await scenario('a command-line .brenv links to the user active set after a restart', async () => {
  const stub = await startStub();
  const { home, dataDir, remove } = freshHome();
  mkdirSync(join(dataDir, 'standards'), { recursive: true });
  writeFileSync(join(dataDir, 'standards', `${SET_ID}.brenv_std.json`), JSON.stringify(userSet));
  const file = join(home, 'Old table.brenv');
  writeFileSync(file, design);
  const env = { GSETTINGS_BACKEND: 'memory', BRENVO_TEST_START_PAGE: '/e2e/pages/legacy.html' };
  let second;
  try {
    const first = launch({ home, stub, probe: chooseSet, env });
    await first.probe('loaded');
    await sleep(500);
    assert.equal((await closeGracefully(first, await first.window())).code, 0);

    second = launch({ home, stub, probe: chooseSet + report, env, args: [file] });
    const id = await second.window();
    // The warnings stop the page in a blocking alert until it is answered.
    const { alert } = await waitFor('the warnings alert', () => second.probes().find((p) => p && p.alert), 90000);
    assert.equal(alert, 'Import warnings:\nSkipped objects not supported in the new version (Gadget: 1).');
    await sleep(1000);
    mkdirSync(join(process.cwd(), 'test-results', 'screenshots'), { recursive: true });
    x('import', '-window', 'root', join(process.cwd(), 'test-results', 'screenshots', 'host-legacy-alert.png'));
    const opened = await openedBehindAlerts(second, id, 'legacy-leg-1');
    assert.equal(opened.activeSetId, SET_ID);
    assert.equal(opened.objects.length, 1);
    const leg = opened.objects[0];
    assert.equal(leg.id, 'legacy-leg-1');
    assert.deepEqual([leg.standardRef?.setId, leg.standardRef?.standardId], [SET_ID, STANDARD.id]);
    assert.equal(leg.unitPrice, STANDARD.unitPrice);
    assert.equal(leg.legacyStandardSize, undefined);
    assert.deepEqual(
      opened.layers.map((l) => l.name),
      ['Old table', 'Legs'],
    );
    assert.equal(opened.lastSavedPath, null, 'a legacy file is never written over');
    assert.deepEqual(opened.recent, [file]);
    mkdirSync(join(process.cwd(), 'test-results', 'screenshots'), { recursive: true });
    x('import', '-window', 'root', join(process.cwd(), 'test-results', 'screenshots', 'host-legacy-command-line.png'));

    // Ctrl+O: the host's open dialog, answered with a typed path; no warnings this time.
    const other = join(home, 'Documents', 'brenvo-v4', 'Top.brenv');
    mkdirSync(join(home, 'Documents', 'brenvo-v4'), { recursive: true });
    writeFileSync(other, otherDesign);
    x('xdotool', 'windowactivate', '--sync', id);
    x('xdotool', 'key', '--clearmodifiers', 'ctrl+o');
    const dialog = await waitDialog(second, id, 'Open project');
    await sleep(500);
    keys(dialog, 'ctrl+l', { type: other }, 'Return');
    const fromDialog = await waitFor(
      'the design from the dialog',
      () => second.probes().find((p) => p && p.opened && p.opened.objects[0]?.id === 'legacy-top')?.opened,
      60000,
    );
    assert.deepEqual(fromDialog.layers.map((l) => l.name), ['Top']);
    assert.equal(fromDialog.lastSavedPath, null);
    assert.deepEqual(fromDialog.recent, [other, file]);
    assert.equal((await closeGracefully(second, id)).code, 0);
  } catch (error) {
    if (second) console.log((second.stdout + second.stderr).slice(-3000));
    throw error;
  } finally {
    if (second) await kill(second);
    stub.close();
    remove();
  }
});
