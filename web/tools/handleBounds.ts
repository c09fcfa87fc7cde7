// A sphere around the pickable parts of a handle group, refreshed when the handles moved, so a
// pointer move far from a gizmo costs one ray-sphere test instead of its ray casts.
import { Box3, Layers, Sphere, type Mesh, type Object3D, type Ray } from 'three';
import { GIZMO_PICK_LAYER } from './gizmoCommon';

const pickLayer = new Layers();
pickLayer.set(GIZMO_PICK_LAYER);

export class HandleBounds {
  private readonly sphere = new Sphere();
  private readonly box = new Box3();
  private readonly part = new Box3();
  private empty = true;

  constructor(private readonly root: Object3D) {}

  /** Call with up-to-date world matrices. */
  refresh(): void {
    this.box.makeEmpty();
    this.root.traverseVisible((o) => {
      const mesh = o as Mesh;
      if (!mesh.isMesh || !o.layers.test(pickLayer)) return;
      const geometry = mesh.geometry;
      if (!geometry.boundingBox) geometry.computeBoundingBox();
      this.part.copy(geometry.boundingBox!).applyMatrix4(mesh.matrixWorld);
      this.box.union(this.part);
    });
    this.empty = this.box.isEmpty();
    if (!this.empty) this.box.getBoundingSphere(this.sphere);
  }

  mayHit(ray: Ray): boolean {
    return !this.empty && ray.intersectsSphere(this.sphere);
  }
}
