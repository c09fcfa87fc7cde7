// The snapping queries in their plain form, every mesh asked afresh on every call with no cache,
// no grid and no index: the tests hold the quick forms to exactly these results.
import {
  Box3,
  Quaternion,
  Raycaster,
  Sphere,
  Vector2,
  Vector3,
  type Intersection,
  type Object3D,
} from 'three';
import {
  MAX_SNAP_DRAGGED,
  MOVE_SNAP_CAP_M,
  MOVE_SNAP_FACTOR,
  RESIZE_SNAP_CAP_M,
  RESIZE_SNAP_FACTOR,
  TIE_TOLERANCE,
  type GridSnap,
  type MoveSnapResult,
} from './moveSnap';
import {
  BOX_SAMPLE_POINTS,
  enlargeOrientedBox,
  meshOrientedBox,
  objectSizeOf,
  orientedBoxesIntersect,
  type OrientedBox,
} from './orientedBox';
import { MIN_EXTENT_M, RESIZE_DIRECTIONS } from './ResizeGizmo';
import { RESIZE_SOURCE_INDICES, type ResizeSnapResult } from './resizeSnap';
import { castObjects, anyHitBefore } from './rayCast';
import {
  OCCLUSION_MARGIN_M,
  SCREEN_SNAP_RADIUS_PX,
  type HoverTarget,
  type ScreenSnapOptions,
} from './screenSnap';
import { GRID_FLOOR_ID, isMeshShown, objectIdOf, type SnapModel, type SnapWorld } from './snapWorld';
import { isPerspective, type GizmoCamera } from './gizmoCommon';

const radiusOf = (distance: number, factor: number, cap: number) => Math.min(factor * distance, cap);

function modelOfMesh(mesh: Object3D, world: SnapWorld): SnapModel | undefined {
  const id = objectIdOf(mesh);
  return id ? world.modelOf(id) : undefined;
}

/** The object's snap points, or the 26 box points of its size. */
export function plainSnapPoints(mesh: Object3D, world: SnapWorld, refresh = true): Vector3[] {
  if (refresh) mesh.updateWorldMatrix(true, false);
  const own = modelOfMesh(mesh, world)?.getSnapVertices(mesh) ?? [];
  if (own.length > 0) return own;
  const size = objectSizeOf(mesh) ?? new Vector3(0.1, 0.1, 0.1);
  return BOX_SAMPLE_POINTS.map((p) => p.clone().multiply(size).applyMatrix4(mesh.matrixWorld));
}

/** The four grid corners around each floor-level point, at height 0, each once by their text. */
function gridPoints(points: readonly Vector3[], grid: GridSnap, r: number): Vector3[] {
  const cell = grid.pitchM / grid.subDiv;
  if (!(cell > 0) || !Number.isFinite(cell)) return [];
  const seen = new Set<string>();
  const out: Vector3[] = [];
  for (const p of points) {
    if (Math.abs(p.y) > r) continue;
    const x0 = Math.floor(p.x / cell) * cell;
    const z0 = Math.floor(p.z / cell) * cell;
    for (const x of [x0, x0 + cell]) {
      for (const z of [z0, z0 + cell]) {
        const key = `${x.toFixed(4)},${z.toFixed(4)}`;
        if (seen.has(key)) continue;
        seen.add(key);
        out.push(new Vector3(x, 0, z));
      }
    }
  }
  return out;
}

function plainBounds(box: OrientedBox): Box3 {
  const e = box.rotation.elements;
  const h = box.halfSize;
  const extent = new Vector3(
    Math.abs(e[0]) * h.x + Math.abs(e[3]) * h.y + Math.abs(e[6]) * h.z,
    Math.abs(e[1]) * h.x + Math.abs(e[4]) * h.y + Math.abs(e[7]) * h.z,
    Math.abs(e[2]) * h.x + Math.abs(e[5]) * h.y + Math.abs(e[8]) * h.z,
  );
  return new Box3(box.center.clone().sub(extent), box.center.clone().add(extent));
}

