// The figures the cut list reports: stock counts, cuts, utilisation, prices and weights, and
// the layout as the design file keeps it. Money fields named "Yen" hold amounts in the active
// region's currency, whatever their name.
import type { SceneModel } from '../document/SceneModel';
import { cutListPartName, partSpecificGravity, partUnitPrice, partVolumeM3 } from './classification';

export interface CutListSummaryGroup {
  standardId: string;
  name: string;
  sizeText: string;
  isOneDimensional: boolean;
  baseCount: number;
  partsCount: number;
  utilization: number;
  unitPriceYen: number | null;
  subtotalYen: number | null;
  weightKg: number | null;
}

export interface CutListSummary {
  groups: CutListSummaryGroup[];
  totalBaseCount: number;
  totalCutCount: number;
  autoCutCount: number;
  cutCountOverridden: boolean;
  materialPriceYen: number | null;
  cutUnitPriceYen: number | null;
  cutFeeYen: number | null;
  totalPriceYen: number | null;
  totalWeightKg: number | null;
}

/** What the summary and the layout persistence read of a stock piece on the sheet. */
export interface SummaryStock {
  readonly Type: string;
  readonly BaseObject: SceneModel;
  readonly isOneDimensional: boolean;
  readonly BaseWidth: number;
  readonly BaseLength: number;
  readonly StandardBaseLength: number;
  readonly StandardSize: { x: number; y: number; z: number };
  readonly CustomBaseLengthMm: number | null;
  readonly PartsList: readonly SummaryPart[];
  /**
   * Moves on with every change of the parts on the piece or of its length; a kept summary counts
   * the piece's group again when it moved. A piece without one is counted again every time.
   */
  readonly Revision?: number;
  GetBaseStandardID(): string;
  GetCutNum(): number;
}

export interface SummaryPart {
  readonly ID: string;
  readonly PartsObject: SceneModel;
  readonly Length: number;
  readonly Width: number;
  readonly RelativeLocation: { x: number; y: number };
  readonly ReverseTB: boolean;
  readonly ReverseLR: boolean;
}

export interface SummarizeContext {
  /** The design object of that id, when it is still in the document. */
  objectById: (id: string) => SceneModel | undefined;
  /** The heading's size text of a stock piece. */
  sizeTextOf: (stock: SummaryStock) => string;
  /** Money per cut; 0 or less means none. */
  cutUnitPrice: number;
  cutCountOverride: number | null;
}

const isStock = (item: { readonly Type: string }): boolean => item.Type === 'CutDiagram';

interface GroupTally {
  group: CutListSummaryGroup;
  baseExtent: number;
  partsExtent: number;
  specificGravity: number | null;
}

export function summarizeItemList(
  itemList: readonly { readonly Type: string }[],
  context: SummarizeContext,
): CutListSummary {
  const tallies = new Map<string, GroupTally>();
  let autoCutCount = 0;
  let totalBaseCount = 0;
  for (const item of itemList) {
    if (!isStock(item)) continue;
    const stock = item as SummaryStock;
    const id = stock.GetBaseStandardID();
    let tally = tallies.get(id);
    if (!tally) {
      const firstPart = stock.PartsList[0];
      const priced = (firstPart && context.objectById(firstPart.ID)) ?? stock.BaseObject;
      tally = {
        group: {
          standardId: id,
          name: cutListPartName(stock.BaseObject),
          sizeText: context.sizeTextOf(stock),
          isOneDimensional: stock.isOneDimensional,
          baseCount: 0,
          partsCount: 0,
          utilization: 0,
          unitPriceYen: positiveOrNull(partUnitPrice(priced)),
          subtotalYen: null,
          weightKg: null,
        },
        baseExtent: 0,
        partsExtent: 0,
        specificGravity: positiveOrNull(partSpecificGravity(stock.BaseObject)),
      };
      tallies.set(id, tally);
    }
    const { group } = tally;
    const length = stock.BaseLength;
    group.baseCount += 1;
    group.partsCount += stock.PartsList.length;
    totalBaseCount += 1;
    autoCutCount += stock.GetCutNum();
    tally.baseExtent += stock.isOneDimensional ? length : stock.BaseWidth * length;
    for (const part of stock.PartsList)
      tally.partsExtent += stock.isOneDimensional ? part.Length : part.Width * part.Length;
    if (group.unitPriceYen !== null && stock.StandardBaseLength > 0)
      group.subtotalYen = (group.subtotalYen ?? 0) + group.unitPriceYen * (length / stock.StandardBaseLength);
    if (tally.specificGravity !== null) {
      const { x, y } = stock.StandardSize;
      const volume = partVolumeM3(stock.BaseObject, { x, y, z: length });
      group.weightKg = (group.weightKg ?? 0) + (tally.specificGravity * volume * 1_000_000) / 1000;
    }
  }
  const groups = [...tallies.values()].map((t) => ({
    ...t.group,
    utilization: t.baseExtent > 0 ? t.partsExtent / t.baseExtent : 0,
  }));
  return summaryWithTotals(groups, totalBaseCount, autoCutCount, context);
}

