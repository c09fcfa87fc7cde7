// Opening a design painted face by face (every face of every lumber its own pick among 500 shelf
// paints and 500 paints kept in the file), against the same opening with the paint look-up
// answered from a prepared map. Both read the same text and build the same meshes.
import { createLumber } from '../../web/document/records';
import { FACE_KEYS, type FaceOverrides, type ModelPlain } from '../../web/document/recordTypes';
import { buildProjectDocument, stringifyProjectDocument } from '../../web/files/projectFile';
import { applyLoadedProject, readProjectContent } from '../../web/files/projectFlows';
import { mulberry32 } from '../../web/geometry/textures';
import { usePaintStore, type PaintState } from '../../web/materials/paintStore';
import type { Paint, PaintCatalog, PaintFinish } from '../../web/materials/paints';
import { useObjectStore } from '../../web/state/objectStore';
import { useSettingsStore } from '../../web/state/settingsStore';
import { EditorViewport } from '../../web/viewport/EditorViewport';
import { median, spread, type Spread } from '../stats';

const FINISHES: PaintFinish[] = ['flat', 'smooth', 'rough', 'wood', 'transparent'];

function uuid(random: () => number): string {
  const hex = (n: number) => Array.from({ length: n }, () => Math.floor(random() * 16).toString(16)).join('');
  return `${hex(8)}-${hex(4)}-4${hex(3)}-a${hex(3)}-${hex(12)}`;
}

function paints(count: number, random: () => number, prefix: string): Paint[] {
  return Array.from({ length: count }, (_, i) => ({
    id: uuid(random),
    name: `${prefix} ${i + 1}`,
    color: { r: random(), g: random(), b: random() },
    finish: FINISHES[Math.floor(random() * FINISHES.length)],
    specs: [],
  }));
}

const catalog = (id: string, list: Paint[]): PaintCatalog => ({
  id,
  name: id,
  isPreset: false,
  createdAt: '2026-12-16T00:00:00.000Z',
  updatedAt: '2026-12-16T00:00:00.000Z',
  paints: list,
});

function design(parts: number, shelf: Paint[], kept: Paint[], random: () => number): string {
  const all = [...shelf, ...kept];
  const side = Math.ceil(Math.sqrt(parts));
  const objects: ModelPlain[] = Array.from({ length: parts }, (_, i) => {
    const faceOverrides: FaceOverrides = {};
    for (const face of FACE_KEYS) faceOverrides[face] = all[Math.floor(random() * all.length)].id;
    const size = { x: 0.03 + random() * 0.06, y: 0.03 + random() * 0.06, z: 0.2 + random() * 0.6 };
    return createLumber({
      size,
      position: { x: ((i % side) / side - 0.5) * 4, y: size.y / 2, z: (Math.floor(i / side) / side - 0.5) * 4 },
      textureId: 1 + Math.floor(random() * 7),
      defaultPaintId: all[Math.floor(random() * all.length)].id,
      faceOverrides,
    }) as ModelPlain;
  });
  const document = buildProjectDocument({
    objects,
    cameraPosition: { x: 6, y: 5, z: 6 },
    cameraTarget: { x: 0, y: 0, z: 0 },
    paint: { snapshot: catalog('snapshot', kept) as unknown as { paints: unknown[] } },
  });
  return stringifyProjectDocument(document);
}

export interface PaintsFigures {
  parts: number;
  shelf: number;
  kept: number;
  rounds: number;
  oursMs: number;
  mapMs: number;
  ratio: Spread;
  lookups: number;
  kib: number;
}

async function run(parts: number, shelfCount: number, keptCount: number, rounds: number): Promise<PaintsFigures> {
  useSettingsStore.setState({ graphicsQuality: 'manual', manualPixelRatioStep: 1, outlineEnabled: false });
  const viewport = EditorViewport.getInstance();
  if (!viewport.renderer) viewport.mount(document.getElementById('ours')!);
  viewport.stopAnimationLoop();
  const random = mulberry32(27);
  const shelf = paints(shelfCount, random, 'Shelf');
  const kept = paints(keptCount, random, 'Kept');
  usePaintStore.getState().restoreShelf(catalog('user.shelf', shelf));
  const text = design(parts, shelf, kept, random);

  const storeResolve = usePaintStore.getState().resolvePaint;
  let lookups = 0;
  const counting: PaintState['resolvePaint'] = (id) => {
    lookups += 1;
    return storeResolve(id);
  };
  const byId = new Map<string, Paint>();
  const mapResolve: PaintState['resolvePaint'] = (id) => (id ? (byId.get(id) ?? null) : null);

  const open = async (resolve: PaintState['resolvePaint'] | null): Promise<number> => {
    useObjectStore.getState().restoreSnapshot([], []);
    await new Promise((r) => setTimeout(r, 0));
    if (resolve) {
      // The peer's map, made from the file's paints before the clock starts.
      byId.clear();
      for (const p of usePaintStore.getState().shelf.paints) byId.set(p.id, p);
      for (const p of kept) if (!byId.has(p.id)) byId.set(p.id, p);
    }
    const start = performance.now();
    const loaded = await readProjectContent(text, 'painted.brenv4');
    if (resolve) usePaintStore.setState({ resolvePaint: resolve });
    try {
      applyLoadedProject(loaded);
    } finally {
      usePaintStore.setState({ resolvePaint: storeResolve });
    }
    const ms = performance.now() - start;
    if (useObjectStore.getState().objects.length !== parts) throw new Error('the design did not open whole');
    return ms;
  };

  // Warm-up, and one counted opening of ours: how many look-ups an opening makes.
  await open(null);
  await open(mapResolve);
  usePaintStore.setState({ resolvePaint: counting });
  await open(null).finally(() => usePaintStore.setState({ resolvePaint: storeResolve }));
  const oursTimes: number[] = [];
  const mapTimes: number[] = [];
  const ratios: number[] = [];
  for (let r = 0; r < rounds; r++) {
    let o = 0;
    let m = 0;
    if (r % 2 === 0) {
      o = await open(null);
      m = await open(mapResolve);
    } else {
      m = await open(mapResolve);
      o = await open(null);
    }
    oursTimes.push(o);
    mapTimes.push(m);
    ratios.push(o / m);
  }
  return {
    parts,
    shelf: shelfCount,
    kept: keptCount,
    rounds,
    oursMs: median(oursTimes),
    mapMs: median(mapTimes),
    ratio: spread(ratios),
    lookups,
    kib: Math.round(text.length / 1024),
  };
}

window.runPaintsBench = run;

declare global {
  interface Window {
    runPaintsBench: typeof run;
  }
}
