// The mesh builders, geometry makers and material makers the object classes call. Pieces whose
// subsystem has not built them yet throw with a message naming what is missing; none is faked.
import type { Font } from 'three/addons/loaders/FontLoader.js';
import { BufferGeometry, Mesh, type Material, type Object3D } from 'three';
import { FontManager } from '../geometry/drawing/FontManager';
import { disposeObjectMesh } from '../geometry/meshes/disposeMesh';
import type { ModelPlain } from './recordTypes';

export { buildLatheSolidGeometry, radialSegmentsForRadius } from '../geometry/latheSolid';
export { buildPlaneSolidGeometry, collectSolidPlanes, normalizeCutAngles } from '../geometry/planeSolid';
export { buildExtrudeGeometry } from '../geometry/profiles';
export { buildExtrudeTextGeometry } from '../geometry/textShapes';
export { getBitmapTexture as bitmapTexture } from '../geometry/textures';
export { createExtrudeMesh } from '../geometry/meshes/extrudeMesh';
export {
  createLumberBoardMesh,
  createLumberMaterials,
  lumberTextureGroups,
} from '../geometry/meshes/lumberMesh';
export { createBooleanMesh, createPolygonMesh } from '../geometry/meshes/polygonMesh';
export {
  createCylinderMaterials,
  createCylinderMesh,
  createRoundBoardMesh,
} from '../geometry/meshes/roundMesh';
export { createWaveBoardMesh, createWireMeshMesh } from '../geometry/meshes/sheetMeshes';
export { createSteelProfileMesh } from '../geometry/meshes/steelProfileMesh';
export { createTubeMesh } from '../geometry/meshes/tubeMesh';

export function notBuiltYet(what: string): never {
  throw new Error(`[document] ${what} is not built yet`);
}

type Builder = (plain: ModelPlain) => Mesh;

const missingBuilder =
  (kind: string): Builder =>
  () =>
    notBuiltYet(`the mesh builder for ${kind}`);

export const createScrewMesh: (plain: ModelPlain, options?: { skipDimensions?: boolean }) => Mesh =
  missingBuilder('screws');
export const createDimensionMesh: Builder = missingBuilder('dimensions');
export const createProtractorMesh: Builder = missingBuilder('protractors');
export const createCommentMesh: Builder = missingBuilder('comments');
export const createPictureMesh: Builder = missingBuilder('pictures');
export const createTextBoardMesh: Builder = missingBuilder('text boards');

export function createContentQuadGeometry(_width: number, _height: number, _rotationDeg = 0): BufferGeometry {
  return notBuiltYet('the content quad of pictures and text boards');
}

export function updatePictureSelectionFrame(_mesh: Mesh, _width: number, _height: number): void {
  notBuiltYet('the picture selection frame');
}

/** The Japanese typeface font, or null while it is loading. */
export function japaneseTypefaceFont(): Font | null {
  return FontManager.getInstance().FontJP;
}

/** Frees everything an object owns: geometries, materials and their own textures. */
export function disposeObject(object: Object3D): void {
  disposeObjectMesh(object);
}

/** Frees materials and the textures cloned for them. */
export function disposeMaterials(materials: Material[]): void {
  disposeObjectMesh(new Mesh(new BufferGeometry(), materials));
}
