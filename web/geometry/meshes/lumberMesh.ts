import { Mesh, type MeshStandardMaterial, type Texture } from 'three';
import { FACE_KEYS, type BoardPlain, type LumberPlain, type ModelPlain } from '../../document/recordTypes';
import { resolveFacePaintId, resolvePaint } from '../../materials/paintStore';
import { createPaintMaterial } from '../finishes';
import {
  buildPlaneSolidGeometry,
  collectSolidPlanes,
  computePlaneSolid,
  SOLID_FACE_KEYS,
  type PlaneSolidBuffers,
  type TextureGroups,
} from '../planeSolid';
import { getBitmapTexture, getWoodPbrTextures, type WoodPbrTextures } from '../textures';
import { expectType, finishObjectMesh } from './common';

const LUMBER_CREASE_DEG = 30;

export function lumberTextureGroups(type: string): TextureGroups {
  return {
    textured: new Set(type === 'board' ? ['yPlus', 'yMinus'] : ['xPlus', 'xMinus', 'yPlus', 'yMinus']),
    longAxis: 'z',
  };
}

/**
 * The solid a lumber or board mesh is drawn from, at the root and unturned: its triangles are the
 * mesh's, in the mesh's order, for those who need the shape without the mesh.
 */
export function lumberBoardSolid(p: LumberPlain | BoardPlain): PlaneSolidBuffers {
  return computePlaneSolid(collectSolidPlanes(p.size, p.edgeCuts, p.cutAngles), lumberTextureGroups(p.type));
}

/** One material per face key in the order +x, −x, +y, −y, +z, −z. */
export function createLumberMaterials(plain: LumberPlain | BoardPlain): MeshStandardMaterial[] {
  const groups = lumberTextureGroups(plain.type);
  let texture: Texture | null = null;
  let pbr: WoodPbrTextures | null = getWoodPbrTextures(plain.textureId, 1, 1);
  if (pbr) {
    for (const t of [pbr.map, pbr.normalMap, pbr.roughnessMap])
      t.repeat.set(1 / pbr.physicalSize.long, 1 / pbr.physicalSize.short);
    texture = pbr.map;
  } else {
    texture = getBitmapTexture(plain.textureId, 1, 1);
    pbr = null;
  }
  return SOLID_FACE_KEYS.map((key, i) => {
    const paint = resolvePaint(resolveFacePaintId(plain, FACE_KEYS[i]));
    const textured = !!texture && groups.textured.has(key);
    return createPaintMaterial(paint, texture, plain.color, textured, plain.opacity, pbr);
  });
}

export function createLumberBoardMesh(plain: ModelPlain): Mesh {
  if (plain.type !== 'lumber') expectType('createLumberBoardMesh', plain, 'board');
  const p = plain as LumberPlain | BoardPlain;
  const geometry = buildPlaneSolidGeometry(collectSolidPlanes(p.size, p.edgeCuts, p.cutAngles), {
    smoothAngleDeg: LUMBER_CREASE_DEG,
    textureGroups: lumberTextureGroups(p.type),
  });
  return finishObjectMesh(new Mesh(geometry, createLumberMaterials(p)), p);
}
