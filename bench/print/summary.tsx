// The cut-list summary panel's update after a sheet drag, as a ratio to `Summarize` alone. The drag
// is the one a drop outside every stock piece makes (the part gets a piece of its own). Every side
// starts from the same state, the drop made and not yet announced, and times only its own answer:
// ours the manager's change notification with the panel rendered and committed inside it
// (flushSync), the peers `Summarize` alone and `Summarize` with its figures written into plain DOM
// text by hand, the commit's equivalent. The layout the drop ends with is the sheet's work, run
// untimed after each side; its time is printed for scale.
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { formatWeight } from '../../web/document/units';
import { CutListManager } from '../../web/cutlist/CutListManager';
import type { CutListBase } from '../../web/cutlist/CutListItems';
import { formatCurrency } from '../../web/cutlist/pdf/currency';
import type { CutListSummary } from '../../web/cutlist/summary';
import { CutListSummaryPanel } from '../../web/cutlist/ui/CutListSummaryPanel';
import { createBoard, createLumber } from '../../web/document/records';
import type { ModelPlain } from '../../web/document/recordTypes';
import { mulberry32 } from '../../web/geometry/textures';
import { i18n } from '../../web/i18n';
import { useObjectStore } from '../../web/state/objectStore';
import { median, nextTask, spread, time, type Spread } from '../stats';

export interface SummaryFigures {
  parts: number;
  rounds: number;
  drags: number;
  groups: number;
  finerClock: boolean;
  panelMs: number;
  summarizeMs: number;
  bareMs: number;
  layoutMs: number;
  ratio: Spread;
  ratioToBare: Spread;
}

const SECTIONS = [
  { x: 0.038, y: 0.089 },
  { x: 0.038, y: 0.038 },
  { x: 0.019, y: 0.089 },
  { x: 0.03, y: 0.04 },
];

/** Short lumbers of four stock sections and small boards, several to a stock piece, seeded. */
export function stockParts(count: number, seed: number): ModelPlain[] {
  const rnd = mulberry32(seed);
  return Array.from({ length: count }, (_, i) => {
    const position = { x: (i % 25) * 0.1, y: 0.05, z: Math.floor(i / 25) * 0.1 };
    if (i % 5 === 4) {
      const size = { x: 0.1 + rnd() * 0.3, y: 0.012, z: 0.2 + rnd() * 0.4 };
      return createBoard({ name: 'Plywood', size, position, legacyStandardSize: { x: 0.91, y: 0.012, z: 1.82 } }) as ModelPlain;
    }
    const section = SECTIONS[i % SECTIONS.length];
    const size = { ...section, z: 0.2 + Math.round(rnd() * 40) / 100 };
    // Priced and weighed, so a drag moves the subtotals, totals and weights as well as the counts.
    const extras = { unitPrice: 400 + (i % SECTIONS.length) * 100, specificGravity: 0.45 };
    return createLumber({ name: `Lumber ${i % SECTIONS.length}`, size, position, ...extras, legacyStandardSize: { ...section, z: 1.82 } }) as ModelPlain;
  });
}

/**
 * The figures a drag changes, written into plain text nodes: a group's texts made only when its
 * figures changed, as the panel's cards are, and each node written only when its text differs.
 */
class BarePanel {
  private readonly cells = new Map<string, Text>();
  private readonly shown = new Map<string, string>();
  constructor(private readonly host: HTMLElement) {}

  show(summary: CutListSummary): void {
    for (const g of summary.groups) {
      const figures = `${g.baseCount}|${g.subtotalYen}|${g.utilization}|${g.weightKg}`;
      if (this.shown.get(g.standardId) === figures) continue;
      this.shown.set(g.standardId, figures);
      this.put(`${g.standardId}|count`, `${g.baseCount} ${g.isOneDimensional ? 'pcs' : 'sheet(s)'}`);
      this.put(`${g.standardId}|subtotal`, g.subtotalYen === null ? '' : formatCurrency(g.subtotalYen));
      this.put(`${g.standardId}|utilization`, `${Math.round(g.utilization * 100)}%`);
      this.put(`${g.standardId}|weight`, g.weightKg === null ? '' : formatWeight(g.weightKg));
    }
    this.put('cuts', String(summary.totalCutCount));
    this.put('materials', summary.materialPriceYen === null ? '' : formatCurrency(summary.materialPriceYen));
    this.put('total', summary.totalPriceYen === null ? '' : formatCurrency(summary.totalPriceYen));
    this.put('weight', summary.totalWeightKg === null ? '' : formatWeight(summary.totalWeightKg));
  }

