// The part kinds this folder builds, by record type.
import type { Mesh } from 'three';
import type { ModelPlain } from '../../document/recordTypes';
import { createExtrudeMesh } from './extrudeMesh';
import { createLumberBoardMesh } from './lumberMesh';
import { createBooleanMesh, createMergedMesh, createPolygonMesh } from './polygonMesh';
import { createCylinderMesh, createRoundBoardMesh } from './roundMesh';
import { createWaveBoardMesh, createWireMeshMesh } from './sheetMeshes';
import { createSteelProfileMesh } from './steelProfileMesh';
import { createTubeMesh } from './tubeMesh';

export const PART_MESH_BUILDERS = {
  lumber: createLumberBoardMesh,
  board: createLumberBoardMesh,
  cylinder: createCylinderMesh,
  roundBoard: createRoundBoardMesh,
  tube: createTubeMesh,
  waveBoard: createWaveBoardMesh,
  wireMesh: createWireMeshMesh,
  steelProfile: createSteelProfileMesh,
  polygon: createPolygonMesh,
  boolean: createBooleanMesh,
  merged: createMergedMesh,
  extrude: createExtrudeMesh,
} as const satisfies Partial<Record<ModelPlain['type'], (plain: ModelPlain) => Mesh>>;

export type PartMeshType = keyof typeof PART_MESH_BUILDERS;
