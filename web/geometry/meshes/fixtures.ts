// One record of every part kind, for tests, the benchmark and the browser pages.
import { BoxGeometry, BufferGeometry } from 'three';
import type { ModelPlain } from '../../document/recordTypes';
import {
  createBoard,
  createBooleanObject,
  createCylinder,
  createExtrude,
  createLumber,
  createPolygonObject,
  createRoundBoard,
  createSteelProfile,
  createTube,
  createWaveBoard,
  createWireMesh,
} from '../../document/records';
import type { PartMeshType } from './partMeshes';

const cubeVertices = (h: number): { x: number; y: number; z: number }[] =>
  [-1, 1].flatMap((x) => [-1, 1].flatMap((y) => [-1, 1].map((z) => ({ x: x * h, y: y * h, z: z * h }))));
// Outward quads of the cube above (vertex i has bits x, y, z from high to low).
const CUBE_FACES = [
  [4, 6, 7, 5],
  [0, 1, 3, 2],
  [2, 3, 7, 6],
  [0, 4, 5, 1],
  [1, 5, 7, 3],
  [0, 2, 6, 4],
];

export function samplePartRecords(): Record<PartMeshType, ModelPlain> {
  const cubeJson = new BufferGeometry().copy(new BoxGeometry(0.1, 0.1, 0.1)).toJSON();
  return {
    lumber: createLumber({ edgeCuts: [{ edgeIndex: 8, mode: 'round', faceADist: 0.006, faceBDist: 0.006 }] }),
    board: createBoard(),
    cylinder: createCylinder({
      roundEdgeCuts: [{ edgeIndex: 0, mode: 'chamfer45', faceADist: 0.005, faceBDist: 0.005 }],
    }),
    roundBoard: createRoundBoard(),
    tube: createTube(),
    waveBoard: createWaveBoard({ size: { x: 0.3, y: 0.02, z: 0.6 } }),
    wireMesh: createWireMesh(),
    steelProfile: createSteelProfile(),
    polygon: createPolygonObject(
      'Parts/cube.dmesh',
      cubeVertices(5),
      CUBE_FACES.map((indices) => ({ indices })),
    ),
    boolean: createBooleanObject(
      cubeVertices(0.05),
      CUBE_FACES.map((indices) => ({ indices })),
      [
        {
          type: 'lumber',
          standardSize: { x: 0.1, y: 0.1, z: 0.1 },
          color: { r: 0.8, g: 0.6, b: 0.4 },
          textureId: 1,
        },
      ],
      { textureId: 1 },
    ),
    merged: {
      ...createLumber({ size: { x: 0.1, y: 0.1, z: 0.1 } }),
      type: 'merged',
      operation: 'union',
      originalModels: [],
      baseMaterialIndex: 0,
      mergedGeometry: { meshGeometry: cubeJson },
    } as ModelPlain,
    extrude: createExtrude({ extrudeShape: 'roundHole', size: { x: 0.05, y: 0.05, z: 0.01 } }),
  };
}
