// Building blocks of the standard editor: labels, default records, genres and their shared
// fields, weight from gravity, price look-up addresses and size texts.
import { stockVolumeM3 } from '../cutlist/classification';
import { formatLength } from '../document/units';
import type { Rgb, Vec3 } from '../document/recordTypes';
import { newStandardId, standardCategoryForType } from './standardConstants';
import type { Standard, StandardTargetType } from './standardTypes';

export type DimensionLabels = readonly [string, string, string];

/** Message keys (under `catalog.`) of the x, y and z size fields. A round bar's length is z. */
export function dimensionLabelKeys(type: StandardTargetType | string): DimensionLabels {
  switch (type) {
    case 'lumber':
      return ['fieldWidth', 'fieldHeight', 'fieldLength'];
    case 'board':
      return ['fieldWidth', 'fieldBoardThickness', 'fieldLength'];
    case 'cylinder':
      return ['fieldDiameter', 'fieldDiameterEqWidth', 'fieldLength'];
    case 'roundBoard':
      return ['fieldDiameter', 'fieldDiameterEqWidth', 'fieldThickness'];
    case 'tube':
      return ['fieldOuterDiameter', 'fieldOuterDiameterEqWidth', 'fieldLength'];
    case 'wireMesh':
      return ['fieldWidth', 'fieldThickness', 'fieldLength'];
    default:
      return ['fieldWidth', 'fieldHeight', 'fieldLength'];
  }
}

const DEFAULT_COLOR: Rgb = { r: 1, g: 1, b: 0.8 };

const DEFAULTS: Record<StandardTargetType, Partial<Standard> & { size: Vec3 }> = {
  lumber: { size: { x: 0.038, y: 0.089, z: 1.82 }, specificGravity: 0.5, textureId: 1 },
  board: { size: { x: 0.3, y: 0.012, z: 0.9 }, specificGravity: 0.5, textureId: 2 },
  cylinder: { size: { x: 0.01, y: 0.01, z: 1 }, specificGravity: 0.5, textureId: 1 },
  roundBoard: { size: { x: 0.3, y: 0.3, z: 0.018 }, specificGravity: 0.5, textureId: 2 },
  tube: {
    size: { x: 0.018, y: 0.018, z: 1 },
    specificGravity: 0.82,
    textureId: 5,
    tubeSubType: 'pvc',
    tubeThickness: 0.005,
    specular: 0,
  },
  waveBoard: {
    size: { x: 0.655, y: 0.012, z: 1.82 },
    specificGravity: 1.2,
    textureId: 0,
    waveSubType: 'sineSmall',
    waveThickness: 0.0007,
    specular: 0.5,
  },
  wireMesh: {
    size: { x: 0.45, y: 0.002, z: 1 },
    specificGravity: 7.85,
    textureId: 5,
    wireMeshSubType: 'hex',
    wireMeshCellSize: 0.02,
  },
  steelProfile: {
    size: { x: 0.02, y: 0.02, z: 1 },
    specificGravity: 7.85,
    textureId: 5,
    steelShape: 'lAngle',
    steelMaterial: 'steel',
    steelThickness: 0.003,
    diffuseColor: { r: 0.1, g: 0.1, b: 0.2 },
  },
  extrude: { size: { x: 0.02, y: 0.02, z: 0.04 }, specificGravity: 0.5, textureId: 0 },
};

/** The default record of a kind, with a new id and an empty name. */
export function newStandardRecord(type: StandardTargetType, name = ''): Standard {
  const category = standardCategoryForType(type);
  const defaults = structuredClone(DEFAULTS[type]);
  return {
    id: newStandardId(category, type),
    name,
    category,
    targetType: type,
    unitPrice: 0,
    diffuseColor: { ...DEFAULT_COLOR },
    ...defaults,
  };
}

export interface StandardGroup {
  key: string;
  name: string;
  targetType: StandardTargetType;
  standards: Standard[];
}

export function standardGroupKey(standard: Pick<Standard, 'targetType' | 'name'>): string {
  return `${standard.targetType}::${standard.name}`;
}

/** Genres in order of first appearance, each with its sizes in list order. */
export function groupStandards(standards: readonly Standard[]): StandardGroup[] {
  const groups = new Map<string, StandardGroup>();
  for (const standard of standards) {
    const key = standardGroupKey(standard);
    let group = groups.get(key);
    if (!group) {
      group = { key, name: standard.name, targetType: standard.targetType, standards: [] };
      groups.set(key, group);
    }
    group.standards.push(standard);
  }
  return [...groups.values()];
}

