import { afterEach, describe, expect, it } from 'vitest';
import { i18n } from '../i18n/index';
import type { Standard } from '../materials/standardTypes';
import {
  applyStandard,
  createBoard,
  createBooleanObject,
  createComment,
  createCylinder,
  createDimension,
  createExtrude,
  createLumber,
  createPicture,
  createPolygonObject,
  createProtractor,
  createRoundBoard,
  createScrew,
  createSteelProfile,
  createTextBoard,
  createTube,
  createWaveBoard,
  createWireMesh,
  dimensionPlacement,
  pickStandardExtras,
  replacementSize,
} from './records';
import {
  IDENTITY_QUATERNION,
  LAY_FLAT_QUATERNION,
  isLabeledType,
  isMergeableType,
  OBJECT_TYPES,
  type ExtrudePlain,
  type ModelPlain,
} from './recordTypes';

const initialLanguage = i18n.language;
afterEach(async () => {
  await i18n.changeLanguage(initialLanguage);
});

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

describe('record factories', () => {
  const cases: [
    string,
    () => ModelPlain,
    string,
    [number, number, number],
    [number, number, number],
    number,
  ][] = [
    ['lumber', () => createLumber(), 'objects.defaultLumber', [0.089, 0.089, 1.82], [0.85, 0.4, 0.1], 2],
    ['board', () => createBoard(), 'objects.defaultBoard', [0.3, 0.012, 1.82], [0.85, 0.4, 0.1], 2],
    ['cylinder', () => createCylinder(), 'objects.defaultCylinder', [0.09, 0.09, 0.3], [0.85, 0.4, 0.1], 2],
    [
      'roundBoard',
      () => createRoundBoard(),
      'objects.defaultRoundBoard',
      [0.03, 0.03, 0.9],
      [0.85, 0.4, 0.1],
      2,
    ],
    ['tube', () => createTube(), 'objects.defaultTube', [0.0486, 0.0486, 1], [0.4, 0.4, 0.4], 0],
    [
      'waveBoard',
      () => createWaveBoard(),
      'objects.defaultWaveBoard',
      [0.655, 0.02, 1.82],
      [0.5, 0.5, 0.5],
      0,
    ],
    [
      'wireMesh',
      () => createWireMesh(),
      'objects.defaultWireMesh',
      [0.45, 0.001, 1],
      [0.745, 0.745, 0.745],
      0,
    ],
    [
      'steelProfile',
      () => createSteelProfile(),
      'objects.defaultSteelProfile',
      [0.03, 0.03, 1],
      [0.1, 0.1, 0.2],
      0,
    ],
    ['screw', () => createScrew(), 'objects.defaultScrew', [0.1, 0.0005, 0.1], [0.75, 0.75, 0.75], 0],
    ['protractor', () => createProtractor(), 'objects.defaultProtractor', [0.3, 0, 0.3], [0.2, 0.2, 0.2], 0],
    [
      'picture',
      () => createPicture('eJw=', 'image/png', 2),
      'objects.defaultPicture',
      [0.2, 0, 0.3],
      [1, 1, 1],
      0,
    ],
    ['textBoard', () => createTextBoard(), 'objects.defaultTextBoard', [0.3, 0, 0.15], [0, 0, 0], 0],
    [
      'extrude',
      () => createExtrude(),
      'objects.defaultExtrude',
      [0.02, 0.02, 0.04],
      [128 / 255, 222 / 255, 234 / 255],
      0,
    ],
  ];

  it.each(cases)(
    'a new %s has its default name, size, colour and texture',
    async (type, make, key, size, color, textureId) => {
      for (const lng of ['en', 'ja']) {
        await i18n.changeLanguage(lng);
        const r = make();
        expect(r.type).toBe(type);
        expect(r.name).toBe(i18n.t(key));
        expect(r.id).toMatch(UUID);
        expect(r.size).toEqual({ x: size[0], y: size[1], z: size[2] });
        expect(r.color).toEqual({ r: color[0], g: color[1], b: color[2] });
        expect(r.textureId).toBe(textureId);
        expect([r.visible, r.locked, r.groupId, r.layerId, r.defaultPaintId]).toEqual([
          true,
          false,
          0,
          0,
          undefined,
        ]);
      }
    },
  );

  it('gives every record its own id and its own vectors', () => {
    const a = createLumber();
    const b = createLumber();
    expect(a.id).not.toBe(b.id);
    a.quaternion.x = 1;
    a.cutAngles[0] = 5;
    expect(b.quaternion).toEqual(IDENTITY_QUATERNION);
    expect(createLumber().cutAngles).toEqual([0, 0, 0, 0, 0, 0, 0, 0]);
  });

  it('lays the caller overrides over the defaults', () => {
    const r = createLumber({ id: 'given', name: 'Post', size: { x: 1, y: 2, z: 3 }, layerId: 4 });
    expect([r.id, r.name, r.size, r.layerId]).toEqual(['given', 'Post', { x: 1, y: 2, z: 3 }, 4]);
  });

  it('fills the kinds’ own defaults', () => {
    expect(createTube()).toMatchObject({ thickness: 0.0018, subType: 'steel' });
    expect(createWaveBoard()).toMatchObject({ thickness: 0.00027, subType: 'sineSmall' });
    expect(createWireMesh()).toMatchObject({ subType: 'hex' });
    expect(createSteelProfile()).toMatchObject({ shape: 'lAngle', material: 'steel', thickness: 0.003 });
    expect(createScrew()).toMatchObject({
      diameterIndex: 6,
      screwLength: 0.025,
      layout: 'layout1',
      orientation: 'horizontal',
      screwType: 'screw',
      showDimension: true,
      screwPosition: 0,
    });
    expect(createProtractor()).toMatchObject({
      angle: 60,
      lineWidth: 1.5,
      arrowType: 'inside',
      fontSize: 24,
    });
    expect(createPicture('eJw=', 'image/png', 2)).toMatchObject({
      position: { x: 0, y: 0.15, z: 0 },
      imageBase64: 'eJw=',
      imageMimeType: 'image/png',
      aspectRatio: 2,
      aspectRatioFixed: true,
      dispPattern: 1,
      contentRotation: 0,
    });
    expect(createTextBoard('Hi')).toMatchObject({
      text: 'Hi',
      position: { x: 0, y: 0.15, z: 0 },
      fontSize: 60,
      fontFamily: 'Meiryo UI',
      bold: false,
      italic: false,
      backgroundColor: { r: 1, g: 1, b: 1, a: 1 },
      frameVisible: true,
    });
    expect(createTextBoard().text).toBe(i18n.t('objects.defaultText'));
  });

  it('places a comment with its text as name and the point for text and arrow', () => {
    const point = { x: 1, y: 2, z: 3 };
    const c = createComment('Glue here', point);
    expect(c).toMatchObject({
      name: 'Glue here',
      text: 'Glue here',
      position: point,
      arrowPoint: point,
      size: { x: 0, y: 0, z: 0 },
      color: { r: 0.1, g: 0.1, b: 0.1 },
      fontSize: 28,
      backgroundColor: { r: 1, g: 1, b: 1, a: 0 },
      billboard: false,
    });
    c.arrowPoint.x = 9;
    expect(c.position.x).toBe(1);
  });

  it.each([
    [{ x: 0.3, y: 0.3, z: 0.02 }, LAY_FLAT_QUATERNION],
    [{ x: 0.03, y: 0.03, z: 0.9 }, IDENTITY_QUATERNION],
  ])('lays a round board of %j flat only when it is a disc', (size, quaternion) => {
    expect(createRoundBoard({ size }).quaternion).toEqual(quaternion);
    const given = { x: 0, y: 1, z: 0, w: 0 };
    expect(createRoundBoard({ size, quaternion: given }).quaternion).toEqual(given);
  });

  it.each([
    ['square', LAY_FLAT_QUATERNION],
    ['circle', LAY_FLAT_QUATERNION],
    ['panel', IDENTITY_QUATERNION],
    ['text', IDENTITY_QUATERNION],
  ] as const)('turns a %s extrude to its shape', (extrudeShape, quaternion) => {
    const r = createExtrude({ extrudeShape });
    expect([r.extrudeShape, r.quaternion]).toEqual([extrudeShape, quaternion]);
  });

  it('names part models after the model file', () => {
    const p = createPolygonObject('Hinge/Hinge 25mm.DMESH', [], []);
    expect([p.name, p.modelName, p.size, p.color]).toEqual([
      'Hinge 25mm',
      'Hinge/Hinge 25mm.DMESH',
      { x: 0.1, y: 0.1, z: 0.1 },
      { r: 0.5, g: 0.5, b: 0.5 },
    ]);
    expect(createPolygonObject('Brick.dmesh.bak', [], []).name).toBe('Brick.dmesh.bak');
  });

  it('takes a processed solid’s name and colour from its first source material', () => {
    const source = {
      type: 'board',
      standardSize: { x: 1, y: 1, z: 1 },
      color: { r: 0.2, g: 0.3, b: 0.4 },
      commentText: 'Shelf',
    };
    expect(createBooleanObject([], [], [source])).toMatchObject({
      name: 'Shelf',
      color: { r: 0.2, g: 0.3, b: 0.4 },
    });
    expect(createBooleanObject([], [], [])).toMatchObject({
      name: i18n.t('objects.defaultProcessed'),
      color: { r: 0.5, g: 0.5, b: 0.5 },
    });
  });
});