/** The summary of these groups, in their order, with the totals added up from them. */
function summaryWithTotals(
  groups: CutListSummaryGroup[],
  totalBaseCount: number,
  autoCutCount: number,
  context: SummarizeContext,
): CutListSummary {
  const sumOrNull = (values: (number | null)[]) =>
    values.some((v) => v !== null) ? values.reduce<number>((s, v) => s + (v ?? 0), 0) : null;
  const materialPriceYen = sumOrNull(groups.map((g) => g.subtotalYen));
  const cutCountOverridden = context.cutCountOverride !== null;
  const totalCutCount = context.cutCountOverride ?? autoCutCount;
  const cutUnitPriceYen = context.cutUnitPrice > 0 ? context.cutUnitPrice : null;
  const cutFeeYen = cutUnitPriceYen === null ? null : cutUnitPriceYen * totalCutCount;
  return {
    groups,
    totalBaseCount,
    totalCutCount,
    autoCutCount,
    cutCountOverridden,
    materialPriceYen,
    cutUnitPriceYen,
    cutFeeYen,
    totalPriceYen:
      materialPriceYen === null && cutFeeYen === null ? null : (materialPriceYen ?? 0) + (cutFeeYen ?? 0),
    totalWeightKg: sumOrNull(groups.map((g) => g.weightKg)),
  };
}

/** What a kept group was counted from: its pieces in list order, each as it stood then. */
interface KeptGroup {
  stocks: SummaryStock[];
  revisions: (number | undefined)[];
  lengths: (number | null)[];
  partCounts: number[];
  group: CutListSummaryGroup;
  cutCount: number;
}

export interface KeptSummaryContext extends SummarizeContext {
  /**
   * What the groups' own figures read besides their stock pieces (the document's objects for the
   * unit prices, the length unit for the size texts): when any of them is another value than at
   * the last count, every group is counted again.
   */
  groupInputs: readonly unknown[];
}

/**
 * The summary kept between counts. A count walks the stock pieces and counts again only the
 * groups whose pieces came, went or changed (by `Revision`, custom length and part count), or
 * every group when a group input changed; the other groups keep their figures and their objects,
 * and the totals are added up from the groups' figures. The result is the one `summarizeItemList`
 * gives for the same list and context: a group is counted from its first piece in list order,
 * exactly as there.
 */
export class KeptSummary {
  private groups = new Map<string, KeptGroup>();
  private inputs: readonly unknown[] | null = null;
  /** The ids of the groups the last count counted afresh. */
  lastRecounted: readonly string[] = [];

  /** Forgets every group: the next count counts all of them. */
  clear(): void {
    this.groups = new Map();
    this.inputs = null;
  }

