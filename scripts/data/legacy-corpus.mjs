#!/usr/bin/env node
// Writes the previous-generation design corpus under web/files/legacy/corpus/: XML design files
// made from the file format's description, each with the records expected from it beside it.
// Regenerate with: node scripts/data/legacy-corpus.mjs
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { crc32, deflateRawSync, deflateSync } from 'node:zlib';

const OUT = join(dirname(fileURLToPath(import.meta.url)), '../../web/files/legacy/corpus');

// ---- XML writing -------------------------------------------------------------------------------
const esc = (s) => String(s).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
/** An element: text content, or a list of child elements. */
function el(name, content = '') {
  if (Array.isArray(content)) return `<${name}>${content.join('')}</${name}>`;
  return `<${name}>${esc(content)}</${name}>`;
}
/** Child elements from an object of field name to text (arrays of elements kept). */
const fields = (o) =>
  Object.entries(o)
    .filter(([, v]) => v !== undefined)
    .map(([k, v]) => (Array.isArray(v) ? el(k, v) : el(k, v)));
const obj = (tag, o) => el(tag, fields(o));
const model = (parts) => `<?xml version="1.0" encoding="utf-8"?>\n${el('_2xModel', parts)}\n`;

// ---- small binary payloads ---------------------------------------------------------------------
function bmp(width, height) {
  const row = Math.ceil((width * 3) / 4) * 4;
  const size = 54 + row * height;
  const b = Buffer.alloc(size);
  b.write('BM', 0, 'latin1');
  b.writeUInt32LE(size, 2);
  b.writeUInt32LE(54, 10);
  b.writeUInt32LE(40, 14);
  b.writeInt32LE(width, 18);
  b.writeInt32LE(height, 22);
  b.writeUInt16LE(1, 26);
  b.writeUInt16LE(24, 28);
  b.writeUInt32LE(row * height, 34);
  for (let y = 0; y < height; y += 1)
    for (let x = 0; x < width; x += 1) {
      const at = 54 + y * row + x * 3;
      b[at] = 200; // blue
      b[at + 1] = (x * 60) & 255;
      b[at + 2] = (y * 120) & 255;
    }
  return b;
}

