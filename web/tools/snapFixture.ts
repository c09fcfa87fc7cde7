// Small scenes of real part meshes for the snapping tests, with the design they come from.
import { Vector3, type Object3D } from 'three';
import { modelFromPlain } from '../document/modelFromPlain';
import { createBoard, createLumber } from '../document/records';
import type { ModelPlain, Vec3 } from '../document/recordTypes';
import type { SceneModel } from '../document/SceneModel';
import type { SnapModel, SnapWorld } from './snapWorld';

export interface SnapScene {
  meshes: Object3D[];
  byId: Map<string, Object3D>;
  world: SnapWorld;
  models: SceneModel[];
}

export function box(position: Vec3, size: Vec3, extra: Partial<ModelPlain> = {}): ModelPlain {
  return createLumber({ position, size, ...extra } as never);
}

export function sheet(position: Vec3, size: Vec3): ModelPlain {
  return createBoard({ position, size });
}

export function snapScene(plains: ModelPlain[]): SnapScene {
  const models = plains.map((p) => modelFromPlain(p)!);
  const meshes = models.map((m) => {
    const mesh = m.createMesh();
    m.attachMesh(mesh);
    mesh.updateMatrixWorld(true);
    return mesh as Object3D;
  });
  const byModelId = new Map(models.map((m) => [m.id, m as unknown as SnapModel]));
  return {
    meshes,
    byId: new Map(models.map((m, i) => [m.id, meshes[i]])),
    models,
    world: {
      modelOf: (id) => byModelId.get(id),
      isLocked: (m) => m.locked,
      groupMembers: (g) => (g === 0 ? [] : (models.filter((m) => m.groupId === g) as unknown as SnapModel[])),
    },
  };
}

export const v = (x: number, y: number, z: number) => new Vector3(x, y, z);
