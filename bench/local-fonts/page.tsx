// Time to show the local font picker's list and to answer a search keystroke, against a bare React
// list of the same rows (same query, same order, same filter) in the same page.
import { useEffect, useState, useSyncExternalStore } from 'react';
import { createRoot } from 'react-dom/client';
import '../../web/styles.css';
import { LocalFontPicker } from '../../web/dialogs/localFonts/LocalFontPicker';
import { filterLocalFonts, queryAllLocalFonts, sortLocalFonts, type LocalFontRecord } from '../../web/dialogs/localFonts/localFonts';
import { SnackbarProvider } from '../../web/frame/dialogs/snackbar';
import { i18n } from '../../web/i18n';
import { median } from '../stats';
import { seededFonts } from './workload';

type Shown = 'none' | 'picker' | 'bare';
let shown: Shown = 'none';
const listeners = new Set<() => void>();
function show(next: Shown): void {
  shown = next;
  for (const l of listeners) l();
}

function BareList() {
  const [fonts, setFonts] = useState<LocalFontRecord[] | null>(null);
  const [search, setSearch] = useState('');
  useEffect(() => {
    void queryAllLocalFonts().then((all) => setFonts(sortLocalFonts(all, i18n.language)));
  }, []);
  const sample = i18n.t('settings.localFontPicker.previewSample');
  return (
    <div data-testid="bare">
      <input type="search" value={search} onChange={(e) => setSearch(e.target.value)} />
      <div style={{ maxHeight: 308, overflowY: 'auto' }}>
        {fonts &&
          filterLocalFonts(fonts, search).map((f, i) => (
            <div key={i} role="option" aria-selected={false} style={{ display: 'flex', height: 44 }}>
              <div style={{ flex: 1, minWidth: 0 }}>
                <div>{f.family}</div>
                <div>{f.style}</div>
              </div>
              <div style={{ fontFamily: `"${f.family}", sans-serif`, fontSize: 16 }}>{sample}</div>
            </div>
          ))}
      </div>
    </div>
  );
}

function Bench() {
  const current = useSyncExternalStore(
    (l) => (listeners.add(l), () => listeners.delete(l)),
    () => shown,
  );
  return (
    <SnackbarProvider>
      <LocalFontPicker open={current === 'picker'} onClose={() => show('none')} />
      {current === 'bare' && <BareList />}
    </SnackbarProvider>
  );
}

const nextFrame = () =>
  new Promise<void>((resolve) =>
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => resolve();
      channel.port2.postMessage(null);
    }),
  );

function appeared(selector: string): Promise<void> {
  return new Promise((resolve) => {
    if (document.querySelector(selector)) return resolve();
    const observer = new MutationObserver(() => {
      if (!document.querySelector(selector)) return;
      observer.disconnect();
      resolve();
    });
    observer.observe(document.body, { childList: true, subtree: true });
  });
}

/** From the opening to the first frame that shows the list's rows. */
async function timeOpen(which: 'picker' | 'bare'): Promise<number> {
  show('none');
  await nextFrame();
  const start = performance.now();
  show(which);
  await appeared('[role="option"]');
  void document.body.getBoundingClientRect();
  await nextFrame();
  return performance.now() - start;
}

/** One character typed into the empty search field, to the first frame that shows the matches. */
async function timeKeystroke(text: string): Promise<{ ms: number; rows: number }> {
  const input = document.querySelector<HTMLInputElement>('input[type="search"]')!;
  const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!;
  const start = performance.now();
  setValue.call(input, text);
  input.dispatchEvent(new Event('input', { bubbles: true }));
  void document.body.getBoundingClientRect();
  await nextFrame();
  return { ms: performance.now() - start, rows: document.querySelectorAll('[role="option"]').length };
}

async function runLocalFontsBench(count: number, rounds: number, key: string) {
  const fonts = seededFonts(count);
  (window as unknown as { queryLocalFonts: () => Promise<LocalFontRecord[]> }).queryLocalFonts = async () => fonts;
  const matches = filterLocalFonts(fonts, key).length;
  const open = { picker: [] as number[], bare: [] as number[], ratio: [] as number[] };
  const type = { picker: [] as number[], bare: [] as number[], ratio: [] as number[] };
  const rendered = { picker: 0, bare: 0 };
  // One warm-up round of each, then alternating which goes first.
  for (let r = -1; r < rounds; r++) {
    const order: ('picker' | 'bare')[] = r % 2 === 0 ? ['picker', 'bare'] : ['bare', 'picker'];
    const got: Record<string, { open: number; type: number }> = {};
    for (const which of order) {
      const opened = await timeOpen(which);
      const typed = await timeKeystroke(key);
      rendered[which] = typed.rows;
      got[which] = { open: opened, type: typed.ms };
    }
    if (r < 0) continue;
    open.picker.push(got.picker.open);
    open.bare.push(got.bare.open);
    open.ratio.push(got.picker.open / got.bare.open);
    type.picker.push(got.picker.type);
    type.bare.push(got.bare.type);
    type.ratio.push(got.picker.type / got.bare.type);
  }
  show('none');
  const summary = (s: typeof open) => ({
    picker: median(s.picker),
    bare: median(s.bare),
    ratio: median(s.ratio),
    min: Math.min(...s.ratio),
    max: Math.max(...s.ratio),
  });
  return { open: summary(open), type: summary(type), matches, rendered };
}

(window as unknown as { runLocalFontsBench: typeof runLocalFontsBench }).runLocalFontsBench = runLocalFontsBench;

void i18n.changeLanguage('en');
createRoot(document.getElementById('root')!).render(<Bench />);
