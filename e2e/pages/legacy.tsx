// The real frame, for the browser checks of previous-generation designs: the open roads as a user
// takes them, and a lab that reads hostile and mutated files and says what became of each.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import type { BufferGeometry, Mesh } from 'three';
import '../../web/styles.css';
import { CutListManager } from '../../web/cutlist/CutListManager';
import { modelFromPlain } from '../../web/document/modelFromPlain';
import { legacyThumbnailToDataUrl } from '../../web/files/legacy/legacyThumbnail';
import { readProjectContent } from '../../web/files/projectFlows';
import { useRecentFilesStore } from '../../web/files/recentFilesStore';
import { AppRoot } from '../../web/frame/AppRoot';
import { registerInterfaceFont } from '../../web/frame/theme/interfaceFont';
import { applyStoredTheme } from '../../web/frame/theme/themeStore';
import { usePaintStore } from '../../web/materials/paintStore';
import { useStandardSetStore } from '../../web/materials/standardSetStore';
import { useDialogStore } from '../../web/state/dialogStore';
import { useEditorStore } from '../../web/state/editorStore';
import { useLayerStore } from '../../web/state/layerStore';
import { useMovableStore } from '../../web/state/movableStore';
import { useObjectStore } from '../../web/state/objectStore';
import { useSnapAlbumStore } from '../../web/state/snapAlbumStore';
import { deflateRaw } from 'pako';
import { bytesToBase64 } from '../../web/files/base64';
import { mutate } from './legacyFuzz';

applyStoredTheme();
registerInterfaceFont();

/** Every store an open could touch, as one text. */
function fingerprint(): string {
  const manager = CutListManager.getInstance();
  return JSON.stringify({
    objects: useObjectStore.getState().objects.map((o) => o.toPlain()),
    layers: useLayerStore.getState().layers,
    snaps: useSnapAlbumStore.getState().snaps,
    groups: useMovableStore.getState().groups,
    paints: usePaintStore.getState().snapshot.paints,
    path: useDialogStore.getState().lastSavedPath,
    dirty: useEditorStore.getState().isDirty,
    recent: useRecentFilesStore.getState().list,
    layouts: manager.SerializeLayouts(),
    overrides: manager.SerializeBaseOverrides(),
  });
}

function finitePositions(mesh: Mesh): boolean {
  let ok = true;
  mesh.traverse((node) => {
    const position = ((node as Mesh).geometry as BufferGeometry | undefined)?.getAttribute?.('position');
    if (position && !(position.array as Float32Array).every(Number.isFinite)) ok = false;
  });
  return ok;
}

function dispose(mesh: Mesh): void {
  mesh.traverse((node) => (node as Mesh).geometry?.dispose?.());
}

export interface ReadOutcome {
  ok: boolean;
  ms: number;
  message?: string;
  objects?: number;
  badMeshes?: string[];
  ids?: string[];
  records?: unknown[];
  thumbnail?: string;
  paintUrls?: (string | null)[];
  alerts: number;
  storesKept: boolean;
}

/** Reads a text as the open roads do, builds every record's mesh, and never applies anything. */
async function read(text: string, fileName: string, keepRecords = false): Promise<ReadOutcome> {
  const before = fingerprint();
  let alerts = 0;
  const alert = window.alert;
  window.alert = () => void (alerts += 1);
  const started = performance.now();
  try {
    const loaded = await readProjectContent(text, fileName);
    const ms = performance.now() - started;
    const badMeshes: string[] = [];
    for (const plain of loaded.project.objects) {
      const model = modelFromPlain(plain);
      if (!model) continue;
      const mesh = model.createMesh();
      if (!finitePositions(mesh)) badMeshes.push(`${plain.type} ${plain.id}`);
      dispose(mesh);
    }
    return {
      ok: true,
      ms,
      objects: loaded.project.objects.length,
      badMeshes,
      ids: loaded.project.objects.map((o) => o.id),
      ...(keepRecords ? { records: loaded.project.objects } : {}),
      thumbnail: loaded.project.thumbnail ?? '',
      paintUrls: (loaded.project.paint?.snapshot.paints ?? []).map((p) => (p as { url?: string }).url ?? null),
      alerts,
      storesKept: fingerprint() === before,
    };
  } catch (error) {
    return {
      ok: false,
      ms: performance.now() - started,
      message: error instanceof Error ? error.message : String(error),
      alerts,
      storesKept: fingerprint() === before,
    };
  } finally {
    window.alert = alert;
  }
}

export interface FuzzReport {
  cases: number;
  imported: number;
  failed: number;
  byKind: Record<string, number>;
  reasons: Record<string, number>;
  maxMs: number;
  slowest: string;
  problems: string[];
}

const KNOWN_FAILURE = /^(XMLの解析に失敗しました: |オブジェクト|無効なプロジェクト)/;

