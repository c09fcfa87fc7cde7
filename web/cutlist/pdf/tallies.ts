// Tallies of the design beside the stock layout: painted areas and cans, fasteners, ready-made parts.
import { FACE_KEYS, type FaceKey, type FaceOverrides, type Vec3 } from '../../document/recordTypes';
import { SCREW_STANDARDS, type ScrewStandard } from '../../geometry/screws/screwStandards';
import type { Paint, PaintSpec } from '../../materials/paints';

/** The fields the tallies read; design objects and their plain records both have them. */
export interface TallyObject {
  readonly type: string;
  name: string;
  size: Vec3;
  visible?: boolean;
  noAggregated?: boolean;
  dummy?: boolean;
  defaultPaintId?: string;
  faceOverrides?: FaceOverrides;
  thickness?: number;
  diameterIndex?: number;
  screwLength?: number;
  layout?: string;
  screwType?: string;
  weightG?: number;
  unitPrice?: number;
}

export interface PaintRow {
  paintId: string;
  paint: Paint;
  totalArea: number;
  bestSpec: PaintSpec | null;
  numCans: number;
  unitPrice: number;
  totalCost: number;
  utilizationRatio: number;
}

export interface PaintAggregate {
  rows: PaintRow[];
  grandTotalArea: number;
  grandTotalCost: number;
  unpaintedArea: number;
}

export interface ScrewRow {
  screwType: 'screw' | 'nail';
  standard: ScrewStandard;
  lengthMm: number;
  count: number;
}

export interface ScrewAggregate {
  rows: ScrewRow[];
  grandTotalCount: number;
}

export interface PartsRow {
  name: string;
  sizeText: string;
  size: Vec3;
  count: number;
  unitWeightG: number | null;
  totalWeightKg: number | null;
  unitPrice: number | null;
  totalPrice: number | null;
}

export interface PartsAggregate {
  rows: PartsRow[];
  grandTotalCount: number;
  grandTotalWeightKg: number | null;
  grandTotalPrice: number | null;
}

const MIN_ROW_AREA_M2 = 1e-4;

/** Whether an object counts in any tally: shown, not excluded, not a cut-list reference. */
export function isTallied(object: TallyObject): boolean {
  return object.visible !== false && !object.noAggregated && !object.dummy;
}

function faceArea(face: FaceKey, size: Vec3): number {
  if (face === '+X' || face === '-X') return size.y * size.z;
  if (face === '+Y' || face === '-Y') return size.x * size.z;
  return size.x * size.y;
}

/** Each painted surface of an object with the paint id on it (possibly none). */
function paintedSurfaces(object: TallyObject): { paintId: string | undefined; area: number }[] {
  const { x, z } = object.size;
  switch (object.type) {
    case 'lumber':
    case 'board':
      return FACE_KEYS.map((face) => ({
        paintId: object.faceOverrides?.[face] ?? object.defaultPaintId,
        area: faceArea(face, object.size),
      }));
    case 'cylinder':
      return [{ paintId: object.defaultPaintId, area: Math.PI * z * x + 2 * Math.PI * (x / 2) ** 2 }];
    case 'tube': {
      const inner = Math.max(0, x - 2 * (object.thickness ?? 0));
      const area = Math.PI * z * x + Math.PI * z * inner + 2 * Math.PI * ((x / 2) ** 2 - (inner / 2) ** 2);
      return [{ paintId: object.defaultPaintId, area }];
    }
    default:
      return [];
  }
}

const jaCollator = new Intl.Collator('ja');

function paintRow(paintId: string, paint: Paint, totalArea: number): PaintRow {
  const colourOnly: PaintRow = {
    paintId,
    paint,
    totalArea,
    bestSpec: null,
    numCans: 0,
    unitPrice: 0,
    totalCost: 0,
    utilizationRatio: 0,
  };
  let best: { spec: PaintSpec; cans: number; cost: number } | null = null;
  for (const spec of paint.specs ?? []) {
    if (!(spec.area > 0)) continue;
    const cans = Math.ceil(totalArea / spec.area);
    const cost = cans * spec.price;
    if (!best || cost < best.cost) best = { spec, cans, cost };
  }
  if (!best) return colourOnly;
  return {
    ...colourOnly,
    bestSpec: best.spec,
    numCans: best.cans,
    unitPrice: best.spec.price,
    totalCost: best.cost,
    utilizationRatio: totalArea / (best.cans * best.spec.area),
  };
}

