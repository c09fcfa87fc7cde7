import { Mesh } from 'three';
import type { ModelPlain } from '../../document/recordTypes';
import { buildSteelProfileGeometry } from '../profiles';
import { applySlantCuts, clampSlantCuts } from '../slantCuts';
import { addFacelessEdges, createAabbContainer, expectType, finishObjectMesh } from './common';
import { paintedOrRecordMaterial } from './tubeMesh';

export function steelMaterialParams(material: string): { roughness: number; metalness: number } {
  return material === 'alumi' ? { metalness: 0.85, roughness: 0.35 } : { metalness: 0.6, roughness: 0.55 };
}

export function createSteelProfileMesh(plain: ModelPlain): Mesh {
  expectType('createSteelProfileMesh', plain, 'steelProfile');
  const geometry = applySlantCuts(
    buildSteelProfileGeometry(plain.shape, plain.size, plain.thickness),
    plain.size,
    clampSlantCuts(plain.slantCuts, plain.size),
    true,
  );
  const root = createAabbContainer(plain.size);
  const mesh = new Mesh(geometry, paintedOrRecordMaterial(plain, steelMaterialParams(plain.material)));
  mesh.castShadow = mesh.receiveShadow = true;
  root.add(mesh);
  root.userData.outlineGeometry = geometry;
  addFacelessEdges(root, geometry, plain.color);
  return finishObjectMesh(root, plain);
}
