// The plain design records: JSON-ready values that history, the clipboard and design files
// store. Lengths in metres, angles in degrees, colours as 0..1 floats.

export interface Vec3 {
  x: number;
  y: number;
  z: number;
}

export interface Quat {
  x: number;
  y: number;
  z: number;
  w: number;
}

export interface Rgb {
  r: number;
  g: number;
  b: number;
}

export interface Rgba extends Rgb {
  a: number;
}

export const IDENTITY_QUATERNION: Readonly<Quat> = Object.freeze({ x: 0, y: 0, z: 0, w: 1 });
/** A turn of -90 degrees about X: local +Z then points up. */
export const LAY_FLAT_QUATERNION: Readonly<Quat> = Object.freeze({
  x: -0.7071067811865476,
  y: 0,
  z: 0,
  w: 0.7071067811865476,
});

export const FACE_KEYS = ['+X', '-X', '+Y', '-Y', '+Z', '-Z'] as const;
export type FaceKey = (typeof FACE_KEYS)[number];
export type FaceOverrides = Partial<Record<FaceKey, string>>;

export type EdgeCutMode = 'cut' | 'chamfer45' | 'round' | 'roundEllipse';

/** A cut along one box edge (0..11) or one end rim of a round part (0 the +z end, 1 the -z end). */
export interface EdgeCut {
  edgeIndex: number;
  mode: EdgeCutMode;
  faceADist: number;
  faceBDist: number;
}

export type SlantCutAxis = 'y' | 'xz';

/** A slanted end cut: `end` 0 the +z end, 1 the -z end, 2 the +x side, 3 the -x side. */
export interface SlantCut {
  end: number;
  axis: SlantCutAxis;
  angleDeg: number;
}

/** The standard an object was made from. */
export interface StandardRef {
  setId: string;
  standardId: string;
  name: string;
  snapshotAt: string;
}

/** Eight angles in degrees: pairs for the +z end, -z end, +x side and -x side (turn, then tilt). */
export const CUT_ANGLE_COUNT = 8;
export const ZERO_CUT_ANGLES: readonly number[] = Object.freeze([0, 0, 0, 0, 0, 0, 0, 0]);

export const OBJECT_TYPES = [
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
  'dimension',
  'protractor',
  'comment',
  'picture',
  'textBoard',
] as const;
export type ObjectType = (typeof OBJECT_TYPES)[number];

/** Common fields, in the order the records write them (before `type`). */
export interface ModelBase {
  id: string;
  name: string;
  position: Vec3;
  quaternion: Quat;
  size: Vec3;
  visible: boolean;
  locked: boolean;
  groupId: number;
  defaultPaintId?: string;
  faceOverrides?: FaceOverrides;
  layerId: number;
  color: Rgb;
  textureId: number;
  noAggregated?: boolean;
  dummy?: boolean;
  displayId?: number;
  partName?: string;
}

/** Material fields shared by the stock kinds. */
export interface MaterialFields {
  standardRef?: StandardRef;
  unitPrice?: number;
  specificGravity?: number;
  brandName?: string;
  remarks?: string;
  opacity?: number;
}

export interface LumberPlain extends ModelBase, MaterialFields {
  type: 'lumber';
  cutAngles: number[];
  edgeCuts?: EdgeCut[];
  legacyStandardSize?: Vec3;
}

export interface BoardPlain extends ModelBase, MaterialFields {
  type: 'board';
  cutAngles: number[];
  edgeCuts?: EdgeCut[];
  legacyStandardSize?: Vec3;
}

export interface CylinderPlain extends ModelBase, MaterialFields {
  type: 'cylinder';
  legacyStandardSize?: Vec3;
  roundEdgeCuts?: EdgeCut[];
}

export interface RoundBoardPlain extends ModelBase, MaterialFields {
  type: 'roundBoard';
  roundEdgeCuts?: EdgeCut[];
}

export type TubeSubType = 'pvc' | 'steel' | 'coated' | 'plated' | 'copper';
export type WaveSubType = 'sineSmall' | 'sineLarge' | 'trapezoidal';
export type WireMeshSubType = 'hex' | 'square' | 'diamond';
export type SteelShape = 'lAngle' | 'flatBar' | 'squareTube' | 'channel' | 'hBeam' | 'cBeam' | 'tBeam';
export type SteelMaterial = 'steel' | 'alumi';

export interface TubePlain extends ModelBase, MaterialFields {
  type: 'tube';
  thickness: number;
  subType: TubeSubType;
  slantCuts?: SlantCut[];
}

export interface WaveBoardPlain extends ModelBase, MaterialFields {
  type: 'waveBoard';
  thickness: number;
  subType: WaveSubType;
  slantCuts?: SlantCut[];
}

export interface WireMeshPlain extends ModelBase, MaterialFields {
  type: 'wireMesh';
  subType: WireMeshSubType;
  cellSize?: number;
  slantCuts?: SlantCut[];
}

export interface SteelProfilePlain extends ModelBase, MaterialFields {
  type: 'steelProfile';
  shape: SteelShape;
  material: SteelMaterial;
  thickness: number;
  slantCuts?: SlantCut[];
}

export type ScrewLayout =
  'layout1' | 'layout2' | 'layout2B' | 'layout3A' | 'layout3B' | 'layout4' | 'layout5';

export interface ScrewPlain extends ModelBase {
  type: 'screw';
  diameterIndex: number;
  screwLength: number;
  layout: ScrewLayout;
  orientation: 'horizontal' | 'vertical';
  screwType: 'screw' | 'nail';
  showDimension: boolean;
  screwColor?: string;
  lineColor?: string;
  linePattern1?: number;
  linePattern2?: number;
  lineWidth?: number;
  screwPosition?: number;
}

