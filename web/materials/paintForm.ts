// The paint editor's form and the texts the paint panel shows for a paint.
import { formatCurrency } from '../cutlist/pdf/currency';
import { formatVolume } from '../document/units';
import type { Rgb } from '../document/recordTypes';
import { sanitizeSpec } from './paintRecords';
import type { Paint, PaintFinish, PaintSpec } from './paints';

export const PAINT_FINISHES: readonly PaintFinish[] = ['flat', 'smooth', 'rough', 'wood', 'transparent'];

export interface PaintForm {
  name: string;
  color: Rgb;
  finish: PaintFinish;
  maker: string;
  url: string;
  notes: string;
  specs: PaintSpec[];
}

const US_FLUID_OUNCE_ML = 29.5735295625;
const SQUARE_FOOT_M2 = 0.09290304;

/** A new paint's form: one can of 8 US fl oz, 10 ft² and $8 in English, else 200 ml, 1 m², ¥1000. */
export function paintFormDefaults(language: string): PaintForm {
  const english = language.slice(0, 2).toLowerCase() === 'en';
  return {
    name: '',
    color: { r: 1, g: 1, b: 1 },
    finish: 'flat',
    maker: '',
    url: '',
    notes: '',
    specs: [
      english
        ? { capacity: 8 * US_FLUID_OUNCE_ML, area: 10 * SQUARE_FOOT_M2, price: 8 }
        : { capacity: 200, area: 1, price: 1000 },
    ],
  };
}

/** The form of an existing paint: one empty can when it lists none. */
export function paintFormFrom(paint: Paint): PaintForm {
  return {
    name: paint.name,
    color: { ...paint.color },
    finish: paint.finish,
    maker: paint.maker ?? '',
    url: paint.url ?? '',
    notes: paint.notes ?? '',
    specs: paint.specs.length > 0 ? paint.specs.map((s) => ({ ...s })) : [{ capacity: 0, area: 0, price: 0 }],
  };
}

export const formHasSpecValue = (form: PaintForm) =>
  form.specs.some((s) => s.capacity > 0 || s.area > 0 || s.price > 0);

/** The record saved from the form: trimmed texts only when not empty, numbers always finite. */
export function paintFromForm(id: string, form: PaintForm): Paint {
  const paint: Paint = {
    id,
    name: form.name.trim(),
    color: { ...form.color },
    finish: form.finish,
    specs: [],
  };
  for (const key of ['maker', 'url', 'notes'] as const) {
    const text = form[key].trim();
    if (text) paint[key] = text;
  }
  paint.specs = form.specs.map(sanitizeSpec);
  return paint;
}

export const PAINT_CATEGORY_KEYS: Readonly<Record<string, string>> = {
  木材用ステイン: 'woodStain',
  ワックス系: 'wax',
  ミルクペイント: 'milkPaint',
  ソリッドカラー: 'solidColor',
  アイアン塗料: 'ironPaint',
  屋外木部用: 'outdoorWood',
  錆止め: 'rustPrevention',
  'コンクリート・床用': 'concreteFloor',
  アクセントカラー: 'accentColor',
  特殊用途: 'specialPurpose',
  未分類: 'uncategorized',
};

/** A catalogue category's label: its message when it has one, else the text as it is. */
export function paintCategoryLabel(category: string, t: (key: string) => string): string {
  const key = PAINT_CATEGORY_KEYS[category];
  return key ? t(`paint.categoryLabel.${key}`) : category;
}

export function paintFinishLabel(finish: string, t: (key: string) => string): string {
  return PAINT_FINISHES.includes(finish as PaintFinish) ? t(`paint.finishLabel.${finish}`) : finish;
}

/** Each can as its volume and price ("-" when unknown), joined by " ・ ". */
export function paintSpecSummary(specs: readonly PaintSpec[]): string {
  return specs
    .map((s) => `${formatVolume(s.capacity)} ${s.price > 0 ? formatCurrency(s.price) : '-'}`)
    .join(' ・ ');
}

export function paintSearchQuery(maker: string, name: string): string | undefined {
  const n = name.trim();
  if (!n) return undefined;
  const m = maker.trim();
  return m ? `${m} ${n}` : n;
}

/** "name / maker" when the paint has a maker, else the name. */
export function paintStatusText(paint: Pick<Paint, 'name' | 'maker'>): string {
  return paint.maker ? `${paint.name} / ${paint.maker}` : paint.name;
}

/** A link that may be opened: only web and mail addresses; anything else stays text. */
export function isOpenableUrl(url: string | undefined): boolean {
  if (!url) return false;
  try {
    const protocol = new URL(url.trim()).protocol;
    return protocol === 'http:' || protocol === 'https:' || protocol === 'mailto:';
  } catch {
    return false;
  }
}