export function aggregatePaint(
  objects: readonly TallyObject[],
  resolvePaint: (id: string) => Paint | null | undefined,
): PaintAggregate {
  const byId = new Map<string, { paint: Paint; area: number }>();
  let unpaintedArea = 0;
  for (const object of objects) {
    if (!isTallied(object)) continue;
    for (const { paintId, area } of paintedSurfaces(object)) {
      const paint = paintId ? resolvePaint(paintId) : null;
      if (!paint) {
        unpaintedArea += area;
        continue;
      }
      const entry = byId.get(paint.id);
      if (entry) entry.area += area;
      else byId.set(paint.id, { paint, area });
    }
  }
  const rows = [...byId.entries()]
    .filter(([, entry]) => entry.area >= MIN_ROW_AREA_M2)
    .map(([id, entry]) => paintRow(id, entry.paint, entry.area))
    .sort(
      (a, b) =>
        jaCollator.compare(a.paint.name, b.paint.name) ||
        (a.paintId < b.paintId ? -1 : a.paintId > b.paintId ? 1 : 0),
    );
  return {
    rows,
    grandTotalArea: rows.reduce((sum, row) => sum + row.totalArea, 0),
    grandTotalCost: rows.reduce((sum, row) => sum + row.totalCost, 0),
    unpaintedArea,
  };
}

const FASTENERS_PER_LAYOUT: Record<string, number> = {
  layout1: 1,
  layout2: 2,
  layout2B: 2,
  layout3A: 3,
  layout3B: 3,
  layout4: 4,
  layout5: 5,
};

export function aggregateScrews(objects: readonly TallyObject[]): ScrewAggregate {
  const rows = new Map<string, ScrewRow>();
  for (const object of objects) {
    if (object.type !== 'screw' || !isTallied(object)) continue;
    const standard = SCREW_STANDARDS.find((s) => s.index === object.diameterIndex);
    const lengthMm = Math.round((object.screwLength ?? NaN) * 1000);
    if (!standard || !Number.isFinite(lengthMm) || lengthMm <= 0) continue;
    const screwType = object.screwType === 'nail' ? 'nail' : 'screw';
    const count = FASTENERS_PER_LAYOUT[object.layout ?? ''] ?? 1;
    const key = `${screwType}|${standard.index}|${lengthMm}`;
    const row = rows.get(key);
    if (row) row.count += count;
    else rows.set(key, { screwType, standard, lengthMm, count });
  }
  const typeRank = (type: ScrewRow['screwType']) => (type === 'screw' ? 0 : 1);
  const sorted = [...rows.values()].sort(
    (a, b) =>
      typeRank(a.screwType) - typeRank(b.screwType) ||
      a.standard.index - b.standard.index ||
      a.lengthMm - b.lengthMm,
  );
  return { rows: sorted, grandTotalCount: sorted.reduce((sum, row) => sum + row.count, 0) };
}

function millimetreText(metres: number): string {
  return (Math.round(metres * 10000) / 10).toFixed(1).replace(/\.0$/, '');
}

/** A size in metres as "x x y x z" in millimetres with one decimal at most. */
export function formatSizeTextMm(size: Vec3): string {
  return [size.x, size.y, size.z].map(millimetreText).join(' x ');
}

export function aggregateParts(objects: readonly TallyObject[]): PartsAggregate {
  const rows = new Map<string, PartsRow>();
  for (const object of objects) {
    if (object.type !== 'polygon' || !isTallied(object)) continue;
    const sizeText = formatSizeTextMm(object.size);
    const key = `${object.name}\u0000${sizeText}`;
    let row = rows.get(key);
    if (!row) {
      const weight = object.weightG ?? 0;
      const price = object.unitPrice ?? 0;
      row = {
        name: object.name,
        sizeText,
        size: { ...object.size },
        count: 0,
        unitWeightG: weight > 0 ? weight : null,
        totalWeightKg: null,
        unitPrice: price > 0 ? price : null,
        totalPrice: null,
      };
      rows.set(key, row);
    }
    row.count += 1;
    if (row.unitWeightG !== null) row.totalWeightKg = (row.unitWeightG * row.count) / 1000;
    if (row.unitPrice !== null) row.totalPrice = row.unitPrice * row.count;
  }
  const sorted = [...rows.values()].sort(
    (a, b) => a.name.localeCompare(b.name) || a.sizeText.localeCompare(b.sizeText),
  );
  const sumOf = (pick: (row: PartsRow) => number | null): number | null =>
    sorted.some((row) => pick(row) !== null) ? sorted.reduce((sum, row) => sum + (pick(row) ?? 0), 0) : null;
  return {
    rows: sorted,
    grandTotalCount: sorted.reduce((sum, row) => sum + row.count, 0),
    grandTotalWeightKg: sumOf((row) => row.totalWeightKg),
    grandTotalPrice: sumOf((row) => row.totalPrice),
  };
}
