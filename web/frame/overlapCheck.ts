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

const SKIPPED = 0;
const OPEN = 1;
const MARKED = 2;

/**
 * A scan's tables, kept for the next scan: a check before every save of a large design would
 * otherwise allocate a megabyte of them each time, and the collector took a fifth of the scan.
 */
interface Tables {
  parts: number;
  slots: number;
  /** x, y, z of each candidate's centre */
  centre: Float64Array;
  /** x, y, z of its cell */
  cell: Float64Array;
  /** SKIPPED, OPEN or MARKED */
  state: Uint8Array;
  /** the next part, in ascending order, whose cell shares this part's slot; -1 ends a chain */
  next: Int32Array;
  head: Int32Array;
  /** the later parts near one centre */
  near: Int32Array;
}

let kept: Tables | null = null;

function tablesFor(parts: number, slots: number): Tables {
  if (kept && kept.parts >= parts && kept.slots >= slots) return kept;
  const p = Math.max(parts, kept?.parts ?? 0);
  const s = Math.max(slots, kept?.slots ?? 0);
  kept = {
    parts: p,
    slots: s,
    centre: new Float64Array(3 * p),
    cell: new Float64Array(3 * p),
    state: new Uint8Array(p),
    next: new Int32Array(p),
    head: new Int32Array(s),
    near: new Int32Array(p),
  };
  return kept;
}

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
  let slots = 16;
  while (slots < 2 * n) slots *= 2;
  const mask = slots - 1;
  // Centres and cells in flat tables, parts chained by slot through `next`: the neighbour search
  // touches no record and allocates nothing per part.
  const { centre, cell, state, next, head, near } = tablesFor(n, slots);
  head.fill(-1, 0, slots);
  // from the end, so every chain lists its parts in ascending order
  for (let i = n - 1; i >= 0; i--) {
    const o = objects[i];
    state[i] = SKIPPED;
    if (o.visible === false || o.locked === true) continue;
    const { x, y, z } = o.position;
    if (!Number.isFinite(x) || !Number.isFinite(y) || !Number.isFinite(z)) continue;
    if (!folderOpen(o.layerId)) continue;
    state[i] = OPEN;
    const cx = cellOf(x);
    const cy = cellOf(y);
    const cz = cellOf(z);
    centre[3 * i] = x;
    centre[3 * i + 1] = y;
    centre[3 * i + 2] = z;
    cell[3 * i] = cx;
    cell[3 * i + 1] = cy;
    cell[3 * i + 2] = cz;
    const slot = slotOf(cx, cy, cz, mask);
    next[i] = head[slot];
    head[slot] = i;
  }
  const found: T[] = [];
  for (let i = 0; i < n; i++) {
    if (state[i] !== OPEN) continue;
    const x = centre[3 * i];
    const y = centre[3 * i + 1];
    const z = centre[3 * i + 2];
    const x0 = cellOf(x - CENTRE_TOLERANCE_M);
    const y0 = cellOf(y - CENTRE_TOLERANCE_M);
    const z0 = cellOf(z - CENTRE_TOLERANCE_M);
    // counted, not stepped to the high cell: far out, adding one to a cell number changes nothing
    const nx = cellOf(x + CENTRE_TOLERANCE_M) === x0 ? 1 : 2;
    const ny = cellOf(y + CENTRE_TOLERANCE_M) === y0 ? 1 : 2;
    const nz = cellOf(z + CENTRE_TOLERANCE_M) === z0 ? 1 : 2;
    let count = 0;
    for (let ox = 0; ox < nx; ox++)
      for (let oy = 0; oy < ny; oy++)
        for (let oz = 0; oz < nz; oz++) {
          const cx = x0 + ox;
          const cy = y0 + oy;
          const cz = z0 + oz;
          for (let j = head[slotOf(cx, cy, cz, mask)]; j !== -1; j = next[j]) {
            if (j > i && cell[3 * j] === cx && cell[3 * j + 1] === cy && cell[3 * j + 2] === cz)
              near[count++] = j;
          }
        }
    if (count === 0) continue;
    // a centre on a cell's edge reads several cells, each chain ascending on its own
    if (count > 1 && nx * ny * nz > 1) near.subarray(0, count).sort();
    const a = objects[i];
    for (let k = 0; k < count; k++) {
      const j = near[k];
      const b = objects[j];
      if (!coincide(a, b)) continue;
      if (a.groupId === 0 && b.groupId !== 0) {
        state[i] = MARKED;
        found.push(a);
        break;
      }
      if (state[j] === OPEN) {
        state[j] = MARKED;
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
