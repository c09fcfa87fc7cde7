// Record factories (the only place new objects get their defaults), dimension placement and the
// application of a material standard to a record.
import type { Standard, StandardTargetType } from '../materials/standardTypes';
import { t } from './links';
import {
  IDENTITY_QUATERNION,
  LAY_FLAT_QUATERNION,
  ZERO_CUT_ANGLES,
  type BoardPlain,
  type BooleanPlain,
  type CommentPlain,
  type CylinderPlain,
  type DimensionPlain,
  type ExtrudePlain,
  type ExtrudeShape,
  type LumberPlain,
  type MeshFace,
  type ModelBase,
  type ModelPlain,
  type PicturePlain,
  type PolygonPlain,
  type ProtractorPlain,
  type Quat,
  type Rgb,
  type RoundBoardPlain,
  type ScrewPlain,
  type SourceMaterial,
  type StandardRef,
  type SteelProfilePlain,
  type TextBoardPlain,
  type TubePlain,
  type Vec3,
  type WaveBoardPlain,
  type WireMeshPlain,
} from './recordTypes';

export function newObjectId(): string {
  return globalThis.crypto.randomUUID();
}

const vec = (x: number, y: number, z: number): Vec3 => ({ x, y, z });
const rgb = (r: number, g: number, b: number): Rgb => ({ r, g, b });
const WOOD = (): Rgb => rgb(0.85, 0.4, 0.1);
const WOOD_TEXTURE = 2;

/**
 * Common fields of a new record, before the kind's own fields and the caller's overrides. The id
 * and name are made only when the overrides lack them: an import of many parts would otherwise
 * draw a random id and look a text up for each, only to throw both away.
 */
function baseDefaults(
  name: () => string,
  size: Vec3,
  color: Rgb,
  textureId: number,
  given: Partial<ModelBase>,
): ModelBase {
  return {
    id: given.id ?? newObjectId(),
    name: given.name ?? name(),
    position: vec(0, 0, 0),
    quaternion: { ...IDENTITY_QUATERNION },
    size,
    visible: true,
    locked: false,
    groupId: 0,
    layerId: 0,
    color,
    textureId,
  };
}

/** A disc (shorter than wide) lies flat; a rod stands on the identity orientation. */
export function roundBoardQuaternion(size: Vec3): Quat {
  return size.z < size.x ? { ...LAY_FLAT_QUATERNION } : { ...IDENTITY_QUATERNION };
}

/** Panels and texts stand; every other shape lies so that its extrusion depth points up. */
export function extrudeShapeQuaternion(shape: ExtrudeShape): Quat {
  return shape === 'panel' || shape === 'text' ? { ...IDENTITY_QUATERNION } : { ...LAY_FLAT_QUATERNION };
}

export function createLumber(overrides: Partial<LumberPlain> = {}): LumberPlain {
  return {
    ...baseDefaults(() => t('objects.defaultLumber'), vec(0.089, 0.089, 1.82), WOOD(), WOOD_TEXTURE, overrides),
    type: 'lumber',
    cutAngles: [...ZERO_CUT_ANGLES],
    ...overrides,
  };
}

export function createBoard(overrides: Partial<BoardPlain> = {}): BoardPlain {
  return {
    ...baseDefaults(() => t('objects.defaultBoard'), vec(0.3, 0.012, 1.82), WOOD(), WOOD_TEXTURE, overrides),
    type: 'board',
    cutAngles: [...ZERO_CUT_ANGLES],
    ...overrides,
  };
}

export function createCylinder(overrides: Partial<CylinderPlain> = {}): CylinderPlain {
  return {
    ...baseDefaults(() => t('objects.defaultCylinder'), vec(0.09, 0.09, 0.3), WOOD(), WOOD_TEXTURE, overrides),
    type: 'cylinder',
    ...overrides,
  };
}

export function createRoundBoard(overrides: Partial<RoundBoardPlain> = {}): RoundBoardPlain {
  const record: RoundBoardPlain = {
    ...baseDefaults(() => t('objects.defaultRoundBoard'), vec(0.03, 0.03, 0.9), WOOD(), WOOD_TEXTURE, overrides),
    type: 'roundBoard',
    ...overrides,
  };
  if (overrides.quaternion === undefined) record.quaternion = roundBoardQuaternion(record.size);
  return record;
}

