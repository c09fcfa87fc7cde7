import { afterEach, describe, expect, it } from 'vitest';
import { useSettingsStore } from '../state/settingsStore';
import { PRESET_STANDARD_SETS } from './presetStandardSets';
import {
  effectivePanelTab,
  effectiveStandard,
  groupStandardsByName,
  initialParamNumber,
  offeredPanelTabs,
  overridesWithParam,
  replaceTargets,
  replaceTooltip,
  standardSizeText,
  tabBarDisplay,
} from './standardPanelModel';
import { PRINTER_PARTS_SET_IDS } from './standardConstants';
import type { Standard } from './standardTypes';

const base = (over: Partial<Standard>): Standard => ({
  id: 's',
  name: 'N',
  category: 'lumber',
  targetType: 'lumber',
  size: { x: 0.089, y: 0.038, z: 0.91 },
  ...over,
});

describe('size texts', () => {
  afterEach(() => useSettingsStore.setState(useSettingsStore.getInitialState()));

  it.each<[string, Partial<Standard>, string]>([
    ['lumber is H × W × L', {}, '38 × 89 × 910 mm'],
    ['board is W × H × L', { targetType: 'board', size: { x: 0.91, y: 0.012, z: 1.82 } }, '910 × 12 × 1820 mm'],
    ['round bar', { targetType: 'cylinder', size: { x: 0.03, y: 0.03, z: 0.9 } }, 'Φ30 × 900 mm'],
    ['tube with wall', { targetType: 'tube', size: { x: 0.025, y: 0.025, z: 1.8 }, tubeThickness: 0.001 }, 'Φ25 × 1800 mm  t:1 mm'],
    ['steel profile without blanks', { targetType: 'steelProfile', size: { x: 0.04, y: 0.04, z: 2 }, steelThickness: 0.003 }, '40×40×2000 mm  t:3 mm'],
    ['frustum', { targetType: 'extrude', extrudeShape: 'frustum', size: { x: 0.04, y: 0.04, z: 0.02 }, extrudeTopDiameter: 0.02 }, 'Φ40 → Φ20 × 20 mm'],
    ['pipe', { targetType: 'extrude', extrudeShape: 'pipe', size: { x: 0.04, y: 0.04, z: 0.02 }, extrudeHoleDiameter: 0.03 }, 'Φ40 × 20 mm  Φ30'],
    ['text', { targetType: 'extrude', extrudeShape: 'text', size: { x: 0.05, y: 0.01, z: 0.003 }, extrudeText: 'Hi' }, '50 × 10 × 3 mm  "Hi"'],
    ['sphere', { targetType: 'extrude', extrudeShape: 'sphere', size: { x: 0.02, y: 0.02, z: 0.02 } }, 'Φ20'],
    ['wave board with its thickness', { targetType: 'waveBoard', size: { x: 0.66, y: 0.0254, z: 2.438 }, waveThickness: 0.001 }, '660 × 2438 mm  t:1 mm'],
    ['wire mesh', { targetType: 'wireMesh', size: { x: 0.61, y: 0.003, z: 0.914 } }, '610 × 914 mm'],
    ['round board', { targetType: 'roundBoard', size: { x: 0.305, y: 0.305, z: 0.019 } }, 'Φ305 × 19 mm'],
    ['frustum without a top diameter', { targetType: 'extrude', extrudeShape: 'frustum', size: { x: 0.025, y: 0.025, z: 0.051 } }, 'Φ25 × 51 mm'],
    ['hexagonal hole', { targetType: 'extrude', extrudeShape: 'hexagonalHole', size: { x: 0.025, y: 0.025, z: 0.006 }, extrudeHoleDiameter: 0.013 }, '25 × 25 × 6 mm  Φ13'],
  ])('%s', (_name, over, expected) => {
    expect(standardSizeText(base(over))).toBe(expected);
  });

  it('shows feet on lengths in imperial units', () => {
    useSettingsStore.setState({ lengthUnit: 'imperial' });
    const text = standardSizeText(base({ size: { x: 3.5 * 0.0254, y: 1.5 * 0.0254, z: 8 * 12 * 0.0254 } }));
    expect(text).toBe('1 1/2 × 3 1/2 × 8\'');
  });

  // Inches: W and H bare, L in feet and inches with its mark, a board's width in feet too.
  const inch = 0.0254;
  it.each<[string, Partial<Standard>, string]>([
    ['a sheet board', { targetType: 'board', size: { x: 48 * inch, y: 0.75 * inch, z: 96 * inch } }, "4' × 3/4 × 8'"],
    ['a board under a foot wide', { targetType: 'board', size: { x: 5.5 * inch, y: 0.75 * inch, z: 30 * inch } }, '5 1/2 × 3/4 × 2\' 6"'],
    ['a round bar', { targetType: 'cylinder', size: { x: 1.25 * inch, y: 1.25 * inch, z: 36 * inch } }, "Φ1 1/4 × 3'"],
    ['a tube with its wall', { targetType: 'tube', size: { x: inch, y: inch, z: 72 * inch }, tubeThickness: inch / 16 }, 'Φ1 × 6\'  t:1/16"'],
    ['a steel profile', { targetType: 'steelProfile', size: { x: 1.5 * inch, y: 1.5 * inch, z: 36 * inch }, steelThickness: inch / 8 }, '1 1/2×1 1/2×3\'  t:1/8"'],
    ['a pipe part', { targetType: 'extrude', extrudeShape: 'pipe', size: { x: inch, y: inch, z: 2 * inch }, extrudeHoleDiameter: 0.75 * inch }, 'Φ1 × 2"  Φ3/4'],
    ['a frustum part', { targetType: 'extrude', extrudeShape: 'frustum', size: { x: inch, y: inch, z: 2 * inch }, extrudeTopDiameter: inch / 2 }, 'Φ1 → Φ1/2 × 2"'],
  ])('in imperial units: %s', (_name, over, expected) => {
    useSettingsStore.setState({ lengthUnit: 'imperial' });
    expect(standardSizeText(base(over))).toBe(expected);
  });
});

