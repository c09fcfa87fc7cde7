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

// Centres are bucketed on a grid of this pitch, ten times the tolerance, so a centre's
// neighbourhood almost always lies in its own cell and a scan stays near linear.
const CELL_M = 1e-3;

function cellKey(ix: number, iy: number, iz: number): number {
  // thirty bits keep the key a small integer, which maps hash fastest
  return (Math.imul(ix, 73856093) ^ Math.imul(iy, 19349663) ^ Math.imul(iz, 83492791)) & 0x3fffffff;
}

// Cells are centred on whole millimetres, where parts usually sit, so a centre rarely lies on
// a cell's edge and one cell is read instead of eight.
const cellOf = (value: number) => Math.floor(value / CELL_M + 0.5);
const lowCell = (value: number) => cellOf(value - CENTRE_TOLERANCE_M);
const highCell = (value: number) => cellOf(value + CENTRE_TOLERANCE_M);

const finite = (p: Vec3) => Number.isFinite(p.x) && Number.isFinite(p.y) && Number.isFinite(p.z);

/**
 * The duplicates, in the order they were marked. Of two coinciding parts the later one is the
 * duplicate, except that an ungrouped part yields to a grouped one, which keeps its group whole.
 * Gives the list a scan of every later part would give; only nearby centres are compared.
 */
export function findOverlappingObjects<T extends OverlapSubject>(
  objects: readonly T[],
  layers: readonly Layer[],
): T[] {
  const candidate = candidateFlags(objects, layers);
  const buckets = new Map<number, number[]>();
  for (let i = 0; i < objects.length; i++) {
    const p = objects[i].position;
    if (!candidate[i] || !finite(p)) continue;
    const key = cellKey(cellOf(p.x), cellOf(p.y), cellOf(p.z));
    const bucket = buckets.get(key);
    if (bucket) bucket.push(i);
    else buckets.set(key, [i]);
  }
  const marked = new Uint8Array(objects.length);
  const found: T[] = [];
  const later: number[] = [];
  // stamp[j] is i + 1 once j is listed for i: a cell reached twice through a key collision is read once
  const stamp = new Int32Array(objects.length);
  for (let i = 0; i < objects.length; i++) {
    const a = objects[i];
    if (!candidate[i] || marked[i] || !finite(a.position)) continue;
    later.length = 0;
    const { x, y, z } = a.position;
    const x1 = highCell(x);
    const y1 = highCell(y);
    const z1 = highCell(z);
    for (let ix = lowCell(x); ix <= x1; ix++)
      for (let iy = lowCell(y); iy <= y1; iy++)
        for (let iz = lowCell(z); iz <= z1; iz++) {
          const bucket = buckets.get(cellKey(ix, iy, iz));
          if (!bucket) continue;
          for (const j of bucket) {
            if (j <= i || stamp[j] === i + 1) continue;
            stamp[j] = i + 1;
            later.push(j);
          }
        }
    if (later.length === 0) continue;
    if (later.length > 1) later.sort((m, n) => m - n);
    for (const j of later) {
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
    if (!options.silentWhenNone)
      notify(i18n.t('notify.overlapNoneMsg'), { severity: 'info', duration: 2000 });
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
  for (const members of keptPerGroup.values())
    if (members.length === 1) updateObject(members[0], { groupId: 0 });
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
