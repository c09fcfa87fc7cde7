// The preview of a part model: its main mesh, its sub-parts at their offsets, and the height at
// which the whole set rests on the floor.
import * as THREE from 'three';
import { modelFromPlain } from '../document/modelFromPlain';
import type { DmeshData } from '../library/dmesh';
import { getDmeshResolver } from '../library/partsCatalog';
import { createPolygonModelObject, subPartModelName } from '../state/polygonModels';

export interface PolygonPreviewSet {
  main: THREE.Mesh;
  subs: { mesh: THREE.Mesh; offset: THREE.Vector3 }[];
  /** The main part's centre height when the lowest point of the set touches the floor. */
  floorY: number;
}

const ORIGIN = { x: 0, y: 0, z: 0 };

function meshOf(modelName: string, model: DmeshData): THREE.Mesh {
  const object = modelFromPlain(createPolygonModelObject(modelName, model, ORIGIN));
  if (!object) throw new Error(`no object for ${modelName}`);
  const mesh = object.createMesh() as THREE.Mesh;
  object.attachMesh(mesh);
  return mesh;
}

function lowestY(mesh: THREE.Mesh): number {
  mesh.geometry.computeBoundingBox();
  const box = mesh.geometry.boundingBox;
  return box && Number.isFinite(box.min.y) ? box.min.y : 0;
}

/** Null (with a warning) when the model cannot be resolved or built. */
export function buildPolygonPreviewSet(modelName: string): PolygonPreviewSet | null {
  const resolve = getDmeshResolver();
  const model = resolve(modelName);
  if (!model) {
    console.warn('PreviewSpace: .dmesh 未解決', modelName);
    return null;
  }
  let main: THREE.Mesh;
  try {
    main = meshOf(modelName, model);
  } catch (error) {
    console.warn('PreviewSpace: failed to build polygon preview', modelName, error);
    return null;
  }
  const base = model.offset ?? ORIGIN;
  const subs: PolygonPreviewSet['subs'] = [];
  let lowest = lowestY(main);
  for (const name of model.subPartsNames ?? []) {
    const path = subPartModelName(modelName, name);
    const sub = resolve(path);
    if (!sub) {
      console.warn('PreviewSpace: サブパーツが解決できません', path);
      continue;
    }
    try {
      const mesh = meshOf(path, sub);
      const at = sub.offset ?? ORIGIN;
      const offset = new THREE.Vector3(at.x - base.x, at.y - base.y, at.z - base.z);
      subs.push({ mesh, offset });
      lowest = Math.min(lowest, lowestY(mesh) + offset.y);
    } catch (error) {
      console.warn('PreviewSpace: failed to build polygon preview', path, error);
    }
  }
  return { main, subs, floorY: -lowest };
}
