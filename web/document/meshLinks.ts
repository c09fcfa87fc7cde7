// The mesh builders, geometry makers and material makers the object classes call, in one place.
import type { Font } from 'three/addons/loaders/FontLoader.js';
import { BufferGeometry, Mesh, type Material, type Object3D } from 'three';
import { FontManager } from '../geometry/drawing/FontManager';
import { disposeObjectMesh } from '../geometry/meshes/disposeMesh';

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
export { createBooleanMesh, createMergedMesh, createPolygonMesh } from '../geometry/meshes/polygonMesh';
export {
  createCylinderMaterials,
  createCylinderMesh,
  createRoundBoardMesh,
} from '../geometry/meshes/roundMesh';
export { createWaveBoardMesh, createWireMeshMesh } from '../geometry/meshes/sheetMeshes';
export { createSteelProfileMesh } from '../geometry/meshes/steelProfileMesh';
export { createTubeMesh } from '../geometry/meshes/tubeMesh';
export { createCommentMesh } from '../geometry/annotations/commentMesh';
export { createContentQuadGeometry } from '../geometry/annotations/contentQuad';
export { createDimensionMesh } from '../geometry/annotations/dimensionMesh';
export { createPictureMesh, updatePictureSelectionFrame } from '../geometry/annotations/pictureMesh';
export { createProtractorMesh } from '../geometry/annotations/protractorMesh';
export { createTextBoardMesh } from '../geometry/annotations/textBoardMesh';
export { createScrewMesh } from '../geometry/screws/screwMesh';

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
