// The scene tree and the property panel on 5,000 objects in 50 folders, against bare React lists
// of the same rows (memoised rows, windowed to the same rows as the tree shows) and against the
// store calls alone. Each interaction goes through real DOM events and React's own scheduling and
// is timed to the end of the next task and a forced layout.
import { memo, StrictMode, useState } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import '../../web/styles.css';
import type { Layer } from '../../web/document/layers';
import { ROOT_LAYER_ID } from '../../web/document/layers';
import { createBoard, createLumber } from '../../web/document/records';
import type { ModelPlain } from '../../web/document/recordTypes';
import { mulberry32 } from '../../web/geometry/textures';
import { i18n } from '../../web/i18n';
import { SnackbarProvider } from '../../web/frame/dialogs/snackbar';
import { PropertyPanel } from '../../web/panels/PropertyPanel';
import { renderCount } from '../../web/panels/renderCounts';
import { SceneTreePanel } from '../../web/panels/SceneTreePanel';
import { buildTreeRows, indexTree, treeDisplayName, TREE_DRAG_MIME, type TreeRow } from '../../web/panels/sceneTreeModel';
import { useEditorStore } from '../../web/state/editorStore';
import { useHistoryStore } from '../../web/state/historyStore';
import { useLayerStore } from '../../web/state/layerStore';
import { useObjectStore } from '../../web/state/objectStore';
import { useSettingsStore } from '../../web/state/settingsStore';
import { commitPendingSnapshot, saveSnapshot } from '../../web/state/snapshot';
import { EditorViewport } from '../../web/viewport/EditorViewport';
import { nextTask, quantile, spread, type Spread } from '../stats';

const TOP = 10;
const SUBS = 4;

function workload(count: number): { layers: Layer[]; plains: ModelPlain[] } {
  const rnd = mulberry32(33);
  const layers: Layer[] = [
    { id: ROOT_LAYER_ID, name: 'Design', visible: true, locked: false, color: { r: 0.5, g: 0.5, b: 0.5 }, colorMode: false, parentId: null },
  ];
  let id = 1;
  for (let t = 0; t < TOP; t++) {
    const top = id++;
    layers.push({ id: top, name: `Folder ${top}`, visible: true, locked: false, color: { r: rnd(), g: rnd(), b: rnd() }, colorMode: false, parentId: ROOT_LAYER_ID });
    for (let s = 0; s < SUBS; s++) {
      const sub = id++;
      layers.push({ id: sub, name: `Folder ${sub}`, visible: true, locked: false, color: { r: rnd(), g: rnd(), b: rnd() }, colorMode: false, parentId: top });
    }
  }
  const folders = layers.filter((l) => l.id !== ROOT_LAYER_ID).map((l) => l.id);
  const side = Math.ceil(Math.sqrt(count));
  const plains = Array.from({ length: count }, (_, i) => {
    const position = { x: ((i % side) / side - 0.5) * 6, y: 0.05, z: (Math.floor(i / side) / side - 0.5) * 6 };
    const layerId = folders[Math.floor(rnd() * folders.length)];
    const partName = rnd() < 0.3 ? `Part ${i}` : undefined;
    if (i % 5 < 3)
      return createLumber({ size: { x: 0.04, y: 0.04, z: 0.3 + rnd() * 0.5 }, position, layerId, partName }) as ModelPlain;
    return createBoard({ size: { x: 0.2, y: 0.012, z: 0.3 + rnd() * 0.3 }, position, layerId, partName }) as ModelPlain;
  });
  return { layers, plains };
}

interface BareRowData {
  key: string;
  label: string;
  depth: number;
}

const BareRow = memo(function BareRow({ label, depth, hover, index, onOver }: BareRowData & { hover: boolean; index: number; onOver: (i: number) => void }) {
  return (
    <div
      className={`flex items-center h-6 gap-1 pr-1 text-[12px] ${hover ? 'outline outline-accent' : ''}`}
      style={{ paddingLeft: depth * 12 }}
      onDragOver={(e) => {
        e.preventDefault();
        onOver(index);
      }}
      data-bare-row={index}
    >
      <span className="flex-1 min-w-0 truncate">{label}</span>
    </div>
  );
});

