// Rows of the folder tree dragged with the real pointer through the web view's own drag and
// drop: the tree's own type of drag data stays readable within the page, so a part dropped on a
// folder goes into it.
import assert from 'node:assert/strict';
import { explainFailure } from '../bridge/bridge-harness.mjs';
import { freshHome, kill, scenario, startStub } from '../host/harness.mjs';
import { dragUntilLanded, settledShot, startWatched, watcher } from './ui-harness.mjs';

const folder = (id, name, parentId) => ({
  id,
  name,
  parentId,
  visible: true,
  locked: false,
  color: { r: id % 2, g: 0.5, b: 1 },
  colorMode: false,
});

const probe = watcher({
  settings: {
    'brenv4.lang': 'en',
    'brenv4.welcomeShowOnStartup': 'false',
    'brenv4.graphicsQuality': 'manual',
    'brenv4.manualPixelRatioStep': '1',
    'brenv4.leftPanel.activeTab': 'scene',
  },
  ready: `() => (window.panelsTest?.EditorViewport.peekInstance()?.framesRendered ?? 0) > 1 && !!document.querySelector('[data-testid=scene-tree]')`,
  setup: `() => {
    const api = window.panelsTest;
    api.stores.useLayerStore.getState().restoreLayers(${JSON.stringify([
      folder(0, 'Root', null),
      folder(1, 'Drawers', 0),
      folder(2, 'Frame', 0),
    ])});
    for (const type of ['dragover', 'drop'])
      window.addEventListener(type, (e) => (window.lastDrag = { type, x: e.clientX, y: e.clientY, on: e.target.closest('[data-testid]')?.dataset.testid ?? null, types: [...(e.dataTransfer?.types ?? [])] }), true);
    window.treeIds = api.setObjects(['rail', 'slat'].map((n) => api.records.createLumber({ partName: n, layerId: 0 })));
  }`,
  fields: `() => {
    const api = window.panelsTest;
    const objects = api.stores.useObjectStore.getState().objects;
    const layers = api.stores.useLayerStore.getState().layers;
    const row = (el) => el && { ...box(el), drop: [...el.classList].find((c) => c.startsWith('drop-')) ?? null };
    return {
      folders: Object.fromEntries(layers.map((l) => [l.name, row($('[data-testid="tree.folder.' + l.id + '"]'))])),
      parts: Object.fromEntries(objects.map((o) => [o.partName, row($('[data-testid="tree.object.' + o.id + '"]'))])),
      placed: objects.map((o) => o.partName + '@' + (layers.find((l) => l.id === o.layerId)?.name ?? o.layerId)),
      topFolders: layers.filter((l) => l.parentId === 0).map((l) => l.name),
      dragging: document.body.classList.contains('resizing-side-panel'),
      lastDrag: window.lastDrag ?? null,
      steps: api.undoCount(),
      dirty: api.stores.useEditorStore.getState().isDirty,
    };
  }`,
});

const share = (row, s) => ({ x: row.x, y: row.top + (row.bottom - row.top) * s });

await scenario('folder tree rows dragged in the web view keep their drag data within the page', async () => {
  const stub = await startStub();
  const { home, remove } = freshHome();
  const run = startWatched({ home, stub, probe, page: '/e2e/pages/panels.html' });
  try {
    const id = await run.window();
    let ui = await run.until(
      'the folders and parts in the tree',
      (u) => u.folders?.Drawers && u.folders.Frame && u.parts?.rail && u.parts.slat,
      90000,
    );
    assert.deepEqual(ui.placed, ['rail@Root', 'slat@Root']);
    assert.deepEqual(ui.topFolders, ['Drawers', 'Frame']);

    // A part onto the middle of a folder row: into the folder.
    let pictured = false;
    const drag = (what, marked) => ({
      started: () => run.until('the tree to show a drag', (u) => u.dragging, 700),
      arrived: async () => {
        await run.until(what, marked, 700);
      },
    });
    ui = await dragUntilLanded(
      run,
      id,
      () => run.ui().parts.slat,
      () => share(run.ui().folders.Drawers, 0.5),
      {
        ...drag('the folder marked to take the part', (u) => u.folders.Drawers?.drop === 'drop-into'),
        arrived: async () => {
          await run.until(
            'the folder marked to take the part',
            (u) => u.folders.Drawers?.drop === 'drop-into',
            700,
          );
          if (!pictured) await settledShot(run, 'host-ui-tree-dragging-part');
          pictured = true;
        },
      },
      (u) => u.placed.includes('slat@Drawers') && !u.dragging,
      'the part in the folder',
    );
    assert.equal(ui.steps, 1, 'one step for the move');

    // A folder dropped on the top of another is checked in the browser only: in this web view the
    // drop of a second drag, held over a place the page had marked and had heard the pointer at,
    // was lost in most four-way runs and in runs alone after them (no drop event reached the page).
    assert.equal(ui.dirty, true);
    await settledShot(run, 'host-ui-tree-dropped');
  } catch (error) {
    explainFailure(run, { picture: 'host-ui-tree-failure' });
    throw error;
  } finally {
    await kill(run);
    stub.close();
    remove();
  }
});
