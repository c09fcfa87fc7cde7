// Mouse wheel notches (X buttons 4 and 5) over the 3D view in the real web view: what the page
// reads as one notch's deltaY, and what the view makes of it with the default navigation style.
import assert from 'node:assert/strict';
import { explainFailure } from '../bridge/bridge-harness.mjs';
import { freshHome, kill, scenario, startStub, x } from '../host/harness.mjs';
import { aim, settledShot, startWatched, watcher } from './ui-harness.mjs';

// The limit below which a pixel-mode vertical step counts as a trackpad's (web/viewport/wheelNavigation.ts).
const TRACKPAD_DELTA_LIMIT = 50;

const probe = watcher({
  settings: {
    'brenv4.lang': 'en',
    'brenv4.welcomeShowOnStartup': 'false',
    'brenv4.graphicsQuality': 'manual',
    'brenv4.manualPixelRatioStep': '1',
  },
  ready: `() => (window.viewportTest?.EditorViewport.peekInstance()?.framesRendered ?? 0) > 2`,
  setup: `() => {
    window.seenWheels = [];
    window.addEventListener('wheel', (e) => window.seenWheels.push({
      deltaX: e.deltaX, deltaY: e.deltaY, deltaMode: e.deltaMode, wheelDeltaY: e.wheelDeltaY,
      shift: e.shiftKey, ctrl: e.ctrlKey, onCanvas: e.target instanceof HTMLCanvasElement,
    }), { capture: true, passive: true });
    const t = window.viewportTest;
    t.setObjects([t.lumber(0, 0)]);
    t.settle();
  }`,
  fields: `() => {
    const vp = window.viewportTest.EditorViewport.getInstance();
    const target = vp.getCameraTarget();
    const r = (v) => Math.round(v * 1e5) / 1e5;
    return {
      // a new report at least every 300 ms, so a still camera shows as still
      tick: Math.floor(performance.now() / 300),
      canvas: box($('[data-testid=viewport] canvas')),
      wheels: window.seenWheels,
      style: window.viewportTest.stores.useSettingsStore.getState().viewNavStyle ?? null,
      distance: r(vp.getActiveCamera().position.distanceTo(target)),
      target: [r(target.x), r(target.y), r(target.z)],
    };
  }`,
});

/** Waits until the camera has stopped moving after a notch: the same place in four reports in a row. */
function settled(run, what, count) {
  return run.until(what, () => {
    const recent = run.seen().slice(-4);
    if (recent.length < 4 || recent.some((u) => u.wheels.length < count)) return false;
    return new Set(recent.map((u) => JSON.stringify([u.distance, u.target]))).size === 1;
  });
}

await scenario('wheel notches in the web view: their deltaY, and zoom rather than pan', async () => {
  const stub = await startStub();
  const { home, remove } = freshHome();
  const run = startWatched({ home, stub, probe, page: '/e2e/pages/viewport.html' });
  try {
    const id = await run.window();
    const start = await run.until('the view with a part', (u) => u.canvas && u.wheels, 90000);
    // Off the part, over the floor: no handle takes the notch.
    await aim(run, id, {
      x: start.canvas.left + (start.canvas.right - start.canvas.left) * 0.3,
      y: start.canvas.y + 80,
    });
    const before = await settled(run, 'the camera at rest', 0);

    x('xdotool', 'click', '4');
    const up = await settled(run, 'a notch away from the user, and the camera at rest', 1);
    x('xdotool', 'click', '5');
    const down = await settled(run, 'a notch towards the user, and the camera at rest', 2);
    await settledShot(run, 'host-ui-wheel-notches');

    const [away, towards] = down.wheels;
    console.log(`# one notch in the web view: ${JSON.stringify({ away, towards })}`);
    console.log(
      `# |deltaY| per notch: ${Math.abs(away.deltaY)} (deltaMode ${away.deltaMode}); under ${TRACKPAD_DELTA_LIMIT}: ${
        Math.abs(away.deltaY) < TRACKPAD_DELTA_LIMIT
      }; navigation style: ${before.style}`,
    );
    assert.equal(down.wheels.length, 2, 'one wheel event per notch');
    assert.ok(away.onCanvas && towards.onCanvas, 'the events reach the canvas');
    assert.ok(away.deltaY < 0 && towards.deltaY > 0, 'button 4 scrolls up, button 5 down');
    assert.equal(Math.abs(away.deltaY), Math.abs(towards.deltaY), 'both ways the same size');
    assert.equal(away.deltaX, 0);

    // A mouse notch zooms (towards the pointer): the camera nears its target, then goes back. A pan
    // would move camera and target together and keep the distance.
    assert.ok(
      up.distance < before.distance - 1e-3,
      `the first notch zoomed in: ${JSON.stringify({ before, up })}`,
    );
    assert.ok(
      down.distance > up.distance + 1e-3,
      `the second notch zoomed out: ${JSON.stringify({ up, down })}`,
    );
  } catch (error) {
    explainFailure(run, { picture: 'host-ui-wheel-failure' });
    throw error;
  } finally {
    await kill(run);
    stub.close();
    remove();
  }
});
