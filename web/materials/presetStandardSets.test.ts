import { describe, expect, it } from 'vitest';
import { partVolumeM3 } from '../cutlist/classification';
import { BASIC_JA_GENRES, BASIC_US_GENRES } from './presetGenres.fixture';
import { PRESET_STANDARD_SETS } from './presetStandardSets';
import { standardCategoryForType } from './standardConstants';
import { standardEntryProblem } from './standardValidation';
import type { Standard } from './standardTypes';

const byId = (setId: string) => PRESET_STANDARD_SETS.find((s) => s.id === setId)!;
const all = PRESET_STANDARD_SETS.flatMap((s) => s.standards);
const basic = [...byId('preset.basic').standards, ...byId('preset.basic.us').standards];

describe('the preset standard sets', () => {
  it('hold 228 entries in four read-only sets', () => {
    expect(
      PRESET_STANDARD_SETS.map((s) => [s.id, s.name, s.version, s.region, s.currency, s.standards.length]),
    ).toEqual([
      ['preset.basic', '標準の規格', '3.1', 'ja-JP', 'JPY', 103],
      ['preset.basic.us', 'North American Standard', '3.1', 'en-US', 'USD', 101],
      ['preset.printerParts', '3Dプリンタパーツ', '4.0', 'ja-JP', undefined, 12],
      ['preset.printerParts.us', '3D Printer Parts', '4.0', 'en-US', undefined, 12],
    ]);
    expect(all).toHaveLength(228);
    expect(PRESET_STANDARD_SETS.every((s) => s.editable === false)).toBe(true);
    expect(Object.isFrozen(all[0].size)).toBe(true);
  });

  it.each([
    ['preset.basic', BASIC_JA_GENRES],
    ['preset.basic.us', BASIC_US_GENRES],
  ] as const)('%s lists every genre, kind and id in order', (setId, genres) => {
    const listed = byId(setId).standards.map((s) => [s.name, s.targetType, s.id]);
    expect(listed).toEqual(genres.flatMap(([name, type, ids]) => ids.map((id) => [name, type, id])));
  });

  it.each<[string, string, Partial<Standard>]>([
    [
      'preset.basic',
      'lumber.spf.2x4.6f',
      {
        name: 'SPF 2x4材',
        size: { x: 0.089, y: 0.038, z: 1.82 },
        specificGravity: 0.4,
        unitPrice: 600,
        textureId: 1,
        diffuseColor: { r: 1, g: 1, b: 0.8 },
        remarks: '89×38×1820mm (6F) 国内DIY最定番',
      },
    ],
    [
      'preset.basic',
      'board.merkusi.18.910x1820',
      {
        size: { x: 0.91, y: 0.018, z: 1.82 },
        specificGravity: 0.5,
        unitPrice: 6980,
        textureId: 2,
        diffuseColor: { r: 1, g: 1, b: 0.85 },
        remarks: '910×1820mm 18mm厚 大判 (机/カウンター天板)',
      },
    ],
    [
      'preset.basic',
      'board.softplywood.12.910x1820',
      {
        size: { x: 0.91, y: 0.012, z: 1.82 },
        specificGravity: 0.55,
        unitPrice: 2400,
        textureId: 6,
        diffuseColor: { r: 0.92, g: 0.78, b: 0.55 },
        remarks: '910×1820mm 12mm厚 構造用',
      },
    ],
    [
      'preset.basic',
      'roundboard.pine.450.18',
      {
        size: { x: 0.45, y: 0.45, z: 0.018 },
        specificGravity: 0.5,
        unitPrice: 2800,
        diffuseColor: { r: 1, g: 1, b: 0.85 },
        remarks: 'Φ450mm 18mm厚 サイドテーブル天板',
      },
    ],
    [
      'preset.basic',
      'cylinder.ramin.20.910',
      {
        size: { x: 0.02, y: 0.02, z: 0.91 },
        specificGravity: 0.6,
        unitPrice: 380,
        textureId: 1,
        diffuseColor: { r: 0.95, g: 0.85, b: 0.6 },
        remarks: 'Φ20mm×910mm',
      },
    ],
    [
      'preset.basic',
      'tube.tankan.48.6.2m',
      {
        size: { x: 0.0486, y: 0.0486, z: 2 },
        tubeThickness: 0.0024,
        tubeSubType: 'plated',
        specular: 0.5,
        specificGravity: 7.85,
        unitPrice: 1500,
        diffuseColor: { r: 0.78, g: 0.78, b: 0.78 },
        remarks: '外径48.6mm 厚2.4mm 2m メッキ',
      },
    ],
    [
      'preset.basic',
      'wave.poly.small.6557.1820',
      {
        size: { x: 0.655, y: 0.012, z: 1.82 },
        waveThickness: 0.0007,
        waveSubType: 'sineSmall',
        specular: 0.5,
        unitPrice: 1500,
        diffuseColor: { r: 0.8, g: 0.85, b: 1 },
        remarks: '655×1820mm 厚0.7mm',
      },
    ],
    [
      'preset.basic',
      'wave.galva.kakunami.910.1820',
      {
        size: { x: 0.91, y: 0.015, z: 1.82 },
        waveThickness: 0.0003,
        waveSubType: 'trapezoidal',
        specular: 0.6,
        unitPrice: 2500,
        remarks: '910×1820mm 厚0.3mm',
      },
    ],
    [
      'preset.basic',
      'wireMesh.hex.910.1820',
      {
        size: { x: 0.91, y: 0.002, z: 1.82 },
        wireMeshSubType: 'hex',
        specular: 0.6,
        unitPrice: 2800,
        diffuseColor: { r: 0.745, g: 0.745, b: 0.745 },
        remarks: '910×1820mm 亀甲20mm',
      },
    ],
    [
      'preset.basic',
      'steel.channel.steel.100',
      {
        size: { x: 0.1, y: 0.05, z: 1 },
        steelShape: 'channel',
        steelMaterial: 'steel',
        steelThickness: 0.0023,
        specificGravity: 7.85,
        unitPrice: 5200,
        diffuseColor: { r: 0.1, g: 0.1, b: 0.2 },
        remarks: '100×50×2.3mm 1m',
      },
    ],
    [
      'preset.basic.us',
      'lumber.spf.2x4.8ft',
      {
        name: 'SPF 2x4',
        size: { x: 0.089, y: 0.038, z: 2.4384 },
        specificGravity: 0.4,
        unitPrice: 5,
        textureId: 1,
        diffuseColor: { r: 1, g: 1, b: 0.8 },
        remarks: `1-1/2" x 3-1/2" x 8', actual 89x38x2438mm. The DIY classic`,
      },
    ],
    [
      'preset.basic.us',
      'board.plywood.sanded.18.1219x2438',
      {
        size: { x: 1.2192, y: 0.018, z: 2.4384 },
        specificGravity: 0.55,
        unitPrice: 65,
        textureId: 6,
        diffuseColor: { r: 0.95, g: 0.85, b: 0.65 },
      },
    ],
    [
      'preset.basic.us',
      'cylinder.dowel.poplar.0190.914',
      {
        size: { x: 0.019, y: 0.019, z: 0.9144 },
        specificGravity: 0.45,
        unitPrice: 5,
        textureId: 1,
        diffuseColor: { r: 0.95, g: 0.85, b: 0.6 },
      },
    ],
    [
      'preset.basic.us',
      'tube.copper.050.10ft',
      {
        size: { x: 0.01588, y: 0.01588, z: 3.048 },
        tubeThickness: 0.000711,
        tubeSubType: 'copper',
        specular: 0.5,
        specificGravity: 8.96,
        unitPrice: 22,
        diffuseColor: { r: 0.72, g: 0.45, b: 0.2 },
      },
    ],
    [
      'preset.basic.us',
      'wireMesh.hex.100in.914x7620',
      {
        size: { x: 0.9144, y: 0.0005, z: 7.62 },
        wireMeshSubType: 'hex',
        specular: 0.6,
        unitPrice: 28,
        diffuseColor: { r: 0.78, g: 0.78, b: 0.78 },
      },
    ],
    [
      'preset.basic.us',
      'steel.hBeam.steel.102',
      {
        size: { x: 0.102, y: 0.102, z: 3.048 },
        steelShape: 'hBeam',
        steelMaterial: 'steel',
        steelThickness: 0.0064,
        specificGravity: 7.85,
        unitPrice: 180,
        diffuseColor: { r: 0.54, g: 0, b: 0 },
      },
    ],
  ])('%s %s holds its telling values', (setId, id, fields) => {
    const entry = byId(setId).standards.find((s) => s.id === id)!;
    expect(entry).toMatchObject(fields);
    expect(entry.size.x).toBeCloseTo(fields.size!.x, 12);
  });

  it('gives SPF 2x4材 four lengths under one name', () => {
    const lengths = byId('preset.basic')
      .standards.filter((s) => s.name === 'SPF 2x4材')
      .map((s) => s.size.z * 1000);
    expect(lengths.map(Math.round)).toEqual([910, 1820, 2438, 3658]);
  });

  it('keeps the columns and recurring values of every basic entry', () => {
    for (const s of basic) {
      expect(standardEntryProblem(s), s.id).toBeNull();
      expect(s.category).toBe(standardCategoryForType(s.targetType));
      expect(s.unitPrice! > 0 && s.diffuseColor !== undefined && s.remarks !== '', s.id).toBe(true);
      const noGravity = s.targetType === 'waveBoard' || s.targetType === 'wireMesh';
      expect(s.specificGravity === undefined, s.id).toBe(noGravity);
      const noTexture = !['lumber', 'board', 'cylinder'].includes(s.targetType);
      if (noTexture) expect(s.textureId, s.id).toBeUndefined();
      expect(s.specular !== undefined, s.id).toBe(['tube', 'waveBoard', 'wireMesh'].includes(s.targetType));
      if (s.steelMaterial) expect(s.specificGravity).toBe(s.steelMaterial === 'steel' ? 7.85 : 2.7);
      if (s.tubeSubType === 'pvc') expect([s.specificGravity, s.specular]).toEqual([1.4, 0]);
      if (s.id.startsWith('lumber.spf.') && !s.id.includes('.pt.')) expect(s.specificGravity).toBe(0.4);
    }
    expect(Object.keys(basic[0])).toEqual([
      'id',
      'name',
      'category',
      'targetType',
      'size',
      'specificGravity',
      'unitPrice',
      'textureId',
      'diffuseColor',
      'remarks',
    ]);
  });

  it('gives the US lumber 8 feet unless the id says otherwise', () => {
    for (const s of byId('preset.basic.us').standards.filter((s) => s.targetType === 'lumber')) {
      const feet = Number(/\.(\d+)ft$/.exec(s.id)![1]);
      expect(s.size.z).toBeCloseTo(feet * 0.3048, 6);
      expect(s.remarks).toContain(`${feet}'`);
    }
  });

  it('weighs every pipe by its wall, as the cut list does', () => {
    const pipe = byId('preset.basic').standards.find((s) => s.id === 'tube.tankan.48.6.2m')!;
    const grams =
      pipe.specificGravity! *
      1e6 *
      partVolumeM3({ type: 'tube', thickness: pipe.tubeThickness } as never, pipe.size);
    expect(grams / 1000).toBeGreaterThan(5);
    expect(grams / 1000).toBeLessThan(6);
  });

  it('holds the same twelve printer parts in both languages', () => {
    const ja = byId('preset.printerParts').standards;
    const us = byId('preset.printerParts.us').standards;
    expect(ja.map((s) => s.id)).toEqual(us.map((s) => s.id));
    expect(us.map((s) => s.name)).toEqual([
      'Square Plate',
      'Square Prism',
      'Cylinder',
      'Cone',
      'Sphere',
      'Truncated Cone',
      'Right Triangular Prism',
      'Quarter Cylinder',
      'Round Hole',
      'Hexagonal Hole',
      'Pipe',
      'Text',
    ]);
    expect(ja.find((s) => s.id === 'printerParts.frustum')).toMatchObject({
      extrudeShape: 'frustum',
      extrudeTopDiameter: 0.01,
      specificGravity: 0.5,
      category: 'printerParts',
      targetType: 'extrude',
      diffuseColor: { r: 128 / 255, g: 222 / 255, b: 234 / 255 },
    });
    expect(ja.find((s) => s.id === 'printerParts.text')).toMatchObject({
      extrudeText: 'Text',
      size: { x: 0.02, y: 0.02, z: 0.005 },
    });
    expect(
      ja.every((s) => s.unitPrice === undefined && s.textureId === undefined && s.remarks === undefined),
    ).toBe(true);
  });
});
