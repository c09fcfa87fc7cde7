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

/** Whether each folder's parts take part: its own flags and its parents', looked up once per folder. */
function folderOpenLookup(layers: readonly Layer[]): (layerId: number) => boolean {
  const folderOpen = new Map<number, boolean>();
  return (layerId) => {
    let open = folderOpen.get(layerId);
    if (open === undefined) {
      open = effectiveLayerFlag(layers, layerId, 'visible') && !effectiveLayerFlag(layers, layerId, 'locked');
      folderOpen.set(layerId, open);
    }
    return open;
  };
}

// Centres are bucketed on a grid of this pitch, ten times the tolerance, so a centre's
// neighbourhood almost always lies in its own cell and a scan stays near linear.
const CELL_M = 1e-3;

// Cells are centred on whole millimetres, where parts usually sit, so a centre rarely lies on
// a cell's edge and one cell is read instead of eight.
const cellOf = (value: number) => Math.floor(value / CELL_M + 0.5);

const slotOf = (cx: number, cy: number, cz: number, mask: number) =>
  (Math.imul(cx, 73856093) ^ Math.imul(cy, 19349663) ^ Math.imul(cz, 83492791)) & mask;

/**
 * The duplicates, in the order they were marked. Of two coinciding parts the later one is the
 * duplicate, except that an ungrouped part yields to a grouped one, which keeps its group whole.
 * Gives the list a scan of every later part would give; only nearby centres are compared.
 */
export function findOverlappingObjects<T extends OverlapSubject>(
  objects: readonly T[],
  layers: readonly Layer[],
): T[] {
  const n = objects.length;
  const folderOpen = folderOpenLookup(layers);
  // Candidates' centres and cells in flat arrays: the neighbour search then touches no record,
  // and a hash of chains through `next` needs no allocation per part (a Map of arrays did,
  // and grew faster than the design).
  const px = new Float64Array(n);
  const py = new Float64Array(n);
  const pz = new Float64Array(n);
  const cell = new Float64Array(3 * n);
  const candidate = new Uint8Array(n);
  for (let i = 0; i < n; i++) {
    const o = objects[i];
    if (o.visible === false || o.locked === true) continue;
    const { x, y, z } = o.position;
    if (!Number.isFinite(x) || !Number.isFinite(y) || !Number.isFinite(z)) continue;
    if (!folderOpen(o.layerId)) continue;
    candidate[i] = 1;
    px[i] = x;
    py[i] = y;
    pz[i] = z;
    cell[3 * i] = cellOf(x);
    cell[3 * i + 1] = cellOf(y);
    cell[3 * i + 2] = cellOf(z);
  }
  let size = 16;
  while (size < 2 * n) size *= 2;
  const mask = size - 1;
  const head = new Int32Array(size).fill(-1);
  const next = new Int32Array(n);
  // filled from the end, so every chain lists its parts in ascending order
  for (let i = n - 1; i >= 0; i--) {
    if (!candidate[i]) continue;
    const slot = slotOf(cell[3 * i], cell[3 * i + 1], cell[3 * i + 2], mask);
    next[i] = head[slot];
    head[slot] = i;
  }
  const marked = new Uint8Array(n);
  const found: T[] = [];
  const later: number[] = [];
  for (let i = 0; i < n; i++) {
    if (!candidate[i] || marked[i]) continue;
    later.length = 0;
    const x0 = cellOf(px[i] - CENTRE_TOLERANCE_M);
    const y0 = cellOf(py[i] - CENTRE_TOLERANCE_M);
    const z0 = cellOf(pz[i] - CENTRE_TOLERANCE_M);
    // counted, not stepped to the high cell: far out, adding one to a cell number changes nothing
    const nx = cellOf(px[i] + CENTRE_TOLERANCE_M) === x0 ? 1 : 2;
    const ny = cellOf(py[i] + CENTRE_TOLERANCE_M) === y0 ? 1 : 2;
    const nz = cellOf(pz[i] + CENTRE_TOLERANCE_M) === z0 ? 1 : 2;
    for (let ox = 0; ox < nx; ox++)
      for (let oy = 0; oy < ny; oy++)
        for (let oz = 0; oz < nz; oz++) {
          const cx = x0 + ox;
          const cy = y0 + oy;
          const cz = z0 + oz;
          for (let j = head[slotOf(cx, cy, cz, mask)]; j !== -1; j = next[j]) {
            if (j > i && cell[3 * j] === cx && cell[3 * j + 1] === cy && cell[3 * j + 2] === cz)
              later.push(j);
          }
        }
    if (later.length === 0) continue;
    // a centre on a cell's edge reads several cells, each chain ascending on its own
    if (nx * ny * nz > 1 && later.length > 1) later.sort((m, k) => m - k);
    const a = objects[i];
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
