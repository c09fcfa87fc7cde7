import type { Patch } from 'immer';
import type { ModelPlain } from '../document/recordTypes';
import type { Layer } from '../document/layers';
import { useEditorStore } from './editorStore';
import { useHistoryStore, type HistoryEntry } from './historyStore';
import { copyLayers, useLayerStore } from './layerStore';
import { instantiateWithDisplayId, useObjectStore } from './objectStore';
import type { SceneModel } from '../document/SceneModel';
import { applyObjectPatches, diffLists, diffObjectRecords, plainsEqual } from './recordDiff';
import { forgetRecord, recordOf } from './recordCache';
import { engine } from './links';

export interface PendingSnapshot {
  /** The store's list when the step opened. */
  list: readonly SceneModel[];
  /** Its records, read at once; null for a step that only replaces or removes instances. */
  objects: ModelPlain[] | null;
  selectedIds: string[];
  layers: Layer[];
}

let pending: PendingSnapshot | null = null;

/** What an entry expects of the object list on each side, to notice a list changed outside a bracket. */
interface EntryCheck {
  countBefore: number;
  countAfter: number;
  layersChanged: boolean;
}

const checks = new WeakMap<HistoryEntry, EntryCheck>();

export function hasPendingSnapshot(): boolean {
  return pending !== null;
}

/** An open step that an animation still writes into: how to end it now, or give it up. */
export interface HeldStep {
  finish: () => void;
  cancel: () => void;
}

let held: HeldStep | null = null;

/**
 * Keeps the open step for an animation until it calls `releaseHeldStep`. Any other bracket,
 * undo or redo meanwhile first finishes it, so the whole action stays one step.
 */
export function holdPendingSnapshot(step: HeldStep): void {
  finishHeldStep();
  held = step;
}

export function releaseHeldStep(step: HeldStep): void {
  if (held === step) held = null;
}

export function isStepHeld(): boolean {
  return held !== null;
}

/** Ends a held animation at once: it writes its final state and commits its own step. */
export function finishHeldStep(): void {
  const step = held;
  held = null;
  step?.finish();
}

export function dropPendingSnapshot(): void {
  const step = held;
  held = null;
  step?.cancel();
  pending = null;
}

function openStep(readObjects: boolean): void {
  finishHeldStep();
  if (pending) commitPendingSnapshot();
  const list = useObjectStore.getState().objects;
  pending = {
    list,
    objects: readObjects ? list.map(recordOf) : null,
    selectedIds: [...useEditorStore.getState().selectedObjectIds],
    layers: copyLayers(useLayerStore.getState().layers),
  };
}

/** Opens a step; an open one is closed first so it becomes a step of its own. */
export function saveSnapshot(): void {
  openStep(true);
}

/**
 * Opens a step whose writes only replace or remove object instances, never changing one in place
 * (folder actions, moves between folders). Its records are not read up front, and the commit
 * compares only the places where the list holds another instance: a folder write that moves no
 * object compares none of them.
 */
export function saveSnapshotOfReplacements(): void {
  openStep(false);
}

function sameSelection(a: readonly string[], b: readonly string[]): boolean {
  return a.length === b.length && a.every((id, i) => id === b[i]);
}

/** Closes the step: records its patches unless nothing at all changed. */
export function commitPendingSnapshot(): void {
  finishHeldStep();
  const before = pending;
  if (!before) return;
  pending = null;
  const list = useObjectStore.getState().objects;
  const selectedIds = [...useEditorStore.getState().selectedObjectIds];
  const layers = copyLayers(useLayerStore.getState().layers);
  const { patches, inversePatches } = before.objects
    ? diffObjectRecords(before.objects, list.map(recordOf))
    : diffLists(before.list, list, recordOf);
  const layersChanged = !plainsEqual(before.layers, layers);
  if (patches.length === 0 && !layersChanged && sameSelection(before.selectedIds, selectedIds)) return;
  const entry: HistoryEntry = {
    patches,
    inversePatches,
    selectedIdsBefore: before.selectedIds,
    selectedIdsAfter: selectedIds,
    layersBefore: before.layers,
    layersAfter: layers,
  };
  checks.set(entry, { countBefore: before.list.length, countAfter: list.length, layersChanged });
  useHistoryStore.getState().pushEntry(entry);
  if (patches.length > 0 || layersChanged) useEditorStore.getState().setDirty(true);
}

