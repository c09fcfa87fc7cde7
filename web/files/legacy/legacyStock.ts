// Stock parts of a previous-generation design: lumber, boards, round parts, DIY materials and
// wire mesh, with their cuts and the link to a standard of the active set.
import {
  createBoard,
  createCylinder,
  createLumber,
  createRoundBoard,
  createSteelProfile,
  createTube,
  createWaveBoard,
  createWireMesh,
  makeStandardRef,
} from '../../document/records';
import type {
  ModelPlain,
  SteelMaterial,
  SteelShape,
  TubeSubType,
  Vec3,
  WaveSubType,
  WireMeshSubType,
} from '../../document/recordTypes';
import type { StandardCategory } from '../../materials/standardTypes';
import { commonRecordFields, readCommon, type LegacyContext } from './legacyContext';
import { boxRoundCuts, edgeCutsFromAngles, endRoundCuts, readCutAngles, readFour, slantCutsOf } from './legacyCuts';
import { point, type Fields } from './legacyValues';

type DiyKind =
  | { kind: 'waveBoard'; subType: WaveSubType }
  | { kind: 'steelProfile'; shape: SteelShape; material: SteelMaterial }
  | { kind: 'wireMesh'; subType: WireMeshSubType }
  | { kind: 'tube'; subType: TubeSubType };

const wave = (subType: WaveSubType): DiyKind => ({ kind: 'waveBoard', subType });
const steel = (shape: SteelShape, material: SteelMaterial): DiyKind => ({ kind: 'steelProfile', shape, material });
const wire = (subType: WireMeshSubType): DiyKind => ({ kind: 'wireMesh', subType });
const tube = (subType: TubeSubType): DiyKind => ({ kind: 'tube', subType });

const STEEL_SHAPES: readonly SteelShape[] = ['lAngle', 'flatBar', 'squareTube', 'channel'];
const TUBES: readonly TubeSubType[] = ['pvc', 'steel', 'coated', 'plated'];

/** The DIY material codes in number order, with their names. */
export const DIY_MATERIAL_TYPES: readonly (readonly [string, DiyKind])[] = [
  ['diyMatTypeWaveBoard1', wave('sineSmall')],
  ['diyMatTypeWaveBoard2', wave('trapezoidal')],
  ...STEEL_SHAPES.map((s, i) => [`diyMatTypeSteelMaterial${i + 1}`, steel(s, 'steel')] as const),
  ...STEEL_SHAPES.map((s, i) => [`diyMatTypeAlumiMaterial${i + 1}`, steel(s, 'alumi')] as const),
  ['diyMatTypeSteelMaterial5', steel('hBeam', 'steel')],
  ['diyMatTypeSteelMaterial6', steel('cBeam', 'steel')],
  ['diyMatTypeSteelMaterial7', steel('tBeam', 'steel')],
  ['diyMatTypeWireMesh1', wire('hex')],
  ['diyMatTypeWireMesh2', wire('square')],
  ['diyMatTypeWireMesh3', wire('diamond')],
  ...TUBES.map((s, i) => [`diyTubeMaterial${i + 1}`, tube(s)] as const),
  ...STEEL_SHAPES.map((s, i) => [`diyMatTypeSteelMaterialC${i + 1}`, steel(s, 'steel')] as const),
  ...STEEL_SHAPES.map((s, i) => [`diyMatTypeAlumiMaterialC${i + 1}`, steel(s, 'alumi')] as const),
  ['diyMatTypeSteelMaterialC5', steel('hBeam', 'steel')],
  ['diyMatTypeSteelMaterialC6', steel('cBeam', 'steel')],
  ['diyMatTypeSteelMaterialC7', steel('tBeam', 'steel')],
  ...TUBES.map((s, i) => [`diyTubeMaterialCustom${i + 1}`, tube(s)] as const),
];

const CODE_BY_NAME = new Map(DIY_MATERIAL_TYPES.map(([name], code) => [name, code]));

/** The code of a `DiyMaterialType` text, by number or by name; null for neither. */
export function diyCode(text: string | undefined): number | null {
  const t = text?.trim() ?? '';
  if (/^[+-]?\d+$/.test(t)) return Number(t);
  return CODE_BY_NAME.get(t) ?? null;
}

const diyKindOf = (code: number | null): DiyKind | undefined =>
  code === null ? undefined : DIY_MATERIAL_TYPES[code]?.[1];

const CELL_FACTOR: Readonly<Record<WireMeshSubType, number>> = { hex: 10, square: 20, diamond: 10 };
const STANDARD_TOLERANCE = 5e-4;

function withinTolerance(a: Vec3, b: Vec3): boolean {
  return (
    Math.abs(a.x - b.x) <= STANDARD_TOLERANCE &&
    Math.abs(a.y - b.y) <= STANDARD_TOLERANCE &&
    Math.abs(a.z - b.z) <= STANDARD_TOLERANCE
  );
}