function plainNearby(
  boxes: readonly OrientedBox[],
  meshes: Iterable<Object3D>,
  r: number,
  skip: (mesh: Object3D, id: string) => boolean,
): Object3D[] {
  if (boxes.length === 0) return [];
  const reach = new Box3();
  for (const box of boxes) {
    const b = plainBounds(box);
    reach.expandByPoint(b.min.addScalar(-r));
    reach.expandByPoint(b.max.addScalar(r));
  }
  const out: Object3D[] = [];
  for (const mesh of meshes) {
    const id = objectIdOf(mesh);
    if (!id || !mesh.visible || skip(mesh, id)) continue;
    const own = meshOrientedBox(mesh);
    if (!reach.intersectsBox(plainBounds(own))) continue;
    const box = enlargeOrientedBox(own, r);
    if (boxes.some((b) => orientedBoxesIntersect(b, box))) out.push(mesh);
  }
  return out;
}

interface Tagged {
  p: Vector3;
  mesh: string;
  source: boolean;
}

/** All points sorted by x, each scanning the following ones while within r along x. */
function sweepPairs(points: Tagged[], r: number): [Tagged, Tagged][] {
  points.sort((a, b) => a.p.x - b.p.x);
  const r2 = r * r;
  let best = Infinity;
  let pairs: [Tagged, Tagged][] = [];
  for (let i = 0; i < points.length; i += 1) {
    const a = points[i];
    for (let j = i + 1; j < points.length; j += 1) {
      const b = points[j];
      const dx = b.p.x - a.p.x;
      if (dx > r) break;
      if (a.mesh === b.mesh || a.source === b.source) continue;
      const dy = b.p.y - a.p.y;
      const dz = b.p.z - a.p.z;
      if (Math.abs(dy) > r || Math.abs(dz) > r) continue;
      const d2 = dx * dx + dy * dy + dz * dz;
      if (d2 > r2) continue;
      const pair: [Tagged, Tagged] = a.source ? [a, b] : [b, a];
      if (d2 < best - TIE_TOLERANCE) {
        best = d2;
        pairs = [pair];
      } else if (d2 <= best + TIE_TOLERANCE) pairs.push(pair);
    }
  }
  return pairs;
}

export function plainMoveSnap(
  dragged: readonly Object3D[],
  meshes: Iterable<Object3D>,
  cameraDistance: number,
  grid: GridSnap | null,
  world: SnapWorld,
): MoveSnapResult | null {
  if (dragged.length === 0 || dragged.length > MAX_SNAP_DRAGGED) return null;
  const r = radiusOf(cameraDistance, MOVE_SNAP_FACTOR, MOVE_SNAP_CAP_M);
  const draggedSet = new Set(dragged);
  const draggedIds = new Set(dragged.map(objectIdOf).filter((id): id is string => id !== null));
  const boxes = dragged.map((m) => enlargeOrientedBox(meshOrientedBox(m), r));
  const candidates = plainNearby(boxes, meshes, r, (m, id) => draggedSet.has(m) || draggedIds.has(id));
  if (candidates.length === 0 && !grid) return null;
  const points: Tagged[] = [];
  const sources: Vector3[] = [];
  dragged.forEach((mesh, i) => {
    const key = objectIdOf(mesh) ?? `#dragged${i}`;
    for (const p of plainSnapPoints(mesh, world)) {
      points.push({ p, mesh: key, source: true });
      sources.push(p);
    }
  });
  for (const mesh of candidates)
    for (const p of plainSnapPoints(mesh, world)) points.push({ p, mesh: objectIdOf(mesh)!, source: false });
  if (grid)
    for (const p of gridPoints(sources, grid, r)) points.push({ p, mesh: GRID_FLOOR_ID, source: false });
  const pairs = sweepPairs(points, r);
  if (pairs.length === 0) return null;
  return {
    srcVertices: pairs.map(([s]) => s.p.clone()),
    dstVertices: pairs.map(([, d]) => d.p.clone()),
    offset: pairs[0][1].p.clone().sub(pairs[0][0].p),
  };
}

