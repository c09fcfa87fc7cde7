// Ray casts for picking and snapping: a bounding-sphere test first, then the mesh's triangles
// through a bounds tree once the mesh is big enough for one to pay.
import { MeshBVH } from 'three-mesh-bvh';
import {
  Sphere,
  Vector3,
  type BufferGeometry,
  type Intersection,
  type Mesh,
  type Object3D,
  type Raycaster,
} from 'three';

/** Below this many triangles three's own cast is as quick as a tree. */
export const BVH_MIN_TRIANGLES = 256;

const trees = new WeakMap<BufferGeometry, MeshBVH>();
const sphere = new Sphere();

function triangleCount(geometry: BufferGeometry): number {
  const index = geometry.getIndex();
  const position = geometry.getAttribute('position');
  if (!position) return 0;
  return (index ? index.count : position.count) / 3;
}

/** The geometry's bounds tree, built on first use; a new geometry gets a new tree. */
export function boundsTreeOf(geometry: BufferGeometry): MeshBVH | null {
  let tree = trees.get(geometry);
  if (tree) return tree;
  if (triangleCount(geometry) < BVH_MIN_TRIANGLES) return null;
  tree = new MeshBVH(geometry);
  trees.set(geometry, tree);
  return tree;
}

/** Whether the ray passes the mesh's world bounding sphere (grown by `margin`) within `far`. */
export function rayNearMesh(raycaster: Raycaster, mesh: Mesh, margin = 0): boolean {
  const geometry = mesh.geometry;
  if (!geometry) return false;
  if (!geometry.boundingSphere) geometry.computeBoundingSphere();
  sphere.copy(geometry.boundingSphere!).applyMatrix4(mesh.matrixWorld);
  sphere.radius += margin;
  const ray = raycaster.ray;
  if (ray.distanceSqToPoint(sphere.center) > sphere.radius * sphere.radius) return false;
  // Entirely behind the origin or beyond the far end.
  const along = new Vector3().subVectors(sphere.center, ray.origin).dot(ray.direction);
  return along + sphere.radius >= raycaster.near && along - sphere.radius <= raycaster.far;
}

function isMesh(object: Object3D): object is Mesh {
  return (object as Mesh).isMesh === true;
}

/** Casts against one object (its children too when `recursive`), appending hits unsorted. */
export function castObject(
  raycaster: Raycaster,
  object: Object3D,
  recursive: boolean,
  hits: Intersection[],
): void {
  if (object.layers.test(raycaster.layers)) {
    if (isMesh(object) && !(object as Mesh & { isSkinnedMesh?: boolean }).isSkinnedMesh) {
      // three's own cast tests the bounding sphere first; the tree's does not.
      const tree = object.geometry ? boundsTreeOf(object.geometry) : null;
      if (!tree) object.raycast(raycaster, hits);
      else if (rayNearMesh(raycaster, object)) tree.raycastObject3D(object, raycaster, hits);
    } else {
      object.raycast(raycaster, hits);
    }
  }
  if (!recursive) return;
  for (const child of object.children) if (child.visible) castObject(raycaster, child, true, hits);
}

/** Hits on the objects, nearest first. */
export function castObjects(
  raycaster: Raycaster,
  objects: Iterable<Object3D>,
  recursive = false,
): Intersection[] {
  const hits: Intersection[] = [];
  for (const object of objects) castObject(raycaster, object, recursive, hits);
  return hits.sort((a, b) => a.distance - b.distance);
}

/** Whether anything among the objects is hit nearer than `far`. */
export function anyHitBefore(raycaster: Raycaster, objects: Iterable<Object3D>, far: number): boolean {
  const caster = raycaster as Raycaster & { firstHitOnly?: boolean };
  const saved = caster.far;
  const savedFirst = caster.firstHitOnly;
  caster.far = far;
  caster.firstHitOnly = true;
  const hits: Intersection[] = [];
  try {
    for (const object of objects) {
      castObject(raycaster, object, false, hits);
      if (hits.some((h) => h.distance <= far)) return true;
      hits.length = 0;
    }
    return false;
  } finally {
    caster.far = saved;
    caster.firstHitOnly = savedFirst;
  }
}
