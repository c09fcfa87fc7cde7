// A slide of the album dragged by its handle to another place with the real pointer, through the
// web view's own drag and drop: the slide's type of drag data reaches the row it is dropped on.
import assert from 'node:assert/strict';
import { explainFailure } from '../bridge/bridge-harness.mjs';
import { freshHome, kill, scenario, startStub } from '../host/harness.mjs';
import { dragUntilLanded, settledShot, startWatched, watcher } from './ui-harness.mjs';

const probe = watcher({
  settings: {
    'brenv4.lang': 'en',
    'brenv4.welcomeShowOnStartup': 'false',
    'brenv4.graphicsQuality': 'manual',
    'brenv4.manualPixelRatioStep': '1',
  },
  ready: `() => (window.panelsTest?.EditorViewport.peekInstance()?.framesRendered ?? 0) > 1 && !!document.querySelector('[data-testid=snap-album]')`,
  setup: `() => {
    const api = window.panelsTest;
    api.setObjects([api.records.createLumber({ partName: 'leg' })]);
    const album = api.stores.useSnapAlbumStore.getState();
    album.resetAlbum();
    const camera = { position: { x: 3, y: 2.5, z: 3 }, target: { x: 0, y: 0, z: 0 }, fov: 20, isOrthographic: false };
    for (const name of ['Front', 'Side', 'Top']) album.addSnap({ name, camera });
    api.stores.useEditorStore.getState().setDirty(false);
  }`,
  fields: `() => {
    const snaps = window.panelsTest.stores.useSnapAlbumStore.getState().snaps;
    return {
      order: snaps.map((s) => s.name),
      ids: snaps.map((s) => s.id),
      handles: Object.fromEntries(snaps.map((s) => [s.name, box($('[data-testid=snap-handle-' + s.id + ']'))])),
      rows: Object.fromEntries(snaps.map((s) => [s.name, box($('[data-testid=snap-row-' + s.id + ']'))])),
      dropMarks: $$('[data-snap-id]').filter((r) => r.querySelector('[class*="h-[2px]"]')).map((r) => r.dataset.snapId),
      dirty: window.panelsTest.stores.useEditorStore.getState().isDirty,
    };
  }`,
});

await scenario('a slide dragged by its handle in the album lands where it is dropped', async () => {
  const stub = await startStub();
  const { home, remove } = freshHome();
  const run = startWatched({ home, stub, probe, page: '/e2e/pages/panels.html' });
  try {
    const id = await run.window();
    const ui = await run.until(
      'three slides in the album',
      (u) =>
        u.order?.length === 3 &&
        Object.values(u.handles).every(Boolean) &&
        Object.values(u.rows).every(Boolean),
      90000,
    );
    assert.deepEqual(ui.order, ['Front', 'Side', 'Top']);
    // "Front" onto the lower half of "Top": after it. Then "Top" onto the upper half of "Side":
    // a second drag by a handle right after the first.
    let pictured = false;
    const drag = (name, onto, share, order) =>
      dragUntilLanded(
        run,
        id,
        () => run.ui().handles[name],
        () => {
          const row = run.ui().rows[onto];
          return { x: row.x, y: row.top + (row.bottom - row.top) * share };
        },
        {
          started: () => run.until('a drop mark in the list', (u) => u.dropMarks.length > 0, 700),
          arrived: async () => {
            const target = String(ui.ids[['Front', 'Side', 'Top'].indexOf(onto)]);
            await run.until(`the drop mark on ${onto}`, (u) => u.dropMarks.includes(target), 700);
            if (!pictured) await settledShot(run, 'host-ui-slide-dragging');
            pictured = true;
          },
        },
        (u) => u.order.join() === order.join() && u.dropMarks.length === 0,
        `the order ${order.join(', ')}`,
      );
    let after = await drag('Front', 'Top', 0.75, ['Side', 'Top', 'Front']);
    assert.equal(after.dirty, true, 'a reorder marks the design changed');
    await settledShot(run, 'host-ui-slide-dropped');
    after = await drag('Top', 'Side', 0.25, ['Top', 'Side', 'Front']);
    assert.deepEqual(after.order, ['Top', 'Side', 'Front']);
  } catch (error) {
    explainFailure(run, { picture: 'host-ui-slide-failure' });
    throw error;
  } finally {
    await kill(run);
    stub.close();
    remove();
  }
});