export function plainResizeSnap(
  mesh: Object3D,
  meshes: Iterable<Object3D>,
  direction: number,
  cameraDistance: number,
  symmetric: boolean,
  ignoreIds: Iterable<string>,
  world: SnapWorld,
): ResizeSnapResult | null {
  const size = objectSizeOf(mesh);
  const id = objectIdOf(mesh);
  const info = RESIZE_DIRECTIONS[direction];
  if (!size || !id || !info) return null;
  const r = radiusOf(cameraDistance, RESIZE_SNAP_FACTOR, RESIZE_SNAP_CAP_M);
  const ignored = new Set(ignoreIds);
  const box = enlargeOrientedBox(meshOrientedBox(mesh), r);
  const candidates = plainNearby(
    [box],
    meshes,
    r,
    (m, other) => m === mesh || other === id || ignored.has(other),
  );
  if (candidates.length === 0) return null;
  const own = world.modelOf(id)?.getResizeSnapSources(mesh, direction);
  let sources: Vector3[];
  if (own) sources = own;
  else {
    const points = plainSnapPoints(mesh, world);
    const indices = RESIZE_SOURCE_INDICES[direction];
    sources = !indices || points.length < 26 ? [] : indices.map((i) => points[i]);
  }
  if (sources.length === 0) return null;
  const toLocal = mesh.getWorldQuaternion(new Quaternion()).invert();
  const d = new Vector3();
  let best = Infinity;
  let pairs: { src: Vector3; dst: Vector3; axial: number }[] = [];
  for (const candidate of candidates) {
    for (const dst of plainSnapPoints(candidate, world)) {
      for (const src of sources) {
        const axial = d.subVectors(dst, src).applyQuaternion(toLocal)[info.axis];
        if (Math.abs(axial) > r) continue;
        const a2 = axial * axial;
        if (a2 < best - TIE_TOLERANCE) {
          best = a2;
          pairs = [{ src, dst, axial }];
        } else if (a2 <= best + TIE_TOLERANCE) pairs.push({ src, dst, axial });
      }
    }
  }
  if (pairs.length === 0) return null;
  const travel = pairs[0].axial;
  if (Math.abs(travel) < 1e-6) return null;
  const outward = info.dir.x + info.dir.z > 0 ? 1 : -1;
  let change = travel * outward;
  if (symmetric) change *= 2;
  const old = size[info.axis];
  const next = Math.max(MIN_EXTENT_M, old + change);
  const newSize = size.clone();
  newSize[info.axis] = next;
  const newPosition = mesh.getWorldPosition(new Vector3());
  const worldDir = info.dir.clone().applyQuaternion(mesh.getWorldQuaternion(new Quaternion()));
  if (!symmetric) newPosition.addScaledVector(worldDir, (next - old) / 2);
  const axisWorld = new Vector3()
    .setComponent(info.axis === 'x' ? 0 : 2, 1)
    .applyQuaternion(mesh.getWorldQuaternion(new Quaternion()));
  const moved = new Vector3();
  const landed = pairs.filter(
    (p) => moved.copy(p.src).addScaledVector(axisWorld, travel).distanceTo(p.dst) <= 1e-4,
  );
  const shown = landed.length > 0 ? landed : [pairs[0]];
  return {
    srcVertices: shown.map((p) => p.src.clone()),
    dstVertices: shown.map((p) => p.dst.clone()),
    newSize,
    newPosition,
  };
}

function worldPerPixel(camera: GizmoCamera, depth: number, height: number): number {
  if (isPerspective(camera))
    return (2 * Math.max(depth, 0) * Math.tan((camera.fov * Math.PI) / 360)) / (camera.zoom || 1) / height;
  return (camera.top - camera.bottom) / (camera.zoom || 1) / height;
}