describe('dimensionPlacement', () => {
  const o = { x: 0, y: 0, z: 0 };
  it.each([
    [o, o, { position: o, quaternion: IDENTITY_QUATERNION, size: { x: 0.15, y: 0, z: 0 } }],
    [
      o,
      { x: 0, y: 0, z: 2 },
      { position: { x: 0, y: 0, z: 1 }, quaternion: IDENTITY_QUATERNION, size: { x: 0.15, y: 0, z: 2 } },
    ],
    [
      o,
      { x: 0, y: 0, z: -1 },
      {
        position: { x: 0, y: 0, z: -0.5 },
        quaternion: { x: 1, y: 0, z: 0, w: 0 },
        size: { x: 0.15, y: 0, z: 1 },
      },
    ],
  ])('places a dimension from %j to %j', (a, b, expected) => {
    expect(dimensionPlacement(a, b, 0.15)).toEqual(expected);
  });

  it('turns +Z onto the measured direction', () => {
    const { quaternion: q, size } = dimensionPlacement({ x: 1, y: 1, z: 1 }, { x: 2, y: 1, z: 1 }, 0.15);
    // +Z rotated by q: the third column of the rotation matrix.
    const z = {
      x: 2 * (q.x * q.z + q.w * q.y),
      y: 2 * (q.y * q.z - q.w * q.x),
      z: 1 - 2 * (q.x * q.x + q.y * q.y),
    };
    expect(z.x).toBeCloseTo(1, 12);
    expect(z.y).toBeCloseTo(0, 12);
    expect(z.z).toBeCloseTo(0, 12);
    expect(size.z).toBeCloseTo(1, 12);
    expect(createDimension({ x: 0, y: 0, z: 0 }, { x: 1, y: 0, z: 0 })).toMatchObject({
      position: { x: 0.5, y: 0, z: 0 },
      size: { x: 0.15, y: 0, z: 1 },
      linePattern: 0,
      auxLinePattern: 0,
      lineWidth: 1.5,
      arrowType: 'inside',
      textVisible: true,
      valuePosition: 'top',
      symbol: '',
      fontSize: 24,
      billboard: false,
    });
  });
});

