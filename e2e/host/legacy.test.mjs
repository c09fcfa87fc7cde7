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

// After the second design: hostile files read as the open roads read them, results logged.
const hostile = (address) => `
const laughs = () => {
  const e = ['<!ENTITY l0 "lol">'];
  for (let i = 1; i <= 9; i += 1) e.push('<!ENTITY l' + i + ' "' + ('&l' + (i - 1) + ';').repeat(10) + '">');
  return '<?xml version="1.0"?><!DOCTYPE z [' + e.join('') + ']><_2xModel><_2xLayer><_2xLayerInfoItem><LayerName>&l9;</LayerName></_2xLayerInfoItem></_2xLayer></_2xModel>';
};
const header = () => {
  const b = new Uint8Array(54);
  b.set([0x42, 0x4d]);
  const v = new DataView(b.buffer);
  v.setInt32(18, 100000, true);
  v.setInt32(22, 100000, true);
  return b;
};
const board = '<_2xBoard><Location>0,0,0</Location><Size>0.3,0.02,0.9</Size></_2xBoard>';
const hostileTimer = setInterval(async () => {
  const lab = window.legacyLab;
  if (!lab || lab.state().objects[0]?.id !== 'legacy-top') return;
  clearInterval(hostileTimer);
  const nested = '<_2xModel>' + '<a>'.repeat(100000) + '</a>'.repeat(100000) + '</_2xModel>';
  const thumb = lab.bomb(0) && btoa(String.fromCharCode(...header()));
  const cases = [
    ['billion laughs', laughs()],
    ['file entity', '<!DOCTYPE m [<!ENTITY x SYSTEM "file:///etc/passwd">]><_2xModel>&x;</_2xModel>'],
    ['address entity', '<!DOCTYPE m SYSTEM "${address}/dtd" [<!ENTITY x SYSTEM "${address}/x">]><_2xModel>&x;</_2xModel>'],
    ['100000 nested', nested],
    ['deflate bomb picture', '<_2xModel><_2xObject><_2xPicture><Location>0,0,0</Location><Size>0.3,0,0.2</Size><ImageMode>true</ImageMode><ImageBase64>' + lab.bomb(128) + '</ImageBase64></_2xPicture></_2xObject></_2xModel>'],
    ['giant thumbnail', '<_2xModel><Thumbnail>' + thumb + '</Thumbnail><_2xObject>' + board + '</_2xObject></_2xModel>'],
  ];
  const results = [];
  for (const [what, text] of cases) {
    const r = await lab.read(text, 'hostile.brenv', true);
    results.push({ what, ok: r.ok, message: (r.message || '').slice(0, 40), ms: Math.round(r.ms), kept: r.storesKept,
      image: r.records?.[0]?.imageBase64 === '' ? 'none' : undefined, thumbnail: r.thumbnail, objects: r.objects });
  }
  console.log('[probe] ' + JSON.stringify({ hostile: results }));
}, 300);`;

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

    second = launch({ home, stub, probe: chooseSet + report + hostile(stub.url), env, args: [file] });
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

    // Hostile files in the host's own web view: refused with the parse text or read soundly, quickly.
    const { hostile: results } = await waitFor('the hostile reads', () => second.probes().find((p) => p && p.hostile), 120000);
    console.log(`[legacy host hostile] ${results.map((r) => `${r.what}: ${r.ms} ms`).join('; ')}`);
    for (const r of results.slice(0, 4)) {
      assert.equal(r.ok, false, r.what);
      assert.equal(r.message.slice(0, 'XMLの解析に失敗しました: '.length), 'XMLの解析に失敗しました: ', r.what);
    }
    assert.deepEqual([results[4].ok, results[4].image], [true, 'none'], 'the bomb picture keeps no image');
    assert.deepEqual([results[5].ok, results[5].thumbnail, results[5].objects], [true, '', 1], 'no giant thumbnail');
    assert.ok(results.every((r) => r.kept), 'no store changed');
    assert.deepEqual(stub.seen.filter((u) => /\/(dtd|x)$/.test(u)), [], 'no entity was fetched');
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
