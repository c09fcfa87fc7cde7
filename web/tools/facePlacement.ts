// Where the faces of parts touch, and the frames, sizes and poses of screws, pictures and text
// boards placed on a face or on the floor. Pure: numbers and three.js values in, new values out.
import * as THREE from 'three';
import type { FaceKey, Quat, Vec3 } from '../document/recordTypes';
import { recommendedScrewLengthMm } from '../geometry/screws/screwStandards';

/** What these functions read of an object: its pose and box size. */
export interface PosedBox {
  position: Vec3;
  quaternion: Quat;
  size: Vec3;
}

export interface FaceExtents {
  width: number;
  depth: number;
  thickness: number;
}

export interface ScrewPlacement extends FaceExtents {
  faceCenter: THREE.Vector3;
  quaternion: THREE.Quaternion;
  faceKey: FaceKey;
  suggestedLengthM: number;
  mateObjectId?: string;
}

export interface MateProbe {
  thickness: number;
  mateObjectId: string;
  contactCenter?: THREE.Vector3;
}

export interface MateCandidate {
  objectId: string;
  obj: PosedBox;
  mesh: THREE.Object3D;
}

export interface ContactArea {
  area: number;
  center: THREE.Vector3;
  vertices: THREE.Vector3[];
}

export interface PicturePose {
  position: THREE.Vector3;
  quaternion: THREE.Quaternion;
  size: Vec3;
  faceWidth: number;
  faceDepth: number;
  faceKey: FaceKey;
}

export interface TextBoardPose {
  position: THREE.Vector3;
  quaternion: THREE.Quaternion;
}

type AxisIndex = 0 | 1 | 2;

interface FaceAxes {
  normal: AxisIndex;
  sign: 1 | -1;
  /** The in-face axes of width and depth. */
  width: AxisIndex;
  depth: AxisIndex;
}

const FACE_AXES: Record<FaceKey, FaceAxes> = {
  '+X': { normal: 0, sign: 1, width: 1, depth: 2 },
  '-X': { normal: 0, sign: -1, width: 1, depth: 2 },
  '+Y': { normal: 1, sign: 1, width: 0, depth: 2 },
  '-Y': { normal: 1, sign: -1, width: 0, depth: 2 },
  '+Z': { normal: 2, sign: 1, width: 0, depth: 1 },
  '-Z': { normal: 2, sign: -1, width: 0, depth: 1 },
};

const X = new THREE.Vector3(1, 0, 0);
const Y = new THREE.Vector3(0, 1, 0);
const Z = new THREE.Vector3(0, 0, 1);
const deg = THREE.MathUtils.degToRad;

/** The turn that takes local +Y onto the face's outward normal. */
const FACE_ROTATIONS: Record<FaceKey, THREE.Quaternion> = {
  '+Y': new THREE.Quaternion(),
  '-Y': new THREE.Quaternion().setFromAxisAngle(X, deg(180)),
  '+X': new THREE.Quaternion().setFromAxisAngle(Z, deg(270)),
  '-X': new THREE.Quaternion().setFromAxisAngle(Z, deg(-270)),
  '+Z': new THREE.Quaternion().setFromAxisAngle(X, deg(90)),
  '-Z': new THREE.Quaternion().setFromAxisAngle(X, deg(270)),
};

const component = (v: Vec3, axis: AxisIndex): number => (axis === 0 ? v.x : axis === 1 ? v.y : v.z);

function unitAxis(axis: AxisIndex, length = 1): THREE.Vector3 {
  const v = new THREE.Vector3();
  v.setComponent(axis, length);
  return v;
}

const toQuaternion = (q: Quat): THREE.Quaternion => new THREE.Quaternion(q.x, q.y, q.z, q.w);

export function faceFrameQuaternion(orientation: Quat, faceKey: FaceKey): THREE.Quaternion {
  return toQuaternion(orientation).multiply(FACE_ROTATIONS[faceKey]);
}

export function faceExtents(size: Vec3, faceKey: FaceKey): FaceExtents {
  const axes = FACE_AXES[faceKey];
  return {
    width: component(size, axes.width),
    depth: component(size, axes.depth),
    thickness: component(size, axes.normal),
  };
}

