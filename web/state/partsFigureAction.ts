// The parts figure: the selected material parts copied into a new folder and laid out flat on the
// floor in front of the model, in a three-stage animation that stays one undo step.
import * as THREE from 'three';
import { nextLayerColor, nextLayerId, ROOT_LAYER_ID, type Layer } from '../document/layers';
import type { ModelPlain, Vec3 } from '../document/recordTypes';
import type { SceneModel } from '../document/SceneModel';
import { drawnBox } from './arrangeActions';
import { addCopies } from './clipboardActions';
import { useEditorStore } from './editorStore';
import { anyFolderColorMode, useLayerStore } from './layerStore';
import { type Animation, engine, notify, playSfx, t } from './links';
import { useObjectStore } from './objectStore';
import {
  isPartsFigureMaterial,
  partsFigureLayout,
  PARTS_FIGURE_GAP_M,
  type FigureEntry,
} from './partsFigure';
import {
  commitPendingSnapshot,
  holdPendingSnapshot,
  releaseHeldStep,
  saveSnapshot,
  type HeldStep,
} from './snapshot';

export const FIGURE_STAGE_MS = 300;
export const FIGURE_PAUSE_MS = 150;
const IDENTITY = { x: 0, y: 0, z: 0, w: 1 };

/** A new top-level folder "Parts diagram n" (the smallest n not yet taken), made the active one. */
function folderForFigure(): number {
  const { layers } = useLayerStore.getState();
  const names = new Set(layers.map((l) => l.name));
  let n = 1;
  while (names.has(t('panel.layer.partsFigureFolderNameTpl', { n }))) n += 1;
  const layer: Layer = {
    id: nextLayerId(layers),
    name: t('panel.layer.partsFigureFolderNameTpl', { n }),
    visible: true,
    locked: false,
    color: nextLayerColor(layers),
    colorMode: anyFolderColorMode(layers),
    parentId: ROOT_LAYER_ID,
  };
  useLayerStore.setState({ layers: [...layers, layer], activeLayerId: layer.id });
  return layer.id;
}

function selectedMaterials(): ModelPlain[] {
  const { selectedObjectIds, primarySelectionId } = useEditorStore.getState();
  const byId = new Map(useObjectStore.getState().objects.map((o) => [o.id, o]));
  const order =
    primarySelectionId !== null && selectedObjectIds.includes(primarySelectionId)
      ? [primarySelectionId, ...selectedObjectIds.filter((id) => id !== primarySelectionId)]
      : selectedObjectIds;
  const records: ModelPlain[] = [];
  for (const id of order) {
    const object = byId.get(id);
    if (object && isPartsFigureMaterial(object)) records.push(object.toPlain());
  }
  return records;
}

interface Box {
  key: string;
  ids: string[];
  box: THREE.Box3;
  isGroup: boolean;
}

function boxesOf(copies: readonly SceneModel[]): Box[] {
  const viewport = engine();
  const boxes: Box[] = [];
  const groups = new Map<number, Box>();
  for (const object of copies) {
    let entry = object.groupId !== 0 ? groups.get(object.groupId) : undefined;
    if (!entry) {
      const isGroup = object.groupId !== 0;
      entry = {
        key: isGroup ? `group:${object.groupId}` : `solo:${object.id}`,
        ids: [],
        box: new THREE.Box3(),
        isGroup,
      };
      boxes.push(entry);
      if (isGroup) groups.set(object.groupId, entry);
    }
    entry.ids.push(object.id);
    const mesh = viewport.getMesh(object.id);
    if (mesh) drawnBox(mesh, entry.box);
    else entry.box.expandByPoint(new THREE.Vector3(object.position.x, object.position.y, object.position.z));
  }
  for (const entry of boxes) {
    if (entry.box.isEmpty()) {
      const object = copies.find((o) => o.id === entry.ids[0])!;
      entry.box.expandByPoint(new THREE.Vector3(object.position.x, object.position.y, object.position.z));
    }
  }
  return boxes;
}

const vec = (v: THREE.Vector3): Vec3 => ({ x: v.x, y: v.y, z: v.z });

