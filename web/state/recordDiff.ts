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
 * Patches that turn the `before` list into `after`, index by index: a changed record is
 * replaced whole, a new one added, a shorter list cut.
 */
export function diffObjectRecords<R>(before: readonly R[], after: readonly R[]): ObjectPatches {
  const [, patches, inversePatches] = immer.produceWithPatches({ objects: before as R[] }, (draft) => {
    const list = draft.objects as R[];
    if (after.length < list.length) list.length = after.length;
    for (let i = 0; i < after.length; i++) {
      if (i >= before.length || !plainsEqual(before[i], after[i])) list[i] = after[i];
    }
  });
  return { patches, inversePatches };
}

/** The object list after one side of a history entry. */
export function applyObjectPatches<R>(records: readonly R[], patches: readonly Patch[]): R[] {
  return immer.applyPatches({ objects: records as R[] }, patches as Patch[]).objects as R[];
}