/** Price, gravity, brand, remarks and the standard link or the legacy stock size. */
function standardExtras(f: Fields, ctx: LegacyContext, category: StandardCategory): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  const price = f.num('UnitPrice');
  if (price > 0) out.unitPrice = price;
  const gravity = f.num('SpecificGravity');
  if (gravity > 0) out.specificGravity = gravity;
  const brand = f.trimmed('BrandName');
  if (brand) out.brandName = brand;
  const remarks = f.trimmed('Remarks');
  if (remarks) out.remarks = remarks;
  const stock = point(f.text('StandardSize'));
  if (!stock) return out;
  const standard = ctx.standards.find((s) => s.category === category && withinTolerance(s.size, stock));
  if (!standard) {
    out.legacyStandardSize = stock;
    return out;
  }
  out.standardRef = makeStandardRef(ctx.standardSetId, standard);
  if (out.unitPrice === undefined && standard.unitPrice !== undefined) out.unitPrice = standard.unitPrice;
  if (out.specificGravity === undefined && standard.specificGravity !== undefined)
    out.specificGravity = standard.specificGravity;
  if (out.brandName === undefined && standard.brandName) out.brandName = standard.brandName;
  if (out.remarks === undefined && standard.remarks) out.remarks = standard.remarks;
  if (standard.opacity !== undefined && standard.opacity < 1) out.opacity = standard.opacity;
  return out;
}

function boxCuts(f: Fields, size: Vec3): Record<string, unknown> {
  const angles = readCutAngles(f.text('CutValue'));
  const cuts = [
    ...(angles ? edgeCutsFromAngles(angles, size) : []),
    ...boxRoundCuts(readFour(f.text('RoundValue')), readFour(f.text('RoundModes'))),
  ];
  return cuts.length > 0 ? { edgeCuts: cuts } : {};
}

function roundCuts(f: Fields): Record<string, unknown> {
  const cuts = endRoundCuts(readFour(f.text('RoundValue')), readFour(f.text('RoundModes')));
  return cuts.length > 0 ? { roundEdgeCuts: cuts } : {};
}

function slants(f: Fields, withWidthEnds: boolean): Record<string, unknown> {
  const cuts = slantCutsOf(readCutAngles(f.text('CutValue')), withWidthEnds);
  return cuts.length > 0 ? { slantCuts: cuts } : {};
}

export function readLumberOrBoard(f: Fields, ctx: LegacyContext, type: 'lumber' | 'board'): ModelPlain | null {
  const c = readCommon(f, ctx, type);
  if (!c) return null;
  const fields = { ...commonRecordFields(c), ...boxCuts(f, c.size), ...standardExtras(f, ctx, type) };
  return type === 'lumber' ? createLumber(fields) : createBoard(fields);
}

export function readCylinder(f: Fields, ctx: LegacyContext): ModelPlain | null {
  const c = readCommon(f, ctx, 'cylinder');
  if (!c) return null;
  return createCylinder({ ...commonRecordFields(c), ...standardExtras(f, ctx, 'cylinder'), ...roundCuts(f) });
}

export function readRoundBoard(f: Fields, ctx: LegacyContext): ModelPlain | null {
  const c = readCommon(f, ctx, 'roundBoard');
  if (!c) return null;
  return createRoundBoard({ ...commonRecordFields(c), ...roundCuts(f) });
}

export function readWireMesh(f: Fields, ctx: LegacyContext): ModelPlain | null {
  const c = readCommon(f, ctx, 'wireMesh');
  if (!c) return null;
  const kind = diyKindOf(diyCode(f.text('DiyMaterialType')));
  const subType = kind?.kind === 'wireMesh' ? kind.subType : 'square';
  const pitch = Number.isFinite(f.num('MeshPitch')) ? f.num('MeshPitch') : f.num('Pitch');
  return createWireMesh({
    ...commonRecordFields(c),
    subType,
    ...(pitch > 0 ? { cellSize: pitch } : {}),
    ...slants(f, true),
  });
}

export function readDiyMaterial(f: Fields, ctx: LegacyContext): ModelPlain | null {
  const kind = diyKindOf(diyCode(f.text('DiyMaterialType')));
  const c = readCommon(f, ctx, kind?.kind ?? 'board');
  if (!c) return null;
  const common = commonRecordFields(c);
  const thickness = f.num('Thickness') > 0 ? f.num('Thickness') : 0.001;
  switch (kind?.kind) {
    case 'wireMesh': {
      const pitch = f.num('Pitch');
      const cell = pitch > 0 ? { cellSize: pitch * CELL_FACTOR[kind.subType] } : {};
      return createWireMesh({ ...common, subType: kind.subType, ...cell, ...slants(f, true) });
    }
    case 'waveBoard':
      return createWaveBoard({ ...common, thickness, subType: kind.subType, ...slants(f, true) });
    case 'steelProfile':
      return createSteelProfile({
        ...common,
        shape: kind.shape,
        material: kind.material,
        thickness,
        ...slants(f, false),
      });
    case 'tube':
      return createTube({ ...common, thickness, subType: kind.subType, ...slants(f, false) });
    default:
      return createBoard({ ...common, ...boxCuts(f, c.size) });
  }
}