/** Copies the selected material parts into a new folder "Parts diagram n" and lays them out. */
export function copyForPartsFigure(): Promise<void> {
  const records = selectedMaterials();
  if (records.length === 0) {
    notify(t('notify.partsFigureNoMaterial'), { severity: 'warning', duration: 2000 });
    return Promise.resolve();
  }
  saveSnapshot();
  let copies: SceneModel[];
  let folder: number;
  try {
    folder = folderForFigure();
    copies = addCopies(records, folder, (record) => {
      const copy = { ...record, noAggregated: true } as ModelPlain;
      if (copy.groupId === 0 && copy.type !== 'merged') copy.quaternion = { ...IDENTITY };
      return copy;
    });
    const store = useObjectStore.getState();
    const viewport = engine();
    for (const object of copies) {
      if (object.groupId !== 0 || object.type !== 'merged') continue;
      store.updateObject(object.id, { quaternion: { ...IDENTITY } });
      viewport.rebuildMesh(object.id);
    }
  } catch (error) {
    commitPendingSnapshot();
    throw error;
  }
  if (copies.length === 0) {
    commitPendingSnapshot();
    return Promise.resolve();
  }
  const ids = copies.map((o) => o.id);
  const present = new Set(ids);
  const latest = useObjectStore.getState().objects.filter((o) => present.has(o.id));
  const boxes = boxesOf(latest);
  const all = new THREE.Box3();
  for (const b of boxes) all.union(b.box);
  const anchor = { centerX: (all.min.x + all.max.x) / 2, edgeZ: all.min.z };
  const entries: FigureEntry[] = boxes.map((b) => ({
    key: b.key,
    min: vec(b.box.min),
    max: vec(b.box.max),
    isGroup: b.isGroup,
  }));
  const offsets = partsFigureLayout(entries, PARTS_FIGURE_GAP_M, anchor);

  useLayerStore.getState().requestExpand(folder);
  const editor = useEditorStore.getState();
  editor.selectObjects(ids);
  editor.setToolMode('move');
  engine().updateTransformMode();

  return animateFigure(boxes, offsets, anchor.centerX, latest, copies.length);
}

/** The three stages, inside the open step; another step or an undo meanwhile ends them at once. */
function animateFigure(
  boxes: readonly Box[],
  offsets: ReadonlyMap<string, Vec3>,
  anchorX: number,
  copies: readonly SceneModel[],
  count: number,
): Promise<void> {
  const viewport = engine();
  const starts = new Map<string, Vec3>(copies.map((o) => [o.id, { ...o.position }]));
  const stageDeltas = (pick: (b: Box, offset: Vec3) => Vec3): Map<string, Vec3> => {
    const deltas = new Map<string, Vec3>();
    for (const b of boxes) {
      const offset = offsets.get(b.key) ?? { x: 0, y: 0, z: 0 };
      const d = pick(b, offset);
      for (const id of b.ids) deltas.set(id, d);
    }
    return deltas;
  };
  const centreX = (b: Box) => (b.box.min.x + b.box.max.x) / 2;
  const gather = (b: Box) => anchorX - centreX(b);
  const stage1 = stageDeltas((_b, o) => ({ x: 0, y: o.y, z: 0 }));
  const stage2 = stageDeltas((b, o) => ({ x: gather(b), y: 0, z: o.z }));
  const stage3 = stageDeltas((b, o) => ({ x: o.x - gather(b), y: 0, z: 0 }));
  const anyDown = boxes.some((b) => (offsets.get(b.key)?.y ?? 0) < 0);
  const after = (from: ReadonlyMap<string, Vec3>, by: ReadonlyMap<string, Vec3>): Map<string, Vec3> => {
    const next = new Map<string, Vec3>();
    for (const [id, p] of from) {
      const d = by.get(id) ?? { x: 0, y: 0, z: 0 };
      next.set(id, { x: p.x + d.x, y: p.y + d.y, z: p.z + d.z });
    }
    return next;
  };
  const starts2 = after(starts, stage1);
  const starts3 = after(starts2, stage2);
  const finals = after(starts3, stage3);

  let running: Animation | null = null;
  let timer: ReturnType<typeof setTimeout> | null = null;
  let settled = false;
  let resolve: () => void = () => {};
  const promise = new Promise<void>((r) => {
    resolve = r;
  });
  const stop = (): void => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
    running?.cancel();
    running = null;
  };
  const end = (): void => {
    if (settled) return;
    settled = true;
    releaseHeldStep(step);
    playSfx('pop');
    notify(t('notify.partsFigureCopied', { count }), { severity: 'success', duration: 2000 });
    commitPendingSnapshot();
    resolve();
  };
  const step: HeldStep = {
    finish: () => {
      if (settled) return;
      stop();
      const store = useObjectStore.getState();
      for (const [id, p] of finals) {
        viewport.getMesh(id)?.position.set(p.x, p.y, p.z);
        store.updateObject(id, { position: { ...p } });
      }
      end();
    },
    cancel: () => {
      if (settled) return;
      settled = true;
      stop();
      resolve();
    },
  };
  const later = (ms: number, run: () => void): void => {
    timer = setTimeout(() => {
      timer = null;
      if (!settled) run();
    }, ms);
  };
  const move = (
    from: Map<string, Vec3>,
    by: Map<string, Vec3>,
    easing: 'easeIn' | 'easeOut',
    next: () => void,
  ) => {
    running = viewport.animateObjectsTranslation(
      from,
      by,
      FIGURE_STAGE_MS,
      () => {
        running = null;
        viewport.refreshManipulatorPosition();
        if (!settled) next();
      },
      easing,
    );
  };
  holdPendingSnapshot(step);
  move(starts, stage1, 'easeIn', () => {
    if (anyDown) {
      playSfx('zushin');
      void viewport.playCameraShake();
    }
    later(FIGURE_PAUSE_MS, () =>
      move(starts2, stage2, 'easeOut', () =>
        later(FIGURE_PAUSE_MS, () => {
          playSfx('hyuin');
          move(starts3, stage3, 'easeOut', end);
        }),
      ),
    );
  });
  return promise;
}