/** The bare side: the same window of rows, memoised; a hover index and a label that can change. */
function BareTree({ rows }: { rows: BareRowData[] }) {
  const [hover, setHover] = useState(-1);
  const [label, setLabel] = useState<string | null>(null);
  return (
    <div className="flex flex-col w-[380px]">
      <input aria-label="bare rename" data-testid="bare.rename" onChange={(e) => setLabel(e.target.value)} />
      {rows.map((r, i) => (
        <BareRow {...r} key={r.key} label={i === 0 && label !== null ? label : r.label} hover={hover === i} index={i} onOver={setHover} />
      ))}
    </div>
  );
}

const bareRowsOf = (rows: readonly TreeRow[]): BareRowData[] =>
  rows.map((r) =>
    r.kind === 'layer'
      ? { key: `l${r.layer.id}`, label: r.layer.name, depth: r.depth }
      : { key: `o${r.object.id}`, label: treeDisplayName(r.object), depth: r.depth },
  );

async function timed(run: () => void): Promise<number> {
  const start = performance.now();
  run();
  await nextTask();
  void document.body.offsetHeight;
  return performance.now() - start;
}

function setInput(input: HTMLInputElement, text: string): void {
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(input, text);
  input.dispatchEvent(new Event('input', { bubbles: true }));
}

async function waitFor<T>(find: () => T | null | undefined, what: string): Promise<T> {
  for (let i = 0; i < 1000; i++) {
    const found = find();
    if (found) return found;
    await new Promise((r) => setTimeout(r, 10));
  }
  throw new Error(`waited in vain for ${what}`);
}

function dragEvent(type: 'dragover' | 'drop', target: HTMLElement, payload: object): DragEvent {
  const data = new DataTransfer();
  data.setData(TREE_DRAG_MIME, JSON.stringify(payload));
  const box = target.getBoundingClientRect();
  return new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: data, clientX: box.left + 40, clientY: box.top + box.height / 2 });
}

const renderedRows = () => [...document.querySelectorAll<HTMLElement>('#tree [data-testid^="tree.folder."], #tree [data-testid^="tree.object."]')].filter((e) => e.dataset.testid !== `tree.folder.${ROOT_LAYER_ID}`);

export interface CaseFigures {
  name: string;
  oursMs: number;
  bareMs: number;
  ratio: Spread;
  target: number;
}

export interface RenderFigures {
  name: string;
  rows: number;
  panel: number;
}

export interface TreeFigures {
  objects: number;
  folders: number;
  rows: number;
  firstRows: number;
  rounds: number;
  cases: CaseFigures[];
  renders: RenderFigures[];
}