async function fuzz(corpus: Record<string, string>, seed: number, perDesign: number): Promise<FuzzReport> {
  const report: FuzzReport = { cases: 0, imported: 0, failed: 0, byKind: {}, reasons: {}, maxMs: 0, slowest: '', problems: [] };
  for (const [name, text] of Object.entries(corpus))
    for (const { kind, text: mutated } of mutate(text, seed + name.length * 7919, perDesign)) {
      report.cases += 1;
      report.byKind[kind] = (report.byKind[kind] ?? 0) + 1;
      let outcome: ReadOutcome;
      try {
        outcome = await read(mutated, `${name}.brenv`);
      } catch (error) {
        report.problems.push(`${name} ${kind}: uncaught ${String(error)}`);
        continue;
      }
      if (outcome.ms > report.maxMs) {
        report.maxMs = outcome.ms;
        report.slowest = `${name} ${kind} (case ${report.cases})`;
      }
      if (!outcome.storesKept) report.problems.push(`${name} ${kind}: a store changed`);
      if (outcome.ok) {
        report.imported += 1;
        if (outcome.badMeshes?.length) report.problems.push(`${name} ${kind}: ${outcome.badMeshes.join(', ')} not finite`);
        if (new Set(outcome.ids).size !== outcome.ids?.length) report.problems.push(`${name} ${kind}: repeated ids`);
      } else {
        report.failed += 1;
        const reason = outcome.message?.split(':')[0] ?? '';
        report.reasons[reason] = (report.reasons[reason] ?? 0) + 1;
        if (!outcome.message || !KNOWN_FAILURE.test(outcome.message))
          report.problems.push(`${name} ${kind}: unclear failure ${JSON.stringify(outcome.message)}`);
      }
    }
  return report;
}

/** The active set's first standard of a category, for a design that links to it. */
function activeStandard(category: string) {
  const set = useStandardSetStore.getState().getActiveSet();
  const standard = set?.standards.find((s) => s.category === category);
  return standard && set ? { setId: set.id, id: standard.id, size: standard.size, unitPrice: standard.unitPrice } : null;
}

const lab = {
  read,
  fuzz,
  fingerprint,
  activeStandard,
  thumbnail: legacyThumbnailToDataUrl,
  /** Base64 of that many MiB of zeros, raw-deflated: a small text that inflates without end. */
  bomb: (mebibytes: number) => bytesToBase64(deflateRaw(new Uint8Array(mebibytes * 1024 * 1024))),
  state: () => ({
    objects: useObjectStore.getState().objects.map((o) => o.toPlain()),
    layers: useLayerStore.getState().layers.map((l) => ({ id: l.id, name: l.name, visible: l.visible })),
    snaps: useSnapAlbumStore.getState().snaps.map((s) => ({ id: s.id, name: s.name })),
    paints: usePaintStore.getState().snapshot.paints.map((p) => p.name),
    lastSavedPath: useDialogStore.getState().lastSavedPath,
    dirty: useEditorStore.getState().isDirty,
    pendingLayouts: CutListManager.getInstance().SerializeLayouts().length,
    recent: useRecentFilesStore.getState().list.map((e) => e.path),
    activeSetId: useStandardSetStore.getState().activeSetId,
  }),
};

(window as unknown as { legacyLab: typeof lab }).legacyLab = lab;

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <AppRoot />
  </StrictMode>,
);

// For the open checks that share one page: what the page held once it drew, and the way back to
// it (every store an open touches, the cut list's waiting layouts, storage and the camera).
import { useHistoryStore } from '../../web/state/historyStore';
import { useSettingsStore } from '../../web/state/settingsStore';
import { EditorViewport } from '../../web/viewport/EditorViewport';

const openStores = {
  useObjectStore,
  useLayerStore,
  useSnapAlbumStore,
  useMovableStore,
  usePaintStore,
  useDialogStore,
  useEditorStore,
  useRecentFilesStore,
  useStandardSetStore,
  useHistoryStore,
};
let openedAt: {
  stores: Record<string, unknown>;
  settings: Record<string, unknown>;
  storage: [string, string][];
  cutCount: number | null;
  position: { x: number; y: number; z: number };
  target: { x: number; y: number; z: number };
  title: string;
} | null = null;
(window as unknown as { legacyPage: { keep(): void; back(): void } }).legacyPage = {
  keep(): void {
    const v = EditorViewport.getInstance();
    openedAt = {
      stores: Object.fromEntries(Object.entries(openStores).map(([name, s]) => [name, s.getState()])),
      settings: useSettingsStore.getState() as unknown as Record<string, unknown>,
      storage: Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)!]),
      cutCount: CutListManager.getInstance().CutCountOverride,
      position: v.getActiveCamera().position.clone(),
      target: v.getCameraTarget().clone(),
      title: document.title,
    };
  },
  back(): void {
    const start = openedAt!;
    const v = EditorViewport.getInstance();
    useObjectStore.getState().clearAll();
    const manager = CutListManager.getInstance();
    manager.Reset();
    manager.SetPendingLayouts(null);
    manager.SetPendingBaseOverrides(null);
    manager.RestoreCutCountOverride(start.cutCount);
    // The settings go back through their setters, which store them and apply them.
    const settings = useSettingsStore.getState() as unknown as Record<string, unknown>;
    for (const [name, value] of Object.entries(start.settings)) {
      const setter = settings[`set${name[0].toUpperCase()}${name.slice(1)}`];
      if (typeof value !== 'function' && typeof setter === 'function' && !Object.is(settings[name], value))
        (setter as (val: unknown) => void)(value);
    }
    for (const [name, s] of Object.entries(openStores))
      (s.setState as (state: unknown, replace: true) => void)(start.stores[name], true);
    localStorage.clear();
    for (const [k, val] of start.storage) localStorage.setItem(k, val);
    v.restoreCamera(start.position, start.target);
    document.title = start.title;
    (document.activeElement as HTMLElement | null)?.blur?.();
  },
};
