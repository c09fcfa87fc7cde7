// The stock summary the side panel shows, kept between updates. It is recounted when the sheet's
// layout, the objects, the price per cut or the length unit change, and each group keeps its object
// while its figures stay equal, so a drag wakes only the cards whose figures it changed and not the
// panel around them.
import { useSyncExternalStore } from 'react';
import { useObjectStore } from '../../state/objectStore';
import { useSettingsStore } from '../../state/settingsStore';
import { CutListManager } from '../CutListManager';
import { useCutListSettingsStore } from '../cutListSettingsStore';
import type { CutListSummary, CutListSummaryGroup } from '../summary';

export type SummaryTotals = Omit<CutListSummary, 'groups'>;

interface Kept {
  ids: readonly string[];
  groups: ReadonlyMap<string, CutListSummaryGroup>;
  totals: SummaryTotals;
}

let kept: Kept | null = null;
const listeners = new Set<() => void>();
let detachSources: (() => void) | null = null;

function sameFields<T extends object>(a: T, b: T): boolean {
  for (const key in a) if (a[key] !== b[key]) return false;
  return true;
}

/** The new summary with every part equal to the kept one replaced by the kept one. */
function keepEqualParts(previous: Kept | null, summary: CutListSummary): Kept {
  const { groups: list, ...totals } = summary;
  const groups = new Map<string, CutListSummaryGroup>();
  for (const group of list) {
    const old = previous?.groups.get(group.standardId);
    groups.set(group.standardId, old && sameFields(old, group) ? old : group);
  }
  const ids = list.map((g) => g.standardId);
  return {
    ids: previous && previous.ids.length === ids.length && previous.ids.every((id, i) => id === ids[i]) ? previous.ids : ids,
    groups,
    totals: previous && sameFields(previous.totals, totals) ? previous.totals : totals,
  };
}

function recount(): Kept {
  const next = keepEqualParts(kept, CutListManager.getInstance().Summarize());
  const changed =
    !kept ||
    next.ids !== kept.ids ||
    next.totals !== kept.totals ||
    next.ids.some((id) => next.groups.get(id) !== kept!.groups.get(id));
  if (!changed) return kept!;
  kept = next;
  return next;
}

function refresh(): void {
  const before = kept;
  if (recount() === before) return;
  for (const listener of [...listeners]) listener();
}

function attachSources(): () => void {
  const detach = [
    CutListManager.getInstance().subscribeChange(refresh),
    useObjectStore.subscribe((s) => s.objects, refresh),
    useCutListSettingsStore.subscribe((s) => s.cutUnitPrice, refresh),
    // The groups' size texts are written in the length unit.
    useSettingsStore.subscribe((s) => s.lengthUnit, refresh),
  ];
  return () => detach.forEach((d) => d());
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  if (!detachSources) {
    detachSources = attachSources();
    // Whatever changed between the first render and this subscription.
    refresh();
  }
  return () => {
    listeners.delete(listener);
    if (listeners.size > 0 || !detachSources) return;
    detachSources();
    detachSources = null;
    // Unwatched, the kept summary would go stale: the next panel counts afresh.
    kept = null;
  };
}

const current = (): Kept => kept ?? recount();

/** The summary groups' standard ids in the summary's order; the same list while they stay the same. */
export function useSummaryGroupIds(): readonly string[] {
  return useSyncExternalStore(subscribe, () => current().ids);
}

export function useSummaryGroup(standardId: string): CutListSummaryGroup | undefined {
  return useSyncExternalStore(subscribe, () => current().groups.get(standardId));
}

export function useSummaryTotals(): SummaryTotals {
  return useSyncExternalStore(subscribe, () => current().totals);
}
