// Which registered meshes the hover ray may reach. Each mesh's reach sphere is kept in flat arrays
// with the world matrix and size it was made for, so a move asks the sphere of a mesh again only
// when that mesh moved, resized or the design changed; the list follows the registry's revision.
// The screen query is then handed these meshes alone, in the registry's order.
import { Raycaster, Vector2, type Object3D, type Vector2Like } from 'three';
import { isPerspective, type GizmoCamera } from '../tools/gizmoCommon';
import { cachedReachSphere, isMeshShown, storeSnapWorld, type SnapWorld } from '../tools/snapWorld';

export interface ReachSource {
  /** Changes whenever a mesh is added or removed. */
  readonly revision: number;
  meshes(): Iterable<Object3D>;
}

/** Rounding of the margin's arithmetic: the list may hold a mesh too many, never one too few. */
const SLACK = 1 + 1e-6;

const ray = new Raycaster();
const ndc = new Vector2();

export class HoverReach {
  private revision = -1;
  private design: unknown = undefined;
  private meshes: Object3D[] = [];
  /** Per mesh: its world matrix when its sphere was taken (NaN: take it again). */
  private matrices = new Float64Array(0);
  /** Per mesh: x, y, z of its `objectSize` then, and whether it had one. */
  private sizes = new Float64Array(0);
  private sized = new Uint8Array(0);
  /** Per mesh: the sphere's centre and radius. */
  private spheres = new Float64Array(0);
  /** Per mesh: drawn in pieces that keep moving on their own (annotations); always handed on. */
  private deep = new Uint8Array(0);
  private readonly near: Object3D[] = [];

  constructor(private readonly source: ReachSource) {}

  /**
   * The shown meshes, in the registry's order, whose reach sphere passes within `marginPx` of the
   * pointer's ray. With the screen query's radius that is every mesh it keeps; with no margin,
   * every mesh the ray can hit (all a face needs). The list is reused by the next call.
   */
  meshesNear(
    pointer: Vector2Like,
    camera: GizmoCamera,
    height: number,
    marginPx: number,
  ): readonly Object3D[] {
    const world = storeSnapWorld();
    this.sync(world);
    ray.setFromCamera(ndc.set(pointer.x, pointer.y), camera);
    const o = ray.ray.origin;
    const d = ray.ray.direction;
    const perPixel = isPerspective(camera)
      ? (2 * Math.tan((camera.fov * Math.PI) / 360)) / (camera.zoom || 1) / Math.max(1, height)
      : (camera.top - camera.bottom) / (camera.zoom || 1) / Math.max(1, height);
    const perDepth = isPerspective(camera) ? marginPx * perPixel : 0;
    const fixed = isPerspective(camera) ? 0 : marginPx * perPixel;
    const near = this.near;
    near.length = 0;
    const { meshes, spheres } = this;
    for (let i = 0; i < meshes.length; i += 1) {
      const mesh = meshes[i];
      if (!isMeshShown(mesh)) continue;
      const data = mesh.userData;
      if (typeof data.objectId !== 'string' || data.objectId === '') continue;
      if (Array.isArray(data.overlayChildren)) {
        near.push(mesh);
        continue;
      }
      if (!this.isCurrent(i, mesh)) this.take(i, mesh, world);
      if (this.deep[i] === 1) {
        near.push(mesh);
        continue;
      }
      const k = 4 * i;
      const r = spheres[k + 3];
      const dx = spheres[k] - o.x;
      const dy = spheres[k + 1] - o.y;
      const dz = spheres[k + 2] - o.z;
      const along = dx * d.x + dy * d.y + dz * d.z;
      if (along + r < 0) continue;
      const reach = (r + fixed + perDepth * (along + r)) * SLACK + 1e-9;
      const off = along > 0 ? dx * dx + dy * dy + dz * dz - along * along : dx * dx + dy * dy + dz * dz;
      if (off <= reach * reach) near.push(mesh);
    }
    return near;
  }

  /** The mesh list again after the registry changed; every sphere again after the design did. */
  private sync(world: SnapWorld): void {
    if (this.source.revision !== this.revision) {
      this.revision = this.source.revision;
      this.meshes = [...this.source.meshes()];
      const n = this.meshes.length;
      this.matrices = new Float64Array(16 * n).fill(NaN);
      this.sizes = new Float64Array(3 * n);
      this.sized = new Uint8Array(n);
      this.spheres = new Float64Array(4 * n);
      this.deep = new Uint8Array(n);
      this.design = world.revision;
      return;
    }
    // A record edited in place of the mesh (cuts, a new kind) may change its snap points.
    if (world.revision === undefined || world.revision !== this.design) {
      this.design = world.revision;
      this.matrices.fill(NaN);
    }
  }

  /** Whether the mesh's world matrix and size are still those its sphere was taken for. */
  private isCurrent(i: number, mesh: Object3D): boolean {
    const e = mesh.matrixWorld.elements;
    const m = this.matrices;
    const k = 16 * i;
    for (let j = 0; j < 16; j += 1) if (e[j] !== m[k + j]) return false;
    const size = mesh.userData.objectSize as { x: number; y: number; z: number } | undefined;
    if (!size) return this.sized[i] === 0;
    const s = this.sizes;
    return this.sized[i] === 1 && size.x === s[3 * i] && size.y === s[3 * i + 1] && size.z === s[3 * i + 2];
  }

  private take(i: number, mesh: Object3D, world: SnapWorld): void {
    const sphere = cachedReachSphere(mesh, world, false);
    const k = 4 * i;
    this.spheres[k] = sphere.center.x;
    this.spheres[k + 1] = sphere.center.y;
    this.spheres[k + 2] = sphere.center.z;
    this.spheres[k + 3] = sphere.radius;
    this.matrices.set(mesh.matrixWorld.elements, 16 * i);
    const id = mesh.userData.objectId as string;
    this.deep[i] = world.modelOf(id)?.needsRecursiveRaycast() ? 1 : 0;
    const size = mesh.userData.objectSize as { x: number; y: number; z: number } | undefined;
    this.sized[i] = size ? 1 : 0;
    if (!size) return;
    this.sizes[3 * i] = size.x;
    this.sizes[3 * i + 1] = size.y;
    this.sizes[3 * i + 2] = size.z;
  }
}