  count(itemList: readonly { readonly Type: string }[], context: KeptSummaryContext): CutListSummary {
    const inputsChanged =
      this.inputs === null ||
      this.inputs.length !== context.groupInputs.length ||
      this.inputs.some((v, i) => !Object.is(v, context.groupInputs[i]));
    this.inputs = [...context.groupInputs];
    // The pieces of each group in list order; the groups in order of their first piece.
    const pieces = new Map<string, SummaryStock[]>();
    let lastId: string | null = null;
    let last: SummaryStock[] = [];
    for (const item of itemList) {
      if (!isStock(item)) continue;
      const stock = item as SummaryStock;
      const id = stock.GetBaseStandardID();
      if (id !== lastId) {
        lastId = id;
        let list = pieces.get(id);
        if (!list) {
          list = [];
          pieces.set(id, list);
        }
        last = list;
      }
      last.push(stock);
    }
    const next = new Map<string, KeptGroup>();
    const groups: CutListSummaryGroup[] = [];
    const recounted: string[] = [];
    let totalBaseCount = 0;
    let autoCutCount = 0;
    for (const [id, stocks] of pieces) {
      const old = this.groups.get(id);
      let kept: KeptGroup;
      if (!inputsChanged && old && countedFrom(old, stocks)) kept = old;
      else {
        kept = countGroup(stocks, context);
        recounted.push(id);
      }
      next.set(id, kept);
      groups.push(kept.group);
      totalBaseCount += kept.group.baseCount;
      autoCutCount += kept.cutCount;
    }
    this.groups = next;
    this.lastRecounted = recounted;
    return summaryWithTotals(groups, totalBaseCount, autoCutCount, context);
  }
}

/** Whether a group was counted from exactly these pieces as they stand now. */
function countedFrom(kept: KeptGroup, stocks: readonly SummaryStock[]): boolean {
  if (kept.stocks.length !== stocks.length) return false;
  for (let i = 0; i < stocks.length; i++) {
    const stock = stocks[i];
    if (
      kept.stocks[i] !== stock ||
      stock.Revision === undefined ||
      kept.revisions[i] !== stock.Revision ||
      kept.lengths[i] !== stock.CustomBaseLengthMm ||
      kept.partCounts[i] !== stock.PartsList.length
    )
      return false;
  }
  return true;
}

/** One group counted afresh: its pieces summarised alone, in list order, as the whole list would. */
function countGroup(stocks: SummaryStock[], context: SummarizeContext): KeptGroup {
  const { groups, autoCutCount } = summarizeItemList(stocks, context);
  return {
    stocks,
    revisions: stocks.map((s) => s.Revision),
    lengths: stocks.map((s) => s.CustomBaseLengthMm),
    partCounts: stocks.map((s) => s.PartsList.length),
    group: groups[0],
    cutCount: autoCutCount,
  };
}

function positiveOrNull(value: number | null | undefined): number | null {
  return typeof value === 'number' && Number.isFinite(value) && value > 0 ? value : null;
}

/** A cut-count override as stored: none for none or a non-finite value, else a whole count of 0 or more. */
export function normalizeCutCountOverride(n: number | null | undefined): number | null {
  return typeof n === 'number' && Number.isFinite(n) ? Math.max(0, Math.round(n)) : null;
}

export interface CutListLayout {
  baseId: number;
  partsId: string;
  x: number;
  z: number;
  reverseTB?: true;
  reverseLR?: true;
}

export interface CutListBaseOverride {
  standardKey: string;
  baseId: number;
  customLengthMm: number;
}

export interface LegacyBaseOverride {
  partsName: string;
  standardSizeM: { x: number; y: number; z: number };
  baseId: number;
  customLengthMm: number;
}

/** Each stock piece with its ordinal among the pieces of its standard, in list order. */
export function numberStocks<T extends { readonly Type: string }>(
  itemList: readonly T[],
): { stock: T & SummaryStock; ordinal: number; key: string }[] {
  const counts = new Map<string, number>();
  const out: { stock: T & SummaryStock; ordinal: number; key: string }[] = [];
  for (const item of itemList) {
    if (!isStock(item)) continue;
    const stock = item as T & SummaryStock;
    const id = stock.GetBaseStandardID();
    const ordinal = counts.get(id) ?? 0;
    counts.set(id, ordinal + 1);
    out.push({ stock, ordinal, key: baseOverrideKey(id, ordinal) });
  }
  return out;
}

