// What snapping knows of the design: the object behind a mesh, whether it is locked, and each
// mesh's snap points, edges and box, kept until the mesh moves, resizes or its object changes.
import { Box3, Sphere, Vector3, type Object3D } from 'three';
import type { HoverRect } from '../document/SceneModel';
import { isEffectivelyLocked, useLayerStore } from '../state/layerStore';
import { useObjectStore } from '../state/objectStore';
import { BOX_SAMPLE_POINTS, meshOrientedBox, objectSizeOf, type OrientedBox } from './orientedBox';

/** The questions snapping asks of a design object. */
export interface SnapModel {
  readonly id: string;
  readonly type: string;
  readonly groupId: number;
  readonly layerId: number;
  readonly locked: boolean;
  getSnapVertices(mesh: Object3D): Vector3[];
  getSnapEdges(mesh: Object3D): [Vector3, Vector3][] | null;
  getResizeSnapSources(mesh: Object3D, direction: number): Vector3[] | null;
  getHoverRect(mesh: Object3D): HoverRect | null;
  needsRecursiveRaycast(): boolean;
  setHovered(on: boolean): void;
}

export interface SnapWorld {
  modelOf(id: string): SnapModel | undefined;
  /** Locked by its own flag or by a folder up the chain. */
  isLocked(model: SnapModel): boolean;
  /** Every object of a group (group 0 is no group). */
  groupMembers(groupId: number): SnapModel[];
  /** Changes whenever any object changes; while it stays, an object's model stays too. */
  readonly revision?: unknown;
}

export const GRID_FLOOR_ID = '__grid_floor__';

let indexedObjects: readonly unknown[] | null = null;
let index = new Map<string, SnapModel>();
let lockLayers: readonly unknown[] | null = null;
/** Per folder: locked by it or a folder above it. */
const folderLocked = new Map<number, boolean>();

/** The design as the stores hold it; the id index is rebuilt only when the object list changes. */
export function storeSnapWorld(): SnapWorld {
  const objects = useObjectStore.getState().objects;
  if (objects !== indexedObjects) {
    index = new Map(objects.map((o) => [o.id, o as unknown as SnapModel]));
    indexedObjects = objects;
  }
  const layers = useLayerStore.getState().layers;
  if (layers !== lockLayers) {
    folderLocked.clear();
    lockLayers = layers;
  }
  return {
    revision: objects,
    modelOf: (id) => index.get(id),
    isLocked: (model) => {
      if (model.locked === true) return true;
      let locked = folderLocked.get(model.layerId);
      if (locked === undefined) {
        locked = isEffectivelyLocked(layers, model.layerId, false);
        folderLocked.set(model.layerId, locked);
      }
      return locked;
    },
    groupMembers: (groupId) =>
      groupId === 0 ? [] : (objects.filter((o) => o.groupId === groupId) as unknown as SnapModel[]),
  };
}

export function objectIdOf(mesh: Object3D): string | null {
  const id = mesh.userData.objectId;
  return typeof id === 'string' && id !== '' ? id : null;
}

interface CacheEntry {
  model: SnapModel | undefined;
  /** The world revision the model was last looked up in. */
  revision: unknown;
  matrix: number[];
  size: Vector3 | null;
  points: Vector3[] | null;
  edges: [Vector3, Vector3][] | null | undefined;
  box: OrientedBox | null;
  aabb: Box3 | null;
  sphere: Sphere | null;
  /** Set once another entry took its place: a holder of this one must look again. */
  replaced: boolean;
}

const cache = new WeakMap<Object3D, CacheEntry>();
/** Counts the entries replaced, so holders of kept entries can tell that none of theirs was. */
let replacements = 0;

export function entryReplacements(): number {
  return replacements;
}

/** Whether the mesh's `objectSize` is still the size kept (read without making a vector). */
export function sameObjectSize(kept: Vector3 | null, mesh: Object3D): boolean {
  const size = mesh.userData.objectSize as { x: number; y: number; z: number } | undefined;
  const usable = !!size && Number.isFinite(size.x) && Number.isFinite(size.y) && Number.isFinite(size.z);
  if (kept === null || !usable) return kept === null && !usable;
  return kept.x === size.x && kept.y === size.y && kept.z === size.z;
}

/**
 * The mesh's entry, started again when its object, world matrix or size changed. `refresh`
 * brings the world matrix up to date first; hover queries between frames may trust it.
 */
