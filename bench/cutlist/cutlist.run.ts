// Figures of the cut-list packing on seeded part lists; prints them, asserts no time.
import { readFileSync } from 'node:fs';
import { FontLoader } from 'three/addons/loaders/FontLoader.js';
import { it } from 'vitest';
import { median, time } from '../stats';
import { CutListBase, CutListParts } from '../../web/cutlist/CutListItems';
import { CutListManager } from '../../web/cutlist/CutListManager';
import { useCutListSettingsStore, type PackingMode } from '../../web/cutlist/cutListSettingsStore';
import {
  hullPackItem,
  packGuillotine,
  packHullsAlongLength,
  packShelf,
  type HullPackItem,
} from '../../web/cutlist/packers';
import type { SceneModel } from '../../web/document/SceneModel';
import { FontManager } from '../../web/geometry/drawing/FontManager';
import { CORPORA, makeParts } from './workload';

const KERF_REPEAT_MS = 60;
const SIZES = [100, 500, 1000];
const MODES: PackingMode[] = ['guillotine', 'shelf', 'adjacent'];
const KERF = 0.003;
// The sheet view's drawing area the rebuild is shown in.
const VIEW = { width: 1280, height: 800 };

function loadFonts(): void {
  const loader = new FontLoader();
  const fonts = FontManager.getInstance();
  fonts.FontJP = loader.parse(JSON.parse(readFileSync('fonts/NotoSansJP-Regular.json', 'utf8')));
  fonts.FontEN = loader.parse(JSON.parse(readFileSync('fonts/Roboto_Italic.json', 'utf8')));
}

function hullItems(bars: readonly SceneModel[]): HullPackItem[] {
  return bars.map((object, i) => {
    const part = new CutListParts(object);
    const hull = part.getFootprint(part.Objects);
    part.Dispose();
    return hullPackItem(String(i), hull);
  });
}

function figures(parts: readonly SceneModel[], mode: PackingMode, hulls: HullPackItem[]) {
  const manager = CutListManager.getInstance();
  useCutListSettingsStore.setState({ packingMode: mode, cutWidthMm: KERF * 1000 });
  manager.Resize(VIEW.width, VIEW.height);
  const shown = () => {
    manager.CreateItemList(parts);
    manager.renderFrame();
  };
  // From an empty sheet: no shapes or texts of this design made yet.
  const cold = median(
    [0, 1, 2].map(() => {
      manager.Reset();
      return time(shown);
    }),
  );
  // A rebuild as the user gets it on a kerf or mode change: the list, its meshes, and the first
  // frame's labels and dimensions (the stock in view).
  const rebuild = median([0, 1, 2, 3, 4].map(() => time(shown)));
  // Every stock piece laid out, as the scene is handed to the PDF pages.
  const whole = median(
    [0, 1, 2].map(() => {
      shown();
      return time(() => void manager.Scene);
    }),
  );
  const bases = manager.ItemList.filter((i): i is CutListBase => i instanceof CutListBase);
  const bars = bases.filter((b) => b.isOneDimensional);
  const sheets = bases.filter((b) => !b.isOneDimensional);
  const barParts = parts.filter((p) => p.type === 'lumber');
  const sheetParts = parts.filter((p) => p.type !== 'lumber');
  const L = 1.82;
  const area = sheetParts.reduce((s, p) => s + p.size.x * p.size.z, 0);
  const length = barParts.reduce((s, p) => s + p.size.z, 0);
  const sheetBound = Math.ceil(area / (0.91 * 1.82) - 1e-9);
  const barBound = Math.ceil(barParts.reduce((s, p) => s + p.size.z + KERF, 0) / (L + KERF) - 1e-9);
  const sheetItems = sheetParts.map((p, i) => ({ id: String(i), width: p.size.x, length: p.size.z }));
  const sheetPacker =
    mode === 'adjacent'
      ? 0
      : median(
          [0, 1, 2, 3, 4].map(() =>
            time(() => (mode === 'shelf' ? packShelf : packGuillotine)(sheetItems, 0.91, 1.82, KERF)),
          ),
        );
  const barPacker = median([0, 1, 2].map(() => time(() => packHullsAlongLength(hulls, 0.038, L, KERF))));
  return {
    bars: bars.length,
    barGap: bars.length - barBound,
    barUse: bars.length ? length / (bars.length * L) : 0,
    sheets: sheets.length,
    sheetGap: sheets.length - sheetBound,
    sheetUse: sheets.length ? area / (sheets.length * 0.91 * 1.82) : 0,
    sheetPacker: sheetPacker / KERF_REPEAT_MS,
    barPacker: barPacker / KERF_REPEAT_MS,
    rebuild: rebuild / KERF_REPEAT_MS,
    cold: cold / KERF_REPEAT_MS,
    whole: whole / KERF_REPEAT_MS,
  };
}

const pct = (v: number) => `${(v * 100).toFixed(1)}%`;
const ratio = (v: number) => v.toFixed(3);

it('cut-list figures', { timeout: 1_800_000 }, () => {
  loadFonts();
  const lines: string[] = [
    '[bench/cutlist]',
    `ratios are to the ${KERF_REPEAT_MS} ms repeat of the kerf field`,
  ];
  lines.push(
    `rebuild: the list with meshes and the first frame's labels (view ${VIEW.width}x${VIEW.height}); ` +
      'cold: the same from an empty sheet; whole: laying out every other stock piece afterwards',
  );
  lines.push(
    'corpus     parts mode       bars gap use    sheets gap use    sheetPack barPack rebuild    cold   whole',
  );
  for (const corpus of CORPORA) {
    for (const n of SIZES) {
      const parts = makeParts(corpus, n);
      const hulls = hullItems(parts.filter((p) => p.type === 'lumber'));
      for (const mode of MODES) {
        const f = figures(parts, mode, hulls);
        lines.push(
          [
            corpus.padEnd(10),
            String(n).padStart(5),
            mode.padEnd(10),
            String(f.bars).padStart(4),
            String(f.barGap).padStart(3),
            pct(f.barUse).padStart(6),
            String(f.sheets).padStart(6),
            String(f.sheetGap).padStart(3),
            pct(f.sheetUse).padStart(6),
            ratio(f.sheetPacker).padStart(9),
            ratio(f.barPacker).padStart(7),
            ratio(f.rebuild).padStart(7),
            ratio(f.cold).padStart(7),
            ratio(f.whole).padStart(7),
          ].join(' '),
        );
      }
    }
  }
  // Growth of the hull nesting with the parts of one standard: exponent of t(2n) / t(n).
  let previous = 0;
  for (const n of [100, 200, 400, 800]) {
    const hulls = hullItems(makeParts('mitred', n));
    // One warm-up run, then the median of five: one slow round on a busy machine moves no figure.
    packHullsAlongLength(hulls, 0.038, 1.82, KERF);
    const t = median([0, 1, 2, 3, 4].map(() => time(() => packHullsAlongLength(hulls, 0.038, 1.82, KERF))));
    const growth = previous > 0 ? ` growth exponent ${Math.log2(t / previous).toFixed(2)}` : '';
    lines.push(
      `hull nesting, ${n} mitred parts of one standard: ${ratio(t / KERF_REPEAT_MS)} of the repeat${growth}`,
    );
    previous = t;
  }
  CutListManager.getInstance().Reset();
  lines.push('[end]');
  console.log(lines.join('\n'));
});