/**
 * `groupStandards(after)` worked out from the grouping of `before`, when `after` is `before`
 * with some sizes replaced in place by ones of the same id, genre and kind (an edit in the
 * form): only their genres are made anew, the others are the same objects. Null otherwise.
 */
export function regroupEdited(
  before: readonly Standard[],
  groups: readonly StandardGroup[],
  after: readonly Standard[],
): StandardGroup[] | null {
  if (before.length !== after.length) return null;
  let edited: Map<StandardGroup, Standard[]> | null = null;
  const byKey = new Map<string, StandardGroup>();
  for (let i = 0; i < after.length; i++) {
    const old = before[i];
    const next = after[i];
    if (old === next) continue;
    if (old.id !== next.id || old.name !== next.name || old.targetType !== next.targetType) return null;
    if (byKey.size === 0) for (const g of groups) byKey.set(g.key, g);
    const group = byKey.get(standardGroupKey(old));
    const at = group ? group.standards.indexOf(old) : -1;
    if (!group || at < 0) return null;
    edited ??= new Map();
    let sizes = edited.get(group);
    if (!sizes) edited.set(group, (sizes = [...group.standards]));
    sizes[at] = next;
  }
  if (!edited) return [...groups];
  const changed = edited;
  return groups.map((g) => {
    const sizes = changed.get(g);
    return sizes ? { ...g, standards: sizes } : g;
  });
}

// How many of a genre's sizes lie in each tab. Genres are never changed once made (an edit makes
// its genre anew), so the counts are kept with them and a write counts one genre, not the set.
const tabCounts = new WeakMap<StandardGroup, Map<string, number>>();

function countsByTab(group: StandardGroup): Map<string, number> {
  let counts = tabCounts.get(group);
  if (!counts) {
    counts = new Map();
    for (const s of group.standards) counts.set(s.category, (counts.get(s.category) ?? 0) + 1);
    tabCounts.set(group, counts);
  }
  return counts;
}

/**
 * The genres of one tab (`category`) picked from `all`, the grouping of `standards`: as grouping
 * only that tab's sizes gives them.
 */
export function tabGenres(
  all: readonly StandardGroup[],
  standards: readonly Standard[],
  category: string,
): StandardGroup[] {
  let mixed = false;
  const picked = all.filter((g) => {
    const inside = countsByTab(g).get(category) ?? 0;
    if (inside > 0 && inside < g.standards.length) mixed = true;
    return inside > 0;
  });
  // A genre whose sizes lie in several tabs (a hand-edited file) is grouped from the tab's sizes.
  return mixed ? groupStandards(standards.filter((s) => s.category === category)) : picked;
}

export const GROUP_FIELDS = [
  'brandName',
  'remarks',
  'specificGravity',
  'textureId',
  'specular',
  'opacity',
  'tubeSubType',
  'tubeThickness',
  'waveSubType',
  'waveThickness',
  'wireMeshSubType',
  'steelShape',
  'steelMaterial',
  'steelThickness',
] as const;

type GroupField = (typeof GROUP_FIELDS)[number];
export type GroupFields = { name: string; diffuseColor?: Rgb } & Partial<Pick<Standard, GroupField>>;

const sameColor = (a?: Rgb, b?: Rgb) => a === b || (!!a && !!b && a.r === b.r && a.g === b.g && a.b === b.b);

/** The genre's name and every field whose value all its sizes share. */
export function groupCommonFields(group: StandardGroup): GroupFields {
  const [first, ...rest] = group.standards;
  const out: GroupFields = { name: group.name };
  if (!first) return out;
  const fields = out as Record<string, unknown>;
  for (const key of GROUP_FIELDS)
    if (rest.every((s) => s[key] === first[key]) && first[key] !== undefined) fields[key] = first[key];
  if (first.diffuseColor && rest.every((s) => sameColor(s.diffuseColor, first.diffuseColor)))
    out.diffuseColor = { ...first.diffuseColor };
  return out;
}

/**
 * Every size of the genre with the fields the form changed: a field given a new value is set
 * on all sizes, a field cleared is removed from all; fields the form did not touch (such as
 * each size's own remarks) stay as each size has them.
 */
