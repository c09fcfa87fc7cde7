// The four resize arrows on the faces of an object's box, and the arithmetic of pulling a face.
import type { Quaternion } from 'three';
import { Group, Vector3, type Raycaster } from 'three';
import type { MaxSize, ResizeHandleConfig } from '../document/SceneModel';
import { lengthSnapStep } from '../document/units';
import { GizmoHandle, SHORT_HANDLE_LENGTH } from './GizmoHandle';
import {
  AXIS_COLORS,
  YELLOW,
  gizmoScreenScale,
  isPerspective,
  lengthDragStep,
  PickParts,
  roundToStep,
  unprojectDelta,
  type GizmoCamera,
} from './gizmoCommon';
import type { NdcPoint } from './MoveGizmo';

export const ResizeDirection = { none: -1, xPlus: 0, zPlus: 1, zMinus: 2, xMinus: 3 } as const;
export type ResizeDirection = (typeof ResizeDirection)[keyof typeof ResizeDirection];
export type ResizeDirectionName = 'xPlus' | 'zPlus' | 'zMinus' | 'xMinus';
export const RESIZE_DIRECTION_NAMES: readonly ResizeDirectionName[] = ['xPlus', 'zPlus', 'zMinus', 'xMinus'];

export const MIN_EXTENT_M = 0.001;

/** Each direction's local unit vector and the axis it changes. */
export const RESIZE_DIRECTIONS: readonly { dir: Vector3; axis: 'x' | 'z' }[] = [
  { dir: new Vector3(1, 0, 0), axis: 'x' },
  { dir: new Vector3(0, 0, 1), axis: 'z' },
  { dir: new Vector3(0, 0, -1), axis: 'z' },
  { dir: new Vector3(-1, 0, 0), axis: 'x' },
];

export interface ResizeResult {
  size: Vector3;
  position: Vector3;
}

const DEFAULT_CONFIG: ResizeHandleConfig = {
  visibleHandles: { xPlus: true, xMinus: true, zPlus: true, zMinus: true },
  symmetricAxes: { x: false, z: false },
};

/**
 * One face pulled by `amount` along its axis (doubled on a symmetric axis), the extent kept at
 * 1 mm or more and capped by `maxSize`; the opposite face stays unless the axis is symmetric.
 */
export function applyFaceTravel(
  size: Vector3,
  position: Vector3,
  quaternion: Quaternion,
  direction: number,
  amount: number,
  symmetric: boolean,
  maxSize: MaxSize | undefined,
): ResizeResult {
  const { dir, axis } = RESIZE_DIRECTIONS[direction];
  const change = symmetric ? amount * 2 : amount;
  const old = size[axis];
  let next = Math.max(MIN_EXTENT_M, old + change);
  const cap = maxSize?.[axis];
  if (cap !== undefined && Number.isFinite(cap)) next = Math.min(next, cap);
  const c = next - old;
  const newSize = size.clone();
  newSize[axis] = next;
  const newPosition = position.clone();
  if (!symmetric) newPosition.addScaledVector(dir.clone().applyQuaternion(quaternion), c / 2);
  return { size: newSize, position: newPosition };
}

export class ResizeGizmo {
  readonly group = new Group();
  readonly handles: GizmoHandle[];
  /** The cones a ray may pick. */
  readonly pick: PickParts;
  private config: ResizeHandleConfig = DEFAULT_CONFIG;
  private _activeDirection: ResizeDirection = ResizeDirection.none;
  private _hoveredDirection: ResizeDirection = ResizeDirection.none;
  private readonly previousPointer = { x: 0, y: 0 };
  private readonly startSize = new Vector3();
  private readonly startPosition = new Vector3();
  private readonly currentSize = new Vector3(0.1, 0.1, 0.1);
  private readonly currentPosition = new Vector3();
  private scale = 1;
  private readonly scratch = new Vector3();

  constructor() {
    this.group.name = 'ResizeGizmo';
    this.handles = [AXIS_COLORS[0], AXIS_COLORS[1], AXIS_COLORS[2], YELLOW].map(
      (colour) => new GizmoHandle(colour, SHORT_HANDLE_LENGTH),
    );
    // Arrows are built along +Y: turn them onto +X, +Z, −Z and −X.
    this.handles[0].group.rotation.z = -Math.PI / 2;
    this.handles[1].group.rotation.x = Math.PI / 2;
    this.handles[2].group.rotation.x = -Math.PI / 2;
    this.handles[3].group.rotation.z = Math.PI / 2;
    for (const h of this.handles) this.group.add(h.group);
    this.pick = new PickParts(this.group, this.handles.map((h) => h.cone));
    this.group.visible = false;
  }

  showWithRotation(position: Vector3, quaternion: Quaternion, size: Vector3): void {
    this.group.position.copy(position);
    this.group.quaternion.copy(quaternion);
    this.currentPosition.copy(position);
    this.currentSize.copy(size);
    this.placeHandles();
    this.group.visible = true;
  }

  hide(): void {
    this.group.visible = false;
    this._activeDirection = ResizeDirection.none;
    this._hoveredDirection = ResizeDirection.none;
    for (const h of this.handles) h.reset();
  }

  get visible(): boolean {
    return this.group.visible;
  }