export function createTube(overrides: Partial<TubePlain> = {}): TubePlain {
  return {
    ...baseDefaults(() => t('objects.defaultTube'), vec(0.0486, 0.0486, 1), rgb(0.4, 0.4, 0.4), 0, overrides),
    type: 'tube',
    thickness: 0.0018,
    subType: 'steel',
    ...overrides,
  };
}

export function createWaveBoard(overrides: Partial<WaveBoardPlain> = {}): WaveBoardPlain {
  return {
    ...baseDefaults(() => t('objects.defaultWaveBoard'), vec(0.655, 0.02, 1.82), rgb(0.5, 0.5, 0.5), 0, overrides),
    type: 'waveBoard',
    thickness: 0.00027,
    subType: 'sineSmall',
    ...overrides,
  };
}

export function createWireMesh(overrides: Partial<WireMeshPlain> = {}): WireMeshPlain {
  return {
    ...baseDefaults(() => t('objects.defaultWireMesh'), vec(0.45, 0.001, 1), rgb(0.745, 0.745, 0.745), 0, overrides),
    type: 'wireMesh',
    subType: 'hex',
    ...overrides,
  };
}

export function createSteelProfile(overrides: Partial<SteelProfilePlain> = {}): SteelProfilePlain {
  return {
    ...baseDefaults(() => t('objects.defaultSteelProfile'), vec(0.03, 0.03, 1), rgb(0.1, 0.1, 0.2), 0, overrides),
    type: 'steelProfile',
    shape: 'lAngle',
    material: 'steel',
    thickness: 0.003,
    ...overrides,
  };
}

export function createScrew(overrides: Partial<ScrewPlain> = {}): ScrewPlain {
  return {
    ...baseDefaults(() => t('objects.defaultScrew'), vec(0.1, 0.0005, 0.1), rgb(0.75, 0.75, 0.75), 0, overrides),
    type: 'screw',
    diameterIndex: 6,
    screwLength: 0.025,
    layout: 'layout1',
    orientation: 'horizontal',
    screwType: 'screw',
    showDimension: true,
    screwPosition: 0,
    ...overrides,
  };
}

/** The model name's last path segment without a final ".dmesh" (any letter case). */
export function polygonNameFromModelName(modelName: string): string {
  const last = modelName.split('/').pop() ?? '';
  return last.toLowerCase().endsWith('.dmesh') ? last.slice(0, -'.dmesh'.length) : last;
}

export function createPolygonObject(
  modelName: string,
  vertices: Vec3[],
  faces: MeshFace[],
  overrides: Partial<PolygonPlain> = {},
): PolygonPlain {
  return {
    ...baseDefaults(() => polygonNameFromModelName(modelName), vec(0.1, 0.1, 0.1), rgb(0.5, 0.5, 0.5), 0, overrides),
    type: 'polygon',
    modelName,
    vertices,
    faces,
    ...overrides,
  };
}

export function createBooleanObject(
  vertices: Vec3[],
  faces: MeshFace[],
  sourceMaterials: SourceMaterial[],
  overrides: Partial<BooleanPlain> = {},
): BooleanPlain {
  const first = sourceMaterials[0];
  const color = first?.color ? { ...first.color } : rgb(0.5, 0.5, 0.5);
  return {
    ...baseDefaults(() => first?.commentText ?? t('objects.defaultProcessed'), vec(0.1, 0.1, 0.1), color, 0, overrides),
    type: 'boolean',
    vertices,
    faces,
    sourceMaterials,
    ...overrides,
  };
}

export interface DimensionPlacement {
  position: Vec3;
  quaternion: Quat;
  size: Vec3;
}

export const DEFAULT_DIMENSION_OFFSET = 0.15;

