// Solid operations on the selection (merge) and giving merged objects back as their parts.
import { MergedModel } from '../document/MergedModel';
import { newObjectId } from '../document/records';
import {
  isMergeableType,
  type MergeOperation,
  type ModelPatch,
  type ModelPlain,
} from '../document/recordTypes';
import type { SceneModel } from '../document/SceneModel';
import { useEditorStore } from './editorStore';
import { engine, notify, t } from './links';
import { instantiateWithDisplayId, useObjectStore } from './objectStore';
import { commitPendingSnapshot, saveSnapshot } from './snapshot';

const OP_LABEL_KEYS: Record<MergeOperation, string> = {
  union: 'notify.mergeOpLabelUnion',
  difference: 'notify.mergeOpLabelDifference',
  intersection: 'notify.mergeOpLabelIntersection',
};

function mergeFailed(reason: unknown): void {
  const message = reason instanceof Error && reason.message ? reason.message : '';
  notify(t('notify.mergeFailedTpl', { reason: message || t('notify.mergeFailedUnknownReason') }), {
    severity: 'error',
    duration: 4000,
  });
}

/** The merged object's operands follow a patched position (moved) and orientation (turned about
 * the new position). */
export function withOperandsCarried(old: SceneModel, record: ModelPlain, patch: ModelPatch): ModelPlain {
  if (old.type !== 'merged' || record.type !== 'merged') return record;
  let operands = record.originalModels;
  if (patch.position)
    operands = MergedModel.applyMoveToOriginalModels(operands, old.position, record.position);
  if (patch.quaternion)
    operands = MergedModel.applyRotationToOriginalModels(
      operands,
      record.position,
      old.quaternion,
      record.quaternion,
    );
  return operands === record.originalModels ? record : { ...record, originalModels: operands };
}

/** Unites, subtracts or intersects the selected parts; the primary selection is the base. */
export async function mergeSelected(operation: MergeOperation): Promise<void> {
  const { selectedObjectIds, primarySelectionId } = useEditorStore.getState();
  const byId = new Map(useObjectStore.getState().objects.map((o) => [o.id, o]));
  const candidates = selectedObjectIds
    .map((id) => byId.get(id))
    .filter((o): o is SceneModel => !!o && isMergeableType(o.type));
  if (candidates.length < 2) {
    notify(t('notify.mergeNeedsTwo'), { severity: 'warning', duration: 2500 });
    return;
  }
  const primary = candidates.findIndex((o) => o.id === primarySelectionId);
  if (primary > 0) candidates.unshift(...candidates.splice(primary, 1));
  const records = candidates.map((o) => o.toPlain());

  let merged: MergedModel;
  try {
    merged = await MergedModel.mergeFromPlains(records, 0, operation);
  } catch (error) {
    console.error('[objectStore] merge failed', error);
    mergeFailed(error);
    return;
  }
  // The wait let other actions run: an operand deleted, edited, brought back by an undo or left
  // behind by another document is no longer the instance read above.
  const present = new Set(useObjectStore.getState().objects);
  if (!candidates.every((o) => present.has(o))) {
    console.error('[objectStore] merge dropped: its parts changed while it ran');
    mergeFailed(new Error(t('notify.mergeFailedUnknownReason')));
    return;
  }

  saveSnapshot();
  try {
    const store = useObjectStore.getState();
    store.removeObjectsByIdsNoHistory(candidates.map((o) => o.id));
    const { displayId: _none, ...record } = merged.toPlain();
    const object = instantiateWithDisplayId(record as ModelPlain);
    if (!object) return;
    engine().addMesh(object.id, object.createMesh(), object);
    useObjectStore.setState({ objects: [...useObjectStore.getState().objects, object] });
    useEditorStore.getState().selectObjects([object.id]);
  } finally {
    commitPendingSnapshot();
  }
  const count = records.length;
  notify(
    t('notify.mergeDoneTpl', {
      opLabel: t(OP_LABEL_KEYS[operation]),
      count,
      baseName: records[0].name || t('notify.mergeBaseNameFallback'),
      other: count - 1,
    }),
    { severity: 'success', duration: 2500 },
  );
}

/** Gives back the operands of the selected merged objects as new objects, where they now stand. */
export function unmergeSelected(): void {
  const { selectedObjectIds } = useEditorStore.getState();
  const byId = new Map(useObjectStore.getState().objects.map((o) => [o.id, o]));
  const targets = selectedObjectIds
    .map((id) => byId.get(id))
    .filter((o): o is MergedModel => o instanceof MergedModel);
  if (targets.length === 0) {
    notify(t('notify.unmergeNoTarget'), { severity: 'warning', duration: 2500 });
    return;
  }
  const viewport = engine();
  const restored: SceneModel[] = [];
  try {
    for (const target of targets) {
      for (const operand of target.originalModels) {
        const { displayId: _old, ...record } = operand;
        const object = instantiateWithDisplayId({
          ...record,
          id: newObjectId(),
          layerId: target.layerId,
        } as ModelPlain);
        if (!object) continue;
        viewport.addMesh(object.id, object.createMesh(), object);
        restored.push(object);
      }
    }
  } catch (error) {
    // Nothing is given back unless every part is: the merged objects stay as they were.
    for (const object of restored) viewport.removeMesh(object.id);
    console.error('[objectStore] unmerge failed', error);
    return;
  }
  saveSnapshot();
  try {
    for (const target of targets) {
      target.unmerge();
      viewport.removeMesh(target.id);
    }
    const gone = new Set<SceneModel>(targets);
    useObjectStore.setState({
      objects: [...useObjectStore.getState().objects.filter((o) => !gone.has(o)), ...restored],
    });
    useEditorStore.getState().selectObjects(restored.map((o) => o.id));
  } finally {
    commitPendingSnapshot();
  }
  notify(t('notify.unmergeDoneTpl', { count: targets.length, restored: restored.length }), {
    severity: 'success',
    duration: 2500,
  });
}
