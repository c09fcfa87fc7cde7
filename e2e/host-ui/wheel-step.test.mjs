// One wheel notch (X button 4) on a move arrow of a selected part in the real web view: the part
// moves one step at once, the edit waits as one open step, closes as one undo step, and a real
// Ctrl+Z takes it back whole.
import assert from 'node:assert/strict';
import { explainFailure } from '../bridge/bridge-harness.mjs';
import { freshHome, kill, scenario, startStub, x } from '../host/harness.mjs';
import { aim, clickAt, pressKeys, settledShot, startWatched, watcher } from './ui-harness.mjs';

const probe = watcher({
  settings: {
    'brenv4.lang': 'en',
    'brenv4.welcomeShowOnStartup': 'false',
    'brenv4.graphicsQuality': 'manual',
    'brenv4.manualPixelRatioStep': '1',
    'brenv4.lengthUnit': 'metric',
    'brenv4.leftPanel.activeTab': 'scene',
    // the folder tree would cover the part on the left of the view
    'brenv4.leftPanel.mode': 'compact',
  },
  ready: `() => (window.viewportTest?.EditorViewport.peekInstance()?.framesRendered ?? 0) > 2`,
  setup: `() => {
    const t = window.viewportTest;
    t.setObjects([t.lumber(-0.4, 0, { x: 0.1, y: 0.1, z: 0.2 }, { id: 'w' })]);
    t.stores.useHistoryStore.getState().clearHistory();
    t.stores.useEditorStore.getState().setDirty(false);
    t.stores.useSettingsStore.getState().setSnapEnabled?.(false);
    t.settle();
  }`,
  fields: `() => {
    const t = window.viewportTest;
    const vp = t.EditorViewport.getInstance();
    const canvas = $('[data-testid=viewport] canvas').getBoundingClientRect();
    const at = (p, dy = 0) => { const [px, py] = t.project(p); return { x: Math.round(canvas.left + px), y: Math.round(canvas.top + py + dy) }; };
    const editor = t.stores.useEditorStore.getState();
    const record = t.stores.useObjectStore.getState().objects.find((o) => o.id === 'w');
    let arrow = null;
    const cone = editor.selectedObjectIds.includes('w') ? vp.manipulator?.gizmos?.move?.handles?.[0]?.cone : null;
    if (cone) {
      cone.geometry.computeBoundingSphere();
      cone.updateWorldMatrix(true, false);
      arrow = at(cone.localToWorld(cone.geometry.boundingSphere.center.clone()));
    }
    return {
      top: at({ x: -0.4, y: 0.1, z: 0 }, 3),
      selected: editor.selectedObjectIds,
      arrow,
      onHandle: vp._wheel?.isManipulatorWheelTarget() ?? false,
      pending: vp._wheel?.isPending ?? null,
      z: record ? record.position.z : null,
      meshZ: vp.getMesh('w')?.position.z ?? null,
      steps: t.stores.useHistoryStore.getState().undoStack.length,
      dirty: t.stores.useEditorStore.getState().isDirty,
    };
  }`,
});

const NOTCH_M = 0.0005;

await scenario('one wheel notch on a move arrow is one undo step', async () => {
  const stub = await startStub();
  const { home, remove } = freshHome();
  const run = startWatched({ home, stub, probe, page: '/e2e/pages/viewport.html' });
  try {
    const id = await run.window();
    let ui = await run.until('the part in the view', (u) => u.top && u.z !== null, 90000);
    await clickAt(run, id, ui.top);
    ui = await run.until(
      'the part selected with its move arrows',
      (u) => u.selected.includes('w') && u.arrow,
    );
    const before = ui;
    assert.equal(before.steps, 0, 'selecting is no undo step');
    // The arrow settles with the view (damping) before the pointer goes to it; aimed again if it moved.
    let over = null;
    for (let attempt = 0; attempt < 4 && !over; attempt += 1) {
      const still = await run.until('the arrow at rest', () => {
        const recent = run.seen().slice(-4);
        return recent.length === 4 && new Set(recent.map((u) => JSON.stringify(u.arrow))).size === 1;
      });
      await aim(run, id, still.arrow);
      over = await run
        .until('the arrow to show as under the pointer', (u) => u.onHandle, 5000)
        .catch(() => null);
    }
    assert.ok(over, `the arrow never showed as under the pointer: ${JSON.stringify(run.ui())}`);

    x('xdotool', 'click', '4');
    ui = await run.until(
      'the part moved by one notch',
      (u) => u.z !== null && Math.abs(Math.abs(u.z - before.z) - NOTCH_M) < 1e-9,
    );
    await settledShot(run, 'host-ui-wheel-step-moved');
    const moved = ui.z;
    assert.ok(Math.abs(ui.meshZ - moved) < 1e-12, 'the drawn part and its record agree');
    // The burst stays open a moment, then closes as a single step.
    ui = await run.until('the wheel edit to close', (u) => u.pending === false && u.steps > 0, 15000);
    assert.equal(ui.steps, 1, 'one notch is one undo step');
    assert.equal(ui.z, moved);
    assert.equal(ui.dirty, true);
    const seenSteps = [...new Set(run.seen().map((u) => u.steps))];
    assert.deepEqual(seenSteps, [0, 1], 'the history never held more than the one step');

    // Ctrl+Z (away from the handle, so no press commits anything else) takes the notch back whole.
    await aim(run, id, { x: ui.top.x + 300, y: ui.top.y + 150 });
    pressKeys(id, 'ctrl+z');
    ui = await run.until('the undo', (u) => u.steps === 0);
    assert.ok(Math.abs(ui.z - before.z) < 1e-12, `undone to the start: ${before.z} → ${ui.z}`);
  } catch (error) {
    explainFailure(run, { picture: 'host-ui-wheel-step-failure' });
    throw error;
  } finally {
    await kill(run);
    stub.close();
    remove();
  }
});