/** Pose of a dimension from a to b: the measured length along local z, the line off along local x. */
export function dimensionPlacement(a: Vec3, b: Vec3, offset: number): DimensionPlacement {
  const d = vec(b.x - a.x, b.y - a.y, b.z - a.z);
  const length = Math.hypot(d.x, d.y, d.z);
  const mid = vec((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
  if (length < 1e-9)
    return { position: mid, quaternion: { ...IDENTITY_QUATERNION }, size: vec(offset, 0, 0) };
  const u = vec(d.x / length, d.y / length, d.z / length);
  let quaternion: Quat;
  if (u.z > 0.999999) quaternion = { ...IDENTITY_QUATERNION };
  else if (u.z < -0.999999) quaternion = { x: 1, y: 0, z: 0, w: 0 };
  else {
    const n = Math.sqrt(2 * (1 + u.z));
    quaternion = { x: -u.y / n, y: u.x / n, z: 0, w: n / 2 };
  }
  return { position: mid, quaternion, size: vec(offset, 0, length) };
}

export function createDimension(
  pointA: Vec3,
  pointB: Vec3,
  overrides: Partial<DimensionPlain> = {},
): DimensionPlain {
  const placement = dimensionPlacement(pointA, pointB, DEFAULT_DIMENSION_OFFSET);
  return {
    ...baseDefaults(() => t('objects.defaultDimension'), placement.size, rgb(0.2, 0.2, 0.2), 0, overrides),
    position: placement.position,
    quaternion: placement.quaternion,
    type: 'dimension',
    linePattern: 0,
    auxLinePattern: 0,
    lineWidth: 1.5,
    arrowType: 'inside',
    textVisible: true,
    valuePosition: 'top',
    symbol: '',
    fontSize: 24,
    billboard: false,
    ...overrides,
  };
}

export function createProtractor(overrides: Partial<ProtractorPlain> = {}): ProtractorPlain {
  return {
    ...baseDefaults(() => t('objects.defaultProtractor'), vec(0.3, 0, 0.3), rgb(0.2, 0.2, 0.2), 0, overrides),
    type: 'protractor',
    angle: 60,
    linePattern: 0,
    auxLinePattern: 0,
    lineWidth: 1.5,
    arrowType: 'inside',
    textVisible: true,
    fontSize: 24,
    billboard: false,
    ...overrides,
  };
}

export function createComment(
  text: string,
  point: Vec3,
  overrides: Partial<CommentPlain> = {},
): CommentPlain {
  return {
    ...baseDefaults(() => text, vec(0, 0, 0), rgb(0.1, 0.1, 0.1), 0, overrides),
    position: { ...point },
    type: 'comment',
    text,
    arrowPoint: { ...point },
    fontSize: 28,
    backgroundColor: { r: 1, g: 1, b: 1, a: 0 },
    billboard: false,
    ...overrides,
  };
}

export function createPicture(
  imageBase64: string,
  mimeType: string,
  aspectRatio: number,
  overrides: Partial<PicturePlain> = {},
): PicturePlain {
  return {
    ...baseDefaults(() => t('objects.defaultPicture'), vec(0.2, 0, 0.3), rgb(1, 1, 1), 0, overrides),
    position: vec(0, 0.15, 0),
    type: 'picture',
    imageBase64,
    imageMimeType: mimeType,
    aspectRatioFixed: true,
    aspectRatio,
    dispPattern: 1,
    contentRotation: 0,
    ...overrides,
  };
}

export function createTextBoard(text?: string, overrides: Partial<TextBoardPlain> = {}): TextBoardPlain {
  return {
    ...baseDefaults(() => t('objects.defaultTextBoard'), vec(0.3, 0, 0.15), rgb(0, 0, 0), 0, overrides),
    position: vec(0, 0.15, 0),
    type: 'textBoard',
    text: text ?? t('objects.defaultText'),
    fontSize: 60,
    fontFamily: 'Meiryo UI',
    bold: false,
    italic: false,
    backgroundColor: { r: 1, g: 1, b: 1, a: 1 },
    frameVisible: true,
    contentRotation: 0,
    ...overrides,
  };
}

export function createExtrude(overrides: Partial<ExtrudePlain> = {}): ExtrudePlain {
  const shape = overrides.extrudeShape ?? 'square';
  return {
    ...baseDefaults(
      () => t('objects.defaultExtrude'),
      vec(0.02, 0.02, 0.04),
      rgb(128 / 255, 222 / 255, 234 / 255),
      0,
      overrides,
    ),
    quaternion: extrudeShapeQuaternion(shape),
    type: 'extrude',
    extrudeShape: shape,
    ...overrides,
  };
}

/** The default record of a kind that a standard makes. */
export function createRecordForStandardTarget(type: StandardTargetType): ModelPlain {
  switch (type) {
    case 'lumber':
      return createLumber();
    case 'board':
      return createBoard();
    case 'cylinder':
      return createCylinder();
    case 'roundBoard':
      return createRoundBoard();
    case 'tube':
      return createTube();
    case 'waveBoard':
      return createWaveBoard();
    case 'wireMesh':
      return createWireMesh();
    case 'steelProfile':
      return createSteelProfile();
    case 'extrude':
      return createExtrude();
  }
}

export interface StandardExtras {
  unitPrice?: number;
  specificGravity?: number;
  brandName?: string;
  remarks?: string;
  opacity?: number;
}

/** The standard's optional values that an object takes over. */
export function pickStandardExtras(standard: Standard): StandardExtras {
  const extras: StandardExtras = {};
  if (standard.unitPrice !== undefined) extras.unitPrice = standard.unitPrice;
  if (standard.specificGravity !== undefined) extras.specificGravity = standard.specificGravity;
  if (standard.brandName) extras.brandName = standard.brandName;
  if (standard.remarks) extras.remarks = standard.remarks;
  if (standard.opacity !== undefined && standard.opacity < 1) extras.opacity = standard.opacity;
  return extras;
}

export function makeStandardRef(setId: string, standard: Standard): StandardRef {
  return { setId, standardId: standard.id, name: standard.name, snapshotAt: new Date().toISOString() };
}

const HOLE_SHAPES: ReadonlySet<ExtrudeShape> = new Set(['roundHole', 'hexagonalHole', 'pipe']);
/** Wall left around a hole, in metres. */
export const HOLE_MIN_WALL = 0.002;

export function isHoleShape(shape: ExtrudeShape): boolean {
  return HOLE_SHAPES.has(shape);
}

/** The record re-made from a material standard; pose, flags, folder, paint and cuts are kept. */
export function applyStandard<P extends ModelPlain>(plain: P, standard: Standard, setId: string): P {
  const r: Record<string, unknown> = {
    ...plain,
    name: standard.name,
    size: { ...standard.size },
    color: standard.diffuseColor ? { ...standard.diffuseColor } : plain.color,
    textureId: standard.textureId ?? plain.textureId,
    standardRef: makeStandardRef(setId, standard),
  };
  for (const key of ['brandName', 'remarks', 'unitPrice', 'specificGravity', 'opacity']) delete r[key];
  Object.assign(r, pickStandardExtras(standard));
  const setWhenDefined = (field: string, value: unknown) => {
    if (value !== undefined) r[field] = value;
  };
  switch (plain.type) {
    case 'roundBoard':
      r.quaternion = roundBoardQuaternion(standard.size);
      break;
    case 'tube':
      setWhenDefined('thickness', standard.tubeThickness);
      setWhenDefined('subType', standard.tubeSubType);
      break;
    case 'waveBoard':
      setWhenDefined('thickness', standard.waveThickness);
      setWhenDefined('subType', standard.waveSubType);
      break;
    case 'wireMesh':
      setWhenDefined('subType', standard.wireMeshSubType);
      setWhenDefined('cellSize', standard.wireMeshCellSize);
      break;
    case 'steelProfile':
      setWhenDefined('shape', standard.steelShape);
      setWhenDefined('material', standard.steelMaterial);
      setWhenDefined('thickness', standard.steelThickness);
      break;
    case 'extrude': {
      if (standard.extrudeShape !== undefined) {
        r.extrudeShape = standard.extrudeShape;
        r.quaternion = extrudeShapeQuaternion(standard.extrudeShape);
      }
      if (standard.extrudeHoleDiameter !== undefined) {
        r.holeDiameter = standard.extrudeHoleDiameter;
        const size = r.size as Vec3;
        const minWidth = standard.extrudeHoleDiameter + HOLE_MIN_WALL;
        if (isHoleShape(r.extrudeShape as ExtrudeShape) && size.x < minWidth) {
          size.x = minWidth;
          size.y = minWidth;
        }
      }
      setWhenDefined('topDiameter', standard.extrudeTopDiameter);
      setWhenDefined('text', standard.extrudeText);
      break;
    }
    default:
      break;
  }
  return r as P;
}

/** The size an object keeps when a standard replaces it: its length, the stock's section. */
export function replacementSize(standardSize: Vec3, oldSize: Vec3, newType: string, oldType: string): Vec3 {
  const keepWidth = newType === 'board' && oldType === 'board';
  return { x: keepWidth ? oldSize.x : standardSize.x, y: standardSize.y, z: oldSize.z };
}