/** The centre of a face in the object's own frame. */
export function localFaceCenter(size: Vec3, faceKey: FaceKey): THREE.Vector3 {
  const axes = FACE_AXES[faceKey];
  return unitAxis(axes.normal, (axes.sign * component(size, axes.normal)) / 2);
}

/** The four corners of a face, in order around it, in the object's own frame. */
function localFaceCorners(size: Vec3, faceKey: FaceKey): THREE.Vector3[] {
  const axes = FACE_AXES[faceKey];
  const centre = localFaceCenter(size, faceKey);
  const w = unitAxis(axes.width, component(size, axes.width) / 2);
  const d = unitAxis(axes.depth, component(size, axes.depth) / 2);
  return [
    [-1, -1],
    [1, -1],
    [1, 1],
    [-1, 1],
  ].map(([a, b]) => centre.clone().addScaledVector(w, a).addScaledVector(d, b));
}

function shoelace(points: readonly THREE.Vector2[]): number {
  let sum = 0;
  for (let i = 0; i < points.length; i++) {
    const a = points[i];
    const b = points[(i + 1) % points.length];
    sum += a.x * b.y - b.x * a.y;
  }
  return sum / 2;
}

const cross2 = (o: THREE.Vector2, a: THREE.Vector2, p: THREE.Vector2): number =>
  (a.x - o.x) * (p.y - o.y) - (a.y - o.y) * (p.x - o.x);

function lineIntersection(
  p1: THREE.Vector2,
  p2: THREE.Vector2,
  q1: THREE.Vector2,
  q2: THREE.Vector2,
): THREE.Vector2 | null {
  const d = (p1.x - p2.x) * (q1.y - q2.y) - (p1.y - p2.y) * (q1.x - q2.x);
  if (Math.abs(d) < 1e-10) return null;
  const a = p1.x * p2.y - p1.y * p2.x;
  const b = q1.x * q2.y - q1.y * q2.x;
  return new THREE.Vector2(
    (a * (q1.x - q2.x) - (p1.x - p2.x) * b) / d,
    (a * (q1.y - q2.y) - (p1.y - p2.y) * b) / d,
  );
}

/** Clips the subject polygon by every edge of the convex clip polygon (both counter-clockwise). */
function clipPolygon(subject: THREE.Vector2[], clip: readonly THREE.Vector2[]): THREE.Vector2[] {
  let output = subject;
  for (let i = 0; i < clip.length && output.length > 0; i++) {
    const a = clip[i];
    const b = clip[(i + 1) % clip.length];
    const input = output;
    output = [];
    for (let j = 0; j < input.length; j++) {
      const current = input[j];
      const previous = input[(j + input.length - 1) % input.length];
      const currentIn = cross2(a, b, current) >= 0;
      const previousIn = cross2(a, b, previous) >= 0;
      if (currentIn) {
        if (!previousIn) {
          const hit = lineIntersection(previous, current, a, b);
          if (hit) output.push(hit);
        }
        output.push(current);
      } else if (previousIn) {
        const hit = lineIntersection(previous, current, a, b);
        if (hit) output.push(hit);
      }
    }
  }
  return output;
}

function counterClockwise(points: THREE.Vector2[]): THREE.Vector2[] {
  return shoelace(points) < 0 ? [...points].reverse() : points;
}

function mean(points: readonly THREE.Vector3[]): THREE.Vector3 {
  const sum = new THREE.Vector3();
  for (const p of points) sum.add(p);
  return points.length > 0 ? sum.divideScalar(points.length) : sum;
}

