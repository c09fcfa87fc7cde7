// What lies under the pointer: a snap point, else an edge, else a face, with locked parts
// offered as nothing but still hiding what lies behind them.
import { Raycaster, Vector2, Vector3, type Intersection, type Mesh, type Object3D, type Sphere } from 'three';
import { castObjects, anyHitBefore } from './rayCast';
import {
  isMeshShown,
  meshSnapEdges,
  meshSnapPoints,
  objectIdOf,
  reachEntryOf,
  storeSnapWorld,
  type SnapModel,
  type SnapWorld,
} from './snapWorld';
import { isPerspective, type GizmoCamera } from './gizmoCommon';
import { KeptReaches } from './keptReaches';

export const SCREEN_SNAP_RADIUS_PX = 10;
export const OCCLUSION_MARGIN_M = 0.001;

export type HoverTarget =
  | { kind: 'vertex'; objectId: string; position: Vector3 }
  | { kind: 'edge'; objectId: string; start: Vector3; end: Vector3; point: Vector3 }
  | {
      kind: 'face';
      objectId: string;
      point: Vector3;
      normal: Vector3;
      materialIndex: number;
      isAnnotationHandle: boolean;
      annotationHandleObject: Object3D | null;
    };

export interface ScreenSnapOptions {
  ignoreObjectId?: string | null;
  edgesOnly?: boolean;
  includeEdges?: boolean;
  includeVertices?: boolean;
  edgeObjectFilter?: (objectId: string) => boolean;
}

interface Candidate {
  mesh: Object3D;
  id: string;
  model: SnapModel | undefined;
  locked: boolean;
  /** Holds every face the mesh's own cast can hit (a plain mesh's reach), else null. */
  sphere: Sphere | null;
}

/** What the last walk met, so that meshes that stood still are passed by on their kept spheres. */
const walked = new KeptReaches();

const raycaster = new Raycaster();
raycaster.params.Line.threshold = 0;
raycaster.params.Points.threshold = 0;
const probe = new Raycaster();
probe.params.Line.threshold = 0;
probe.params.Points.threshold = 0;
const ndc = new Vector2();
const projected = new Vector3();
const scratch = new Vector3();

/** World size of one pixel at a distance along the view. */
function worldPerPixel(camera: GizmoCamera, depth: number, height: number): number {
  if (isPerspective(camera))
    return (2 * Math.max(depth, 0) * Math.tan((camera.fov * Math.PI) / 360)) / (camera.zoom || 1) / height;
  return (camera.top - camera.bottom) / (camera.zoom || 1) / height;
}

/**
 * World length of one pixel along the screen's more stretched axis, at unit depth (a perspective)
 * or at any depth (orthographic), as the projection matrix scales it.
 */
function pixelLength(camera: GizmoCamera, width: number, height: number): number {
  const p = camera.projectionMatrix.elements;
  return Math.max(2 / (width * Math.abs(p[0])), 2 / (height * Math.abs(p[5])));
}

function toPixels(p: Vector3, camera: GizmoCamera, width: number, height: number, out: Vector2): boolean {
  projected.copy(p).project(camera);
  if (projected.z < -1 || projected.z > 1) return false;
  out.set((width / 2) * (projected.x + 1), (height / 2) * (1 - projected.y));
  return true;
}

/** Whether the ray may meet the sphere within `far`: a cast that cannot is not made. */
function mayMeet(ray: Raycaster['ray'], sphere: Sphere, far: number): boolean {
  const c = sphere.center;
  const o = ray.origin;
  const d = ray.direction;
  const dx = c.x - o.x;
  const dy = c.y - o.y;
  const dz = c.z - o.z;
  // Grown a little, so that rounding never leaves out a face on the sphere's edge.
  const radius = sphere.radius * (1 + 1e-9) + 1e-9;
  const along = dx * d.x + dy * d.y + dz * d.z;
  if (along + radius < 0 || along - radius > far) return false;
  return dx * dx + dy * dy + dz * dz - along * along <= radius * radius;
}

/**
 * Whether a part lies between the camera and the point (stopping 1 mm short of it). `hint` keeps
 * the part that hid the last point of the same query: the next ones are mostly hidden by it too.
 */
