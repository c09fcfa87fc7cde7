// Ray casts against the registered meshes, one hit per object container, nearest first.
import type * as THREE from 'three';
import type { SceneModel } from '../document/SceneModel';
import { useObjectStore } from '../state/objectStore';
import { isObjectSelectable } from './selection';

/** One registered container hit by the ray: its first hit only. */
export interface ContainerHit {
  container: THREE.Object3D;
  objectId: string | undefined;
  distance: number;
  point: THREE.Vector3;
  /** The object actually hit (a child for deep kinds). */
  object: THREE.Object3D;
  face: THREE.Face | null | undefined;
  materialIndex: number | undefined;
  size: THREE.Vector3 | undefined;
}

/**
 * The nearest comment container (an overlay piece names it), else the nearest node carrying an
 * object id, the object itself included; null when there is none.
 */
export function findCommentOrRegisteredContainer(object: THREE.Object3D | null): THREE.Object3D | null {
  for (let o = object; o; o = o.parent) {
    const container = o.userData.commentContainer as THREE.Object3D | undefined;
    if (container) return container;
  }
  for (let o = object; o; o = o.parent) if (typeof o.userData.objectId === 'string') return o;
  return null;
}

function shownUpTo(object: THREE.Object3D, root: THREE.Object3D): boolean {
  for (let o: THREE.Object3D | null = object; o; o = o.parent) {
    if (!o.visible) return false;
    if (o === root) return true;
  }
  return true;
}

export interface RayTarget {
  id: string;
  mesh: THREE.Object3D;
}

function modelsById(): Map<string, SceneModel> {
  return new Map(useObjectStore.getState().objects.map((o) => [o.id, o]));
}

/**
 * Hits of the ray on the given meshes, one per container, nearest first. Kinds made of several
 * pieces are cast deep (children and overlay pieces) and count only where every piece up to the
 * container is shown. With `selectableOnly`, hidden and locked objects let the ray through.
 */
export function castContainers(
  raycaster: THREE.Raycaster,
  targets: Iterable<RayTarget>,
  selectableOnly: boolean,
): ContainerHit[] {
  const models = modelsById();
  const raw: THREE.Intersection[] = [];
  for (const { id, mesh } of targets) {
    const model = models.get(id);
    if (selectableOnly && model && !isObjectSelectable(model)) continue;
    if (!mesh.visible) continue;
    if (model?.needsRecursiveRaycast()) {
      const pieces: THREE.Object3D[] = [mesh, ...((mesh.userData.overlayChildren as THREE.Object3D[]) ?? [])];
      for (const piece of pieces) {
        for (const hit of raycaster.intersectObject(piece, true)) {
          if (shownUpTo(hit.object, piece)) raw.push(hit);
        }
      }
    } else {
      raycaster.intersectObject(mesh, false, raw);
    }
  }
  raw.sort((a, b) => a.distance - b.distance);
  const seen = new Set<THREE.Object3D>();
  const hits: ContainerHit[] = [];
  for (const hit of raw) {
    const container = findCommentOrRegisteredContainer(hit.object);
    if (!container || seen.has(container)) continue;
    seen.add(container);
    hits.push({
      container,
      objectId: container.userData.objectId as string | undefined,
      distance: hit.distance,
      point: hit.point,
      object: hit.object,
      face: hit.face,
      materialIndex: hit.face?.materialIndex,
      size: container.userData.objectSize as THREE.Vector3 | undefined,
    });
  }
  return hits;
}
