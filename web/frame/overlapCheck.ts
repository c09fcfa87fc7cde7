// Finds parts that sit exactly on top of one another (a part pasted twice, a copy never moved),
// takes them out of their groups and selects them, so the user can delete the duplicates.
import { effectiveLayerFlag, type Layer } from '../document/layers';
import type { Quat, Vec3 } from '../document/recordTypes';
import { i18n } from '../i18n';
import { useEditorStore } from '../state/editorStore';
import { useLayerStore } from '../state/layerStore';
import { useObjectStore } from '../state/objectStore';
import { commitPendingSnapshot, saveSnapshot } from '../state/snapshot';
import { confirmDialog } from './dialogs/confirmDialog';
import { notify } from './dialogs/snackbar';

const CENTRE_TOLERANCE_M = 1e-4;
const SIZE_TOLERANCE_M = 1e-4;
const QUATERNION_TOLERANCE = 1e-5;

export interface OverlapSubject {
  id: string;
  position: Vec3;
  quaternion: Quat;
  size: Vec3;
  visible: boolean;
  locked: boolean;
  groupId: number;
  layerId: number;
}

function sameQuaternion(a: Quat, b: Quat): boolean {
  if (a.x === b.x && a.y === b.y && a.z === b.z && a.w === b.w) return true;
  return (
    Math.abs(a.x - b.x) <= QUATERNION_TOLERANCE &&
    Math.abs(a.y - b.y) <= QUATERNION_TOLERANCE &&
    Math.abs(a.z - b.z) <= QUATERNION_TOLERANCE &&
    Math.abs(a.w - b.w) <= QUATERNION_TOLERANCE
  );
}

function coincide(a: OverlapSubject, b: OverlapSubject): boolean {
  const dx = a.position.x - b.position.x;
  const dy = a.position.y - b.position.y;
  const dz = a.position.z - b.position.z;
  if (dx * dx + dy * dy + dz * dz > CENTRE_TOLERANCE_M * CENTRE_TOLERANCE_M) return false;
  return (
    Math.abs(a.size.x - b.size.x) <= SIZE_TOLERANCE_M &&
    Math.abs(a.size.y - b.size.y) <= SIZE_TOLERANCE_M &&
    Math.abs(a.size.z - b.size.z) <= SIZE_TOLERANCE_M &&
    sameQuaternion(a.quaternion, b.quaternion)
  );
}

/** Candidates per object: its own flags, then its folder's, looked up once per folder. */
function candidateFlags(objects: readonly OverlapSubject[], layers: readonly Layer[]): boolean[] {
  const folderOpen = new Map<number, boolean>();
  return objects.map((o) => {
    if (o.visible === false || o.locked === true) return false;
    let open = folderOpen.get(o.layerId);
    if (open === undefined) {
      open =
        effectiveLayerFlag(layers, o.layerId, 'visible') && !effectiveLayerFlag(layers, o.layerId, 'locked');
      folderOpen.set(o.layerId, open);
    }
    return open;
  });
}

/**
 * The duplicates, in the order they were marked. Of two coinciding parts the later one is the
 * duplicate, except that an ungrouped part yields to a grouped one, which keeps its group whole.
 */
export function findOverlappingObjects<T extends OverlapSubject>(
  objects: readonly T[],
  layers: readonly Layer[],
): T[] {
  const candidate = candidateFlags(objects, layers);
  const marked = new Uint8Array(objects.length);
  const found: T[] = [];
  for (let i = 0; i < objects.length; i++) {
    if (!candidate[i] || marked[i]) continue;
    const a = objects[i];
    for (let j = i + 1; j < objects.length; j++) {
      if (!candidate[j]) continue;
      const b = objects[j];
      if (!coincide(a, b)) continue;
      if (a.groupId === 0 && b.groupId !== 0) {
        marked[i] = 1;
        found.push(a);
        break;
      }
      if (!marked[j]) {
        marked[j] = 1;
        found.push(b);
      }
    }
  }
  return found;
}

/** Ungroups and selects the duplicates in one step and says how many; answers that number. */
export async function runOverlapCheck(options: { silentWhenNone?: boolean } = {}): Promise<number> {
  const objects = useObjectStore.getState().objects;
  const found = findOverlappingObjects(objects, useLayerStore.getState().layers);
  if (found.length === 0) {
    if (!options.silentWhenNone) notify(i18n.t('notify.overlapNoneMsg'), { severity: 'info', duration: 2000 });
    return 0;
  }
  saveSnapshot();
  const foundIds = new Set(found.map((o) => o.id));
  const keptPerGroup = new Map<number, string[]>();
  for (const o of objects) {
    if (o.groupId === 0 || foundIds.has(o.id)) continue;
    const members = keptPerGroup.get(o.groupId) ?? [];
    members.push(o.id);
    keptPerGroup.set(o.groupId, members);
  }
  const { updateObject } = useObjectStore.getState();
  for (const o of found) if (o.groupId !== 0) updateObject(o.id, { groupId: 0 });
  // A group left with one member is no group at all.
  for (const members of keptPerGroup.values()) if (members.length === 1) updateObject(members[0], { groupId: 0 });
  const editor = useEditorStore.getState();
  editor.selectObjects(found.map((o) => o.id));
  editor.setToolMode('move');
  commitPendingSnapshot();
  await confirmDialog({
    title: i18n.t('notify.overlapTitle'),
    message: i18n.t('notify.overlapDetectedMsg', { count: found.length }),
    confirmLabel: i18n.t('common.ok'),
    cancelLabel: null,
  });
  return found.length;
}