function isOccluded(
  p: Vector3,
  camera: GizmoCamera,
  occluders: readonly Candidate[],
  hint: { last: Candidate | null },
): boolean {
  projected.copy(p).project(camera);
  probe.setFromCamera(ndc.set(projected.x, projected.y), camera);
  const far = scratch.subVectors(p, probe.ray.origin).dot(probe.ray.direction) - OCCLUSION_MARGIN_M;
  if (far <= 0) return false;
  const hides = (c: Candidate) =>
    (!c.sphere || mayMeet(probe.ray, c.sphere, far)) && anyHitBefore(probe, [c.mesh], far);
  // Which part hides the point does not matter, so the likeliest is asked first.
  const last = hint.last;
  if (last && hides(last)) return true;
  for (const c of occluders) {
    if (c === last || !hides(c)) continue;
    hint.last = c;
    return true;
  }
  return false;
}

/** A mesh whose own cast hits only its geometry, which lies in its drawn bounds. */
function isPlainMesh(object: Object3D): boolean {
  const mesh = object as Mesh & { isInstancedMesh?: boolean; isSkinnedMesh?: boolean };
  return mesh.isMesh === true && !mesh.isInstancedMesh && !mesh.isSkinnedMesh;
}

function ownerOf(object: Object3D): { root: Object3D; handle: Object3D | null } | null {
  let handle: Object3D | null = null;
  for (let o: Object3D | null = object; o; o = o.parent) {
    if (o.userData.isCommentHandle) handle ??= o;
    const container = o.userData.commentContainer as Object3D | undefined;
    if (container) return { root: container, handle };
    if (objectIdOf(o)) return { root: o, handle };
  }
  return null;
}

function commentHandlesOf(c: Candidate): Object3D[] {
  const out: Object3D[] = [];
  const overlay = c.mesh.userData.overlayChildren as Object3D[] | undefined;
  if (Array.isArray(overlay))
    for (const o of overlay) if (o.userData.isCommentHandle && isMeshShown(o)) out.push(o);
  if (c.model?.needsRecursiveRaycast()) {
    const text = (c.mesh.userData.commentHandles as Record<string, Object3D> | undefined)?.text;
    if (text && isMeshShown(text)) out.push(text);
  }
  return out;
}

function faceTarget(hit: Intersection, id: string, handle: Object3D | null): HoverTarget {
  const normal = hit.face
    ? hit.face.normal.clone().transformDirection(hit.object.matrixWorld)
    : new Vector3(0, 1, 0);
  return {
    kind: 'face',
    objectId: id,
    point: hit.point.clone(),
    normal,
    materialIndex: hit.face?.materialIndex ?? 0,
    isAnnotationHandle: handle !== null,
    annotationHandleObject: handle,
  };
}