function standard(fields: Partial<Standard>): Standard {
  return {
    id: 'std.1',
    name: 'SPF 2x4',
    category: 'lumber',
    targetType: 'lumber',
    size: { x: 0.038, y: 0.089, z: 3.66 },
    ...fields,
  };
}

describe('applyStandard', () => {
  it('re-makes a record from a standard and keeps the object’s own fields', () => {
    const old = createLumber({
      partName: 'Leg',
      displayId: 7,
      brandName: 'Old brand',
      unitPrice: 100,
      opacity: 0.5,
      defaultPaintId: 'paint.1',
      edgeCuts: [{ edgeIndex: 0, mode: 'round', faceADist: 0.003, faceBDist: 0.003 }],
      cutAngles: [10, 0, 0, 0, 0, 0, 0, 0],
      legacyStandardSize: { x: 1, y: 1, z: 1 },
    });
    const std = standard({
      unitPrice: 398,
      specificGravity: 0.45,
      remarks: '38x89',
      textureId: 3,
      diffuseColor: { r: 1, g: 0, b: 0 },
    });
    const r = applyStandard(old, std, 'preset.basic');
    expect(r).toMatchObject({
      id: old.id,
      name: 'SPF 2x4',
      size: std.size,
      color: { r: 1, g: 0, b: 0 },
      textureId: 3,
      unitPrice: 398,
      specificGravity: 0.45,
      remarks: '38x89',
      partName: 'Leg',
      displayId: 7,
      defaultPaintId: 'paint.1',
      edgeCuts: old.edgeCuts,
      cutAngles: old.cutAngles,
      legacyStandardSize: old.legacyStandardSize,
      standardRef: { setId: 'preset.basic', standardId: 'std.1', name: 'SPF 2x4' },
    });
    expect(r).not.toHaveProperty('brandName');
    expect(r).not.toHaveProperty('opacity');
    expect(Date.parse(r.standardRef!.snapshotAt)).not.toBeNaN();
    expect(r.size).not.toBe(std.size);
    expect(old.name).toBe(i18n.t('objects.defaultLumber'));
  });

  it('keeps colour and texture when the standard has none', () => {
    const old = createLumber({ color: { r: 0.1, g: 0.2, b: 0.3 }, textureId: 5 });
    expect(applyStandard(old, standard({}), 's')).toMatchObject({
      color: { r: 0.1, g: 0.2, b: 0.3 },
      textureId: 5,
    });
  });

  it('picks only meaningful extras', () => {
    expect(pickStandardExtras(standard({ brandName: '', remarks: '', opacity: 1, unitPrice: 0 }))).toEqual({
      unitPrice: 0,
    });
    expect(pickStandardExtras(standard({ brandName: 'B', opacity: 0.4, specificGravity: 7.85 }))).toEqual({
      brandName: 'B',
      opacity: 0.4,
      specificGravity: 7.85,
    });
  });

  it('takes each kind’s extras where the standard defines them', () => {
    const disc = standard({ targetType: 'roundBoard', size: { x: 0.3, y: 0.3, z: 0.02 } });
    expect(applyStandard(createRoundBoard(), disc, 's').quaternion).toEqual(LAY_FLAT_QUATERNION);
    expect(
      applyStandard(createTube(), standard({ tubeSubType: 'pvc', tubeThickness: 0.003 }), 's'),
    ).toMatchObject({
      subType: 'pvc',
      thickness: 0.003,
    });
    expect(applyStandard(createTube(), standard({}), 's')).toMatchObject({
      subType: 'steel',
      thickness: 0.0018,
    });
    expect(
      applyStandard(createWaveBoard(), standard({ waveSubType: 'trapezoidal', waveThickness: 0.0004 }), 's'),
    ).toMatchObject({
      subType: 'trapezoidal',
      thickness: 0.0004,
    });
    expect(
      applyStandard(createWireMesh(), standard({ wireMeshSubType: 'square', wireMeshCellSize: 0.05 }), 's'),
    ).toMatchObject({
      subType: 'square',
      cellSize: 0.05,
    });
    expect(
      applyStandard(
        createSteelProfile(),
        standard({ steelShape: 'channel', steelMaterial: 'alumi', steelThickness: 0.002 }),
        's',
      ),
    ).toMatchObject({ shape: 'channel', material: 'alumi', thickness: 0.002 });
  });

  it.each<[Partial<Standard>, Partial<ExtrudePlain>]>([
    [
      { extrudeShape: 'pipe', extrudeHoleDiameter: 0.03, size: { x: 0.02, y: 0.02, z: 0.1 } },
      {
        extrudeShape: 'pipe',
        holeDiameter: 0.03,
        size: { x: 0.032, y: 0.032, z: 0.1 },
        quaternion: LAY_FLAT_QUATERNION,
      },
    ],
    [
      { extrudeShape: 'roundHole', extrudeHoleDiameter: 0.01, size: { x: 0.02, y: 0.02, z: 0.1 } },
      { holeDiameter: 0.01, size: { x: 0.02, y: 0.02, z: 0.1 } },
    ],
    [
      { extrudeShape: 'square', extrudeHoleDiameter: 0.03, size: { x: 0.02, y: 0.02, z: 0.1 } },
      { holeDiameter: 0.03, size: { x: 0.02, y: 0.02, z: 0.1 } },
    ],
    [
      { extrudeShape: 'text', extrudeText: 'ABC', size: { x: 0.1, y: 0.02, z: 0.01 } },
      { extrudeShape: 'text', text: 'ABC', quaternion: IDENTITY_QUATERNION },
    ],
    [
      { extrudeShape: 'frustum', extrudeTopDiameter: 0.01 },
      { extrudeShape: 'frustum', topDiameter: 0.01 },
    ],
  ])('applies printer-part standard %j', (fields, expected) => {
    const std = standard({ category: 'printerParts', targetType: 'extrude', ...fields });
    expect(applyStandard(createExtrude(), std, 'preset.printerParts')).toMatchObject(expected);
  });
});

