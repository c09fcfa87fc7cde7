// Copy, cut and paste of objects through the system clipboard as a sealed envelope.
import { newObjectId } from '../document/records';
import type { ModelPlain } from '../document/recordTypes';
import type { SceneModel } from '../document/SceneModel';
import { openClipboardText, sealClipboardText } from './clipboardEnvelope';
import { readClipboardText, writeClipboardText } from './clipboardText';
import { useEditorStore } from './editorStore';
import { useLayerStore } from './layerStore';
import { engine, notify, playSfx, t } from './links';
import { instantiateWithDisplayId, useObjectStore } from './objectStore';
import { commitPendingSnapshot, saveSnapshot } from './snapshot';

const SHORT_NOTICE_MS = 1500;
const ERROR_NOTICE_MS = 2000;

/**
 * New group numbers for the copies: every distinct non-zero group among the records, in order of
 * first appearance, takes the next number above the document's highest; 0 stays 0.
 */
export function remapGroupIds(
  records: readonly { groupId?: number }[],
  existing: readonly { groupId: number }[],
): Map<number, number> {
  let next = 1;
  for (const object of existing) if (object.groupId >= next) next = object.groupId + 1;
  const mapped = new Map<number, number>([[0, 0]]);
  for (const record of records) {
    const group = typeof record.groupId === 'number' ? record.groupId : 0;
    if (!mapped.has(group)) mapped.set(group, next++);
  }
  return mapped;
}

function isRecord(value: unknown): value is ModelPlain {
  return (
    value !== null && typeof value === 'object' && typeof (value as { type?: unknown }).type === 'string'
  );
}

/**
 * Makes each record a new object in the folder (new id and display number, the remapped group,
 * the copied position), builds and registers its mesh and appends it. Kinds this program does not
 * know, and records whose mesh cannot be built, are skipped. Runs inside the caller's step.
 */
export function addCopies(
  records: readonly unknown[],
  layerId: number,
  adjust: (record: ModelPlain) => ModelPlain = (r) => r,
): SceneModel[] {
  const store = useObjectStore.getState();
  const groups = remapGroupIds(records.filter(isRecord), store.objects);
  const viewport = engine();
  const made: SceneModel[] = [];
  for (const record of records) {
    if (!isRecord(record)) continue;
    const { displayId: _old, ...rest } = record;
    const position = record.position;
    const copy = adjust({
      ...rest,
      id: newObjectId(),
      position: position ? { x: position.x, y: position.y, z: position.z } : position,
      layerId,
      groupId: groups.get(typeof record.groupId === 'number' ? record.groupId : 0) ?? 0,
    } as ModelPlain);
    try {
      const object = instantiateWithDisplayId(copy);
      if (!object) continue;
      viewport.addMesh(object.id, object.createMesh(), object);
      made.push(object);
    } catch (error) {
      console.error(`[objectStore] a copied ${record.type} could not be made`, error);
      viewport.removeMesh(copy.id);
    }
  }
  if (made.length > 0) useObjectStore.setState({ objects: [...useObjectStore.getState().objects, ...made] });
  return made;
}

/** Seals and writes the selection; answers the sealed records, or null after a told failure. */
async function writeSelection(): Promise<ModelPlain[] | null> {
  const records = useObjectStore.getState().selectedPlainsPrimaryFirst();
  if (records.length === 0) {
    notify(t('notify.noSelection'), { severity: 'warning', duration: SHORT_NOTICE_MS });
    return null;
  }
  try {
    await writeClipboardText(await sealClipboardText(records));
  } catch (error) {
    console.error('[objectStore] writing the clipboard failed', error);
    notify(t('notify.clipboardWriteFailed'), { severity: 'error', duration: ERROR_NOTICE_MS });
    return null;
  }
  return records;
}

export async function copySelected(): Promise<void> {
  const records = await writeSelection();
  if (!records) return;
  useEditorStore.getState().clearSelection();
  playSfx('pokon');
  notify(t('notify.copiedCount', { count: records.length }), {
    severity: 'success',
    duration: SHORT_NOTICE_MS,
  });
}

/**
 * Removes what was sealed, not what is selected once the write is done: the selection may have
 * changed while the clipboard was written, and only copied parts may go.
 */
export async function cutSelected(): Promise<void> {
  const records = await writeSelection();
  if (!records) return;
  const sealed = new Set(records.map((r) => r.id));
  const present = useObjectStore
    .getState()
    .objects.filter((o) => sealed.has(o.id))
    .map((o) => o.id);
  saveSnapshot();
  try {
    useObjectStore.getState().removeObjectsByIdsNoHistory(present);
    useEditorStore.getState().clearSelection();
  } finally {
    commitPendingSnapshot();
  }
  playSfx('poi');
  notify(t('notify.cutCount', { count: records.length }), { severity: 'success', duration: SHORT_NOTICE_MS });
}

export async function paste(): Promise<void> {
  let text: string;
  try {
    text = await readClipboardText();
  } catch (error) {
    console.error('[objectStore] reading the clipboard failed', error);
    notify(t('notify.clipboardReadFailed'), { severity: 'error', duration: ERROR_NOTICE_MS });
    return;
  }
  const records = await openClipboardText(text);
  if (!records || records.length === 0) {
    notify(t('notify.clipboardEmpty'), { severity: 'warning', duration: SHORT_NOTICE_MS });
    return;
  }
  const layers = useLayerStore.getState();
  const layerId = layers.activeLayerId;
  let made: SceneModel[] = [];
  saveSnapshot();
  try {
    made = addCopies(records, layerId);
    layers.requestExpand(layerId);
    const editor = useEditorStore.getState();
    editor.selectObjects(made.map((o) => o.id));
    editor.setToolMode('move');
    engine().updateTransformMode();
  } finally {
    commitPendingSnapshot();
  }
  if (made.length === 0) {
    notify(t('notify.clipboardEmpty'), { severity: 'warning', duration: SHORT_NOTICE_MS });
    return;
  }
  playSfx('pop');
  notify(t('notify.pastedCount', { count: made.length }), { severity: 'success', duration: SHORT_NOTICE_MS });
}