/** A polygon of a part model: vertex indices (three or more), optional material and corner UVs. */
export interface MeshFace {
  indices: number[];
  materialIndex?: number;
  uvs?: { u: number; v: number }[];
  vertexNormals?: Vec3[];
}

/** A material of an imported part model. */
export interface MeshMaterialRecord {
  name?: string;
  baseColor: Rgb;
  doubleSided: boolean;
  metallic?: number;
  roughness?: number;
  alphaMode?: 'BLEND' | 'MASK';
  opacity?: number;
  alphaCutoff?: number;
  baseColorTextureDataUrl?: string;
  normalMapDataUrl?: string;
  metallicRoughnessMapDataUrl?: string;
}

export interface PolygonPlain extends ModelBase {
  type: 'polygon';
  modelName: string;
  /** Centimetres, model space. */
  vertices: Vec3[];
  faces: MeshFace[];
  materials?: MeshMaterialRecord[];
  weightG?: number;
  unitPrice?: number;
  /** Centimetres, model space. */
  snapVertices?: Vec3[];
  noOutline?: boolean;
}

/** The stock a processed solid was cut from. */
export interface SourceMaterial {
  type: string;
  standardSize: Vec3;
  color: Rgb;
  commentText?: string;
  specificGravity?: number;
  textureId?: number;
}

export interface BooleanPlain extends ModelBase {
  type: 'boolean';
  /** Metres. */
  vertices: Vec3[];
  faces: MeshFace[];
  sourceMaterials: SourceMaterial[];
  opacity?: number;
}

export type MergeOperation = 'union' | 'difference' | 'intersection';

export interface MergedPlain extends ModelBase {
  type: 'merged';
  operation: MergeOperation;
  originalModels: ModelPlain[];
  baseMaterialIndex: number;
  /** `meshGeometry` is a three.js buffer-geometry JSON in the result's own frame. */
  mergedGeometry: { meshGeometry?: unknown };
}

export const EXTRUDE_SHAPES = [
  'square',
  'circle',
  'cone',
  'frustum',
  'sphere',
  'panel',
  'rightTriangle',
  'quadrantCylinder',
  'roundHole',
  'hexagonalHole',
  'pipe',
  'text',
] as const;
export type ExtrudeShape = (typeof EXTRUDE_SHAPES)[number];

export interface ExtrudePlain extends ModelBase {
  type: 'extrude';
  extrudeShape: ExtrudeShape;
  standardRef?: StandardRef;
  unitPrice?: number;
  specificGravity?: number;
  holeDiameter?: number;
  topDiameter?: number;
  text?: string;
  textAspectRatio?: number;
}

export type ArrowType = 'inside' | 'outside' | 'none';
export type ValuePosition = 'top' | 'bottom' | 'topCenter' | 'bottomCenter';

export interface DimensionPlain extends ModelBase {
  type: 'dimension';
  linePattern: number;
  auxLinePattern: number;
  lineWidth: number;
  arrowType: ArrowType;
  textVisible: boolean;
  valuePosition: ValuePosition;
  symbol: string;
  fontSize: number;
  billboard: boolean;
}

export interface ProtractorPlain extends ModelBase {
  type: 'protractor';
  angle: number;
  linePattern: number;
  auxLinePattern: number;
  lineWidth: number;
  arrowType: ArrowType;
  textVisible: boolean;
  fontSize: number;
  billboard: boolean;
}

export interface CommentPlain extends ModelBase {
  type: 'comment';
  text: string;
  arrowPoint: Vec3;
  fontSize: number;
  backgroundColor: Rgba;
  billboard: boolean;
}

export interface PicturePlain extends ModelBase {
  type: 'picture';
  imageBase64: string;
  imageMimeType: string;
  aspectRatioFixed: boolean;
  aspectRatio: number;
  dispPattern: number;
  contentRotation: number;
}

export interface TextBoardPlain extends ModelBase {
  type: 'textBoard';
  text: string;
  fontSize: number;
  fontFamily: string;
  bold: boolean;
  italic: boolean;
  backgroundColor: Rgba;
  frameVisible: boolean;
  contentRotation: number;
}

export type ModelPlain =
  | LumberPlain
  | BoardPlain
  | CylinderPlain
  | RoundBoardPlain
  | TubePlain
  | WaveBoardPlain
  | WireMeshPlain
  | SteelProfilePlain
  | ScrewPlain
  | PolygonPlain
  | BooleanPlain
  | MergedPlain
  | ExtrudePlain
  | DimensionPlain
  | ProtractorPlain
  | CommentPlain
  | PicturePlain
  | TextBoardPlain;

/** The record of one kind. */
export type PlainOf<T extends ObjectType> = Extract<ModelPlain, { type: T }>;

/** A record whose kind's own fields may be anything: what a patch laid over a record gives. */
export type ModelPatch = Partial<Omit<ModelPlain, 'type'>> & Record<string, unknown>;

const MERGEABLE_TYPES: ReadonlySet<string> = new Set([
  'lumber',
  'board',
  'cylinder',
  'roundBoard',
  'tube',
  'waveBoard',
  'steelProfile',
  'extrude',
  'merged',
]);

const LABELED_TYPES: ReadonlySet<string> = new Set([
  ...MERGEABLE_TYPES,
  'wireMesh',
  'polygon',
  'boolean',
  'screw',
]);

/** The kinds the solid operations accept. */
export function isMergeableType(type: string): boolean {
  return MERGEABLE_TYPES.has(type);
}

/** The kinds that get a name label. */
export function isLabeledType(type: string): boolean {
  return LABELED_TYPES.has(type);
}

export function isObjectType(type: unknown): type is ObjectType {
  return typeof type === 'string' && (OBJECT_TYPES as readonly string[]).includes(type);
}
