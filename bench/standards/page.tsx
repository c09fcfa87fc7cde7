// A keystroke in the size form of the standard editor over a 2,000-standard set, against a bare
// React render of the same rows (the editor's list as shown: the genres and the open genre's
// sizes) with one of them changed. Both sides go through a real input event and React's own
// scheduling; each is timed to the end of the next task and a forced layout.
import { memo, StrictMode, useState } from 'react';
import { createRoot } from 'react-dom/client';
import '../../web/styles.css';
import { i18n } from '../../web/i18n';
import { SnackbarProvider } from '../../web/frame/dialogs/snackbar';
import { groupStandards, newStandardRecord, sizeTextForList } from '../../web/materials/standardFields';
import { useStandardSetStore } from '../../web/materials/standardSetStore';
import type { Standard, StandardSet } from '../../web/materials/standardTypes';
import { StandardEditorModal } from '../../web/materials/ui/StandardEditorModal';
import { mulberry32 } from '../../web/geometry/textures';
import { nextTask, quantile, spread, type Spread } from '../stats';

const SET_ID = 'user.bench';

/** `count` lumber sizes in genres of `perGenre`, seeded. */
function benchSet(count: number, perGenre: number): StandardSet {
  const rnd = mulberry32(2026);
  const standards: Standard[] = [];
  for (let i = 0; i < count; i++) {
    const genre = Math.floor(i / perGenre);
    const s = newStandardRecord('lumber', `Genre ${String(genre + 1).padStart(3, '0')}`);
    s.id = `bench-${i}`;
    s.size = { x: 0.02 + Math.round(rnd() * 80) / 1000, y: 0.02 + Math.round(rnd() * 80) / 1000, z: 0.9 + Math.round(rnd() * 30) / 10 };
    s.unitPrice = Math.round(rnd() * 3000);
    standards.push(s);
  }
  return { id: SET_ID, name: 'Bench set', version: '1', editable: true, region: 'en-US', currency: 'USD', standards };
}

interface BareRow {
  key: string;
  label: string;
  detail: string;
}

const BareItem = memo(function BareItem({ label, detail }: { label: string; detail: string }) {
  return (
    <div className="group flex items-center gap-1 px-2 h-7 cursor-pointer rounded-sm text-[13px]">
      <span className="flex-1 truncate">{label}</span>
      <span className="text-[11px] text-fg-muted">{detail}</span>
    </div>
  );
});

/** The bare side: the same rows in a list of memoised rows; the input changes one row's text. */
function BareList({ initial }: { initial: BareRow[] }) {
  const [rows, setRows] = useState(initial);
  return (
    <div>
      <input
        aria-label="bare"
        data-testid="bare.input"
        onChange={(e) => {
          const text = e.target.value;
          setRows((current) => current.map((r, i) => (i === current.length - 1 ? { ...r, detail: text } : r)));
        }}
      />
      <div className="w-[300px]">
        {rows.map((r) => (
          <BareItem key={r.key} label={r.label} detail={r.detail} />
        ))}
      </div>
    </div>
  );
}

const setInput = (input: HTMLInputElement, text: string) => {
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(input, text);
  input.dispatchEvent(new Event('input', { bubbles: true }));
};

async function timed(run: () => void): Promise<number> {
  const start = performance.now();
  run();
  await nextTask();
  void document.body.offsetHeight;
  return performance.now() - start;
}

async function waitFor<T>(find: () => T | null | undefined, what: string): Promise<T> {
  for (let i = 0; i < 500; i++) {
    const found = find();
    if (found) return found;
    await new Promise((r) => setTimeout(r, 10));
  }
  throw new Error(`waited in vain for ${what}`);
}

export interface StandardsFigures {
  standards: number;
  rows: number;
  rounds: number;
  typeMs: number;
  enterMs: number;
  bareMs: number;
  typeRatio: Spread;
  enterRatio: Spread;
  enterP90Ms: number;
  bareP90Ms: number;
}

