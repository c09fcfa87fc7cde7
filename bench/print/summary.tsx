// The cut-list summary panel's update after a sheet drag, as a ratio to `Summarize` alone. The drag
// is the one a drop outside every stock piece makes (the part gets a piece of its own), then the
// layout the drop ends with; the panel renders synchronously inside it (flushSync), so the time
// is the layout, the notification and the whole panel render with its summary and tallies.
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { CutListManager } from '../../web/cutlist/CutListManager';
import type { CutListBase } from '../../web/cutlist/CutListItems';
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
  groups: number;
  panelMs: number;
  layoutMs: number;
  summarizeMs: number;
  ratio: Spread;
  ratioWithoutLayout: Spread;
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
    return createLumber({ name: `Lumber ${i % SECTIONS.length}`, size, position, legacyStandardSize: { ...section, z: 1.82 } }) as ModelPlain;
  });
}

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
  await nextTask();
  // The stock pieces are the manager's own; the bench reaches them to pick a part to drag off.
  const bases = () => (manager as unknown as { bases: CutListBase[] }).bases;
  const dragOff = () => {
    const source = bases().find((b) => b.PartsList.length > 1);
    if (!source) throw new Error('no stock piece holds two parts');
    if (!manager.DivideCutListBase(source.PartsList[source.PartsList.length - 1], source)) throw new Error('the drag changed nothing');
  };
  const panel: number[] = [];
  const layout: number[] = [];
  const summarize: number[] = [];
  const ratios: number[] = [];
  const without: number[] = [];
  for (let r = -2; r < rounds; r++) {
    const p: number[] = [];
    const l: number[] = [];
    const s: number[] = [];
    for (let k = 0; k < 3; k++) {
      dragOff();
      p.push(time(() => flushSync(() => manager.Update())));
      // The layout alone: the panel's render it asks for runs after the clock stops.
      dragOff();
      l.push(time(() => manager.Update()));
      await nextTask();
      // Summarize takes about the clock's 0.1 ms step here: twenty calls timed together.
      s.push(
        time(() => {
          for (let i = 0; i < 20; i++) void manager.Summarize();
        }) / 20,
      );
    }
    if (r < 0) continue;
    const pm = median(p);
    const lm = median(l);
    const sm = median(s);
    panel.push(pm);
    layout.push(lm);
    summarize.push(sm);
    ratios.push(pm / sm);
    without.push((pm - lm) / sm);
  }
  const groups = manager.Summarize().groups.length;
  root.unmount();
  host.remove();
  return {
    parts: plains.length,
    rounds,
    groups,
    panelMs: median(panel),
    layoutMs: median(layout),
    summarizeMs: median(summarize),
    ratio: spread(ratios),
    ratioWithoutLayout: spread(without),
  };
}
