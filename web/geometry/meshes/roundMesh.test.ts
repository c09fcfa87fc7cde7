import { Vector3, type MeshStandardMaterial } from 'three';
import { describe, expect, it } from 'vitest';
import { createCylinder } from '../../document/records';
import { createCylinderMaterials } from './roundMesh';

/** Texture coordinates a side point maps to, from its side coordinates (u around, v along). */
function textureAt(material: MeshStandardMaterial, u: number, v: number): [number, number] {
  const map = material.map!;
  map.updateMatrix();
  const p = new Vector3(u, v, 1).applyMatrix3(map.matrix);
  return [p.x, p.y];
}

describe('round bar side texture', () => {
  // The wood bitmaps carry their figure along their v axis, which the side lays along the rod.
  it('lays the bitmap v along the rod with L·4 repeats and π·d·4 around', () => {
    const [side] = createCylinderMaterials(
      createCylinder({ size: { x: 0.02, y: 0.02, z: 0.91 }, textureId: 1 }),
    );
    const start = textureAt(side, 0, 0);
    const along = textureAt(side, 0, 1);
    const around = textureAt(side, 1, 0);
    expect([along[0] - start[0], along[1] - start[1]]).toEqual([0, expect.closeTo(0.91 * 4, 9)]);
    expect([around[0] - start[0], around[1] - start[1]]).toEqual([expect.closeTo(Math.PI * 0.02 * 4, 9), 0]);
  });

  it('keeps a disc textured on its caps only', () => {
    const [side, cap] = createCylinderMaterials(
      createCylinder({ size: { x: 0.45, y: 0.45, z: 0.018 }, textureId: 2 }),
    );
    expect(side.map).toBeNull();
    expect(cap.map).not.toBeNull();
  });
});