function entryOf(mesh: Object3D, world: SnapWorld, refresh = true): CacheEntry {
  if (refresh) mesh.updateWorldMatrix(true, false);
  const entry = cache.get(mesh);
  const revision = world.revision;
  let model: SnapModel | undefined;
  if (entry && revision !== undefined && entry.revision === revision) model = entry.model;
  else {
    const id = objectIdOf(mesh);
    model = id ? world.modelOf(id) : undefined;
  }
  const elements = mesh.matrixWorld.elements;
  if (entry && entry.model === model && sameObjectSize(entry.size, mesh)) {
    let same = true;
    for (let i = 0; i < 16 && same; i += 1) same = entry.matrix[i] === elements[i];
    if (same) {
      entry.revision = revision;
      return entry;
    }
  }
  if (entry) {
    entry.replaced = true;
    replacements += 1;
  }
  const fresh: CacheEntry = {
    model,
    revision,
    matrix: Array.from(elements),
    size: objectSizeOf(mesh),
    points: null,
    edges: undefined,
    box: null,
    aabb: null,
    sphere: null,
    replaced: false,
  };
  cache.set(mesh, fresh);
  return fresh;
}

/** The object's snap points, or the 26 box points of its `objectSize` when it gives none. */
export function meshSnapPoints(mesh: Object3D, world: SnapWorld, refresh = true): Vector3[] {
  const entry = entryOf(mesh, world, refresh);
  if (entry.points) return entry.points;
  const own = entry.model?.getSnapVertices(mesh) ?? [];
  if (own.length > 0) entry.points = own;
  else {
    const size = entry.size ?? new Vector3(0.1, 0.1, 0.1);
    entry.points = BOX_SAMPLE_POINTS.map((p) => p.clone().multiply(size).applyMatrix4(mesh.matrixWorld));
  }
  return entry.points;
}

export function meshSnapEdges(mesh: Object3D, world: SnapWorld, refresh = true): [Vector3, Vector3][] {
  const entry = entryOf(mesh, world, refresh);
  if (entry.edges === undefined) entry.edges = entry.model?.getSnapEdges(mesh) ?? null;
  return entry.edges ?? [];
}

export function cachedOrientedBox(mesh: Object3D, world: SnapWorld): OrientedBox {
  const entry = entryOf(mesh, world);
  entry.box ??= meshOrientedBox(mesh);
  return entry.box;
}

/** World-aligned bounds of the mesh's oriented box. */
export function cachedBoxBounds(mesh: Object3D, world: SnapWorld): Box3 {
  return boxAndBoundsOf(entryOf(mesh, world), mesh).aabb!;
}

/** The mesh's oriented box and its world-aligned bounds, from one look at the cache. */
export function cachedBoxAndBounds(mesh: Object3D, world: SnapWorld): { box: OrientedBox; bounds: Box3 } {
  const entry = boxAndBoundsOf(entryOf(mesh, world), mesh);
  return { box: entry.box!, bounds: entry.aabb! };
}

function boxAndBoundsOf(entry: CacheEntry, mesh: Object3D): CacheEntry {
  if (entry.aabb) return entry;
  entry.box ??= meshOrientedBox(mesh);
  const box = entry.box;
  const e = box.rotation.elements;
  const h = box.halfSize;
  // Half extents along world axes: |R| times the half sizes.
  const extent = new Vector3(
    Math.abs(e[0]) * h.x + Math.abs(e[3]) * h.y + Math.abs(e[6]) * h.z,
    Math.abs(e[1]) * h.x + Math.abs(e[4]) * h.y + Math.abs(e[7]) * h.z,
    Math.abs(e[2]) * h.x + Math.abs(e[5]) * h.y + Math.abs(e[8]) * h.z,
  );
  entry.aabb = new Box3(box.center.clone().sub(extent), box.center.clone().add(extent));
  return entry;
}

/** Whether the mesh is drawn: itself and every ancestor visible. */
export function isMeshShown(mesh: Object3D): boolean {
  for (let o: Object3D | null = mesh; o; o = o.parent) if (!o.visible) return false;
  return true;
}

/** A sphere around everything of the mesh a screen query may meet: its drawn bounds and its snap points. */
export function cachedReachSphere(mesh: Object3D, world: SnapWorld, refresh = true): Sphere {
  return reachEntryOf(mesh, world, refresh).sphere;
}

/** The cache entry behind a mesh's reach sphere, for a walk that keeps it instead of looking it up. */
export interface KeptReach {
  readonly sphere: Sphere;
  /** Another entry took its place (the mesh moved, resized or got another object). */
  readonly replaced: boolean;
}

export function reachEntryOf(mesh: Object3D, world: SnapWorld, refresh = true): KeptReach {
  const entry = entryOf(mesh, world, refresh);
  entry.sphere ??= reachSphereOf(mesh, world);
  return entry as KeptReach;
}

function reachSphereOf(mesh: Object3D, world: SnapWorld): Sphere {
  const box = new Box3().setFromObject(mesh);
  for (const p of meshSnapPoints(mesh, world, false)) box.expandByPoint(p);
  return box.isEmpty()
    ? new Sphere(new Vector3().setFromMatrixPosition(mesh.matrixWorld), 0)
    : box.getBoundingSphere(new Sphere());
}
