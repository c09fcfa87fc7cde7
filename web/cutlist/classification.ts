import { lookupStandard } from '../document/links';
import { modelFromPlain } from '../document/modelFromPlain';
import type { SceneModel } from '../document/SceneModel';
import type { ModelPlain, SourceMaterial, Vec3 } from '../document/recordTypes';
import { polygonArea, steelProfileOutline } from '../geometry/profiles';

export type CutListPartLabel =
  | 'Lumber'
  | 'Board'
  | 'Cylinder'
  | 'RoundBoard'
  | 'Tube'
  | 'SteelProfile'
  | 'WaveBoard'
  | 'WireMesh'
  | 'Plywood'
  | 'Boolean'
  | 'Unknown';

const ONE_DIMENSIONAL_LABELS: ReadonlySet<CutListPartLabel> = new Set([
  'Lumber',
  'Cylinder',
  'RoundBoard',
  'Tube',
  'SteelProfile',
]);

const STOCK_KINDS = new Set([
  'lumber',
  'board',
  'cylinder',
  'roundBoard',
  'tube',
  'steelProfile',
  'waveBoard',
  'wireMesh',
]);

const LABEL_BY_TYPE: Record<string, CutListPartLabel> = {
  lumber: 'Lumber',
  board: 'Board',
  cylinder: 'Cylinder',
  roundBoard: 'RoundBoard',
  tube: 'Tube',
  steelProfile: 'SteelProfile',
  waveBoard: 'WaveBoard',
  wireMesh: 'WireMesh',
};

/** The fields the cut list reads; every stock kind has them, other kinds leave them absent. */
interface StockFields {
  brandName?: string;
  unitPrice?: number;
  specificGravity?: number;
  standardRef?: { setId: string; standardId: string };
  legacyStandardSize?: Vec3;
  sourceMaterials?: SourceMaterial[];
  weightG?: number;
  thickness?: number;
  shape?: string;
  getBaseModel?: () => ModelPlain | null | undefined;
}

type CutListObject = SceneModel & StockFields & { readonly type: string };

const asStock = (object: SceneModel): CutListObject => object as CutListObject;

function firstSource(object: CutListObject): SourceMaterial | undefined {
  return object.type === 'boolean' ? object.sourceMaterials?.[0] : undefined;
}

export function mergedStockModel(object: SceneModel): SceneModel | null {
  const merged = asStock(object);
  if (merged.type !== 'merged' || typeof merged.getBaseModel !== 'function') return null;
  const base = merged.getBaseModel();
  if (!base || !STOCK_KINDS.has(base.type)) return null;
  return modelFromPlain(base);
}

export function booleanStockModel(object: SceneModel): SceneModel | null {
  const source = firstSource(asStock(object));
  if (!source) return null;
  const size = { ...source.standardSize };
  const plain = {
    id: `${object.id}__cutListBase`,
    name: source.commentText || object.name,
    position: { x: 0, y: 0, z: 0 },
    quaternion: { x: 0, y: 0, z: 0, w: 1 },
    size,
    visible: true,
    locked: false,
    groupId: 0,
    layerId: 0,
    color: { ...source.color },
    textureId: source.textureId ?? 0,
    legacyStandardSize: { ...source.standardSize },
    type: source.type === 'lumber' ? 'lumber' : 'board',
    cutAngles: [0, 0, 0, 0, 0, 0, 0, 0],
  } as ModelPlain;
  return modelFromPlain(plain);
}

export function cutListStockModel(object: SceneModel): SceneModel | null {
  const type = asStock(object).type;
  if (type === 'boolean') return booleanStockModel(object);
  if (type === 'merged') return mergedStockModel(object);
  return object;
}

export function isCutListPart(object: SceneModel): boolean {
  const o = asStock(object);
  if (!o.visible || o.noAggregated || o.dummy) return false;
  if (STOCK_KINDS.has(o.type) || o.type === 'boolean') return true;
  return o.type === 'merged' && mergedStockModel(object) !== null;
}

export function cutListPartLabel(object: SceneModel): CutListPartLabel {
  const o = asStock(object);
  if (o.type === 'boolean') {
    const source = firstSource(o);
    if (!source) return 'Boolean';
    if (source.type === 'lumber') return 'Lumber';
    if (source.type === 'board') return 'Board';
    return 'Plywood';
  }
  if (o.type === 'merged') {
    const stock = mergedStockModel(object);
    return stock ? cutListPartLabel(stock) : 'Unknown';
  }
  return LABEL_BY_TYPE[o.type] ?? 'Unknown';
}

