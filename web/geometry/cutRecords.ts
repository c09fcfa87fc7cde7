// The small cut records the geometry kernel reads, in the shape the design records store them.

export interface Vec3 {
  x: number;
  y: number;
  z: number;
}

export type EdgeCutMode = 'cut' | 'chamfer45' | 'round' | 'roundEllipse';

export interface EdgeCut {
  edgeIndex: number;
  mode: EdgeCutMode;
  faceADist: number;
  faceBDist: number;
}

export type SlantAxis = 'y' | 'xz';

export interface SlantCut {
  end: number;
  axis: SlantAxis;
  angleDeg: number;
}

export type FaceKey = 'xPlus' | 'xMinus' | 'yPlus' | 'yMinus' | 'zPlus' | 'zMinus';

export const FACE_KEY_ORDER: readonly FaceKey[] = ['xPlus', 'xMinus', 'yPlus', 'yMinus', 'zPlus', 'zMinus'];