async function run(count: number, perGenre: number, rounds: number, perRound: number): Promise<StandardsFigures> {
  await i18n.changeLanguage('en');
  const set = benchSet(count, perGenre);
  useStandardSetStore.getState().addSet(set);
  const groups = groupStandards(set.standards);
  const open = groups[groups.length - 1];
  const rows: BareRow[] = [
    ...groups.map((g) => ({ key: g.key, label: g.name, detail: `${g.standards.length}` })),
    ...open.standards.map((s) => ({ key: s.id, label: sizeTextForList(s), detail: String(s.unitPrice) })),
  ];
  createRoot(document.getElementById('ours')!).render(
    <StrictMode>
      <SnackbarProvider>
        <StandardEditorModal open onClose={() => undefined} initialSetId={SET_ID} />
      </SnackbarProvider>
    </StrictMode>,
  );
  createRoot(document.getElementById('bare')!).render(<BareList initial={rows} />);
  // The last genre opened and its last size selected: the form shows that size.
  const genreRows = await waitFor(
    () => {
      const found = document.querySelectorAll<HTMLElement>('[data-testid="standards.editor.group"]');
      return found.length === groups.length ? found : null;
    },
    'the genre rows',
  );
  genreRows[genreRows.length - 1].click();
  await nextTask();
  const sizeRows = await waitFor(
    () => {
      const found = document.querySelectorAll<HTMLElement>('[data-testid="standards.editor.size"]');
      return found.length === open.standards.length ? found : null;
    },
    'the open genre\'s size rows',
  );
  sizeRows[sizeRows.length - 1].click();
  const form = await waitFor(() => document.querySelector<HTMLElement>('[data-testid="standards.size.form"]'), 'the size form');
  const bareInput = document.querySelector<HTMLInputElement>('[data-testid="bare.input"]')!;

  const widthButton = () => form.querySelector<HTMLButtonElement>('.grid button');
  const openField = async () => {
    (await waitFor(widthButton, 'the width field')).click();
    return waitFor(() => form.querySelector<HTMLInputElement>('.grid input'), 'the width input');
  };
  let typed = 0;
  const typeTimes: number[][] = [];
  const enterTimes: number[][] = [];
  const bareTimes: number[][] = [];
  const step = async (r: number, measure: boolean) => {
    const input = await openField();
    const text = `${40 + (typed++ % 40)}`;
    // The first character replaces the selected text; the next one completes the new width.
    setInput(input, text[0]);
    const type = await timed(() => setInput(input, text));
    const enter = await timed(() => input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true })));
    const bare = await timed(() => setInput(bareInput, text));
    if (!measure) return;
    typeTimes[r].push(type);
    enterTimes[r].push(enter);
    bareTimes[r].push(bare);
  };
  for (let i = 0; i < 5; i++) await step(0, false);
  const stored = () => useStandardSetStore.getState().getStandard(SET_ID, open.standards[open.standards.length - 1].id)?.size.x;
  const before = stored();
  for (let r = 0; r < rounds; r++) {
    typeTimes.push([]);
    enterTimes.push([]);
    bareTimes.push([]);
    for (let i = 0; i < perRound; i++) await step(r, true);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  if (stored() === before) throw new Error('the size form did not change the standard');
  const ratio = (ours: number[][]) => spread(ours.map((t, r) => quantile(t, 0.5) / quantile(bareTimes[r], 0.5)));
  return {
    standards: count,
    rows: rows.length,
    rounds,
    typeMs: quantile(typeTimes.flat(), 0.5),
    enterMs: quantile(enterTimes.flat(), 0.5),
    bareMs: quantile(bareTimes.flat(), 0.5),
    typeRatio: ratio(typeTimes),
    enterRatio: ratio(enterTimes),
    enterP90Ms: quantile(enterTimes.flat(), 0.9),
    bareP90Ms: quantile(bareTimes.flat(), 0.9),
  };
}

window.runStandardsBench = run;

declare global {
  interface Window {
    runStandardsBench: typeof run;
  }
}
