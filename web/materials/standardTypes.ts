// Material standards: catalogue entries of real stock, grouped in sets per region.
import type {
  ExtrudeShape,
  Rgb,
  SteelMaterial,
  SteelShape,
  TubeSubType,
  Vec3,
  WaveSubType,
  WireMeshSubType,
} from '../document/recordTypes';

export type StandardCategory = 'lumber' | 'board' | 'cylinder' | 'diyMaterial' | 'printerParts';

export type StandardTargetType =
  | 'lumber'
  | 'board'
  | 'cylinder'
  | 'roundBoard'
  | 'tube'
  | 'waveBoard'
  | 'wireMesh'
  | 'steelProfile'
  | 'extrude';

export type Region = 'ja-JP' | 'en-US';

/** One standard; lengths in metres, optional fields absent rather than empty. */
export interface Standard {
  id: string;
  name: string;
  category: StandardCategory;
  targetType: StandardTargetType;
  size: Vec3;
  specificGravity?: number;
  unitPrice?: number;
  textureId?: number;
  diffuseColor?: Rgb;
  /** Gloss 0..1 of tubes, sheets and wire mesh; kept with the standard, never copied to objects. */
  specular?: number;
  opacity?: number;
  brandName?: string;
  remarks?: string;
  tubeSubType?: TubeSubType;
  tubeThickness?: number;
  waveSubType?: WaveSubType;
  waveThickness?: number;
  wireMeshSubType?: WireMeshSubType;
  wireMeshCellSize?: number;
  steelShape?: SteelShape;
  steelMaterial?: SteelMaterial;
  steelThickness?: number;
  extrudeShape?: ExtrudeShape;
  extrudeTopDiameter?: number;
  extrudeHoleDiameter?: number;
  extrudeText?: string;
}

export interface StandardSet {
  id: string;
  name: string;
  version: string;
  editable: boolean;
  region: Region;
  currency?: 'JPY' | 'USD';
  remarks?: string;
  standards: Standard[];
}
