import { Mesh, type MeshStandardMaterial } from 'three';
import type { CylinderPlain, ModelPlain, RoundBoardPlain } from '../../document/recordTypes';
import { resolvePaint } from '../../materials/paintStore';
import { createPaintMaterial } from '../finishes';
import { buildLatheSolidGeometry, radialSegmentsForRadius } from '../latheSolid';
import { getBitmapTexture } from '../textures';
import { expectType, finishObjectMesh } from './common';

/** Side, front cap, back cap: a rod's grain runs along its side, a disc's lies on its caps. */
export function createCylinderMaterials(plain: CylinderPlain | RoundBoardPlain): MeshStandardMaterial[] {
  const paint = resolvePaint(plain.defaultPaintId);
  const plainMaterial = (): MeshStandardMaterial =>
    createPaintMaterial(paint, null, plain.color, false, plain.opacity);
  const { x, z } = plain.size;
  if (z >= x) {
    const side = getBitmapTexture(plain.textureId, 1, 1);
    side?.repeat.set(Math.PI * x * 4, z * 4);
    return [
      createPaintMaterial(paint, side, plain.color, !!side, plain.opacity),
      plainMaterial(),
      plainMaterial(),
    ];
  }
  const cap = (): MeshStandardMaterial => {
    const t = getBitmapTexture(plain.textureId, x, x);
    return createPaintMaterial(paint, t, plain.color, !!t, plain.opacity);
  };
  return [plainMaterial(), cap(), cap()];
}

function createRoundMesh(plain: CylinderPlain | RoundBoardPlain): Mesh {
  const r = plain.size.x / 2;
  const geometry = buildLatheSolidGeometry(r, plain.size.z, plain.roundEdgeCuts, radialSegmentsForRadius(r));
  return finishObjectMesh(new Mesh(geometry, createCylinderMaterials(plain)), plain);
}

export function createCylinderMesh(plain: ModelPlain): Mesh {
  expectType('createCylinderMesh', plain, 'cylinder');
  return createRoundMesh(plain);
}

export function createRoundBoardMesh(plain: ModelPlain): Mesh {
  expectType('createRoundBoardMesh', plain, 'roundBoard');
  return createRoundMesh(plain);
}
