// What a value typed or stepped in the balloon does to the selection: each entry is one undo
// step, written to the records at once (a drag writes moves only at its release).
import * as THREE from 'three';
import type { Vec3 } from '../document/recordTypes';
import type { SceneModel } from '../document/SceneModel';
import { maxSizeOnAxis } from '../state/arrangeActions';
import { useEditorStore } from '../state/editorStore';
import { useObjectStore } from '../state/objectStore';
import { commitPendingSnapshot, saveSnapshot } from '../state/snapshot';
import { RESIZE_DIRECTIONS } from '../tools/ResizeGizmo';
import { computeManipulatorAnchor, objectSizeOf, primaryObject, type AttachHost } from './attachment';
import type { DragTransforms } from './dragTransforms';

/** What the balloon edits; axes 0, 1, 2 are the handles' x, y, z, planes `xy` 0, `yz` 1, `xz` 2. */
export type BalloonInput =
  | { kind: 'move'; axis: number }
  | { kind: 'plane-move'; plane: number }
  | { kind: 'rotate'; axis: number }
  | { kind: 'resize'; resizeDir: number }
  | { kind: 'protractor-angle' };

export interface BalloonEditHost extends AttachHost {
  readonly drag: DragTransforms | null;
  reattachManipulatorToSelection(): void;
  refreshOutlineFor(id: string): void;
}

/** The handles' x, y and z in the object's frame: local z, y and x. */
const HANDLE_AXES: readonly THREE.Vector3[] = [
  new THREE.Vector3(0, 0, 1),
  new THREE.Vector3(0, 1, 0),
  new THREE.Vector3(1, 0, 0),
];

const MIN_SIZE = 0.001;
const NO_CHANGE_M = 1e-9;

const toVec = (v: THREE.Vector3Like): Vec3 => ({ x: v.x, y: v.y, z: v.z });

type Arrowed = SceneModel & { arrowPoint?: Vec3 };
type Angled = SceneModel & { angle?: number };

function objectOf(id: string): SceneModel | undefined {
  return useObjectStore.getState().objects.find((o) => o.id === id);
}

/** The selected objects that have meshes, with them. */
function selectedParts(host: AttachHost): { id: string; object: SceneModel; mesh: THREE.Object3D }[] {
  const parts = [];
  for (const id of useEditorStore.getState().selectedObjectIds) {
    const object = objectOf(id);
    const mesh = host.getMesh(id);
    if (object && mesh) parts.push({ id, object, mesh });
  }
  return parts;
}

/**
 * A typed protractor angle: within 0°..180° as long as the angle is not beyond half a turn; an
 * angle already beyond it (from a drag or a file) keeps to the drag's 1°..359°.
 */
export function typedProtractorAngle(angle: number, delta: number): number {
  const next = Number((angle + delta).toFixed(6));
  if (angle <= 180) return Math.min(180, Math.max(0, next));
  return Math.min(359, Math.max(1, next));
}

/** One step around a change: the handles and the balloon follow before it is committed. */
function inOneStep(host: BalloonEditHost, replace: () => void, change: () => void): void {
  saveSnapshot();
  try {
    change();
  } finally {
    host.reattachManipulatorToSelection();
    replace();
    commitPendingSnapshot();
  }
}

/** Every selected object moves along the balloon's axis (a plane's first axis) by mm. */
export function applyBalloonMoveDelta(
  host: BalloonEditHost,
  input: BalloonInput,
  mm: number,
  replace: () => void,
): void {
  const m = host.manipulator;
  const drag = host.drag;
  if (!m || !drag) return;
  let direction: THREE.Vector3;
  if (input.kind === 'move') direction = m.gizmos.move.getWorldAxisVector(input.axis);
  else if (input.kind === 'plane-move') direction = m.gizmos.planeMove.planeAxes(input.plane)[0];
  else return;
  const offset = direction.multiplyScalar(mm / 1000);
  const parts = selectedParts(host);
  if (parts.length === 0 || offset.lengthSq() === 0) return;
  inOneStep(host, replace, () => {
    for (const { object, mesh } of parts) {
      mesh.position.add(offset);
      const arrow = (object as Arrowed).arrowPoint;
      if (arrow) mesh.userData._dragArrowPoint = new THREE.Vector3(arrow.x, arrow.y, arrow.z).add(offset);
    }
    drag.commitDragTransformToStore();
  });
}