export function findScreenSnap(
  pointer: { x: number; y: number },
  camera: GizmoCamera,
  width: number,
  height: number,
  meshes: Iterable<Object3D>,
  options: ScreenSnapOptions = {},
  world: SnapWorld = storeSnapWorld(),
): HoverTarget | null {
  const { ignoreObjectId = null, edgesOnly = false, includeEdges = false, includeVertices = true } = options;
  raycaster.setFromCamera(ndc.set(pointer.x, pointer.y), camera);
  const ray = raycaster.ray;
  const pointerPx = new Vector2((width / 2) * (pointer.x + 1), (height / 2) * (1 - pointer.y));

  // One pass keeps only what passes within the snap radius of the pointer's ray; the radius in
  // world units grows with depth along the view (a perspective) or stays (orthographic).
  const perspective = isPerspective(camera);
  const marginPerDepth = perspective ? SCREEN_SNAP_RADIUS_PX * worldPerPixel(camera, 1, height) : 0;
  const fixedMargin = perspective ? 0 : SCREEN_SNAP_RADIUS_PX * worldPerPixel(camera, 1, height);
  const o = ray.origin;
  const d = ray.direction;
  const near: Candidate[] = [];
  const pushCandidate = (mesh: Object3D, id: string, reachSphere: Sphere | null) => {
    const model = world.modelOf(id);
    near.push({
      mesh,
      id,
      model,
      locked: model ? world.isLocked(model) : false,
      sphere: reachSphere && isPlainMesh(mesh) ? reachSphere : null,
    });
  };
  walked.begin(world.revision);
  const kept = walked.sphereNumbers;
  let k = -1;
  for (const mesh of meshes) {
    k += 1;
    let id: string | null;
    let reachSphere: Sphere | null = null;
    let cx: number;
    let cy: number;
    let cz: number;
    let radius: number;
    if (walked.isCurrent(k, mesh)) {
      id = walked.idAt(k);
      if (id === ignoreObjectId || !isMeshShown(mesh)) continue;
      cx = kept[4 * k];
      cy = kept[4 * k + 1];
      cz = kept[4 * k + 2];
      radius = kept[4 * k + 3];
    } else {
      id = objectIdOf(mesh);
      if (!id || id === ignoreObjectId || !isMeshShown(mesh)) {
        walked.keep(k, mesh, id ?? '', null);
        continue;
      }
      const entry = Array.isArray(mesh.userData.overlayChildren) ? null : reachEntryOf(mesh, world, false);
      walked.keep(k, mesh, id, entry);
      if (!entry) {
        pushCandidate(mesh, id, null);
        continue;
      }
      reachSphere = entry.sphere;
      ({ x: cx, y: cy, z: cz } = reachSphere.center);
      radius = reachSphere.radius;
    }
    const dx = cx - o.x;
    const dy = cy - o.y;
    const dz = cz - o.z;
    const along = dx * d.x + dy * d.y + dz * d.z;
    if (along + radius < 0) continue;
    const reach = radius + fixedMargin + marginPerDepth * (along + radius);
    // Squared distance of the centre from the ray (the ray starts behind it when along < 0).
    const off = along > 0 ? dx * dx + dy * dy + dz * dz - along * along : dx * dx + dy * dy + dz * dz;
    if (off > reach * reach) continue;
    pushCandidate(mesh, id, reachSphere ?? walked.entryAt(k).sphere);
  }
  walked.end(k + 1);
  const occluders = near;
  const hint = { last: null as Candidate | null };
  const targets = near.filter((c) => !c.locked);
  const radius2 = SCREEN_SNAP_RADIUS_PX * SCREEN_SNAP_RADIUS_PX;
  const px = new Vector2();

  // A point within the snap radius on screen lies within `reach` of the pointer's ray (in a
  // perspective, a share of its depth along the ray, widened for the ray's slant), so points and
  // edges farther out are passed by without projecting them.
  const reach = SCREEN_SNAP_RADIUS_PX * pixelLength(camera, width, height);
  const reachPerDepth = perspective ? (reach < 1 ? reach / (1 - reach) : Infinity) : 0;
  const reachFixed = perspective ? 0 : reach;
  /** Whether nothing within `radius` of the point can come within the snap radius on screen. */
  const beyondReach = (x: number, y: number, z: number, radius: number): boolean => {
    const dx = x - o.x;
    const dy = y - o.y;
    const dz = z - o.z;
    const along = dx * d.x + dy * d.y + dz * d.z;
    if (perspective && !(along + radius > 0)) return false;
    const bound = (radius + reachFixed + reachPerDepth * (along + radius)) * (1 + 1e-6) + 1e-9;
    return dx * dx + dy * dy + dz * dz - along * along > bound * bound;
  };

  if (!edgesOnly && includeVertices) {
    const found: { d2: number; id: string; p: Vector3 }[] = [];
    for (const c of targets) {
      for (const p of meshSnapPoints(c.mesh, world, false)) {
        if (beyondReach(p.x, p.y, p.z, 0) || !toPixels(p, camera, width, height, px)) continue;
        const d2 = px.distanceToSquared(pointerPx);
        if (d2 <= radius2) found.push({ d2, id: c.id, p });
      }
    }
    found.sort((a, b) => a.d2 - b.d2);
    for (const f of found) {
      if (!isOccluded(f.p, camera, occluders, hint))
        return { kind: 'vertex', objectId: f.id, position: f.p.clone() };
    }
  }

  if (edgesOnly || includeEdges) {
    const found: { d2: number; id: string; a: Vector3; b: Vector3; point: Vector3 }[] = [];
    const pa = new Vector2();
    const pb = new Vector2();
    for (const c of targets) {
      if (options.edgeObjectFilter && !options.edgeObjectFilter(c.id)) continue;
      for (const [a, b] of meshSnapEdges(c.mesh, world, false)) {
        const half = a.distanceTo(b) / 2;
        if (beyondReach((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2, half)) continue;
        if (!toPixels(a, camera, width, height, pa) || !toPixels(b, camera, width, height, pb)) continue;
        // As Vector2 reckons it: the segment, the share t along it, the point nearest the pointer.
        const sx = pb.x - pa.x;
        const sy = pb.y - pa.y;
        const len2 = sx * sx + sy * sy;
        const t =
          len2 > 0
            ? Math.min(1, Math.max(0, ((pointerPx.x - pa.x) * sx + (pointerPx.y - pa.y) * sy) / len2))
            : 0;
        const ex = pa.x + sx * t - pointerPx.x;
        const ey = pa.y + sy * t - pointerPx.y;
        const d2 = ex * ex + ey * ey;
        if (d2 <= radius2) found.push({ d2, id: c.id, a, b, point: a.clone().lerp(b, t) });
      }
    }
    found.sort((x, y) => x.d2 - y.d2);
    for (const f of found) {
      if (!isOccluded(f.point, camera, occluders, hint))
        return { kind: 'edge', objectId: f.id, start: f.a.clone(), end: f.b.clone(), point: f.point };
    }
    if (edgesOnly) return null;
  }

  const handles = targets.flatMap(commentHandlesOf);
  if (handles.length > 0) {
    const hit = castObjects(raycaster, handles, false)[0];
    const owner = hit ? ownerOf(hit.object) : null;
    const id = owner ? objectIdOf(owner.root) : null;
    if (hit && id) return faceTarget(hit, id, owner!.handle ?? hit.object);
  }
  const plain = near
    .filter((c) => !c.model?.needsRecursiveRaycast() && (!c.sphere || mayMeet(ray, c.sphere, raycaster.far)))
    .map((c) => c.mesh);
  const recursive = near.filter((c) => c.model?.needsRecursiveRaycast()).map((c) => c.mesh);
  const hits = [...castObjects(raycaster, plain, false), ...castObjects(raycaster, recursive, true)].sort(
    (a, b) => a.distance - b.distance,
  );
  for (const hit of hits) {
    const owner = ownerOf(hit.object);
    const id = owner ? objectIdOf(owner.root) : null;
    if (!owner || !id) continue;
    const candidate = near.find((c) => c.id === id);
    // A locked part in front hides what lies behind it.
    if (!candidate || candidate.locked) return null;
    return faceTarget(hit, id, owner.handle);
  }
  return null;
}

interface SizedHit {
  distance: number;
  object: Object3D;
}

function sizeOfHit(hit: SizedHit): { x: number; y: number; z: number } | null {
  for (let o: Object3D | null = hit.object; o; o = o.parent) {
    const size = o.userData.objectSize as { x: number; y: number; z: number } | undefined;
    if (size) return size;
  }
  return null;
}

/** Nearest first at 0.1 mm; at equal distance flat before solid, then the smaller. */
export function sortRayHits<T extends SizedHit>(hits: T[]): T[] {
  const key = (hit: T) => {
    const size = sizeOfHit(hit);
    if (!size) return { flat: false, measure: Infinity };
    const flat = size.x === 0 || size.y === 0 || size.z === 0;
    const measure = flat
      ? Math.max(size.x * size.y, size.y * size.z, size.x * size.z)
      : size.x * size.y * size.z;
    return { flat, measure };
  };
  return hits.sort((a, b) => {
    const da = Math.trunc(a.distance * 1e4);
    const db = Math.trunc(b.distance * 1e4);
    if (da !== db) return da - db;
    const ka = key(a);
    const kb = key(b);
    if (ka.flat !== kb.flat) return ka.flat ? -1 : 1;
    if (ka.measure === kb.measure) return 0;
    return ka.measure < kb.measure ? -1 : 1;
  });
}