function toPixels(p: Vector3, camera: GizmoCamera, width: number, height: number): Vector2 | null {
  const n = p.clone().project(camera);
  if (n.z < -1 || n.z > 1) return null;
  return new Vector2((width / 2) * (n.x + 1), (height / 2) * (1 - n.y));
}

function occluded(p: Vector3, camera: GizmoCamera, occluders: readonly Object3D[]): boolean {
  const n = p.clone().project(camera);
  const probe = new Raycaster();
  probe.params.Line.threshold = 0;
  probe.params.Points.threshold = 0;
  probe.setFromCamera(new Vector2(n.x, n.y), camera);
  const far = p.clone().sub(probe.ray.origin).dot(probe.ray.direction) - OCCLUSION_MARGIN_M;
  if (far <= 0) return false;
  return anyHitBefore(probe, occluders, far);
}

/** The sphere around the mesh's drawn bounds and its snap points. */
function reachSphere(mesh: Object3D, world: SnapWorld): Sphere {
  const box = new Box3().setFromObject(mesh);
  for (const p of plainSnapPoints(mesh, world, false)) box.expandByPoint(p);
  return box.isEmpty()
    ? new Sphere(new Vector3().setFromMatrixPosition(mesh.matrixWorld), 0)
    : box.getBoundingSphere(new Sphere());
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

function faceOf(hit: Intersection, id: string, handle: Object3D | null): HoverTarget {
  return {
    kind: 'face',
    objectId: id,
    point: hit.point.clone(),
    normal: hit.face
      ? hit.face.normal.clone().transformDirection(hit.object.matrixWorld)
      : new Vector3(0, 1, 0),
    materialIndex: hit.face?.materialIndex ?? 0,
    isAnnotationHandle: handle !== null,
    annotationHandleObject: handle,
  };
}

export function plainScreenSnap(
  pointer: { x: number; y: number },
  camera: GizmoCamera,
  width: number,
  height: number,
  meshes: Iterable<Object3D>,
  options: ScreenSnapOptions,
  world: SnapWorld,
): HoverTarget | null {
  const { ignoreObjectId = null, edgesOnly = false, includeEdges = false, includeVertices = true } = options;
  const raycaster = new Raycaster();
  raycaster.params.Line.threshold = 0;
  raycaster.params.Points.threshold = 0;
  raycaster.setFromCamera(new Vector2(pointer.x, pointer.y), camera);
  const ray = raycaster.ray;
  const pointerPx = new Vector2((width / 2) * (pointer.x + 1), (height / 2) * (1 - pointer.y));
  const perspective = isPerspective(camera);
  const marginPerDepth = perspective ? SCREEN_SNAP_RADIUS_PX * worldPerPixel(camera, 1, height) : 0;
  const fixedMargin = perspective ? 0 : SCREEN_SNAP_RADIUS_PX * worldPerPixel(camera, 1, height);
  const near: { mesh: Object3D; id: string; model: SnapModel | undefined; locked: boolean }[] = [];
  for (const mesh of meshes) {
    const id = objectIdOf(mesh);
    if (!id || id === ignoreObjectId || !isMeshShown(mesh)) continue;
    if (!Array.isArray(mesh.userData.overlayChildren)) {
      const sphere = reachSphere(mesh, world);
      const c = sphere.center;
      const o = ray.origin;
      const d = ray.direction;
      const dx = c.x - o.x;
      const dy = c.y - o.y;
      const dz = c.z - o.z;
      const along = dx * d.x + dy * d.y + dz * d.z;
      if (along + sphere.radius < 0) continue;
      const reach = sphere.radius + fixedMargin + marginPerDepth * (along + sphere.radius);
      const off = along > 0 ? dx * dx + dy * dy + dz * dz - along * along : dx * dx + dy * dy + dz * dz;
      if (off > reach * reach) continue;
    }
    const model = world.modelOf(id);
    near.push({ mesh, id, model, locked: model ? world.isLocked(model) : false });
  }
  const occluders = near.map((c) => c.mesh);
  const targets = near.filter((c) => !c.locked);
  const radius2 = SCREEN_SNAP_RADIUS_PX * SCREEN_SNAP_RADIUS_PX;
  if (!edgesOnly && includeVertices) {
    const found: { d2: number; id: string; p: Vector3 }[] = [];
    for (const c of targets) {
      for (const p of plainSnapPoints(c.mesh, world, false)) {
        const px = toPixels(p, camera, width, height);
        if (!px) continue;
        const d2 = px.distanceToSquared(pointerPx);
        if (d2 <= radius2) found.push({ d2, id: c.id, p });
      }
    }
    found.sort((a, b) => a.d2 - b.d2);
    for (const f of found)
      if (!occluded(f.p, camera, occluders)) return { kind: 'vertex', objectId: f.id, position: f.p.clone() };
  }
  if (edgesOnly || includeEdges) {
    const found: { d2: number; id: string; a: Vector3; b: Vector3; point: Vector3 }[] = [];
    for (const c of targets) {
      if (options.edgeObjectFilter && !options.edgeObjectFilter(c.id)) continue;
      for (const [a, b] of c.model?.getSnapEdges(c.mesh) ?? []) {
        const pa = toPixels(a, camera, width, height);
        const pb = toPixels(b, camera, width, height);
        if (!pa || !pb) continue;
        const seg = pb.clone().sub(pa);
        const len2 = seg.lengthSq();
        const t = len2 > 0 ? Math.min(1, Math.max(0, pointerPx.clone().sub(pa).dot(seg) / len2)) : 0;
        const d2 = pa.clone().addScaledVector(seg, t).distanceToSquared(pointerPx);
        if (d2 <= radius2) found.push({ d2, id: c.id, a, b, point: a.clone().lerp(b, t) });
      }
    }
    found.sort((x, y) => x.d2 - y.d2);
    for (const f of found)
      if (!occluded(f.point, camera, occluders))
        return { kind: 'edge', objectId: f.id, start: f.a.clone(), end: f.b.clone(), point: f.point };
    if (edgesOnly) return null;
  }
  const handles: Object3D[] = [];
  for (const c of targets) {
    const overlay = c.mesh.userData.overlayChildren as Object3D[] | undefined;
    if (Array.isArray(overlay))
      for (const o of overlay) if (o.userData.isCommentHandle && isMeshShown(o)) handles.push(o);
    if (c.model?.needsRecursiveRaycast()) {
      const text = (c.mesh.userData.commentHandles as Record<string, Object3D> | undefined)?.text;
      if (text && isMeshShown(text)) handles.push(text);
    }
  }
  if (handles.length > 0) {
    const hit = castObjects(raycaster, handles, false)[0];
    const owner = hit ? ownerOf(hit.object) : null;
    const id = owner ? objectIdOf(owner.root) : null;
    if (hit && id) return faceOf(hit, id, owner!.handle ?? hit.object);
  }
  const plain = near.filter((c) => !c.model?.needsRecursiveRaycast()).map((c) => c.mesh);
  const recursive = near.filter((c) => c.model?.needsRecursiveRaycast()).map((c) => c.mesh);
  const hits = [...castObjects(raycaster, plain, false), ...castObjects(raycaster, recursive, true)].sort(
    (a, b) => a.distance - b.distance,
  );
  for (const hit of hits) {
    const owner = ownerOf(hit.object);
    const id = owner ? objectIdOf(owner.root) : null;
    if (!owner || !id) continue;
    const candidate = near.find((c) => c.id === id);
    if (!candidate || candidate.locked) return null;
    return faceOf(hit, id, owner.handle);
  }
  return null;
}
