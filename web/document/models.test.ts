import { afterEach, describe, expect, it, vi } from 'vitest';
import { i18n } from '../i18n/index';
import { modelFromPlain } from './modelFromPlain';
import { createLumber } from './records';
import type { ModelPlain } from './recordTypes';

const initialLanguage = i18n.language;
afterEach(async () => {
  await i18n.changeLanguage(initialLanguage);
});

const standardRef = {
  setId: 'preset.basic',
  standardId: 'lumber.spf.2x4.6f',
  name: 'SPF 2x4',
  snapshotAt: '2026-01-02T03:04:05.000Z',
};

/** The common fields with every optional one set, in the order records write them. */
function common(type: string, withFaces = false): Record<string, unknown> {
  return {
    id: `id-${type}`,
    name: `Name ${type}`,
    position: { x: 1, y: 2, z: 3 },
    quaternion: { x: 0, y: 0.7071067811865476, z: 0, w: 0.7071067811865476 },
    size: { x: 0.1, y: 0.2, z: 0.3 },
    visible: false,
    locked: true,
    groupId: 4,
    defaultPaintId: 'paint.7',
    ...(withFaces ? { faceOverrides: { '+X': 'paint.1', '-Z': 'paint.2' } } : {}),
    layerId: 5,
    color: { r: 0.1, g: 0.2, b: 0.3 },
    textureId: 3,
    noAggregated: true,
    dummy: true,
    displayId: 42,
    partName: 'Leg A',
    type,
  };
}

const edgeCut = { edgeIndex: 8, mode: 'round', faceADist: 0.003, faceBDist: 0.003 };
const material = { standardRef, unitPrice: 398, specificGravity: 0.45, brandName: 'Maker', remarks: '38x89' };
const slantCuts = [{ end: 0, axis: 'y', angleDeg: 30 }];

const canonical: Record<string, unknown>[] = [
  {
    ...common('lumber', true),
    cutAngles: [10, 0, 0, 5, 0, 0, 0, 0],
    edgeCuts: [edgeCut],
    ...material,
    legacyStandardSize: { x: 0.038, y: 0.089, z: 1.82 },
    opacity: 0.5,
  },
  {
    ...common('board', true),
    cutAngles: [0, 0, 0, 0, 0, 0, 0, 0],
    edgeCuts: [{ edgeIndex: 0, mode: 'chamfer45', faceADist: 0.002, faceBDist: 0.004 }],
    ...material,
    legacyStandardSize: { x: 0.3, y: 0.012, z: 1.82 },
    opacity: 0.25,
  },
  {
    ...common('cylinder'),
    ...material,
    legacyStandardSize: { x: 0.03, y: 0.03, z: 0.9 },
    opacity: 0.5,
    roundEdgeCuts: [{ edgeIndex: 1, mode: 'cut', faceADist: 0.002, faceBDist: 0.002 }],
  },
  {
    ...common('roundBoard'),
    ...material,
    opacity: 0.5,
    roundEdgeCuts: [{ edgeIndex: 0, mode: 'round', faceADist: 0.005, faceBDist: 0.005 }],
  },
  { ...common('tube'), thickness: 0.0018, subType: 'pvc', ...material, opacity: 1, slantCuts },
  {
    ...common('waveBoard'),
    thickness: 0.00027,
    subType: 'trapezoidal',
    ...material,
    opacity: 0.8,
    slantCuts,
  },
  { ...common('wireMesh'), subType: 'diamond', cellSize: 0.05, ...material, opacity: 0.9, slantCuts },
  {
    ...common('steelProfile'),
    shape: 'hBeam',
    material: 'alumi',
    thickness: 0.003,
    ...material,
    opacity: 1,
    slantCuts,
  },
  {
    ...common('screw'),
    diameterIndex: 3,
    screwLength: 0.032,
    layout: 'layout3B',
    orientation: 'vertical',
    screwType: 'nail',
    showDimension: false,
    screwColor: '#112233',
    lineColor: '#445566',
    linePattern1: 1,
    linePattern2: 0,
    lineWidth: 2,
    screwPosition: 0.004,
  },
  {
    ...common('polygon'),
    modelName: 'Hinge/Hinge 25mm.dmesh',
    vertices: [
      { x: 0, y: 0, z: 0 },
      { x: 1, y: 0, z: 0 },
      { x: 0, y: 1, z: 0 },
    ],
    faces: [
      {
        indices: [0, 1, 2],
        materialIndex: 0,
        uvs: [
          { u: 0, v: 0 },
          { u: 1, v: 0 },
          { u: 0, v: 1 },
        ],
      },
    ],
    materials: [{ name: 'Steel', baseColor: { r: 0.5, g: 0.5, b: 0.5 }, doubleSided: false, metallic: 1 }],
    weightG: 30,
    unitPrice: 120,
    snapVertices: [{ x: 0.5, y: 0, z: 0 }],
    noOutline: true,
  },
  {
    ...common('boolean'),
    vertices: [{ x: 0, y: 0, z: 0 }],
    faces: [{ indices: [0, 0, 0] }],
    sourceMaterials: [
      {
        type: 'board',
        standardSize: { x: 0.3, y: 0.012, z: 1.82 },
        color: { r: 1, g: 1, b: 1 },
        commentText: 'Shelf',
      },
    ],
    opacity: 0.5,
  },
  {
    ...common('extrude'),
    extrudeShape: 'text',
    standardRef,
    unitPrice: 50,
    specificGravity: 1.24,
    holeDiameter: 0.01,
    topDiameter: 0.005,
    text: 'ABC',
    textAspectRatio: 3.5,
  },
  {
    ...common('dimension'),
    linePattern: 1,
    auxLinePattern: 1,
    lineWidth: 2.5,
    arrowType: 'outside',
    textVisible: false,
    valuePosition: 'bottomCenter',
    symbol: 'W',
    fontSize: 30,
    billboard: true,
  },
  {
    ...common('protractor'),
    angle: 45,
    linePattern: 1,
    auxLinePattern: 0,
    lineWidth: 1,
    arrowType: 'none',
    textVisible: true,
    fontSize: 20,
    billboard: true,
  },
  {
    ...common('comment'),
    text: 'Glue here',
    arrowPoint: { x: 4, y: 5, z: 6 },
    fontSize: 28,
    backgroundColor: { r: 1, g: 1, b: 0.5, a: 0.3 },
    billboard: true,
  },
  {
    ...common('picture'),
    imageBase64: 'eJzLSM3JyQcABiwCFQ==',
    imageMimeType: 'image/png',
    aspectRatioFixed: false,
    aspectRatio: 1.5,
    dispPattern: 1,
    contentRotation: 3,
  },
  {
    ...common('textBoard'),
    text: 'Front',
    fontSize: 60,
    fontFamily: 'Meiryo UI',
    bold: true,
    italic: true,
    backgroundColor: { r: 1, g: 1, b: 1, a: 1 },
    frameVisible: false,
    contentRotation: 1,
  },
];