export function cutListPartName(object: SceneModel): string {
  const o = asStock(object);
  if (o.type === 'boolean') return firstSource(o)?.commentText || o.name;
  if (o.type === 'merged') return mergedStockModel(object)?.name ?? o.name;
  return o.brandName ? o.brandName : o.name;
}

export function cutListPartBrand(object: SceneModel): string {
  const o = asStock(object);
  if (o.type === 'boolean') return firstSource(o)?.commentText ?? '';
  if (o.type === 'merged') {
    const stock = mergedStockModel(object);
    return stock ? cutListPartBrand(stock) : '';
  }
  return o.brandName ?? '';
}

export function cutListStandardSize(object: SceneModel): Vec3 {
  const o = asStock(object);
  const source = firstSource(o);
  if (source) return { ...source.standardSize };
  if (o.type === 'merged') {
    const stock = mergedStockModel(object);
    if (stock) return cutListStandardSize(stock);
  }
  if (o.standardRef) {
    const standard = lookupStandard(o.standardRef.setId, o.standardRef.standardId);
    if (standard?.size) return { ...standard.size };
  }
  if (o.legacyStandardSize) return { ...o.legacyStandardSize };
  return { ...o.size };
}

/** The base standard id: brand and name, label, and the standard size in metres to six decimals. */
export function cutListGroupKey(object: SceneModel): string {
  const o = asStock(object);
  if (o.type === 'merged' || o.type === 'boolean') {
    const stock = cutListStockModel(object);
    if (stock && stock !== object) return cutListGroupKey(stock);
  }
  const size = cutListStandardSize(object);
  return [
    `${o.brandName ?? ''}${o.name}`,
    cutListPartLabel(object),
    size.x.toFixed(6),
    size.y.toFixed(6),
    size.z.toFixed(6),
  ].join(',');
}

export function partUnitPrice(object: SceneModel): number | undefined {
  const o = asStock(object);
  if (o.type === 'boolean') return undefined;
  if (o.type === 'merged') {
    const stock = mergedStockModel(object);
    return stock ? partUnitPrice(stock) : undefined;
  }
  return o.unitPrice;
}

export function partSpecificGravity(object: SceneModel): number | undefined {
  const o = asStock(object);
  if (o.type === 'boolean') return firstSource(o)?.specificGravity;
  if (o.type === 'merged') {
    const stock = mergedStockModel(object);
    return stock ? partSpecificGravity(stock) : undefined;
  }
  return o.specificGravity;
}

/**
 * The material volume of a part in cubic metres. Round stock and pipes count their cross
 * section, steel profiles their outline, so a pipe does not weigh as a solid bar; other kinds
 * count their bounding box. The summary, the property panel and the standard editor use this
 * one function, so no two screens show two weights for one part. A stock piece passes its own
 * standard cross section and length as `size`.
 */
export function partVolumeM3(object: SceneModel, size: Vec3 = object.size): number {
  const o = asStock(object);
  return stockVolumeM3(o.type, size, o.thickness, o.shape);
}

/**
 * The material volume of stock of a kind, from its size and, for pipes and steel profiles, its
 * wall thickness and profile. The standard editor weighs standards with it.
 */
export function stockVolumeM3(type: string, size: Vec3, thickness = 0, shape = ''): number {
  const { x, y, z } = size;
  switch (type) {
    case 'cylinder':
    case 'roundBoard':
      return Math.PI * (x / 2) * (y / 2) * z;
    case 'tube': {
      const outer = x / 2;
      const inner = Math.max(0, outer - Math.max(0, thickness));
      return Math.PI * (outer * outer - inner * inner) * z;
    }
    case 'steelProfile': {
      const outline = steelProfileOutline(shape, x, y, thickness);
      const holes = (outline.holes ?? []).reduce((sum, hole) => sum + Math.abs(polygonArea(hole)), 0);
      return Math.max(0, Math.abs(polygonArea(outline.outer)) - holes) * z;
    }
    default:
      return x * y * z;
  }
}

export function partWeightGrams(object: SceneModel): number | undefined {
  const o = asStock(object);
  if (o.type === 'polygon') return (o.weightG ?? 0) > 0 ? o.weightG : undefined;
  const gravity = partSpecificGravity(object);
  if (gravity === undefined || !o.size) return undefined;
  const volume = partVolumeM3(object);
  return volume > 0 ? volume * 1_000_000 * gravity : undefined;
}

export function isOneDimensionalPart(object: SceneModel): boolean {
  return ONE_DIMENSIONAL_LABELS.has(cutListPartLabel(object));
}
