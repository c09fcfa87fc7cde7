// What the standard panel shows and decides, apart from React: tabs, groups, size texts, the
// standard actually placed, and the replace targets with their tooltip.
import { formatLength } from '../document/units';
import type { ExtrudeShape } from '../document/recordTypes';
import { PRINTER_PARTS_SET_IDS } from './standardConstants';
import type { Standard, StandardCategory } from './standardTypes';

export const STANDARD_PANEL_TABS = ['lumber', 'board', 'cylinder', 'diyMaterial', 'printerParts', 'parts'] as const;
export type StandardPanelTab = (typeof STANDARD_PANEL_TABS)[number];

export const STANDARD_PANEL_TAB_KEY = 'brenv4.standardPanel.category';

export const REPLACE_TARGET_KINDS: ReadonlySet<string> = new Set([
  'lumber',
  'board',
  'cylinder',
  'roundBoard',
  'tube',
  'waveBoard',
  'wireMesh',
  'steelProfile',
  'boolean',
]);

export function isStandardPanelTab(value: unknown): value is StandardPanelTab {
  return typeof value === 'string' && (STANDARD_PANEL_TABS as readonly string[]).includes(value);
}

export function readStoredPanelTab(): StandardPanelTab {
  try {
    const stored = globalThis.localStorage?.getItem(STANDARD_PANEL_TAB_KEY);
    return isStandardPanelTab(stored) ? stored : 'lumber';
  } catch {
    return 'lumber';
  }
}

export function writeStoredPanelTab(tab: StandardPanelTab): void {
  try {
    globalThis.localStorage?.setItem(STANDARD_PANEL_TAB_KEY, tab);
  } catch {
    // Storage may be full or off; the tab is only a convenience.
  }
}

export function isPrinterPartsSet(setId: string): boolean {
  return PRINTER_PARTS_SET_IDS.includes(setId);
}

/** A printer-parts set offers only its own tab; every other set all the rest. */
export function offeredPanelTabs(activeSetId: string): readonly StandardPanelTab[] {
  return isPrinterPartsSet(activeSetId)
    ? ['printerParts']
    : STANDARD_PANEL_TABS.filter((tab) => tab !== 'printerParts');
}

/** The stored or chosen tab when offered, else the first offered one. */
export function effectivePanelTab(wanted: StandardPanelTab, activeSetId: string): StandardPanelTab {
  const offered = offeredPanelTabs(activeSetId);
  return offered.includes(wanted) ? wanted : offered[0];
}

export interface StandardGroup {
  name: string;
  standards: Standard[];
}

/** Standards grouped by name, groups in order of first appearance, sizes in listed order. */
export function groupStandardsByName(standards: readonly Standard[]): StandardGroup[] {
  const groups = new Map<string, StandardGroup>();
  for (const standard of standards) {
    let group = groups.get(standard.name);
    if (!group) {
      group = { name: standard.name, standards: [] };
      groups.set(standard.name, group);
    }
    group.standards.push(standard);
  }
  return [...groups.values()];
}

const bare = (m: number) => formatLength(m, { withUnit: false });
const bareFeet = (m: number) => formatLength(m, { withUnit: false, feetInches: true });
const long = (m: number) => formatLength(m, { feetInches: true });
const withUnit = (m: number) => formatLength(m);

function extrudeSizeText(s: Standard, shape: ExtrudeShape | undefined): string {
  const w = bare(s.size.x);
  const h = bare(s.size.y);
  const l = long(s.size.z);
  const hole = s.extrudeHoleDiameter !== undefined ? `  Φ${bare(s.extrudeHoleDiameter)}` : '';
  switch (shape) {
    case 'sphere':
      return `Φ${w}`;
    case 'circle':
    case 'cone':
      return `Φ${w} × ${l}`;
    case 'frustum':
      return s.extrudeTopDiameter !== undefined
        ? `Φ${w} → Φ${bare(s.extrudeTopDiameter)} × ${l}`
        : `Φ${w} × ${l}`;
    case 'pipe':
      return `Φ${w} × ${l}${hole}`;
    case 'roundHole':
    case 'hexagonalHole':
      return `${w} × ${h} × ${l}${hole}`;
    case 'text':
      return `${w} × ${h} × ${l}  "${s.extrudeText ?? ''}"`;
    default:
      return `${w} × ${h} × ${l}`;
  }
}

/** The size column of a standard's row, in the current length unit. */
export function standardSizeText(s: Standard): string {
  const w = bare(s.size.x);
  const h = bare(s.size.y);
  const l = long(s.size.z);
  const wf = bareFeet(s.size.x);
  const thickness = (t: number | undefined) => (t !== undefined ? `  t:${withUnit(t)}` : '');
  switch (s.targetType) {
    case 'lumber':
      return `${h} × ${w} × ${l}`;
    case 'board':
      return `${wf} × ${h} × ${l}`;
    case 'cylinder':
    case 'roundBoard':
      return `Φ${w} × ${l}`;
    case 'tube':
      return `Φ${w} × ${l}${thickness(s.tubeThickness)}`;
    case 'waveBoard':
      return `${wf} × ${l}${thickness(s.waveThickness)}`;
    case 'wireMesh':
      return `${wf} × ${l}`;
    case 'steelProfile':
      return `${w}×${h}×${l}${thickness(s.steelThickness)}`;
    case 'extrude':
      return extrudeSizeText(s, s.extrudeShape);
    default:
      return `${w} × ${h} × ${l}`;
  }
}