/** Every selected object turns about the balloon's axis, in the rotation space, through the anchor. */
export function applyBalloonRotateDelta(
  host: BalloonEditHost,
  input: BalloonInput,
  degrees: number,
  replace: () => void,
): void {
  const m = host.manipulator;
  const drag = host.drag;
  if (!m || !drag || input.kind !== 'rotate') return;
  const axis = HANDLE_AXES[input.axis];
  const parts = selectedParts(host);
  if (!axis || parts.length === 0 || degrees === 0) return;
  const direction = axis.clone().applyQuaternion(m.getRotationSpaceQuaternion()).normalize();
  const r = new THREE.Quaternion().setFromAxisAngle(direction, THREE.MathUtils.degToRad(degrees));
  const centre = computeManipulatorAnchor(host);
  const turn = (p: THREE.Vector3) => p.sub(centre).applyQuaternion(r).add(centre);
  inOneStep(host, replace, () => {
    for (const { object, mesh } of parts) {
      turn(mesh.position);
      mesh.quaternion.premultiply(r);
      const arrow = (object as Arrowed).arrowPoint;
      if (arrow) mesh.userData._dragArrowPoint = turn(new THREE.Vector3(arrow.x, arrow.y, arrow.z));
    }
    drag.commitDragTransformToStore();
  });
}

/**
 * The primary object's size on the handle's axis changes by mm (at least 1 mm, at most its
 * stock); unless it is symmetric on that axis the opposite face stays. Every other selected
 * object takes the same change of size and place.
 */
export function applyBalloonResizeDelta(
  host: BalloonEditHost,
  input: BalloonInput,
  mm: number,
  replace: () => void,
): void {
  const drag = host.drag;
  const primary = primaryObject();
  const info = input.kind === 'resize' ? RESIZE_DIRECTIONS[input.resizeDir] : undefined;
  const mesh = primary ? host.getMesh(primary.id) : undefined;
  if (!drag || !primary || !info || !mesh) return;
  const axis = info.axis;
  const size = objectSizeOf(mesh);
  const old = size[axis];
  let next = Math.max(MIN_SIZE, old + mm / 1000);
  const cap = maxSizeOnAxis(primary, axis);
  if (cap !== undefined) next = Math.min(next, cap);
  const change = next - old;
  if (Math.abs(change) < NO_CHANGE_M) return;
  const grow = new THREE.Vector3();
  grow[axis] = change;
  const shift = new THREE.Vector3();
  if (!primary.getResizeHandleConfig().symmetricAxes[axis])
    shift.copy(info.dir).applyQuaternion(mesh.quaternion).multiplyScalar(change / 2);
  const store = useObjectStore.getState();
  const resize = (id: string, object: SceneModel, target: THREE.Object3D, wanted: Vec3) => {
    const position = toVec(target.position.clone().add(shift));
    const got = drag.applyMeshResize(target, wanted, position, false);
    object.reapplyAppearanceAfterMaterialRebuild();
    store.updateObject(id, { size: got, position });
  };
  inOneStep(host, replace, () => {
    resize(primary.id, primary, mesh, { ...toVec(size), [axis]: next });
    for (const part of selectedParts(host)) {
      if (part.id === primary.id) continue;
      const from = objectSizeOf(part.mesh);
      resize(part.id, part.object, part.mesh, {
        x: Math.min(Math.max(MIN_SIZE, from.x + grow.x), maxSizeOnAxis(part.object, 'x') ?? Infinity),
        y: Math.max(MIN_SIZE, from.y + grow.y),
        z: Math.min(Math.max(MIN_SIZE, from.z + grow.z), maxSizeOnAxis(part.object, 'z') ?? Infinity),
      });
    }
  });
}

/** The selected protractor's angle changes by degrees; the angle handle follows. */
export function applyBalloonProtractorAngleDelta(
  host: BalloonEditHost,
  degrees: number,
  replace: () => void,
): void {
  const drag = host.drag;
  const object = primaryObject() as Angled | undefined;
  const mesh = object ? host.getMesh(object.id) : undefined;
  if (!drag || !object || !mesh || object.type !== 'protractor' || object.angle === undefined) return;
  const next = typedProtractorAngle(object.angle, degrees);
  if (next === object.angle) return;
  inOneStep(host, replace, () => {
    drag.handleManipulatorAngleChange(next);
    // The drag's cheap rebuild keeps the old caption; a typed value is drawn in full at once.
    object.rebuildMeshInPlace(mesh as THREE.Mesh, object.size, object.position);
    host.refreshOutlineFor(object.id);
  });
}