function png(width, height) {
  const chunk = (type, data) => {
    const len = Buffer.alloc(4);
    len.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(body) >>> 0);
    return Buffer.concat([len, body, crc]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8;
  ihdr[9] = 2; // RGB
  const raw = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; y += 1) raw.fill(y * 40, y * (width * 3 + 1) + 1, (y + 1) * (width * 3 + 1));
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr),
    chunk('IDAT', deflateSync(raw)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

const rawDeflated64 = (bytes) => deflateRawSync(bytes).toString('base64');
const zlib64 = (bytes) => deflateSync(bytes).toString('base64');

// ---- expectations ------------------------------------------------------------------------------
const DEG = Math.PI / 180;
const tan = (a) => Math.tan(Math.abs(a) * DEG);
const round6 = (v) => Math.round(v * 1e9) / 1e9;
const ID = (s) => `legacy-${s}`;
const WOOD = { r: 0.85, g: 0.4, b: 0.1 };

/**
 * The angle table: [angle index, edge for +, edge for -, full axis, full face, scale axis].
 * The sixth angle is negated before its sign picks the edge.
 */
const ANGLE_TABLE = [
  [0, 4, 6, 'x', 'A', 'x'],
  [2, 5, 7, 'x', 'A', 'x'],
  [4, 4, 5, 'z', 'B', 'z'],
  [6, 6, 7, 'z', 'B', 'z'],
  [1, 2, 0, 'y', 'A', 'y'],
  [3, 1, 3, 'y', 'A', 'y'],
  [5, 9, 8, 'y', 'B', 'y'],
  [7, 10, 11, 'y', 'B', 'y'],
];

function expectedEdgeCut(index, angle, size) {
  const [, plus, minus, full, fullFace, scale] = ANGLE_TABLE.find((r) => r[0] === index);
  const v = index === 5 ? -angle : angle;
  const offset = size[scale] * tan(v);
  const a = fullFace === 'A' ? size[full] : offset;
  const b = fullFace === 'A' ? offset : size[full];
  return { edgeIndex: v > 0 ? plus : minus, mode: 'cut', faceADist: round6(a), faceBDist: round6(b) };
}

const files = [];
const add = (name, xml, expected) => files.push({ name, xml, expected });

// ---- 1. stock parts ----------------------------------------------------------------------------
{
  const layer = el('_2xLayer', [obj('_2xLayerInfoItem', { LayerID: 5, LayerName: 'Frame' })]);
  const objects = [];
  const expected = [];
  objects.push(
    obj('_2xLumber', {
      UniqueID: ' L1 ',
      Location: '0.1,0.2,0.3',
      Quaternion: '0,0,0,1',
      Size: '0.089,0.089,1.82',
      CommentText: 'Post',
      LinkedCutPartsText: ' leg ',
      GroupID: 3,
      NoAggregated: 'true',
      Dummy: 'false',
      Layer: 5,
      Diffuse: '0.1,0.2,0.3,0.5',
      Texture: 2,
      StandardSize: '0.0892,0.089,1.8203',
      Remarks: 'from file',
    }),
  );
  expected.push({
    type: 'lumber',
    id: ID('L1'),
    name: 'Post',
    partName: 'leg',
    position: { x: 0.1, y: 0.2, z: 0.3 },
    size: { x: 0.089, y: 0.089, z: 1.82 },
    visible: true,
    groupId: 3,
    noAggregated: true,
    layerId: 1,
    color: { r: 0.1, g: 0.2, b: 0.3 },
    opacity: 0.5,
    textureId: 2,
    standardRef: { setId: 'corpus-set', standardId: 'lumber.corpus.2x4', name: 'SPF 2x4' },
    unitPrice: 498,
    specificGravity: 0.45,
    brandName: 'Corpus Lumber',
    remarks: 'from file',
    $absent: ['legacyStandardSize', 'dummy'],
  });
  objects.push(
    obj('_2xLumber', {
      UniqueID: 'L2',
      Location: '1,0,0',
      Size: '0.038,0.089,0.91',
      Hide: 'true',
      StandardSize: '0.038,0.089,1.82',
      UnitPrice: 300,
      SpecificGravity: 0.5,
      BrandName: 'Mill',
      Remarks: 'note',
      Layer: 12345,
      Texture: 0,
    }),
  );
  expected.push({
    type: 'lumber',
    id: ID('L2'),
    name: 'lumber',
    visible: false,
    layerId: 0,
    color: WOOD,
    textureId: 0,
    quaternion: { x: 0, y: 0, z: 0, w: 1 },
    legacyStandardSize: { x: 0.038, y: 0.089, z: 1.82 },
    unitPrice: 300,
    specificGravity: 0.5,
    brandName: 'Mill',
    remarks: 'note',
    $absent: ['standardRef', 'opacity', 'partName', 'noAggregated'],
  });
  // A repeated unique id gets a fresh id; a missing one too.
  objects.push(obj('_2xLumber', { UniqueID: 'L1', Location: '2,0,0', Size: '0.089,0.089,1', Hide: 'false' }));
  expected.push({ type: 'lumber', id: '<uuid>', visible: true });
  objects.push(obj('_2xBoard', { Location: '3,0,0', Size: '0.3,0.012,0.9' }));
  expected.push({ type: 'board', id: '<uuid>', name: 'board' });
  // Every angle with both signs.
  const size = { x: 0.2, y: 0.02, z: 0.6 };
  let n = 0;
  for (let index = 0; index < 8; index += 1)
    for (const sign of [1, -1]) {
      n += 1;
      const angles = [0, 0, 0, 0, 0, 0, 0, 0];
      angles[index] = 30 * sign;
      objects.push(
        obj(index % 2 ? '_2xLumber' : '_2xBoard', {
          UniqueID: `A${n}`,
          Location: `0,${n},0`,
          Size: '0.2,0.02,0.6',
          CutValue: angles.join(','),
        }),
      );
      expected.push({
        type: index % 2 ? 'lumber' : 'board',
        id: ID(`A${n}`),
        cutAngles: [0, 0, 0, 0, 0, 0, 0, 0],
        edgeCuts: [expectedEdgeCut(index, 30 * sign, size)],
      });
    }
  // Tiny angles make no cut; "Non" and a wrong count make none.
  objects.push(obj('_2xBoard', { UniqueID: 'A-none1', Location: '0,0,1', Size: '0.2,0.02,0.6', CutValue: '0.0005,0,0,0,0,0,0,0' }));
  expected.push({ id: ID('A-none1'), $absent: ['edgeCuts'] });
  objects.push(obj('_2xBoard', { UniqueID: 'A-none2', Location: '0,0,2', Size: '0.2,0.02,0.6', CutValue: 'Non' }));
  expected.push({ id: ID('A-none2'), $absent: ['edgeCuts'] });
  objects.push(obj('_2xBoard', { UniqueID: 'A-none3', Location: '0,0,3', Size: '0.2,0.02,0.6', CutValue: '30,0,0' }));
  expected.push({ id: ID('A-none3'), $absent: ['edgeCuts'] });
  // Rounds on a board: edges 4, 6, 7, 5; mode 1 is a chamfer.
  objects.push(
    obj('_2xBoard', {
      UniqueID: 'R1',
      Location: '0,0,4',
      Size: '0.2,0.02,0.6',
      RoundValue: '0.005,0,0.003,0.002',
      RoundModes: '1,0,0,0',
    }),
  );
  expected.push({
    id: ID('R1'),
    edgeCuts: [
      { edgeIndex: 4, mode: 'chamfer45', faceADist: 0.005, faceBDist: 0.005 },
      { edgeIndex: 7, mode: 'round', faceADist: 0.003, faceBDist: 0.003 },
      { edgeIndex: 5, mode: 'round', faceADist: 0.002, faceBDist: 0.002 },
    ],
  });
  objects.push(
    obj('_2xCylinder', {
      UniqueID: 'C1',
      Location: '0,0,5',
      Size: '0.03,0.03,0.9',
      StandardSize: '0.03,0.03,0.9',
      RoundValue: '0.004,0,0.002,0',
      UnitPrice: 120,
    }),
  );
  expected.push({
    type: 'cylinder',
    id: ID('C1'),
    name: 'cylinder',
    standardRef: { setId: 'corpus-set', standardId: 'cylinder.corpus.30' },
    unitPrice: 120,
    specificGravity: 0.6,
    roundEdgeCuts: [
      { edgeIndex: 0, mode: 'round', faceADist: 0.004, faceBDist: 0.004 },
      { edgeIndex: 1, mode: 'round', faceADist: 0.002, faceBDist: 0.002 },
    ],
  });
  objects.push(obj('_2xRoundBoard', { UniqueID: 'RB1', Location: '0,0,6', Size: '0.3,0.3,0.02', RoundValue: '0,0,0.003,0', RoundModes: '0,0,1,0' }));
  expected.push({
    type: 'roundBoard',
    id: ID('RB1'),
    roundEdgeCuts: [{ edgeIndex: 1, mode: 'chamfer45', faceADist: 0.003, faceBDist: 0.003 }],
  });
  // DIY materials by number and by name.
  const KINDS = [
    ['diyMatTypeWaveBoard1', { type: 'waveBoard', subType: 'sineSmall' }],
    ['diyMatTypeWaveBoard2', { type: 'waveBoard', subType: 'trapezoidal' }],
    ...['lAngle', 'flatBar', 'squareTube', 'channel'].map((s, i) => [`diyMatTypeSteelMaterial${i + 1}`, { type: 'steelProfile', shape: s, material: 'steel' }]),
    ...['lAngle', 'flatBar', 'squareTube', 'channel'].map((s, i) => [`diyMatTypeAlumiMaterial${i + 1}`, { type: 'steelProfile', shape: s, material: 'alumi' }]),
    ['diyMatTypeSteelMaterial5', { type: 'steelProfile', shape: 'hBeam', material: 'steel' }],
    ['diyMatTypeSteelMaterial6', { type: 'steelProfile', shape: 'cBeam', material: 'steel' }],
    ['diyMatTypeSteelMaterial7', { type: 'steelProfile', shape: 'tBeam', material: 'steel' }],
    ['diyMatTypeWireMesh1', { type: 'wireMesh', subType: 'hex' }],
    ['diyMatTypeWireMesh2', { type: 'wireMesh', subType: 'square' }],
    ['diyMatTypeWireMesh3', { type: 'wireMesh', subType: 'diamond' }],
    ...['pvc', 'steel', 'coated', 'plated'].map((s, i) => [`diyTubeMaterial${i + 1}`, { type: 'tube', subType: s }]),
    ...['lAngle', 'flatBar', 'squareTube', 'channel'].map((s, i) => [`diyMatTypeSteelMaterialC${i + 1}`, { type: 'steelProfile', shape: s, material: 'steel' }]),
    ...['lAngle', 'flatBar', 'squareTube', 'channel'].map((s, i) => [`diyMatTypeAlumiMaterialC${i + 1}`, { type: 'steelProfile', shape: s, material: 'alumi' }]),
    ['diyMatTypeSteelMaterialC5', { type: 'steelProfile', shape: 'hBeam', material: 'steel' }],
    ['diyMatTypeSteelMaterialC6', { type: 'steelProfile', shape: 'cBeam', material: 'steel' }],
    ['diyMatTypeSteelMaterialC7', { type: 'steelProfile', shape: 'tBeam', material: 'steel' }],
    ...['pvc', 'steel', 'coated', 'plated'].map((s, i) => [`diyTubeMaterialCustom${i + 1}`, { type: 'tube', subType: s }]),
  ];
  if (KINDS.length !== 35) throw new Error('35 DIY codes expected');
  const CELL = { hex: 10, square: 20, diamond: 10 };
  const slantAngles = '10,0,-5,0,3,0,0,0';
  KINDS.forEach(([name, kind], code) => {
    for (const by of ['number', 'name']) {
      const uid = `D${code}-${by}`;
      const thick = by === 'number' ? 0.002 : undefined;
      objects.push(
        obj('_2xDiyMaterial', {
          UniqueID: uid,
          Location: `${code},0,9`,
          Size: '0.3,0.03,1.2',
          DiyMaterialType: by === 'number' ? code : name,
          Thickness: thick,
          Pitch: 0.5,
          CutValue: slantAngles,
        }),
      );
      const e = { id: ID(uid), ...kind };
      const widthEnds = kind.type === 'waveBoard' || kind.type === 'wireMesh';
      e.slantCuts = [
        { end: 0, axis: 'y', angleDeg: 10 },
        { end: 1, axis: 'y', angleDeg: -5 },
        ...(widthEnds ? [{ end: 2, axis: 'y', angleDeg: 3 }] : []),
      ];
      if (kind.type === 'wireMesh') e.cellSize = 0.5 * CELL[kind.subType];
      else e.thickness = thick ?? 0.001;
      expected.push(e);
    }
  });
  objects.push(obj('_2xDiyMaterial', { UniqueID: 'D99', Location: '0,0,10', Size: '0.3,0.01,0.9', DiyMaterialType: 99, CutValue: '30,0,0,0,0,0,0,0' }));
  expected.push({ id: ID('D99'), type: 'board', name: 'board', edgeCuts: [expectedEdgeCut(0, 30, { x: 0.3, y: 0.01, z: 0.9 })] });
  objects.push(obj('_2xWireMesh', { UniqueID: 'W1', Location: '0,0,11', Size: '0.45,0.001,1', DiyMaterialType: 'diyMatTypeWireMesh3', MeshPitch: 0.02, Pitch: 0.9 }));
  expected.push({ id: ID('W1'), type: 'wireMesh', subType: 'diamond', cellSize: 0.02, name: 'wireMesh' });
  objects.push(obj('_2xWireMesh', { UniqueID: 'W2', Location: '0,0,12', Size: '0.45,0.001,1', Pitch: 0.03 }));
  expected.push({ id: ID('W2'), type: 'wireMesh', subType: 'square', cellSize: 0.03 });
  // Skipped silently: no location, no size, sizes that are no numbers.
  for (const [uid, location, sz] of [
    ['S1', undefined, '1,1,1'],
    ['S2', '0,0,0', undefined],
    ['S3', '0,0,0', ',,'],
    ['S4', '0,0,0', 'NaN,1,1'],
    ['S5', '0,0,0', 'Infinity,1,1'],
    ['S6', '0,0', '1,1,1'],
  ])
    objects.push(obj('_2xLumber', { UniqueID: uid, Location: location, Size: sz }));
  add('stock.brenv', model([layer, el('_2xObject', objects)]), {
    objects: expected,
    layers: [{ id: 0, parentId: null }, { id: 1, name: 'Frame', parentId: 0 }],
    snaps: [],
    warnings: { ja: [], en: [] },
  });
}

// ---- 2. annotations, fittings, pictures ---------------------------------------------------------
const picturePng = png(3, 2);
{
  const objects = [];
  const expected = [];
  objects.push(
    obj('_2xComment', {
      UniqueID: 'CM1',
      Location: '0,1,0',
      CommentText: 'Glue here',
      ArrowPoint: [el('X', 0.5), el('Y', 0), el('Z', 0.25)],
      LineColor: [el('R', 1), el('G', 0), el('B', 0)],
      Diffuse: '1,1,0.5,0.8',
    }),
  );
  expected.push({
    type: 'comment',
    id: ID('CM1'),
    name: 'Glue here',
    text: 'Glue here',
    position: { x: 0, y: 1, z: 0 },
    arrowPoint: { x: 0.5, y: 0, z: 0.25 },
    color: { r: 1, g: 0, b: 0 },
    backgroundColor: { r: 1, g: 1, b: 0.5, a: 0.8 },
  });
  objects.push(obj('_2xComment', { UniqueID: 'CM2', Location: '1,1,1' }));
  expected.push({ type: 'comment', id: ID('CM2'), name: { ja: 'コメント', en: 'Comment' }, text: '', arrowPoint: { x: 1, y: 1, z: 1 } });
  objects.push(
    obj('_2xDimension', {
      UniqueID: 'DM1',
      Location: '0,0,0',
      Quaternion: '0,0.7071067811865476,0,0.7071067811865476',
      Size: '0.15,0,1.2',
      CommentText: 'Width',
      LineColor: [el('R', 0), el('G', 0), el('B', 1)],
      LinePattern1: 1,
      LinePattern2: 1,
      LineWidth: 2,
      LineEndType: 'eEndArrowOutside',
      TextVisibled: 'false',
      PosDimensionValue: 'BottomCenter',
      DimensionSymbol: 'W',
    }),
  );
  expected.push({
    type: 'dimension',
    id: ID('DM1'),
    name: 'Width',
    size: { x: 0.15, y: 0, z: 1.2 },
    color: { r: 0, g: 0, b: 1 },
    linePattern: 1,
    auxLinePattern: 1,
    lineWidth: 2,
    arrowType: 'outside',
    textVisible: false,
    valuePosition: 'bottomCenter',
    symbol: 'W',
  });
  objects.push(obj('_2xDimension', { UniqueID: 'DM2', Location: '0,0,0', Size: '0.15,0,0.5', Diffuse: '0.4,0.5,0.6', LineEndType: 'eEndNon' }));
  expected.push({
    type: 'dimension',
    id: ID('DM2'),
    name: { ja: '寸法線', en: 'Dimension' },
    color: { r: 0.4, g: 0.5, b: 0.6 },
    lineWidth: 1,
    arrowType: 'none',
    textVisible: true,
    valuePosition: 'top',
    symbol: '',
  });
  objects.push(obj('_2xProtractor', { UniqueID: 'PR1', Location: '0,0,0', Size: '0.3,0,0.3', Angle: 30, LineEndType: 'eEndArrowInside' }));
  expected.push({ type: 'protractor', id: ID('PR1'), angle: 30, arrowType: 'inside', color: { r: 0.2, g: 0.2, b: 0.2 } });
  objects.push(obj('_2xProtractor', { UniqueID: 'PR2', Location: '0,0,0', Size: '0.3,0,0.3', Angle: 0 }));
  expected.push({ type: 'protractor', id: ID('PR2'), angle: 45, name: { ja: '分度器', en: 'Protractor' } });
  objects.push(
    obj('_2xScrew', {
      UniqueID: 'SC1',
      Location: '0,0.5,0',
      Size: '0.1,0.0005,0.1',
      CommentText: 'Fix',
      Diffuse: '0.2,0.3,0.4',
      ScrewColor: [el('R', 1), el('G', 0.5), el('B', 1.5)],
      LineColor: [el('R', 0), el('G', 0.2), el('B', -1)],
      ScrewLayout: 'eScrewLayout3B',
      ScrewType: 'Nail',
      ScrewLength: 0.05,
      ScrewDiameter: 0.0041,
      DispDimension: 'false',
      LinePattern1: 1,
      LinePattern2: 0,
      LineWidth: 1.5,
      NoAggregated: 'true',
    }),
  );
  expected.push({
    type: 'screw',
    id: ID('SC1'),
    name: 'Fix',
    color: { r: 0.2, g: 0.3, b: 0.4 },
    screwColor: '#ff80ff',
    lineColor: '#003300',
    layout: 'layout3B',
    screwType: 'nail',
    screwLength: 0.05,
    diameterIndex: 8,
    screwPosition: 0,
    showDimension: false,
    linePattern1: 1,
    linePattern2: 0,
    lineWidth: 1.5,
    noAggregated: true,
  });
  objects.push(obj('_2xScrew', { UniqueID: 'SC2', Location: '0,0,0', Size: '0.1,0.0005,0.1', ScrewLength: 0, ScrewLayout: 'eScrewLayout9' }));
  expected.push({
    type: 'screw',
    id: ID('SC2'),
    name: { ja: 'ビス', en: 'Screw' },
    color: { r: 0.75, g: 0.75, b: 0.75 },
    layout: 'layout1',
    screwType: 'screw',
    screwLength: 0.025,
    diameterIndex: 6,
    showDimension: true,
    $absent: ['screwColor', 'lineColor', 'linePattern1', 'noAggregated'],
  });
  objects.push(
    obj('_2xPicture', {
      UniqueID: 'PI1',
      Location: '0,0.1,0',
      Size: '0.3,0,0.2',
      ImageMode: 'true',
      ImageBase64: rawDeflated64(picturePng),
      ImagePath: 'C:\\photos\\shelf.JPG',
      AspectRatio: 1.5,
      AspectRatioFixed: 'false',
    }),
  );
  expected.push({
    type: 'picture',
    id: ID('PI1'),
    imageBase64: zlib64(picturePng),
    imageMimeType: 'image/jpeg',
    aspectRatio: 1.5,
    aspectRatioFixed: false,
    contentRotation: 3,
  });
  objects.push(obj('_2xPicture', { UniqueID: 'PI2', Location: '0,0.1,0', Size: '0.3,0,0.2', ImageMode: 'true', ImageBase64ID: 2, ImagePath: 'x.webp' }));
  expected.push({ type: 'picture', id: ID('PI2'), imageBase64: zlib64(picturePng), imageMimeType: 'image/webp', aspectRatio: 1, aspectRatioFixed: true });
  objects.push(obj('_2xPicture', { UniqueID: 'PI3', Location: '0,0.1,0', Size: '0.3,0,0.2', ImageMode: 'true', ImageBase64: 'not base64 at all!', ImagePath: 'noext' }));
  expected.push({ type: 'picture', id: ID('PI3'), imageBase64: 'not base64 at all!', imageMimeType: 'image/png' });
  objects.push(
    obj('_2xPicture', {
      UniqueID: 'TB1',
      Location: '0,0.1,0',
      Size: '0.3,0,0.15',
      ImageMode: 'false',
      CommentText: 'Shelf A',
      FontFamily: 'Yu Gothic',
      FontStyle: 'BOLD, Italic',
      ForeColor: '255,0,0',
      BackColor: '0,0,255',
      BackColorMode: 'true',
      FrameVisibled: 'true',
    }),
  );
  expected.push({
    type: 'textBoard',
    id: ID('TB1'),
    name: 'Shelf A',
    text: 'Shelf A',
    fontFamily: 'Yu Gothic',
    bold: true,
    italic: true,
    color: { r: 1, g: 0, b: 0 },
    backgroundColor: { r: 0, g: 0, b: 1, a: 1 },
    frameVisible: true,
    fontSize: 12,
    contentRotation: 1,
  });
  objects.push(obj('_2xPicture', { UniqueID: 'TB2', Location: '0,0.1,0', Size: '0.3,0,0.15' }));
  expected.push({
    type: 'textBoard',
    id: ID('TB2'),
    name: { ja: 'テキストボード', en: 'Text Board' },
    fontFamily: 'Meiryo UI',
    bold: false,
    italic: false,
    color: { r: 0, g: 0, b: 0 },
    backgroundColor: { r: 1, g: 1, b: 1, a: 0 },
    frameVisible: false,
  });
  const table = el('_2xPictureImageInfos', [
    obj('_2xPictureImageInfo', { ImageBase64ID: 2, ImageBase64: rawDeflated64(picturePng) }),
  ]);
  add('annotations.brenv', model([table, el('_2xObject', objects)]), {
    objects: expected,
    layers: [{ id: 0 }],
    snaps: [],
    warnings: { ja: [], en: [] },
  });
}

// ---- 3. paints, folders and slides ---------------------------------------------------------------
{
  const paint = (o) => obj('Paint', o);
  const details = [
    obj('PaintDetails', { Capacity: 700, Area: 5, Price: 1980 }),
    obj('PaintDetails', { Capacity: 'lots', Area: 2.5, Price: '' }),
  ];
  const managers = [
    el('_2xPaintManager', [
      paint({ PaintID: 7, PaintName: 'Walnut', PaintColor: '#FF4A2E1A', PaintTextureID: -1, PaintMaker: 'Maker', PaintURL: 'https://example.com/walnut', PaintBrand: 'Brand', PaintInfo: ' oil stain ', PaintSpecular: 0.5, PaintImage: 'aGVsbG8=', PaintDetails: details }),
      paint({ PaintName: 'no id' }),
      paint({ PaintID: 8, PaintColor: '#80FF0000', PaintTextureID: 3, PaintURL: 'javascript:alert(1)', PaintInfo: 'clear', PaintSpecular: 0 }),
    ]),
    el('PaintSetManager', [el('PaintSet', [paint({ PaintID: 9, PaintName: 'Green', PaintColor: '#00FF00', PaintTextureID: 0, PaintImage: 'x' })])]),
    el('_2xPaintSetManager', [el('_2xPaintManager', [paint({ PaintID: 10, PaintName: 'Grey', PaintTextureID: 5, PaintSpecular: 2 })])]),
    el('_2xPaint', [obj('_2xPaintings', { PaintID: 11, PaintName: 'Blue', PaintColor: '#0000ff' })]),
    // Paint elements elsewhere are not paints of the design.
    el('Other', [paint({ PaintID: 12, PaintName: 'stray' })]),
  ];
  const item = (o) => obj('_2xLayerInfoItem', o);
  const camera = (o) => obj('Camera', o);
  const layer = el('_2xLayer', [
    item({ LayerID: 7, LayerColor: '#FF102030', LayerLocked: 'true' }),
    item({
      LayerID: 8,
      LayerName: 'Doors',
      LayerVisible: 'false',
      LayerColor: '#abc',
      LayerColorMode: 'true',
      Camera: [el('Position', '1,2,3'), el('Center', '0,0.5,0'), el('fov', 40), el('viewMode', 'eViewTop'), el('SceneDrawMode', 'eFaceOnly'), el('ScenePartsNameMode', 'IDOnly'), el('ViewingMode', 'eWalk')],
      _2xLayerVisibleList: [
        obj('LayerVisibleInfo', { LayerID: 7, Visibled: 'true' }),
        obj('LayerVisibleInfo', { LayerID: 99, Visibled: 'true' }),
        obj('LayerVisibleInfo', { LayerID: 8, Visibled: 'false' }),
      ],
    }),
    item({ LayerID: 9, LayerName: 'Half camera', LayerColor: '#zzzzzz', Camera: [el('Position', '1,2,3')] }),
    item({ LayerID: 10, LayerColor: '#123456', Camera: [el('Position', '5,5,5'), el('Center', '0,0,0'), el('viewMode', 'eViewPerspective'), el('SceneDrawMode', 'eDrawEdgeOnly'), el('ScenePartsNameMode', 'Other')] }),
  ]);
  const objects = el('_2xObject', [
    obj('_2xBoard', { UniqueID: 'P1', Location: '0,0,0', Size: '0.3,0.012,0.9', PaintID: 7, Layer: 8 }),
    obj('_2xBoard', { UniqueID: 'P2', Location: '0,0,0', Size: '0.3,0.012,0.9', PaintID: 99, Layer: 7 }),
  ]);
  const modelCamera = camera({ Position: '4,3,2', Center: '0.5,0,0.5' });
  const hex = (h) => Math.round((parseInt(h, 16) / 255) * 1e9) / 1e9;
  add('paints-folders.brenv', model([modelCamera, layer, ...managers, objects]), {
    camera: { position: { x: 4, y: 3, z: 2 }, target: { x: 0.5, y: 0, z: 0.5 } },
    objects: [
      { id: ID('P1'), defaultPaintId: '<paint:7>', layerId: 2 },
      { id: ID('P2'), layerId: 1, $absent: ['defaultPaintId'] },
    ],
    paints: [
      { id: '<paint:7>', name: 'Walnut', finish: 'wood', maker: 'Maker', url: 'https://example.com/walnut', notes: '[ブランド: Brand] oil stain', color: { r: hex('4A'), g: hex('2E'), b: hex('1A') }, specs: [{ capacity: 700, area: 5, price: 1980 }, { capacity: 0, area: 2.5, price: 0 }] },
      { id: '<paint:8>', name: '名称未設定', finish: 'transparent', color: { r: 1, g: 0, b: 0 }, notes: 'clear', specs: [], $absent: ['url', 'maker'] },
      { id: '<paint:9>', name: 'Green', finish: 'flat', color: { r: 0, g: 1, b: 0 } },
      { id: '<paint:10>', name: 'Grey', finish: 'rough', color: { r: 0.5, g: 0.5, b: 0.5 } },
      { id: '<paint:11>', name: 'Blue', finish: 'flat', color: { r: 0, g: 0, b: 1 } },
    ],
    layers: [
      { id: 0, parentId: null },
      { id: 1, name: 'レイヤー7', visible: true, locked: true, colorMode: false, parentId: 0, color: { r: hex('10'), g: hex('20'), b: hex('30') } },
      { id: 2, name: 'Doors', visible: false, locked: false, colorMode: true, parentId: 0, color: { r: hex('AA'), g: hex('BB'), b: hex('CC') } },
      { id: 3, name: 'Half camera', color: { r: 0.5, g: 0.5, b: 0.5 } },
      { id: 4, name: 'レイヤー10', color: { r: hex('12'), g: hex('34'), b: hex('56') } },
    ],
    snaps: [
      {
        id: 1,
        name: 'Doors',
        camera: {
          position: { x: 1, y: 2, z: 3 },
          target: { x: 0, y: 0.5, z: 0 },
          fov: 40,
          presetView: 'top',
          isOrthographic: true,
          drawMode: 'faceOnly',
          partsLabelDisplayMode: 'id',
          legacyDrawMode: 'eFaceOnly',
          legacyPartsNameMode: 'IDOnly',
          legacyLayerColorMode: 'true',
          legacyViewingMode: 'eWalk',
        },
        visibleLayerIds: [0, 1],
      },
      {
        id: 2,
        name: 'スライド2',
        camera: { position: { x: 5, y: 5, z: 5 }, fov: 50, presetView: 'perspective', isOrthographic: false, drawMode: 'edgeOnly', legacyPartsNameMode: 'Other', $absent: ['partsLabelDisplayMode', 'legacyLayerColorMode'] },
        visibleLayerIds: [0, 1, 2, 3, 4],
      },
    ],
    warnings: {
      ja: ['次の項目は新版では扱わないため取り込みませんでした（塗装の色と質感は反映されています）: 塗料の光沢（反射）の強さ 2件、塗料の商品画像 2件'],
      en: ['The following items are not handled in the new version and were not imported (paint color and finish are preserved): Paint gloss (reflectivity): 2, Paint product images: 2'],
    },
  });
}

// ---- 4. part models and processed solids ---------------------------------------------------------
{
  const cube = '0,0,0/0.1,0,0/0.1,0.1,0/0,0.1,0/0,0,0.1/0.1,0,0.1/0.1,0.1,0.1/0,0.1,0.1/1,2';
  const faceInfo = (list) => list.map((t) => el('FInfo', t));
  const faces = faceInfo([
    'a#b#c#0,1,2#e#0,0,-1/0,0,-1/0,0,-1',
    'a#b#c#0,2,3#e#null',
    'a#b#c#4,5,6,7#e#0,0,1/0,0,1',
    'a#b#c#4,5#e#null',
  ]);
  const expectedFaces = [
    { indices: [0, 1, 2], vertexNormals: [{ x: 0, y: 0, z: -1 }, { x: 0, y: 0, z: -1 }, { x: 0, y: 0, z: -1 }] },
    { indices: [0, 2, 3], $absent: ['vertexNormals'] },
    { indices: [4, 5, 6, 7], $absent: ['vertexNormals'] },
  ];
  const meshTable = el('_2xBooleanMeshInfo', [
    obj('_2xBooleanMeshInfo', { BooleanMeshInfoID: 1, MeshVertex: cube, MeshFaceInfo: faces }),
    obj('_2xBooleanMeshInfo', { BooleanMeshInfoID: 2, MeshVertex: cube }),
  ]);
  const objects = el('_2xObject', [
    obj('_2xPolygon', { UniqueID: 'PG1', Location: '0,0,0', Size: '0.1,0.1,0.1', ModelName: 'Hinge\\Hinge 25mm.dmesh', CommentText: 'Hinge' }),
    obj('_2xPolygon', { UniqueID: 'PG2', Location: '0,0,0', Size: '0.1,0.1,0.1', ModelName: '..\\..\\etc\\passwd' }),
    obj('_2xPolygon', { UniqueID: 'PG3', Location: '0,0,0', Size: '0.1,0.1,0.1', ModelName: 'Missing/Thing.dmesh', Diffuse: '0.1,0.1,0.1' }),
    obj('_2xBoolean', { UniqueID: 'B1', Location: '1,0,0', Size: '0.1,0.1,0.1', OriginalModelType: 'eModelTypeLumber', MeshVertex: cube, FaceInfoList: faces, CommentText: 'Notched', StandardSize: '0.089,0.089,1.82', SpecificGravity: 0.45, Texture: 2, Diffuse: '0.3,0.3,0.3,0.5', NoAggregated: 'true' }),
    obj('_2xBoolean', { UniqueID: 'B2', Location: '2,0,0', Size: '0.1,0.1,0.1', OriginalModelType: 'eModelTypePlyWood', MeshInfoID: 1 }),
    obj('_2xBoolean', { UniqueID: 'B3', Location: '3,0,0', Size: '0.1,0.1,0.1', OriginalModelType: 'eModelTypePolygon', MeshInfoID: 1 }),
    obj('_2xBoolean', { UniqueID: 'B4', Location: '4,0,0', Size: '0.1,0.1,0.1', OriginalModelType: 'eModelTypeAlien', MeshInfoID: 1 }),
    obj('_2xBoolean', { UniqueID: 'B5', Location: '5,0,0', Size: '0.1,0.1,0.1', OriginalModelType: 'eModelTypeLumber', MeshInfoID: 2 }),
  ]);
  add('meshes.brenv', model([meshTable, objects]), {
    objects: [
      { type: 'polygon', id: ID('PG1'), name: 'Hinge', modelName: 'Hinge/Hinge 25mm.dmesh', $nonEmpty: ['vertices', 'faces'], color: { r: 0.5, g: 0.5, b: 0.5 } },
      { type: 'polygon', id: ID('PG2'), modelName: '../../etc/passwd', vertices: [], faces: [], name: { ja: 'ポリゴン', en: 'Polygon' } },
      { type: 'polygon', id: ID('PG3'), modelName: 'Missing/Thing.dmesh', vertices: [], color: { r: 0.1, g: 0.1, b: 0.1 } },
      {
        type: 'boolean',
        id: ID('B1'),
        name: 'Notched',
        noAggregated: true,
        opacity: 0.5,
        vertices: [{ x: 0, y: 0, z: 0 }, { x: 0.1, y: 0, z: 0 }, { x: 0.1, y: 0.1, z: 0 }, { x: 0, y: 0.1, z: 0 }, { x: 0, y: 0, z: 0.1 }, { x: 0.1, y: 0, z: 0.1 }, { x: 0.1, y: 0.1, z: 0.1 }, { x: 0, y: 0.1, z: 0.1 }],
        faces: expectedFaces,
        sourceMaterials: [{ type: 'lumber', standardSize: { x: 0.089, y: 0.089, z: 1.82 }, color: { r: 0.3, g: 0.3, b: 0.3 }, commentText: 'Notched', specificGravity: 0.45, textureId: 2 }],
      },
      { type: 'boolean', id: ID('B2'), name: { ja: '加工材', en: 'Processed Material' }, sourceMaterials: [{ type: 'plywood', standardSize: { x: 0.1, y: 0.1, z: 0.1 }, $absent: ['commentText', 'textureId'] }] },
      { type: 'polygon', id: ID('B3'), modelName: '', vertices: [{ x: 0, y: 0, z: 0 }, { x: 10, y: 0, z: 0 }, { x: 10, y: 10, z: 0 }, { x: 0, y: 10, z: 0 }, { x: 0, y: 0, z: 10 }, { x: 10, y: 0, z: 10 }, { x: 10, y: 10, z: 10 }, { x: 0, y: 10, z: 10 }] },
    ],
    layers: [{ id: 0 }],
    snaps: [],
    warnings: {
      ja: [
        '一部のポリゴンモデル (.dmesh) が見つからず、空のプレースホルダで取り込みました: ../../etc/passwd, Missing/Thing.dmesh',
        '新版で未対応のオブジェクトを取り込みませんでした（Boolean: 2個）',
      ],
      en: [
        'Some polygon models (.dmesh) were not found and imported as empty placeholders: ../../etc/passwd, Missing/Thing.dmesh',
        'Skipped objects not supported in the new version (Boolean: 2).',
      ],
    },
  });
}

// ---- 5. cut list, thumbnail, unknown tags --------------------------------------------------------
{
  const thumb = bmp(4, 2);
  const base = (o) => obj('CutListPartsBase', o);
  const part = (o) => obj('CutParts', o);
  const cutList = el('CutList', [
    obj('CutListPartsSeparator', { Size: '0.089,0.089,1.82', Title: 'SPF 2x4', ModleType: 'eModelTypeLumber' }),
    base({ Size: '0.089,0.089,0.91', Parts: [part({ CutID: 'K1', Location: '0.1,0.2', ArrangeTB: 'partsArrangeBottom', ArrangeLR: 'partsArrangeRight' }), part({ CutID: '', Location: '0,0' }), part({ CutID: 'K2', Location: '0.3' })] }),
    base({ Size: '0.089,0.089,1.8203', Parts: [part({ CutID: 'K3', Location: '0.5,0', ArrangeTB: 'partsArrangeTop' })] }),
    base({ Size: '0.089,0.089,0' }),
    base({ Size: '0.089,0.089,2.4', Parts: [el('Nested', [part({ CutID: 'K9', Location: '1,1' })])] }),
    obj('CutListPartsSeparator', { Size: '0.3,0.012,0.9' }),
    base({ Size: '0.3,0.012,0.45', Parts: [part({ CutID: 'K4', Location: '0,0' })] }),
    obj('CutListPartsSeparator', { Size: '0.3,0.012,0.9', Title: 'Plywood', ModleType: 'eModelTypePlyWood' }),
    base({ Size: '0.3,0.012,0.45', Parts: [part({ CutID: 'K5', Location: '0,0.25' })] }),
  ]);
  const objects = el('_2xObject', [
    obj('_2xFoo', { Location: '0,0,0' }),
    obj('_2xBar', {}),
    obj('_2xFoo', {}),
    obj('Baz', {}),
    obj('_2xLumber', { UniqueID: 'K1', Location: '0,0,0', Size: '0.089,0.089,0.91', LinkedCutPartsText: 'SPF 2x4' }),
  ]);
  const spf = { x: 0.089, y: 0.089, z: 1.82 };
  const ply = { x: 0.3, y: 0.012, z: 0.9 };
  add('cutlist.brenv', model([objects, cutList, el('Thumbnail', `\n  ${rawDeflated64(thumb)}\n`)]), {
    objects: [{ id: ID('K1'), type: 'lumber' }],
    layers: [{ id: 0 }],
    snaps: [],
    legacyBaseOverrides: [
      { partsName: 'SPF 2x4', standardSizeM: spf, modelType: 'eModelTypeLumber', baseId: 0, customLengthMm: 910 },
      { partsName: 'SPF 2x4', standardSizeM: spf, modelType: 'eModelTypeLumber', baseId: 3, customLengthMm: 2400 },
      { partsName: 'Plywood', standardSizeM: ply, modelType: 'eModelTypePlyWood', baseId: 0, customLengthMm: 450 },
    ],
    legacyPartsPlacements: [
      { partsName: 'SPF 2x4', standardSizeM: spf, baseId: 0, partsId: 'legacy-K1', x: 0.1, z: 0.2, reverseTB: true, reverseLR: true },
      { partsName: 'SPF 2x4', standardSizeM: spf, baseId: 1, partsId: 'legacy-K3', x: 0.5, z: 0, $absent: ['reverseTB', 'reverseLR'] },
      { partsName: 'Plywood', standardSizeM: ply, baseId: 0, partsId: 'legacy-K5', x: 0, z: 0.25 },
    ],
    thumbnail: { width: 4, height: 2 },
    warnings: {
      ja: ['新版で未対応のオブジェクトを取り込みませんでした（Foo: 2個、Bar: 1個、Baz: 1個）'],
      en: ['Skipped objects not supported in the new version (Foo: 2, Bar: 1, Baz: 1).'],
    },
  });
}

// The standard set the corpus links against.
const standards = {
  id: 'corpus-set',
  name: 'Corpus',
  version: '1',
  editable: true,
  region: 'ja-JP',
  standards: [
    { id: 'board.corpus.12', name: 'Plywood 12', category: 'board', targetType: 'board', size: { x: 0.089, y: 0.089, z: 1.82 }, unitPrice: 1 },
    { id: 'lumber.corpus.2x4', name: 'SPF 2x4', category: 'lumber', targetType: 'lumber', size: { x: 0.089, y: 0.089, z: 1.82 }, unitPrice: 498, specificGravity: 0.45, brandName: 'Corpus Lumber', remarks: 'set remark' },
    { id: 'lumber.corpus.2x4b', name: 'SPF 2x4 again', category: 'lumber', targetType: 'lumber', size: { x: 0.089, y: 0.089, z: 1.82 }, unitPrice: 999 },
    { id: 'cylinder.corpus.30', name: 'Dowel 30', category: 'cylinder', targetType: 'cylinder', size: { x: 0.03, y: 0.03, z: 0.9 }, unitPrice: 50, specificGravity: 0.6 },
  ],
};

mkdirSync(OUT, { recursive: true });
for (const f of files) {
  writeFileSync(join(OUT, f.name), f.xml);
  writeFileSync(join(OUT, f.name.replace(/\.brenv$/, '.expected.json')), `${JSON.stringify(f.expected, null, 1)}\n`);
}
writeFileSync(join(OUT, 'standards.json'), `${JSON.stringify(standards, null, 1)}\n`);
console.log(`[legacy-corpus] wrote ${files.length} designs to ${OUT}`);
