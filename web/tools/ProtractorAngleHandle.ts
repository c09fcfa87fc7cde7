// The arrow that opens or closes a protractor, dragged round its centre on the screen.
import type { Quaternion } from 'three';
import { Group, Vector2, Vector3, type Raycaster } from 'three';
import { GizmoHandle, SHORT_HANDLE_LENGTH } from './GizmoHandle';
import { AXIS_COLORS, PickParts, gizmoScreenScale, type GizmoCamera } from './gizmoCommon';

const WHEEL_STEP_DEG = 0.1;
const HANDLE_RADIUS_FACTOR = 1.1;
const UP = new Vector3(0, 1, 0);

/** Into [0, 360). */
export function wrapDegrees(deg: number): number {
  const d = deg % 360;
  return d < 0 ? d + 360 : d;
}

/** The pointer's angle from the base direction about the centre, 0..360, 0 within a pixel. */
export function pointerAngleDeg(base: Vector2, v: Vector2, flipped: boolean): number {
  const length = v.length();
  if (length < 1) return 0;
  const cos = Math.min(1, Math.max(-1, base.dot(v) / length));
  const deg = (Math.acos(cos) * 180) / Math.PI;
  let cross = base.x * v.y - base.y * v.x;
  if (flipped) cross = -cross;
  return cross < 0 ? 360 - deg : deg;
}

/** Rounded to 0.1° (fine), 5° (coarse) or 1°, and kept within 1°..359°. */
export function roundDraggedAngle(deg: number, fine: boolean, coarse: boolean): number {
  const step = fine ? 0.1 : coarse ? 5 : 1;
  const rounded = Number((Math.round(deg / step) * step).toFixed(6));
  if (rounded <= 0) return 1;
  if (rounded >= 360) return 359;
  return rounded;
}

/**
 * One wheel notch. Up to half a turn the wheel keeps 0°..180°; an angle already beyond it (from
 * a drag or a file) steps within the drag's 1°..359° instead of jumping back to 180°.
 */
export function wheelProtractorAngle(angle: number, sign: number): number {
  const next = Number((angle + Math.sign(sign) * WHEEL_STEP_DEG).toFixed(6));
  if (angle <= 180) return Math.min(180, Math.max(0, next));
  return Math.min(359, Math.max(1, next));
}

export class ProtractorAngleHandle {
  readonly group = new Group();
  readonly handle = new GizmoHandle(AXIS_COLORS[2], SHORT_HANDLE_LENGTH);
  /** The cone a ray may pick. */
  readonly pick = new PickParts(this.group, [this.handle.cone]);
  private _angle = 45;
  private _radius = 0.1;
  private _dragging = false;
  private _hovered = false;
  private flipped = false;
  private readonly centre = new Vector2();
  private readonly base = new Vector2(1, 0);
  private offset = 0;
  private scale = 1;

  constructor() {
    this.group.name = 'ProtractorAngleHandle';
    this.group.add(this.handle.group);
    this.group.visible = false;
  }

  show(position: Vector3, quaternion: Quaternion, radius: number, angle: number): void {
    this.group.position.copy(position);
    this.group.quaternion.copy(quaternion);
    this._radius = radius;
    this._angle = angle;
    this.placeHandle();
    this.group.visible = true;
  }

  hide(): void {
    this.group.visible = false;
    this._dragging = false;
    this._hovered = false;
    this.handle.reset();
  }

  get visible(): boolean {
    return this.group.visible;
  }

  updateScale(camera: GizmoCamera, eye?: Vector3): void {
    this.scale = gizmoScreenScale(camera, this.group.position, 1, eye);
    this.group.scale.setScalar(this.scale);
    this.placeHandle();
  }

  /** At 1.1 × radius on the angle in the local XZ plane, pointing along the tangent. */
  private placeHandle(): void {
    const phi = (this._angle * Math.PI) / 180;
    const r = (HANDLE_RADIUS_FACTOR * this._radius) / (this.scale || 1);
    this.handle.group.position.set(r * Math.cos(phi), 0, r * Math.sin(phi));
    const tangent = new Vector3(-Math.sin(phi), 0, Math.cos(phi));
    this.handle.group.quaternion.setFromUnitVectors(UP, tangent);
  }

  hitTest(raycaster: Raycaster): boolean {
    if (!this.group.visible) return false;
    const id = this.pick.nearest(raycaster)?.object.id ?? null;
    this._hovered = this.handle.hitTest(id);
    if (this._dragging) this.handle.select();
    return this._hovered;
  }

  get isHovered(): boolean {
    return this._hovered;
  }

  get isDragging(): boolean {
    return this._dragging;
  }

  get currentAngle(): number {
    return this._angle;
  }

  get currentRadius(): number {
    return this._radius;
  }

  startDrag(centre: Vector2, basePoint: Vector2, angle: number, flipped: boolean, pointer: Vector2): boolean {
    if (!this._hovered) return false;
    this.centre.copy(centre);
    this.base.subVectors(basePoint, centre);
    if (this.base.lengthSq() === 0) this.base.set(1, 0);
    this.base.normalize();
    this.flipped = flipped;
    this._angle = angle;
    const v = pointer.clone().sub(this.centre);
    this.offset = wrapDegrees(pointerAngleDeg(this.base, v, flipped) - angle);
    this._dragging = true;
    this.handle.select();
    return true;
  }

  drag(pointer: Vector2, fine: boolean, coarse: boolean): { angle: number } | null {
    if (!this._dragging) return null;
    const v = pointer.clone().sub(this.centre);
    if (v.length() < 1) return null;
    const raw = wrapDegrees(pointerAngleDeg(this.base, v, this.flipped) - this.offset);
    this._angle = roundDraggedAngle(raw, fine, coarse);
    this.placeHandle();
    return { angle: this._angle };
  }

  applyWheelAdjustment(sign: number): number | null {
    const next = wheelProtractorAngle(this._angle, sign);
    if (next === this._angle) return null;
    this._angle = next;
    this.placeHandle();
    return next;
  }

  endDrag(): void {
    this._dragging = false;
    this.handle.reset();
  }

  dispose(): void {
    this.handle.dispose();
    this.group.removeFromParent();
  }
}