/** Applies one side of an entry; only the records the patches touch become new objects. */
export function applyHistoryPatches(
  patches: readonly Patch[],
  selectedIds: readonly string[],
  layers: readonly Layer[],
): void {
  useLayerStore.getState().applyHistoryLayers(layers);
  const viewport = engine();
  const objects = useObjectStore.getState().objects;
  const instanceOf = new Map<ModelPlain, SceneModel>();
  const records = objects.map((object) => {
    const record = recordOf(object);
    instanceOf.set(record, object);
    return record;
  });
  const next = applyObjectPatches(records, patches);
  const nextIds = new Set(next.map((r) => r.id));
  for (const object of objects) if (!nextIds.has(object.id)) viewport.removeMesh(object.id);
  const list: SceneModel[] = [];
  for (const record of next) {
    const kept = instanceOf.get(record);
    if (kept) {
      list.push(kept);
      continue;
    }
    const made = instantiateWithDisplayId(record);
    if (!made) continue;
    viewport.removeMesh(made.id);
    viewport.addMesh(made.id, made.createMesh(), made);
    forgetRecord(made);
    list.push(made);
  }
  useObjectStore.setState({ objects: list });
  viewport.applyAllObjectVisibilities();
  useEditorStore.getState().selectObjects([...selectedIds]);
  // The same selection does not notify, yet its meshes may be new: the handles and looks follow them.
  viewport.restoreSelectionFromStore();
}

type Side = 'undo' | 'redo';

/**
 * Patches address records by index, so they fit only the list they were made from: the same
 * length, and at every index they touch the object they expect. Checked before every undo and
 * redo; a list changed outside a bracket drops the history instead of editing the wrong records.
 */
function entryFits(entry: HistoryEntry, side: Side): boolean {
  const check = checks.get(entry);
  if (!check) return true;
  const objects = useObjectStore.getState().objects;
  // Undo starts from the state after the step, where the forward patches' records stand; redo
  // from the state before it, where the inverse patches' records stand.
  const count = side === 'undo' ? check.countAfter : check.countBefore;
  const expected = side === 'undo' ? entry.patches : entry.inversePatches;
  let fits = objects.length === count;
  for (const patch of expected) {
    if (!fits) break;
    if (patch.op === 'remove') continue;
    const index = patch.path[1];
    fits = typeof index === 'number' && objects[index]?.id === (patch.value as ModelPlain | undefined)?.id;
  }
  if (fits) return true;
  console.error(`[objectStore] history no longer fits the object list (${side}); history cleared`);
  useHistoryStore.getState().clearHistory();
  return false;
}

function changesDocument(entry: HistoryEntry): boolean {
  const layersChanged =
    checks.get(entry)?.layersChanged ?? !plainsEqual(entry.layersBefore, entry.layersAfter);
  return entry.patches.length > 0 || layersChanged;
}

/** Undoes the last step (an open step is closed first); answers whether anything was undone. */
export function undoStep(): boolean {
  commitPendingSnapshot();
  const history = useHistoryStore.getState();
  if (!history.canUndo()) return false;
  const entry = history.popUndo();
  if (!entry || !entryFits(entry, 'undo')) return false;
  applyHistoryPatches(entry.inversePatches, entry.selectedIdsBefore, entry.layersBefore);
  // After a save the undone state differs from the file: it must read as changed.
  if (changesDocument(entry)) useEditorStore.getState().setDirty(true);
  return true;
}

export function redoStep(): boolean {
  commitPendingSnapshot();
  const history = useHistoryStore.getState();
  if (!history.canRedo()) return false;
  const entry = history.popRedo();
  if (!entry || !entryFits(entry, 'redo')) return false;
  applyHistoryPatches(entry.patches, entry.selectedIdsAfter, entry.layersAfter);
  if (changesDocument(entry)) useEditorStore.getState().setDirty(true);
  return true;
}
