// Turns any record into an object of its kind.
import { BufferGeometry, BufferGeometryLoader, Matrix4, Quaternion, Vector3 } from 'three';
import { BoardModel, CylinderModel, LumberModel, RoundBoardModel } from './partModels';
import {
  CommentModel,
  DimensionModel,
  PictureModel,
  ProtractorModel,
  TextBoardModel,
} from './annotationModels';
import { ExtrudeModel } from './ExtrudeModel';
import { BooleanModel, PolygonModel } from './meshModels';
import { MergedModel } from './MergedModel';
import { disposeObject } from './meshLinks';
import { SteelProfileModel, TubeModel, WaveBoardModel, WireMeshModel } from './profileModels';
import type { ModelPlain } from './recordTypes';
import type { SceneModel } from './SceneModel';
import { ScrewModel } from './ScrewModel';

/** The object of the record's kind; null for a kind this program does not know (callers skip it). */
export function modelFromPlain(plain: ModelPlain): SceneModel | null {
  switch (plain.type) {
    case 'lumber':
      return LumberModel.fromPlain(plain);
    case 'board':
      return BoardModel.fromPlain(plain);
    case 'cylinder':
      return CylinderModel.fromPlain(plain);
    case 'roundBoard':
      return RoundBoardModel.fromPlain(plain);
    case 'tube':
      return TubeModel.fromPlain(plain);
    case 'waveBoard':
      return WaveBoardModel.fromPlain(plain);
    case 'wireMesh':
      return WireMeshModel.fromPlain(plain);
    case 'steelProfile':
      return SteelProfileModel.fromPlain(plain);
    case 'screw':
      return ScrewModel.fromPlain(plain);
    case 'polygon':
      return PolygonModel.fromPlain(plain);
    case 'boolean':
      return BooleanModel.fromPlain(plain);
    case 'extrude':
      return ExtrudeModel.fromPlain(plain);
    case 'dimension':
      return DimensionModel.fromPlain(plain);
    case 'protractor':
      return ProtractorModel.fromPlain(plain);
    case 'comment':
      return CommentModel.fromPlain(plain);
    case 'picture':
      return PictureModel.fromPlain(plain);
    case 'textBoard':
      return TextBoardModel.fromPlain(plain);
    case 'merged':
      return MergedModel.fromPlain(plain);
    default:
      return null;
  }
}

/** The record's triangles in world space, for the solid operations. */
export function worldGeometryOfPlain(plain: ModelPlain): BufferGeometry {
  if (plain.type === 'merged') {
    const json = plain.mergedGeometry?.meshGeometry;
    if (!json) return new BufferGeometry();
    const geometry = new BufferGeometryLoader().parse(json);
    const q = new Quaternion(plain.quaternion.x, plain.quaternion.y, plain.quaternion.z, plain.quaternion.w);
    const p = new Vector3(plain.position.x, plain.position.y, plain.position.z);
    return geometry.applyMatrix4(new Matrix4().compose(p, q, new Vector3(1, 1, 1)));
  }
  const model = modelFromPlain(plain);
  if (!model) return new BufferGeometry();
  const mesh = model.createMesh();
  mesh.updateMatrix();
  const geometry = mesh.geometry.clone().applyMatrix4(mesh.matrix);
  disposeObject(mesh);
  return geometry;
}