export function applyGroupFields(
  group: StandardGroup,
  fields: GroupFields,
  before: GroupFields = groupCommonFields(group),
): Standard[] {
  const changed: string[] = [];
  for (const key of GROUP_FIELDS) if (fields[key] !== before[key]) changed.push(key);
  const colorChanged = !sameColor(fields.diffuseColor, before.diffuseColor);
  return group.standards.map((standard) => {
    const next: Record<string, unknown> = { ...standard, name: fields.name };
    for (const key of changed) {
      if (fields[key as GroupField] === undefined) delete next[key];
      else next[key] = fields[key as GroupField];
    }
    if (colorChanged) {
      if (fields.diffuseColor) next.diffuseColor = { ...fields.diffuseColor };
      else delete next.diffuseColor;
    }
    return next as unknown as Standard;
  });
}

type WeighedShape = Pick<Standard, 'targetType' | 'tubeThickness' | 'steelShape' | 'steelThickness'>;

/** Cubic metres of material, weighed as the cut list weighs a part of this kind. */
export function standardVolumeM3(size: Vec3, shape?: WeighedShape): number {
  if (!shape) return size.x * size.y * size.z;
  const thickness = shape.targetType === 'tube' ? shape.tubeThickness : shape.steelThickness;
  return stockVolumeM3(shape.targetType, size, thickness ?? 0, shape.steelShape ?? '');
}

export function weightFromGravity(gravity: number | undefined, size: Vec3, shape?: WeighedShape): number {
  const volume = standardVolumeM3(size, shape);
  if (gravity === undefined || !Number.isFinite(gravity) || !(volume > 0)) return 0;
  return gravity * volume * 1_000_000;
}

export function gravityFromWeight(grams: number, size: Vec3, shape?: WeighedShape): number | undefined {
  const volume = standardVolumeM3(size, shape);
  if (!(grams > 0) || !(volume > 0)) return undefined;
  return grams / (volume * 1_000_000);
}

export type PriceSearchSite = 'google-jp' | 'google-com' | 'amazon-jp' | 'amazon-com' | 'rakuten';

export const PRICE_SEARCH_SITE_LABELS: Record<PriceSearchSite, string> = {
  'google-jp': 'catalog.priceSearchGoogle',
  'google-com': 'catalog.priceSearchGoogle',
  'amazon-jp': 'catalog.priceSearchAmazonJp',
  'amazon-com': 'catalog.priceSearchAmazonCom',
  rakuten: 'catalog.priceSearchRakuten',
};

/** The search sites of the interface language. */
export function priceSearchSites(language: string): PriceSearchSite[] {
  return language.slice(0, 2).toLowerCase() === 'en'
    ? ['google-com', 'amazon-com']
    : ['google-jp', 'amazon-jp', 'rakuten'];
}

const PRICE_SEARCH_BASES: Record<PriceSearchSite, string> = {
  'google-jp': 'https://www.google.co.jp',
  'google-com': 'https://www.google.com',
  'amazon-jp': 'https://www.amazon.co.jp',
  'amazon-com': 'https://www.amazon.com',
  rakuten: 'https://search.rakuten.co.jp',
};

function millimetres(metres: number): string {
  if (typeof metres !== 'number' || Number.isNaN(metres)) return '?';
  return String(Math.round(metres * 1000 * 100) / 100);
}

/** x, y and z in millimetres with at most two decimals, joined by "×". */
export function sizeTextMm(size: Vec3): string {
  return [size.x, size.y, size.z].map(millimetres).join('×');
}

export function priceSearchQuery(groupName: string, size: Vec3): string | undefined {
  const name = groupName.trim();
  return name ? `${name} ${sizeTextMm(size)}mm` : undefined;
}

export function priceSearchUrl(site: PriceSearchSite, query: string): string {
  const q = encodeURIComponent(query);
  switch (site) {
    case 'google-jp':
      return `${PRICE_SEARCH_BASES[site]}/search?q=${q}&hl=ja`;
    case 'google-com':
      return `${PRICE_SEARCH_BASES[site]}/search?q=${q}&hl=en`;
    case 'amazon-jp':
    case 'amazon-com':
      return `${PRICE_SEARCH_BASES[site]}/s?k=${q}`;
    case 'rakuten':
      return `${PRICE_SEARCH_BASES[site]}/search/mall/${q}/`;
  }
}

/** The editor list's size text: width, height and length, the last with its unit. */
export function sizeTextForList(standard: Pick<Standard, 'targetType' | 'size'>): string {
  const feet = standard.targetType === 'board';
  const { x, y, z } = standard.size;
  return [
    formatLength(x, { withUnit: false, feetInches: feet }),
    formatLength(y, { withUnit: false }),
    formatLength(z, { feetInches: true }),
  ].join(' × ');
}