async function run(count: number, rounds: number, selectedLumbers: number): Promise<TreeFigures> {
  await i18n.changeLanguage('en');
  useSettingsStore.setState({ graphicsQuality: 'manual', manualPixelRatioStep: 1, outlineEnabled: false });
  const viewport = EditorViewport.getInstance();
  viewport.mount(document.getElementById('view')!);
  viewport.stopAnimationLoop();
  const { layers, plains } = workload(count);
  useLayerStore.getState().restoreLayers(layers);
  useObjectStore.getState().restoreSnapshot(plains, []);
  useHistoryStore.getState().clearHistory();
  const treeHost = document.getElementById('tree')!;
  const bareHost = document.getElementById('bare')!;
  const lastSub = layers[layers.length - 1].id;

  const mountTree = (): Root => {
    useLayerStore.getState().requestExpand(lastSub);
    const root = createRoot(treeHost);
    root.render(
      <StrictMode>
        <SnackbarProvider>
          <SceneTreePanel />
        </SnackbarProvider>
      </StrictMode>,
    );
    return root;
  };
  const cases: CaseFigures[] = [];
  const renders: RenderFigures[] = [];
  // Rows and panels rendered by one write, up to the end of the next task (the most over the rounds).
  const countRenders = async (name: string, write: () => void | Promise<void>) => {
    const rows = renderCount('treeRows');
    const panel = renderCount('propertyPanel');
    await write();
    await nextTask();
    const seen = { name, rows: renderCount('treeRows') - rows, panel: renderCount('propertyPanel') - panel };
    const known = renders.find((r) => r.name === name);
    if (!known) renders.push(seen);
    else Object.assign(known, { rows: Math.max(known.rows, seen.rows), panel: Math.max(known.panel, seen.panel) });
  };
  const record = (name: string, target: number, ours: number[][], bare: number[][]) =>
    cases.push({
      name,
      target,
      oursMs: quantile(ours.flat(), 0.5),
      bareMs: quantile(bare.flat(), 0.5),
      ratio: spread(ours.map((t, r) => quantile(t, 0.5) / quantile(bare[r], 0.5))),
    });

  // First render: the tree as it first appears with one folder unfolded (its chain expanded).
  let tree = mountTree();
  const firstRows = (await waitFor(() => (renderedRows().length > 20 ? renderedRows() : null), 'the first rows')).length;
  const firstWindow = bareRowsOf(buildTreeRows(indexTree(layers, useObjectStore.getState().objects), new Set([ROOT_LAYER_ID, layers[layers.length - 1 - SUBS].id, lastSub]))).slice(0, firstRows);
  const firstOurs: number[][] = [];
  const firstBare: number[][] = [];
  for (let r = -1; r < rounds; r++) {
    const o: number[] = [];
    const b: number[] = [];
    for (let k = 0; k < 3; k++) {
      tree.unmount();
      await nextTask();
      o.push(
        await timed(() => {
          tree = mountTree();
        }),
      );
      // The folder's chain unfolds in an effect after the first commit: wait for the settled rows.
      const settle = performance.now();
      for (let i = 0; renderedRows().length < firstRows; i++) {
        if (i > 1000) throw new Error('the folder never unfolded');
        await nextTask();
      }
      o[o.length - 1] += performance.now() - settle;
      let bare: Root | null = null;
      b.push(
        await timed(() => {
          bare = createRoot(bareHost);
          bare.render(<BareTree rows={firstWindow} />);
        }),
      );
      (bare as Root | null)?.unmount();
    }
    if (r < 0) continue;
    firstOurs.push(o);
    firstBare.push(b);
  }
  record('first render', 1.5, firstOurs, firstBare);

  // Every folder unfolded: the tree shows a window of the 5,050 rows.
  const expandAll = document.querySelector<HTMLButtonElement>(`#tree button[aria-label="${i18n.t('panel.layer.expandAll')}"]`)!;
  expandAll.click();
  const windowRows = await waitFor(() => (renderedRows().length > 100 ? renderedRows() : null), 'a hundred rows');
  const allRows = buildTreeRows(indexTree(useLayerStore.getState().layers, useObjectStore.getState().objects), new Set(useLayerStore.getState().layers.map((l) => l.id)));
  const bareWindow = bareRowsOf(allRows).slice(0, windowRows.length);
  const bareRoot = createRoot(bareHost);
  bareRoot.render(<BareTree rows={bareWindow} />);
  await nextTask();

  // A rename: a typed character in the name field, and Enter writing the name.
  const folderRow = () => document.querySelector<HTMLElement>('#tree [data-testid="tree.folder.1"]')!;
  const typeOurs: number[][] = [];
  const commitOurs: number[][] = [];
  const renameBare: number[][] = [];
  const writeBare: number[][] = [];
  let names = 0;
  for (let r = -1; r < rounds; r++) {
    const t: number[] = [];
    const c: number[] = [];
    const b: number[] = [];
    const w: number[] = [];
    for (let k = 0; k < 5; k++) {
      const label = (await waitFor(() => folderRow()?.querySelector<HTMLElement>('span.truncate'), 'the folder name'))!;
      label.dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));
      const input = await waitFor(() => folderRow().querySelector<HTMLInputElement>('[data-testid="tree.rename"]'), 'the rename field');
      const name = `Renamed ${names++}`;
      setInput(input, name.slice(0, -1));
      t.push(await timed(() => setInput(input, name)));
      await countRenders('rename: Enter', async () => {
        c.push(await timed(() => input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }))));
      });
      if (useLayerStore.getState().layers.find((l) => l.id === 1)?.name !== name) throw new Error('the rename was not written');
      b.push(await timed(() => setInput(bareHost.querySelector<HTMLInputElement>('[data-testid="bare.rename"]')!, name)));
      // The Enter's peer also makes the same folder write (timed alone; the tree renders it untimed).
      const start = performance.now();
      useLayerStore.getState().updateLayer(1, { name });
      w.push(b[b.length - 1] + performance.now() - start);
      await nextTask();
    }
    if (r < 0) continue;
    typeOurs.push(t);
    commitOurs.push(c);
    renameBare.push(b);
    writeBare.push(w);
  }
  record('rename: a typed character', 1.5, typeOurs, renameBare);
  record('rename: Enter (name written)', 1.5, commitOurs, writeBare);

  // A dragover sweep down a hundred rows, an object dragged.
  const dragged = useObjectStore.getState().objects[0].id;
  const sweepOurs: number[][] = [];
  const sweepBare: number[][] = [];
  for (let r = -1; r < rounds; r++) {
    const rows = renderedRows().slice(0, 100);
    const bareRows = [...bareHost.querySelectorAll<HTMLElement>('[data-bare-row]')].slice(0, 100);
    let o = 0;
    let b = 0;
    for (let i = 0; i < rows.length; i++) {
      o += await timed(() => rows[i].dispatchEvent(dragEvent('dragover', rows[i], { type: 'object', id: dragged })));
      b += await timed(() => bareRows[i].dispatchEvent(dragEvent('dragover', bareRows[i], { type: 'object', id: dragged })));
    }
    if (!treeHost.querySelector('[class*="drop-"]')) throw new Error('the sweep shows no drop mark');
    rows[0].dispatchEvent(new DragEvent('dragend', { bubbles: true }));
    await nextTask();
    if (r < 0) continue;
    sweepOurs.push([o]);
    sweepBare.push([b]);
  }
  record('dragover sweep of 100 rows', 1.5, sweepOurs, sweepBare);

  // A drop of one object into a folder, against moveObjectToLayer alone (then the render, untimed).
  const dropOurs: number[][] = [];
  const dropEvent: number[][] = [];
  const dropBare: number[][] = [];
  const folders = [2, 3];
  let turn = 0;
  for (let r = -1; r < rounds; r++) {
    const o: number[] = [];
    const e: number[] = [];
    const b: number[] = [];
    for (let k = 0; k < 5; k++) {
      const to = folders[turn++ % 2];
      const target = await waitFor(() => document.querySelector<HTMLElement>(`#tree [data-testid="tree.folder.${to}"]`), 'the target folder');
      await countRenders('drop into a folder', async () => {
        o.push(
          await timed(() => {
            const start = performance.now();
            target.dispatchEvent(dragEvent('drop', target, { type: 'object', id: dragged }));
            e.push(performance.now() - start);
          }),
        );
      });
      if (useObjectStore.getState().objects.find((x) => x.id === dragged)?.layerId !== to) throw new Error('the drop did not move the object');
      const back = folders[turn++ % 2];
      const start = performance.now();
      useObjectStore.getState().moveObjectToLayer(dragged, back, null);
      b.push(performance.now() - start);
      await nextTask();
    }
    if (r < 0) continue;
    dropOurs.push(o);
    dropEvent.push(e);
    dropBare.push(b);
  }
  record('drop into a folder', 1.5, dropOurs, dropBare);
  // The same drops up to the end of the event: the plan and the store calls, before any render.
  record('drop: the event alone', 1.5, dropEvent, dropBare);

  // 2,000 selected lumbers recoloured from the property panel's swatches.
  const panelHost = document.getElementById('panel')!;
  const panelRoot = createRoot(panelHost);
  panelRoot.render(
    <StrictMode>
      <SnackbarProvider>
        <PropertyPanel />
      </SnackbarProvider>
    </StrictMode>,
  );
  const lumbers = useObjectStore.getState().objects.filter((o) => o.type === 'lumber').slice(0, selectedLumbers).map((o) => o.id);
  useEditorStore.getState().selectObjects(lumbers);
  const colourButton = await waitFor(() => panelHost.querySelector<HTMLButtonElement>('[data-testid="property.appearance"] button[aria-haspopup="dialog"]'), 'the colour button');
  const recolourOurs: number[][] = [];
  const recolourBare: number[][] = [];
  const colours = [
    { r: 0.8, g: 0.2, b: 0.2 },
    { r: 0.2, g: 0.6, b: 0.3 },
  ];
  let flips = 0;
  for (let r = -1; r < rounds; r++) {
    const o: number[] = [];
    const b: number[] = [];
    for (let k = 0; k < 2; k++) {
      colourButton.click();
      const popover = await waitFor(() => document.querySelector<HTMLElement>('[data-testid="color-popover"]'), 'the colour popover');
      const swatch = popover.querySelector<HTMLButtonElement>('button[aria-pressed="false"]')!;
      const primary = useEditorStore.getState().selectedObjectIds;
      const before = useObjectStore.getState().objects.find((x) => x.id === primary[primary.length - 1])?.color;
      o.push(await timed(() => swatch.click()));
      const after = useObjectStore.getState().objects.find((x) => x.id === primary[primary.length - 1])?.color;
      if (JSON.stringify(before) === JSON.stringify(after)) throw new Error('the panel did not recolour the selection');
      const color = colours[flips++ % 2];
      const store = useObjectStore.getState();
      const start = performance.now();
      saveSnapshot();
      for (const id of lumbers) {
        store.updateObject(id, { color });
        viewport.rebuildMesh(id);
      }
      commitPendingSnapshot();
      b.push(performance.now() - start);
      await nextTask();
    }
    if (r < 0) continue;
    recolourOurs.push(o);
    recolourBare.push(b);
  }
  record(`recolour ${selectedLumbers} selected lumbers`, 1.2, recolourOurs, recolourBare);

  // A write to an unselected object, one shown in the tree and one scrolled out of its window.
  const chosen = new Set(lumbers);
  const shown = renderedRows()
    .map((e) => e.dataset.testid!.slice('tree.object.'.length))
    .find((id) => useObjectStore.getState().objects.some((o) => o.id === id && !chosen.has(id)));
  const onScreen = new Set(renderedRows().map((e) => e.dataset.testid));
  const hidden = useObjectStore.getState().objects.find((o) => !chosen.has(o.id) && !onScreen.has(`tree.object.${o.id}`))?.id;
  if (!shown || !hidden) throw new Error('no unselected object to write');
  for (let r = 0; r < rounds; r++) {
    await countRenders('write to an unselected object in view', () => useObjectStore.getState().updateObject(shown, { partName: `Shown ${r}` }));
    await countRenders('write to an unselected object out of view', () => useObjectStore.getState().updateObject(hidden, { partName: `Hidden ${r}` }));
  }

  return {
    objects: count,
    folders: layers.length - 1,
    rows: allRows.length,
    firstRows,
    rounds,
    cases,
    renders,
  };
}

window.runSceneTreeBench = run;

declare global {
  interface Window {
    runSceneTreeBench: typeof run;
  }
}