/** The one parameter a printer-part shape asks for before it is placed, if any. */
export function extrudeParamKind(shape: ExtrudeShape | undefined): 'number' | 'text' | null {
  switch (shape) {
    case 'panel':
    case 'roundHole':
    case 'hexagonalHole':
    case 'pipe':
    case 'frustum':
      return 'number';
    case 'text':
      return 'text';
    default:
      return null;
  }
}

export interface PrinterPartOverrides {
  panelSizeY?: number;
  holeDiameter?: number;
  topDiameter?: number;
  text?: string;
}

/** The standard as it will be placed: a printer part's typed parameters laid over it. */
export function effectiveStandard(standard: Standard, overrides: PrinterPartOverrides | undefined): Standard {
  if (!overrides || standard.category !== 'printerParts') return standard;
  const out: Standard = { ...standard, size: { ...standard.size } };
  if (overrides.panelSizeY !== undefined) out.size.y = overrides.panelSizeY;
  if (overrides.holeDiameter !== undefined) out.extrudeHoleDiameter = overrides.holeDiameter;
  if (overrides.topDiameter !== undefined) out.extrudeTopDiameter = overrides.topDiameter;
  if (overrides.text !== undefined) out.extrudeText = overrides.text;
  return out;
}

/** The number the shape dialog opens with, from the overrides or the standard itself. */
export function initialParamNumber(standard: Standard, overrides: PrinterPartOverrides | undefined): number {
  switch (standard.extrudeShape) {
    case 'panel':
      return overrides?.panelSizeY ?? standard.size.y;
    case 'frustum':
      return overrides?.topDiameter ?? standard.extrudeTopDiameter ?? 0;
    default:
      return overrides?.holeDiameter ?? standard.extrudeHoleDiameter ?? 0;
  }
}

/** The overrides after the dialog reports a value for this standard's shape. */
export function overridesWithParam(
  standard: Standard,
  current: PrinterPartOverrides | undefined,
  value: { number?: number; text?: string },
): PrinterPartOverrides {
  const next: PrinterPartOverrides = { ...current };
  if (value.text !== undefined) next.text = value.text;
  if (value.number !== undefined) {
    if (standard.extrudeShape === 'panel') next.panelSizeY = value.number;
    else if (standard.extrudeShape === 'frustum') next.topDiameter = value.number;
    else next.holeDiameter = value.number;
  }
  return next;
}

export interface ReplaceCandidate {
  id: string;
  type: string;
  name: string;
}

/** Replaceable kinds among the selection, the primary one first, the rest in store order. */
export function replaceTargets<T extends ReplaceCandidate>(
  objects: readonly T[],
  selectedIds: readonly string[],
  primaryId: string | null,
): T[] {
  const selected = new Set(selectedIds);
  const targets = objects.filter((o) => selected.has(o.id) && REPLACE_TARGET_KINDS.has(o.type));
  const primaryIndex = targets.findIndex((o) => o.id === primaryId);
  if (primaryIndex > 0) targets.unshift(...targets.splice(primaryIndex, 1));
  return targets;
}

export type Translate = (key: string, options?: Record<string, unknown>) => string;

/** The apply button's tooltip in replace mode. */
export function replaceTooltip(
  t: Translate,
  standard: Standard | null,
  primaryId: string | null,
  targets: readonly ReplaceCandidate[],
): string {
  if (!standard) return t('catalog.replaceTipNoStandard');
  if (!primaryId) return t('catalog.replaceTipNoSelection');
  if (targets.length === 0) return t('catalog.replaceTipNoTargets');
  if (targets.length === 1) {
    const key = targets[0].type === standard.targetType ? 'catalog.replaceTipSingleTpl' : 'catalog.replaceTipSingleConvertTpl';
    return t(key, { from: targets[0].name, to: standard.name });
  }
  return t('catalog.replaceTipMultiTpl', { count: targets.length, to: standard.name });
}

/** How many entries a tab counts in its label. */
export function tabCount(
  tab: StandardPanelTab,
  byCategory: (category: StandardCategory) => readonly Standard[],
  partsCount: number,
): number {
  return tab === 'parts' ? partsCount : byCategory(tab).length;
}

/** The tab bar's look by its own width. */
export function tabBarDisplay(widthPx: number): 'full' | 'labels' | 'icons' {
  if (widthPx >= 320) return 'full';
  if (widthPx >= 230) return 'labels';
  return 'icons';
}
