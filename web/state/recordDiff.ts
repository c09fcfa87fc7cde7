import { Immer, enablePatches, type Patch } from 'immer';

enablePatches();
// Records are shared with the record cache and the instances' own copies; freezing them would
// turn a later in-place resize into an error, so this engine leaves them writable.
const immer = new Immer({ autoFreeze: false });

/**
 * Structural equality of plain values: members whose value is undefined do not count, member
 * order does not matter, NaN equals NaN. The identity test first keeps unchanged records cheap.
 */
export function plainsEqual(a: unknown, b: unknown): boolean {
  if (Object.is(a, b)) return true;
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) return false;
  const aList = Array.isArray(a);
  if (aList !== Array.isArray(b)) return false;
  if (aList) {
    const bl = b as unknown[];
    const al = a as unknown[];
    if (al.length !== bl.length) return false;
    for (let i = 0; i < al.length; i++) if (!plainsEqual(al[i], bl[i])) return false;
    return true;
  }
  const ar = a as Record<string, unknown>;
  const br = b as Record<string, unknown>;
  let count = 0;
  for (const key in ar) {
    if (!Object.prototype.hasOwnProperty.call(ar, key) || ar[key] === undefined) continue;
    count += 1;
    if (!Object.prototype.hasOwnProperty.call(br, key) || !plainsEqual(ar[key], br[key])) return false;
  }
  for (const key in br) {
    if (Object.prototype.hasOwnProperty.call(br, key) && br[key] !== undefined) count -= 1;
  }
  return count === 0;
}

export interface ObjectPatches {
  patches: Patch[];
  inversePatches: Patch[];
}

/**
 * Patches that turn the `before` list into `after`, index by index, as immer makes them for an
 * array: a changed record replaced whole, the longer list's tail added or removed. Written out
 * rather than drafted: a draft of a few thousand records costs a walk through every one of them.
 */
export function diffObjectRecords<R>(before: readonly R[], after: readonly R[]): ObjectPatches {
  return diffLists(before, after, (record) => record);
}

const idOf = (record: unknown): unknown =>
  typeof record === 'object' && record !== null ? (record as { id?: unknown }).id : undefined;

/**
 * The same patches between two lists of items read as records by `read`. Items that are the very
 * same value count as equal unread, so the caller must know that none was changed in place.
 */
export function diffLists<T, R>(
  before: readonly T[],
  after: readonly T[],
  read: (item: T) => R,
): ObjectPatches {
  const patches: Patch[] = [];
  const inversePatches: Patch[] = [];
  const common = Math.min(before.length, after.length);
  for (let i = 0; i < common; i++) {
    if (before[i] === after[i]) continue;
    const was = read(before[i]);
    const now = read(after[i]);
    // A list with an object moved holds other records at every place in between: their ids differ.
    if (Object.is(idOf(was), idOf(now)) && plainsEqual(was, now)) continue;
    patches.push({ op: 'replace', path: ['objects', i], value: now });
    inversePatches.push({ op: 'replace', path: ['objects', i], value: was });
  }
  for (let i = common; i < after.length; i++)
    patches.push({ op: 'add', path: ['objects', i], value: read(after[i]) });
  for (let i = after.length - 1; i >= common; i--)
    inversePatches.push({ op: 'remove', path: ['objects', i] });
  for (let i = before.length - 1; i >= common; i--) patches.push({ op: 'remove', path: ['objects', i] });
  for (let i = common; i < before.length; i++)
    inversePatches.push({ op: 'add', path: ['objects', i], value: read(before[i]) });
  return { patches, inversePatches };
}

/** The object list after one side of a history entry. */
export function applyObjectPatches<R>(records: readonly R[], patches: readonly Patch[]): R[] {
  return immer.applyPatches({ objects: records as R[] }, patches as Patch[]).objects as R[];
}
