// Price edits made from the cut-list summary: each is one undo step over every object it concerns.
import { modelFromPlain } from '../document/modelFromPlain';
import type { ModelPlain } from '../document/recordTypes';
import type { SceneModel } from '../document/SceneModel';
import { formatSizeTextMm } from './pdf/tallies';
import { useObjectStore } from '../state/objectStore';
import { commitPendingSnapshot, saveSnapshot } from '../state/snapshot';
import { cutListGroupKey } from './classification';

const withPrice = <T extends object>(record: T, price: number | undefined): T => {
  const next = { ...record } as T & { unitPrice?: number };
  if (price === undefined) delete next.unitPrice;
  else next.unitPrice = price;
  return next;
};

const normalPrice = (price: number | null | undefined): number | undefined =>
  price === null || price === undefined || !Number.isFinite(price) || price <= 0 ? undefined : price;

function groupKeyOfPlain(plain: ModelPlain): string | null {
  const object = modelFromPlain(plain);
  return object ? cutListGroupKey(object) : null;
}

/** Sets the unit price of a stock group (0 or empty removes it); one step, none when nothing changes. */
export function setGroupUnitPrice(standardId: string, price: number | null): void {
  const value = normalPrice(price);
  const store = useObjectStore.getState();
  const changes: Array<{ id: string; patch: Record<string, unknown> }> = [];
  for (const object of store.objects) {
    if (object.type === 'boolean') continue;
    if (object.type === 'merged') {
      const plain = object.toPlain() as ModelPlain & { originalModels: ModelPlain[] };
      let touched = false;
      const originalModels = plain.originalModels.map((m) => {
        if (groupKeyOfPlain(m) !== standardId || (m as { unitPrice?: number }).unitPrice === value) return m;
        touched = true;
        return withPrice(m, value);
      });
      if (touched) changes.push({ id: object.id, patch: { originalModels } });
      continue;
    }
    if (cutListGroupKey(object) !== standardId) continue;
    if ((object as SceneModel & { unitPrice?: number }).unitPrice === value) continue;
    changes.push({ id: object.id, patch: { unitPrice: value } });
  }
  applyChanges(changes);
}

/** Sets the unit price of every imported part with this name and size. */
export function setPartsUnitPrice(name: string, sizeText: string, price: number | null): void {
  const value = normalPrice(price);
  const changes: Array<{ id: string; patch: Record<string, unknown> }> = [];
  for (const object of useObjectStore.getState().objects) {
    if (object.type !== 'polygon' || object.name !== name || formatSizeTextMm(object.size) !== sizeText) continue;
    if ((object as SceneModel & { unitPrice?: number }).unitPrice === value) continue;
    changes.push({ id: object.id, patch: { unitPrice: value } });
  }
  applyChanges(changes);
}

function applyChanges(changes: Array<{ id: string; patch: Record<string, unknown> }>): void {
  if (changes.length === 0) return;
  saveSnapshot();
  const store = useObjectStore.getState();
  for (const { id, patch } of changes) store.updateObject(id, patch as never);
  commitPendingSnapshot();
}