/** The overlap of two quads seen along the normal: its area, centre and corners, or null. */
export function faceContactArea(
  quadA: readonly THREE.Vector3[],
  quadB: readonly THREE.Vector3[],
  normal: THREE.Vector3,
  origin?: THREE.Vector3 | null,
): ContactArea | null {
  const n = normal.clone().normalize();
  const ref = Math.abs(n.y) >= 0.99 ? X : Y;
  const u = ref.clone().cross(n).normalize();
  const v = n.clone().cross(u).normalize();
  const o = origin ? origin.clone() : mean(quadA).add(mean(quadB)).multiplyScalar(0.5);
  const flat = (p: THREE.Vector3): THREE.Vector2 => {
    const d = p.clone().sub(o);
    return new THREE.Vector2(d.dot(u), d.dot(v));
  };
  const a2 = quadA.map(flat);
  const b2 = quadB.map(flat);
  const boxA = new THREE.Box2().setFromPoints(a2);
  const boxB = new THREE.Box2().setFromPoints(b2);
  const width = Math.min(boxA.max.x, boxB.max.x) - Math.max(boxA.min.x, boxB.min.x);
  const height = Math.min(boxA.max.y, boxB.max.y) - Math.max(boxA.min.y, boxB.min.y);
  if (!(width > 0 && height > 0)) return null;
  const clipped = clipPolygon(counterClockwise(a2), counterClockwise(b2));
  if (clipped.length < 3) return null;
  const area = Math.abs(shoelace(clipped));
  if (area < 1e-12) return null;
  const vertices = clipped.map((p) => o.clone().addScaledVector(u, p.x).addScaledVector(v, p.y));
  return { area, center: mean(vertices), vertices };
}

function worldFaceCorners(object: PosedBox, mesh: THREE.Object3D, faceKey: FaceKey): THREE.Vector3[] {
  mesh.updateWorldMatrix(true, false);
  return localFaceCorners(object.size, faceKey).map((p) => p.applyMatrix4(mesh.matrixWorld));
}

function worldFaceNormal(mesh: THREE.Object3D, faceKey: FaceKey): THREE.Vector3 {
  const axes = FACE_AXES[faceKey];
  const q = mesh.getWorldQuaternion(new THREE.Quaternion());
  return unitAxis(axes.normal, axes.sign).applyQuaternion(q);
}

const FACE_KEY_LIST = Object.keys(FACE_AXES) as FaceKey[];

/** The centre where a face meets the other part's face opposite it, or null. */
export function faceContactCenter(
  object: PosedBox,
  mesh: THREE.Object3D,
  faceKey: FaceKey,
  faceNormal: THREE.Vector3,
  other: PosedBox,
  otherMesh: THREE.Object3D,
): THREE.Vector3 | null {
  const quad = worldFaceCorners(object, mesh, faceKey);
  const n = faceNormal.clone().normalize();
  let best: FaceKey | null = null;
  let bestDot = Infinity;
  for (const key of FACE_KEY_LIST) {
    const dot = worldFaceNormal(otherMesh, key).dot(n);
    if (dot < bestDot) {
      bestDot = dot;
      best = key;
    }
  }
  if (!best || bestDot > -0.99) return null;
  const contact = faceContactArea(quad, worldFaceCorners(other, otherMesh, best), n, mean(quad));
  if (!contact || contact.area < 1e-6) return null;
  return contact.center;
}

const MATE_START_INSET = 0.0001;
const MATE_REACH_MARGIN = 0.0005 + 0.0001;

function objectIdUp(node: THREE.Object3D | null): string | null {
  for (let o = node; o; o = o.parent) {
    const id = o.userData.objectId;
    if (typeof id === 'string') return id;
  }
  return null;
}

/** The part a screw through this face would bite into, and how thick that part is along the ray. */
export function probeScrewMate(
  point: THREE.Vector3,
  normal: THREE.Vector3,
  thickness: number,
  candidates: readonly MateCandidate[],
  raycaster: THREE.Raycaster,
): MateProbe | null {
  if (candidates.length === 0) return null;
  const direction = normal.clone().normalize().negate();
  raycaster.set(point.clone().addScaledVector(direction, MATE_START_INSET), direction);
  raycaster.near = 0;
  raycaster.far = Infinity;
  const hit = raycaster.intersectObjects(
    candidates.map((c) => c.mesh),
    true,
  )[0];
  if (!hit) return null;
  const id = objectIdUp(hit.object);
  const mate = candidates.find((c) => c.objectId === id);
  if (!mate || hit.distance > thickness + MATE_REACH_MARGIN) return null;
  const local = direction
    .clone()
    .applyQuaternion(mate.mesh.getWorldQuaternion(new THREE.Quaternion()).invert());
  const ax = Math.abs(local.x);
  const ay = Math.abs(local.y);
  const az = Math.abs(local.z);
  const s = mate.obj.size;
  let mateThickness: number;
  if (ax >= ay && ax >= az) mateThickness = Math.min(s.y, s.z);
  else if (ay >= az) mateThickness = Math.min(s.x, s.z);
  else mateThickness = Math.min(s.x, s.y);
  return { thickness: mateThickness, mateObjectId: mate.objectId };
}

