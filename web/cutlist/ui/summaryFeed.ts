// The stock summary the side panel shows, kept between updates. It is brought up to date when the
// sheet's layout, the objects, the price per cut or the length unit change: a layout change counts
// again only the groups whose stock pieces it changed (`KeptSummary`) and adds the totals up from
// the groups' figures. Each group keeps its object while its figures stay equal.
//
// The panel reads the summary in two ways. What decides the cards' make-up (names, size texts,
// unit prices, which rows there are, the cut count's field) is read through hooks and redraws a
// card when it changes; the figures a drag moves (counts, subtotals, utilisation, weights,
// totals) are written into their text nodes by `watchSummary` listeners without a render, and
// only where the text differs. So a drag costs the groups it changed and the texts it changed.
import { useSyncExternalStore } from 'react';
import { useObjectStore } from '../../state/objectStore';
import { useSettingsStore } from '../../state/settingsStore';
import { CutListManager } from '../CutListManager';
import { useCutListSettingsStore } from '../cutListSettingsStore';
import { KeptSummary, type CutListSummary, type CutListSummaryGroup } from '../summary';

export type SummaryTotals = Omit<CutListSummary, 'groups'>;

/** What a group's card is made of; its figures are written in as texts. */
export interface SummaryGroupShape {
  name: string;
  sizeText: string;
  isOneDimensional: boolean;
  unitPriceYen: number | null;
  hasWeight: boolean;
}

/** What the totals card is made of; its amounts are written in as texts. */
export interface SummaryTotalsShape {
  totalCutCount: number;
  cutCountOverridden: boolean;
  /** The automatic cut count, shown only while the count is overridden (null otherwise). */
  autoCutCount: number | null;
  hasCutFee: boolean;
  hasTotalPrice: boolean;
  hasTotalWeight: boolean;
}

interface Kept {
  ids: readonly string[];
  groups: ReadonlyMap<string, CutListSummaryGroup>;
  shapes: ReadonlyMap<string, SummaryGroupShape>;
  totals: SummaryTotals;
  totalsShape: SummaryTotalsShape;
}

let kept: Kept | null = null;
const counted = new KeptSummary();
const listeners = new Set<() => void>();
let detachSources: (() => void) | null = null;

function sameFields<T extends object>(a: T, b: T): boolean {
  for (const key in a) if (a[key] !== b[key]) return false;
  return true;
}

/** `next`, or `old` when it holds the same fields. */
function keepEqual<T extends object>(old: T | undefined, next: T): T {
  return old && (old === next || sameFields(old, next)) ? old : next;
}

const shapeOf = (g: CutListSummaryGroup): SummaryGroupShape => ({
  name: g.name,
  sizeText: g.sizeText,
  isOneDimensional: g.isOneDimensional,
  unitPriceYen: g.unitPriceYen,
  hasWeight: g.weightKg !== null,
});

const totalsShapeOf = (t: SummaryTotals): SummaryTotalsShape => ({
  totalCutCount: t.totalCutCount,
  cutCountOverridden: t.cutCountOverridden,
  autoCutCount: t.cutCountOverridden ? t.autoCutCount : null,
  hasCutFee: t.cutFeeYen !== null,
  hasTotalPrice: t.totalPriceYen !== null,
  hasTotalWeight: t.totalWeightKg !== null,
});

/** The new summary with every part equal to the kept one replaced by the kept one. */
function keepEqualParts(previous: Kept | null, summary: CutListSummary): Kept {
  const { groups: list, ...totalsNow } = summary;
  const groups = new Map<string, CutListSummaryGroup>();
  const shapes = new Map<string, SummaryGroupShape>();
  for (const group of list) {
    const id = group.standardId;
    const old = previous?.groups.get(id);
    const kept = keepEqual(old, group);
    groups.set(id, kept);
    const oldShape = previous?.shapes.get(id);
    shapes.set(id, oldShape && kept === old ? oldShape : keepEqual(oldShape, shapeOf(kept)));
  }
  const ids = list.map((g) => g.standardId);
  const totals = keepEqual(previous?.totals, totalsNow);
  return {
    ids: previous && previous.ids.length === ids.length && previous.ids.every((id, i) => id === ids[i]) ? previous.ids : ids,
    groups,
    shapes,
    totals,
    totalsShape:
      previous && totals === previous.totals ? previous.totalsShape : keepEqual(previous?.totalsShape, totalsShapeOf(totals)),
  };
}

function recount(): Kept {
  const next = keepEqualParts(kept, CutListManager.getInstance().SummarizeKept(counted));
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

/** Calls `listener` after every change of the kept summary; answers the unsubscription. */
export function watchSummary(listener: () => void): () => void {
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
    counted.clear();
  };
}

const current = (): Kept => kept ?? recount();

/** A group's figures as they stand (the same object while they stay the same). */
export const currentSummaryGroup = (standardId: string): CutListSummaryGroup | undefined =>
  current().groups.get(standardId);

/** The totals as they stand (the same object while they stay the same). */
export const currentSummaryTotals = (): SummaryTotals => current().totals;

/** The summary groups' standard ids in the summary's order; the same list while they stay the same. */
export function useSummaryGroupIds(): readonly string[] {
  return useSyncExternalStore(watchSummary, () => current().ids);
}

export function useSummaryGroupShape(standardId: string): SummaryGroupShape | undefined {
  return useSyncExternalStore(watchSummary, () => current().shapes.get(standardId));
}

export function useSummaryTotalsShape(): SummaryTotalsShape {
  return useSyncExternalStore(watchSummary, () => current().totalsShape);
}