export const baseOverrideKey = (standardKey: string, baseId: number): string => `${standardKey}#${baseId}`;

export function serializeLayouts(itemList: readonly { readonly Type: string }[]): CutListLayout[] {
  return numberStocks(itemList).flatMap(({ stock, ordinal }) =>
    stock.PartsList.map((part) => {
      const layout: CutListLayout = {
        baseId: ordinal,
        partsId: part.ID,
        x: part.RelativeLocation.x,
        z: part.RelativeLocation.y,
      };
      if (part.ReverseTB) layout.reverseTB = true;
      if (part.ReverseLR) layout.reverseLR = true;
      return layout;
    }),
  );
}

export function serializeBaseOverrides(
  itemList: readonly { readonly Type: string }[],
): CutListBaseOverride[] {
  return numberStocks(itemList)
    .filter(({ stock }) => stock.CustomBaseLengthMm !== null)
    .map(({ stock, ordinal }) => ({
      standardKey: stock.GetBaseStandardID(),
      baseId: ordinal,
      customLengthMm: stock.CustomBaseLengthMm!,
    }));
}

/** The custom length each stock piece takes from the overrides (a later duplicate wins). */
export function baseOverrideLengths<T extends { readonly Type: string }>(
  itemList: readonly T[],
  overrides: readonly CutListBaseOverride[] | null | undefined,
): { stock: T & SummaryStock; customLengthMm: number }[] {
  if (!overrides?.length) return [];
  const byKey = new Map(overrides.map((o) => [baseOverrideKey(o.standardKey, o.baseId), o.customLengthMm]));
  return numberStocks(itemList).flatMap(({ stock, key }) =>
    byKey.has(key) ? [{ stock, customLengthMm: byKey.get(key)! }] : [],
  );
}

const LEGACY_SIZE_TOLERANCE = 5e-4;

/** Matches previous-generation overrides to stock pieces by name and standard size. */
export function legacyOverrideLengths<T extends { readonly Type: string }>(
  itemList: readonly T[],
  overrides: readonly LegacyBaseOverride[] | null | undefined,
): { stock: T & SummaryStock; customLengthMm: number }[] {
  if (!overrides?.length) return [];
  const groups = new Map<string, LegacyBaseOverride[]>();
  for (const o of overrides) {
    const s = o.standardSizeM;
    const key = [o.partsName, s.x.toFixed(6), s.y.toFixed(6), s.z.toFixed(6)].join('|');
    const list = groups.get(key) ?? [];
    list.push(o);
    groups.set(key, list);
  }
  const queues = [...groups.values()].map((list) => [...list].sort((a, b) => a.baseId - b.baseId));
  const out: { stock: T & SummaryStock; customLengthMm: number }[] = [];
  for (const { stock } of numberStocks(itemList)) {
    const name = cutListPartName(stock.BaseObject);
    const size = stock.StandardSize;
    const near = (a: number, b: number) => Math.abs(a - b) <= LEGACY_SIZE_TOLERANCE;
    const queue = queues.find((q) => {
      const next = q[0];
      return (
        next !== undefined &&
        next.partsName === name &&
        near(next.standardSizeM.x, size.x) &&
        near(next.standardSizeM.y, size.y) &&
        near(next.standardSizeM.z, size.z)
      );
    });
    const entry = queue?.shift();
    if (entry) out.push({ stock, customLengthMm: Math.round(entry.customLengthMm) });
  }
  return out;
}

const ON_SHEET_TOLERANCE = 1e-9;

/**
 * Whether a sheet part restored at its saved place still lies inside its sheet; a part whose
 * size changed since the save may not, and is then placed again with fit.
 */
export function liesInsideSheet(
  location: { x: number; z: number },
  part: { width: number; length: number },
  sheet: { width: number; length: number },
): boolean {
  return (
    location.x >= -ON_SHEET_TOLERANCE &&
    location.z >= -ON_SHEET_TOLERANCE &&
    location.x + part.width <= sheet.width + ON_SHEET_TOLERANCE &&
    location.z + part.length <= sheet.length + ON_SHEET_TOLERANCE
  );
}