describe('tabs and groups', () => {
  it('offers only the printer tab for a printer set, and falls back to the first offered tab', () => {
    const printer = PRINTER_PARTS_SET_IDS[0];
    expect(offeredPanelTabs(printer)).toEqual(['printerParts']);
    expect(offeredPanelTabs('preset.basic')).not.toContain('printerParts');
    expect(effectivePanelTab('lumber', printer)).toBe('printerParts');
    expect(effectivePanelTab('printerParts', 'preset.basic.us')).toBe('lumber');
    expect(effectivePanelTab('board', 'preset.basic')).toBe('board');
  });

  it('groups the preset lumber by name in first-seen order, the 910 mm SPF 2x4 first', () => {
    const set = PRESET_STANDARD_SETS.find((s) => s.id === 'preset.basic')!;
    const groups = groupStandardsByName(set.standards.filter((s) => s.category === 'lumber'));
    const spf = groups.find((g) => g.name === 'SPF 2x4材')!;
    expect(spf.standards[0].size.z).toBeCloseTo(0.91);
    expect(new Set(groups.map((g) => g.name)).size).toBe(groups.length);
  });

  it.each([[400, 'full'], [320, 'full'], [319, 'labels'], [230, 'labels'], [229, 'icons']] as const)(
    'a %i px bar shows %s',
    (width, display) => expect(tabBarDisplay(width)).toBe(display),
  );
});

describe('printer-part parameters', () => {
  const panel = base({ category: 'printerParts', targetType: 'extrude', extrudeShape: 'panel', size: { x: 0.1, y: 0.005, z: 0.1 } });
  const hole = base({ category: 'printerParts', targetType: 'extrude', extrudeShape: 'roundHole', extrudeHoleDiameter: 0.01 });

  it('lays overrides over the standard without touching it', () => {
    const o = overridesWithParam(panel, undefined, { number: 0.008 });
    const placed = effectiveStandard(panel, o);
    expect(placed.size.y).toBe(0.008);
    expect(panel.size.y).toBe(0.005);
    expect(initialParamNumber(panel, o)).toBe(0.008);
    expect(initialParamNumber(hole, undefined)).toBe(0.01);
    expect(effectiveStandard(hole, overridesWithParam(hole, undefined, { number: 0.02 })).extrudeHoleDiameter).toBe(0.02);
  });
});

describe('replace targets', () => {
  const objects = [
    { id: 'a', type: 'board', name: 'A' },
    { id: 'c', type: 'comment', name: 'C' },
    { id: 'b', type: 'board', name: 'B' },
  ];
  const t = (key: string, o?: Record<string, unknown>) => `${key}${o ? JSON.stringify(o) : ''}`;

  it('keeps replaceable kinds, the primary first', () => {
    expect(replaceTargets(objects, ['a', 'b', 'c'], 'b').map((o) => o.id)).toEqual(['b', 'a']);
  });

  it.each<[string, Standard | null, string | null, string[], string]>([
    ['no standard', null, 'a', ['a'], 'catalog.replaceTipNoStandard'],
    ['no primary', base({ targetType: 'board' }), null, [], 'catalog.replaceTipNoSelection'],
    ['no targets', base({ targetType: 'board' }), 'c', [], 'catalog.replaceTipNoTargets'],
    ['same kind', base({ targetType: 'board' }), 'a', ['a'], 'catalog.replaceTipSingleTpl'],
    ['conversion', base({ targetType: 'lumber' }), 'a', ['a'], 'catalog.replaceTipSingleConvertTpl'],
    ['several', base({ targetType: 'board' }), 'a', ['a', 'b'], 'catalog.replaceTipMultiTpl'],
  ])('tooltip: %s', (_n, standard, primary, ids, key) => {
    const targets = objects.filter((o) => ids.includes(o.id));
    expect(replaceTooltip(t, standard, primary, targets).startsWith(key)).toBe(true);
  });
});