  private put(key: string, text: string): void {
    let node = this.cells.get(key);
    if (!node) {
      node = document.createTextNode('');
      const row = document.createElement('div');
      row.append(node);
      this.host.append(row);
      this.cells.set(key, node);
    }
    if (node.data !== text) node.data = text;
  }
}

const DRAGS_PER_ROUND = 9;

export async function runSummary(plains: ModelPlain[], rounds: number): Promise<SummaryFigures> {
  await i18n.changeLanguage('en');
  useObjectStore.getState().restoreSnapshot(plains, []);
  const manager = CutListManager.getInstance();
  manager.CreateItemList(useObjectStore.getState().objects);
  const host = document.createElement('div');
  host.style.width = '320px';
  document.body.appendChild(host);
  const root = createRoot(host);
  root.render(<CutListSummaryPanel />);
  const bareHost = document.createElement('div');
  document.body.appendChild(bareHost);
  const bare = new BarePanel(bareHost);
  bare.show(manager.Summarize());
  await nextTask();
  // The stock pieces and the change notification are the manager's own; the bench reaches them
  // to make a drop without announcing it, so that each side times its answer alone.
  const inside = manager as unknown as { bases: CutListBase[]; notify(): void };
  const dropOff = () => {
    const source = inside.bases.find((b) => b.PartsList.length > 1);
    if (!source) throw new Error('no stock piece holds two parts');
    if (!manager.DivideCutListBase(source.PartsList[source.PartsList.length - 1], source)) throw new Error('the drag changed nothing');
  };
  const layout: number[] = [];
  // One drop answered by one side; the layout after it, untimed for the side, lets the panel catch up.
  const answer = async (side: () => void): Promise<number> => {
    dropOff();
    const ms = time(side);
    layout.push(time(() => manager.Update()));
    await nextTask();
    return ms;
  };
  const sides = {
    panel: () => flushSync(() => inside.notify()),
    summarize: () => void manager.Summarize(),
    bare: () => bare.show(manager.Summarize()),
  };
  const order = Object.keys(sides) as (keyof typeof sides)[];
  const perSide: Record<keyof typeof sides, number[]> = { panel: [], summarize: [], bare: [] };
  const ratios: number[] = [];
  const toBare: number[] = [];
  for (let r = -2; r < rounds; r++) {
    // Every round drops from the same sheet, laid out afresh (untimed).
    manager.CreateItemList(useObjectStore.getState().objects);
    await nextTask();
    const times: Record<keyof typeof sides, number[]> = { panel: [], summarize: [], bare: [] };
    // Each side goes first in turn.
    for (let k = 0; k < DRAGS_PER_ROUND; k++)
      for (let s = 0; s < order.length; s++) {
        const name = order[(r + 3 + s) % order.length];
        times[name].push(await answer(sides[name]));
      }
    if (r < 0) continue;
    const m = { panel: median(times.panel), summarize: median(times.summarize), bare: median(times.bare) };
    for (const name of order) perSide[name].push(m[name]);
    ratios.push(m.panel / m.summarize);
    toBare.push(m.panel / m.bare);
  }
  const groups = manager.Summarize().groups.length;
  root.unmount();
  host.remove();
  bareHost.remove();
  return {
    parts: plains.length,
    rounds,
    drags: DRAGS_PER_ROUND,
    groups,
    finerClock: crossOriginIsolated,
    panelMs: median(perSide.panel),
    summarizeMs: median(perSide.summarize),
    bareMs: median(perSide.bare),
    layoutMs: median(layout),
    ratio: spread(ratios),
    ratioToBare: spread(toBare),
  };
}
