// The three move arrows and the arithmetic of a move drag along one of them.
import { Group, Quaternion, Vector3, type Raycaster } from 'three';
import { GizmoHandle } from './GizmoHandle';
import {
  AXIS_COLORS,
  HANDLE_AXES,
  gizmoScreenScale,
  isPerspective,
  lengthDragStep,
  PickParts,
  roundToStep,
  unprojectDelta,
  type GizmoCamera,
} from './gizmoCommon';

export const MoveAxis = { none: -1, x: 0, y: 1, z: 2 } as const;
export type MoveAxis = (typeof MoveAxis)[keyof typeof MoveAxis];

/** A handle this close to the line of sight (about 15°) is hidden. */
export const FACE_ON_COS_THRESHOLD = 0.966;

export interface NdcPoint {
  x: number;
  y: number;
}

export class MoveGizmo {
  readonly group = new Group();
  readonly handles: GizmoHandle[];
  /** The cones a ray may pick. */
  readonly pick: PickParts;
  private _activeAxis: MoveAxis = MoveAxis.none;
  private _hoveredAxis: MoveAxis = MoveAxis.none;
  private readonly previousPointer = { x: 0, y: 0 };
  private readonly startPosition = new Vector3();
  private readonly currentPosition = new Vector3();
  private readonly _spaceQuaternion = new Quaternion();
  private readonly scratch = new Vector3();
  private readonly view = new Vector3();

  constructor() {
    this.group.name = 'MoveGizmo';
    this.handles = AXIS_COLORS.map((color) => new GizmoHandle(color));
    this.pick = new PickParts(this.group, this.handles.map((h) => h.cone));
    // Arrows are built along +Y: turn them onto +Z, +Y and +X.
    this.handles[0].group.rotation.x = Math.PI / 2;
    this.handles[2].group.rotation.z = -Math.PI / 2;
    for (const h of this.handles) this.group.add(h.group);
    this.group.visible = false;
  }

  show(position: Vector3): void {
    this.group.position.copy(position);
    this.currentPosition.copy(position);
    this.group.visible = true;
  }

  hide(): void {
    this.group.visible = false;
    this._activeAxis = MoveAxis.none;
    this._hoveredAxis = MoveAxis.none;
    for (const h of this.handles) h.reset();
  }

  get visible(): boolean {
    return this.group.visible;
  }

  syncPosition(position: Vector3): void {
    this.group.position.copy(position);
    this.currentPosition.copy(position);
  }

  setSpaceQuaternion(q: Quaternion): void {
    this._spaceQuaternion.copy(q);
    this.group.quaternion.copy(q);
  }

  get spaceQuaternion(): Quaternion {
    return this._spaceQuaternion.clone();
  }

  get hoveredAxis(): MoveAxis {
    return this._hoveredAxis;
  }

  get activeAxis(): MoveAxis {
    return this._activeAxis;
  }

  get isDragging(): boolean {
    return this._activeAxis !== MoveAxis.none;
  }

  getWorldAxisVector(index: number, out = new Vector3()): Vector3 {
    const axis = HANDLE_AXES[index];
    if (!axis) return out.set(0, 0, 0);
    return out.copy(axis).applyQuaternion(this._spaceQuaternion);
  }

  /** Constant screen size, and arrows pointing at the viewer hidden. */
  updateScale(camera: GizmoCamera, eye?: Vector3): void {
    if (isPerspective(camera)) {
      const from = eye ?? camera.getWorldPosition(this.view);
      this.group.scale.setScalar(gizmoScreenScale(camera, this.group.position, 1, from));
      this.view.subVectors(this.group.position, from).normalize();
    } else {
      this.group.scale.setScalar(gizmoScreenScale(camera, this.group.position));
      camera.getWorldDirection(this.view);
    }
    this.handles.forEach((handle, i) => {
      const faceOn =
        Math.abs(this.getWorldAxisVector(i, this.scratch).dot(this.view)) >= FACE_ON_COS_THRESHOLD;
      const shown = !faceOn || i === this._activeAxis;
      if (handle.group.visible === shown) return;
      handle.group.visible = shown;
      this.pick.invalidate();
    });
  }

  hitTest(raycaster: Raycaster): boolean {
    if (!this.group.visible) return false;
    const id = this.pick.nearest(raycaster)?.object.id ?? null;
    this._hoveredAxis = MoveAxis.none;
    for (let i = 0; i < this.handles.length; i++) if (this.handles[i].hitTest(id)) this._hoveredAxis = i as MoveAxis;
    if (this._activeAxis !== MoveAxis.none) this.handles[this._activeAxis].select();
    return this._hoveredAxis !== MoveAxis.none;
  }

  startDrag(pointer: NdcPoint, objectPosition: Vector3): boolean {
    if (this._hoveredAxis === MoveAxis.none) return false;
    this._activeAxis = this._hoveredAxis;
    this.handles[this._activeAxis].select();
    this.previousPointer.x = pointer.x;
    this.previousPointer.y = pointer.y;
    this.startPosition.copy(objectPosition);
    this.currentPosition.copy(objectPosition);
    return true;
  }

  /** The new position, or null when no axis is active. Motion under half a step is dropped. */
  drag(pointer: NdcPoint, camera: GizmoCamera, fine: boolean, coarse: boolean): Vector3 | null {
    if (this._activeAxis === MoveAxis.none) return null;
    const delta = unprojectDelta(this.previousPointer, pointer, camera, this.scratch);
    const axis = this.getWorldAxisVector(this._activeAxis, new Vector3());
    let amount = delta.dot(axis);
    if (isPerspective(camera)) {
      const eye = camera.getWorldPosition(new Vector3());
      amount *= 50 * eye.distanceTo(this.currentPosition);
    }
    amount = roundToStep(amount, lengthDragStep(fine, coarse));
    this.currentPosition.addScaledVector(axis, amount);
    this.previousPointer.x = pointer.x;
    this.previousPointer.y = pointer.y;
    this.group.position.copy(this.currentPosition);
    return this.currentPosition.clone();
  }

  get dragStartPosition(): Vector3 {
    return this.startPosition.clone();
  }

  endDrag(): void {
    if (this._activeAxis !== MoveAxis.none) this.handles[this._activeAxis].reset();
    this._activeAxis = MoveAxis.none;
  }

  dispose(): void {
    for (const h of this.handles) h.dispose();
    this.group.removeFromParent();
  }
}