export function computeScrewFacePlacement(
  object: PosedBox,
  mesh: THREE.Object3D,
  faceKey: FaceKey,
  mate?: MateProbe | null,
): ScrewPlacement {
  const extents = faceExtents(object.size, faceKey);
  mesh.updateWorldMatrix(true, false);
  const faceCenter = mate?.contactCenter
    ? mate.contactCenter.clone()
    : localFaceCenter(object.size, faceKey).applyMatrix4(mesh.matrixWorld);
  const placement: ScrewPlacement = {
    ...extents,
    faceCenter,
    quaternion: faceFrameQuaternion(object.quaternion, faceKey),
    faceKey,
    suggestedLengthM: recommendedScrewLengthMm(extents.thickness * 1000) / 1000,
  };
  if (mate) {
    placement.depth = mate.thickness;
    placement.mateObjectId = mate.mateObjectId;
  }
  return placement;
}

/** The outline of the two parts' joint for the screw preview, placed at the face's frame. */
export function createScrewContactOutline(placement: ScrewPlacement): THREE.LineSegments {
  const box = new THREE.BoxGeometry(placement.width, 2 * placement.thickness, placement.depth);
  const edges = new THREE.EdgesGeometry(box);
  box.dispose();
  const outline = new THREE.LineSegments(
    edges,
    new THREE.LineBasicMaterial({ color: 0xffcc00, depthTest: false, transparent: true }),
  );
  outline.renderOrder = 998;
  outline.position.copy(placement.faceCenter);
  outline.quaternion.copy(placement.quaternion);
  return outline;
}

const quarterTurn = (turns: number): THREE.Quaternion =>
  new THREE.Quaternion().setFromAxisAngle(Y, (((turns % 4) + 4) % 4) * (Math.PI / 2));

function fitAspect(width: number, depth: number, aspect: number): { x: number; z: number } {
  if (!(aspect > 0)) return { x: width, z: depth };
  return depth / width > 1 / aspect ? { x: width, z: width / aspect } : { x: depth * aspect, z: depth };
}

export function computePictureFacePose(
  object: PosedBox,
  mesh: THREE.Object3D,
  faceKey: FaceKey,
  aspect: number,
  keepAspect: boolean,
  quarterTurns: number,
): PicturePose {
  const extents = faceExtents(object.size, faceKey);
  const odd = ((quarterTurns % 2) + 2) % 2 === 1;
  const w = odd ? extents.depth : extents.width;
  const d = odd ? extents.width : extents.depth;
  mesh.updateWorldMatrix(true, false);
  const fitted = keepAspect ? fitAspect(w, d, aspect) : { x: w, z: d };
  return {
    position: localFaceCenter(object.size, faceKey).applyMatrix4(mesh.matrixWorld),
    quaternion: faceFrameQuaternion(object.quaternion, faceKey).multiply(quarterTurn(quarterTurns)),
    size: { x: fitted.x, y: 0, z: fitted.z },
    faceWidth: w,
    faceDepth: d,
    faceKey,
  };
}

export function computePictureFloorPose(
  point: Vec3,
  aspect: number,
  quarterTurns: number,
  longSide = 0.3,
): { position: THREE.Vector3; quaternion: THREE.Quaternion; size: Vec3 } {
  const size =
    aspect >= 1 ? { x: longSide, y: 0, z: longSide / aspect } : { x: longSide * aspect, y: 0, z: longSide };
  return {
    position: new THREE.Vector3(point.x, 0, point.z),
    quaternion: quarterTurn(quarterTurns),
    size,
  };
}

export function computeTextBoardFacePose(point: Vec3, normal: Vec3, quarterTurns: number): TextBoardPose {
  const n = new THREE.Vector3(normal.x, normal.y, normal.z).normalize();
  return {
    position: new THREE.Vector3(point.x, point.y, point.z),
    quaternion: new THREE.Quaternion().setFromUnitVectors(Y, n).multiply(quarterTurn(quarterTurns)),
  };
}

export function computeTextBoardFloorPose(point: Vec3, quarterTurns: number): TextBoardPose {
  return computeTextBoardFacePose(point, { x: 0, y: 1, z: 0 }, quarterTurns);
}