  setHandleConfig(config: ResizeHandleConfig): void {
    this.config = config;
    this.handles.forEach((h, i) => {
      h.group.visible = config.visibleHandles[RESIZE_DIRECTION_NAMES[i]];
    });
    this.pick.invalidate();
  }

  get maxSize(): MaxSize | undefined {
    return this.config.maxSize;
  }

  isSymmetric(direction: number): boolean {
    const info = RESIZE_DIRECTIONS[direction];
    return info ? this.config.symmetricAxes[info.axis] : false;
  }

  updateScale(camera: GizmoCamera, eye?: Vector3): void {
    this.scale = gizmoScreenScale(camera, this.group.position, 1, eye);
    this.group.scale.setScalar(this.scale);
    this.placeHandles();
  }

  private placeHandles(): void {
    this.handles.forEach((h, i) => h.group.position.copy(this.getHandleLocalPosition(i)));
  }

  /** The face centre of a direction in the group's scaled frame. */
  getHandleLocalPosition(direction: number, out = new Vector3()): Vector3 {
    const info = RESIZE_DIRECTIONS[direction];
    if (!info) return out.set(0, 0, 0);
    return out.copy(info.dir).multiplyScalar(this.currentSize[info.axis] / 2 / (this.scale || 1));
  }

  getActiveHandleLocalPosition(): Vector3 | null {
    return this._activeDirection === ResizeDirection.none
      ? null
      : this.getHandleLocalPosition(this._activeDirection);
  }

  get hoveredDirection(): ResizeDirection {
    return this._hoveredDirection;
  }

  get activeDirection(): ResizeDirection {
    return this._activeDirection;
  }

  get isDragging(): boolean {
    return this._activeDirection !== ResizeDirection.none;
  }

  hitTest(raycaster: Raycaster): boolean {
    if (!this.group.visible) return false;
    const id = this.pick.nearest(raycaster)?.object.id ?? null;
    this._hoveredDirection = ResizeDirection.none;
    for (let i = 0; i < this.handles.length; i++) if (this.handles[i].hitTest(id)) this._hoveredDirection = i as ResizeDirection;
    if (this._activeDirection !== ResizeDirection.none) this.handles[this._activeDirection].select();
    return this._hoveredDirection !== ResizeDirection.none;
  }

  startDrag(pointer: NdcPoint, startSize: Vector3, startPosition: Vector3): boolean {
    if (this._hoveredDirection === ResizeDirection.none) return false;
    this._activeDirection = this._hoveredDirection;
    this.handles[this._activeDirection].select();
    this.previousPointer.x = pointer.x;
    this.previousPointer.y = pointer.y;
    this.startSize.copy(startSize);
    this.startPosition.copy(startPosition);
    this.currentSize.copy(startSize);
    this.currentPosition.copy(startPosition);
    return true;
  }

  drag(pointer: NdcPoint, camera: GizmoCamera, fine: boolean, coarse: boolean): ResizeResult | null {
    const direction = this._activeDirection;
    if (direction === ResizeDirection.none) return null;
    const delta = unprojectDelta(this.previousPointer, pointer, camera, this.scratch);
    const dir = RESIZE_DIRECTIONS[direction].dir.clone().applyQuaternion(this.group.quaternion);
    let amount: number;
    if (isPerspective(camera)) {
      const eye = camera.getWorldPosition(new Vector3());
      amount = delta.length() * 50 * eye.distanceTo(this.currentPosition) * Math.sign(delta.dot(dir));
    } else {
      amount = delta.dot(dir);
    }
    amount = roundToStep(amount, lengthDragStep(fine, coarse));
    this.previousPointer.x = pointer.x;
    this.previousPointer.y = pointer.y;
    if (amount === 0) return null;
    return this.applyTravel(direction, amount);
  }

  /** One wheel notch on a handle: a length snap step out (+1) or in (−1); null when nothing changed. */
  applyWheelAdjustment(direction: number, sign: number): ResizeResult | null {
    if (!RESIZE_DIRECTIONS[direction]) return null;
    const axis = RESIZE_DIRECTIONS[direction].axis;
    const before = this.currentSize[axis];
    const result = this.applyTravel(direction, Math.sign(sign) * lengthSnapStep());
    return result.size[axis] === before ? null : result;
  }

  private applyTravel(direction: number, amount: number): ResizeResult {
    const result = applyFaceTravel(
      this.currentSize,
      this.currentPosition,
      this.group.quaternion,
      direction,
      amount,
      this.isSymmetric(direction),
      this.config.maxSize,
    );
    this.overrideCurrentSizeAndPosition(result.size, result.position);
    return { size: result.size.clone(), position: result.position.clone() };
  }

  /** The viewport's word on size and position when the object limits or couples its dimensions. */
  overrideCurrentSizeAndPosition(size: Vector3, position: Vector3): void {
    this.currentSize.copy(size);
    this.currentPosition.copy(position);
    this.group.position.copy(position);
    this.placeHandles();
  }

  get size(): Vector3 {
    return this.currentSize.clone();
  }

  get position(): Vector3 {
    return this.currentPosition.clone();
  }

  endDrag(): void {
    if (this._activeDirection !== ResizeDirection.none) this.handles[this._activeDirection].reset();
    this._activeDirection = ResizeDirection.none;
  }

  dispose(): void {
    for (const h of this.handles) h.dispose();
    this.group.removeFromParent();
  }
}