const roundTrip = (r: Record<string, unknown>) => modelFromPlain(r as unknown as ModelPlain)!.toPlain();

describe('records and objects', () => {
  it.each([
    ['en', 'Lumber'],
    ['ja', '角材'],
  ])('a new lumber part in %s is named %s and written without cuts', async (lng, name) => {
    await i18n.changeLanguage(lng);
    const plain = modelFromPlain(createLumber())!.toPlain();
    expect(plain).toMatchObject({
      name,
      size: { x: 0.089, y: 0.089, z: 1.82 },
      cutAngles: [0, 0, 0, 0, 0, 0, 0, 0],
    });
    expect(plain).not.toHaveProperty('edgeCuts');
    expect(JSON.parse(JSON.stringify(plain))).toEqual(plain);
  });

  it('covers every kind but merged', () => {
    expect(canonical.map((r) => r.type)).toHaveLength(17);
  });

  it.each(canonical.map((r) => [r.type, r] as const))(
    'a canonical %s record survives the round trip in field order',
    (_type, record) => {
      const back = roundTrip(record);
      expect(back).toEqual(record);
      expect(JSON.stringify(back)).toBe(JSON.stringify(record));
    },
  );

  it.each(canonical.map((r) => [r.type, r] as const))(
    'a %s object holds copies, not the record’s own values',
    (_type, record) => {
      const source = structuredClone(record);
      const model = modelFromPlain(source as unknown as ModelPlain)!;
      (source.position as { x: number }).x = 99;
      if (source.standardRef) (source.standardRef as { name: string }).name = 'changed';
      if (Array.isArray(source.edgeCuts)) source.edgeCuts[0].faceADist = 9;
      const out = model.toPlain() as unknown as Record<string, unknown>;
      expect(out).toEqual(record);
      (out.position as { x: number }).x = 77;
      expect(model.position.x).toBe(1);
    },
  );

  const base = { ...common('lumber') };
  delete base.noAggregated;
  delete base.dummy;
  delete base.defaultPaintId;
  delete base.displayId;
  delete base.partName;
  const minimal = (type: string, own: Record<string, unknown>) => ({ ...base, type, ...own });
  const withFaces = (type: string, faceOverrides: object, own: Record<string, unknown>) => {
    const { layerId, color, textureId, type: _type, ...head } = base;
    return { ...head, faceOverrides, layerId, color, textureId, type, ...own };
  };

  it.each<[string, Record<string, unknown>, Record<string, unknown>]>([
    [
      'short cut angles padded to eight',
      minimal('lumber', { cutAngles: [10] }),
      minimal('lumber', { cutAngles: [10, 0, 0, 0, 0, 0, 0, 0] }),
    ],
    [
      'missing and broken cut angles become zeros',
      minimal('board', { cutAngles: [null, 'x', 5, Infinity] }),
      minimal('board', { cutAngles: [0, 0, 5, 0, 0, 0, 0, 0] }),
    ],
    [
      'no cut angles at all',
      minimal('lumber', {}),
      minimal('lumber', { cutAngles: [0, 0, 0, 0, 0, 0, 0, 0] }),
    ],
    [
      'opaque lumber drops its opacity',
      minimal('lumber', { cutAngles: [0, 0, 0, 0, 0, 0, 0, 0], opacity: 1 }),
      minimal('lumber', { cutAngles: [0, 0, 0, 0, 0, 0, 0, 0] }),
    ],
    [
      'opaque tube keeps its opacity',
      minimal('tube', { thickness: 0.002, subType: 'steel', opacity: 1 }),
      minimal('tube', { thickness: 0.002, subType: 'steel', opacity: 1 }),
    ],
    ['opaque cylinder drops its opacity', minimal('cylinder', { opacity: 1 }), minimal('cylinder', {})],
    [
      'false flags are dropped',
      { ...minimal('cylinder', {}), noAggregated: false, dummy: false },
      minimal('cylinder', {}),
    ],
    [
      'empty cut lists are dropped',
      minimal('board', { cutAngles: [0, 0, 0, 0, 0, 0, 0, 0], edgeCuts: [] }),
      minimal('board', { cutAngles: [0, 0, 0, 0, 0, 0, 0, 0] }),
    ],
    ['empty rim cuts are dropped', minimal('roundBoard', { roundEdgeCuts: [] }), minimal('roundBoard', {})],
    [
      'empty slant cuts are dropped',
      minimal('wireMesh', { subType: 'hex', slantCuts: [] }),
      minimal('wireMesh', { subType: 'hex' }),
    ],
    [
      'a board keeps per-face paints',
      minimal('board', { faceOverrides: { '+Y': 'p' }, cutAngles: [0, 0, 0, 0, 0, 0, 0, 0] }),
      withFaces('board', { '+Y': 'p' }, { cutAngles: [0, 0, 0, 0, 0, 0, 0, 0] }),
    ],
    [
      'a cylinder loses per-face paints',
      minimal('cylinder', { faceOverrides: { '+Y': 'p' } }),
      minimal('cylinder', {}),
    ],
    [
      'a dimension loses per-face paints',
      minimal('dimension', {
        faceOverrides: { '+Y': 'p' },
        linePattern: 0,
        auxLinePattern: 0,
        lineWidth: 1.5,
        arrowType: 'inside',
        textVisible: true,
        valuePosition: 'top',
        symbol: '',
        fontSize: 24,
        billboard: false,
      }),
      minimal('dimension', {
        linePattern: 0,
        auxLinePattern: 0,
        lineWidth: 1.5,
        arrowType: 'inside',
        textVisible: true,
        valuePosition: 'top',
        symbol: '',
        fontSize: 24,
        billboard: false,
      }),
    ],
    [
      'fields a kind does not have are dropped',
      minimal('extrude', { extrudeShape: 'square', brandName: 'B', opacity: 0.5, cutAngles: [1] }),
      minimal('extrude', { extrudeShape: 'square' }),
    ],
    [
      'a screw writes its optional fields only when present',
      minimal('screw', {
        diameterIndex: 6,
        screwLength: 0.025,
        layout: 'layout1',
        orientation: 'horizontal',
        screwType: 'screw',
        showDimension: true,
      }),
      minimal('screw', {
        diameterIndex: 6,
        screwLength: 0.025,
        layout: 'layout1',
        orientation: 'horizontal',
        screwType: 'screw',
        showDimension: true,
      }),
    ],
  ])('%s', (_label, input, expected) => {
    const out = roundTrip(input);
    expect(out).toEqual(expected);
    expect(JSON.stringify(out)).toBe(JSON.stringify(expected));
  });

  it('skips records of unknown kinds without a warning', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    expect(modelFromPlain({ ...base, type: 'unknown' } as unknown as ModelPlain)).toBeNull();
    expect(warn).not.toHaveBeenCalled();
  });
});