describe('replacementSize', () => {
  const std = { x: 0.038, y: 0.089, z: 3.66 };
  const old = { x: 0.3, y: 0.012, z: 1.5 };
  it.each([
    ['lumber', 'lumber', { x: 0.038, y: 0.089, z: 1.5 }],
    ['board', 'board', { x: 0.3, y: 0.089, z: 1.5 }],
    ['board', 'lumber', { x: 0.038, y: 0.089, z: 1.5 }],
    ['lumber', 'board', { x: 0.038, y: 0.089, z: 1.5 }],
  ])('a %s replaced by a %s standard', (oldType, newType, expected) => {
    expect(replacementSize(std, old, newType, oldType)).toEqual(expected);
  });
});

describe('kind predicates', () => {
  it('names the mergeable and the labelled kinds', () => {
    expect(OBJECT_TYPES.filter(isMergeableType)).toEqual([
      'lumber',
      'board',
      'cylinder',
      'roundBoard',
      'tube',
      'waveBoard',
      'steelProfile',
      'merged',
      'extrude',
    ]);
    expect(OBJECT_TYPES.filter(isLabeledType)).toEqual([
      'lumber',
      'board',
      'cylinder',
      'roundBoard',
      'tube',
      'waveBoard',
      'wireMesh',
      'steelProfile',
      'screw',
      'polygon',
      'boolean',
      'merged',
      'extrude',
    ]);
  });
});
