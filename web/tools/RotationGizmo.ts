// The rotation handles: a free arc per axis with its protractor and precision rings, and a
// quarter-turn cube per axis. A drag reports the angle turned since its start.
import { Group, Plane, Quaternion, Ray, Vector2, Vector3, type Object3D, type Raycaster } from 'three';
import {
  AXIS_COLORS,
  AXIS_NAMES,
  HANDLE_AXES,
  HANDLE_HIGHLIGHT_COLOR,
  disposeTree,
  gizmoScreenScale,
  isPerspective,
  PickParts,
  setColourHex,
  type AxisName,
  type GizmoCamera,
} from './gizmoCommon';
import type { NdcPoint } from './MoveGizmo';
import {
  PRECISION_RINGS,
  RING_HIGHLIGHT_FACTOR,
  RING_HIGHLIGHT_OPACITY,
  buildRotationAxis,
  scaleColour,
  type RotationAxisParts,
} from './rotationParts';

export const RotationHandleType = { none: -1, x: 0, y: 1, z: 2, x90: 3, y90: 4, z90: 5 } as const;
export type RotationHandleType = (typeof RotationHandleType)[keyof typeof RotationHandleType];

export const ROTATION_SCALE_FACTOR = 1.2;
const SNAP_ANGLE_DEG = 45;
const SNAP_WINDOW_DEG = 5;
const COARSE_STEP_DEG = 5;

export interface RotationDragResult {
  axis: AxisName;
  totalDeg: number;
}

/** The pointer's angle about a centre on the screen (pixels, y down), in (−180, 180]. */
export function screenAngleDeg(dx: number, dy: number): number {
  let deg: number;
  if (dx === 0) deg = dy > 0 ? 90 : -90;
  else {
    deg = (Math.atan(dy / dx) * 180) / Math.PI;
    if (dx < 0) deg -= 180;
  }
  return normaliseHalfOpen(deg);
}

function normaliseHalfOpen(deg: number): number {
  let d = deg % 360;
  if (d <= -180) d += 360;
  if (d > 180) d -= 360;
  return d;
}

/** Into [−180, 180]. */
export function normaliseDelta(deg: number): number {
  let d = deg % 360;
  if (d < -180) d += 360;
  if (d > 180) d -= 360;
  return d;
}

function cleanDegrees(value: number): number {
  const r = Number(value.toFixed(9));
  return Object.is(r, -0) ? 0 : r;
}

/** Rounds to the step, then, unless snapping is off, pulls a value within 5° of a multiple of 45° onto it. */
export function rotationStepAndSnap(
  deltaDeg: number,
  stepDeg: number,
  snapOff: boolean,
): { deg: number; snapped: boolean } {
  const rounded = cleanDegrees(Math.round(deltaDeg / stepDeg) * stepDeg);
  if (snapOff) return { deg: rounded, snapped: false };
  const nearest = Math.round(rounded / SNAP_ANGLE_DEG) * SNAP_ANGLE_DEG;
  if (Math.abs(rounded - nearest) <= SNAP_WINDOW_DEG) return { deg: cleanDegrees(nearest), snapped: true };
  return { deg: rounded, snapped: false };
}

/** What a picked part is: a free arc (or its band) or a quarter-turn cube, and its axis. */
interface PickKind {
  readonly kind: 'free' | 'cube';
  readonly axis: number;
}

export class RotationGizmo {
  readonly group = new Group();
  readonly axes: RotationAxisParts[];
  /** The arcs, hit bands and cubes a ray may pick. */
  readonly pick: PickParts;
  private readonly pickKinds = new Map<Object3D, PickKind>();
  private _activeType: RotationHandleType = RotationHandleType.none;
  private _hoveredFreeAxis = -1;
  private _hoveredCubeAxis = -1;
  private _precisionDeg = 1;
  private _snapped = false;
  private readonly centrePx = new Vector2();
  private startAngle = 0;
  private reversed = false;
  private readonly _spaceQuaternion = new Quaternion();
  private readonly scratch = new Vector3();
  private readonly plane = new Plane();
  private readonly ray = new Ray();

  constructor() {
    this.group.name = 'RotationGizmo';
    this.axes = AXIS_COLORS.map((colour, i) => buildRotationAxis(i, colour));
    this.pick = new PickParts(this.group, this.axes.flatMap((a) => [a.arc, a.hitBand, a.cube]));
    this.axes.forEach((a, axis) => {
      const free: PickKind = { kind: 'free', axis };
      this.pickKinds.set(a.arc, free).set(a.hitBand, free).set(a.cube, { kind: 'cube', axis });
    });
    for (const a of this.axes) this.group.add(a.root);
    this.group.visible = false;
  }

  show(position: Vector3): void {
    this.group.position.copy(position);
    this.group.visible = true;
  }

  hide(): void {
    this.group.visible = false;
    this._activeType = RotationHandleType.none;
    this._hoveredFreeAxis = -1;
    this._hoveredCubeAxis = -1;
    this._snapped = false;
    this.resetHighlights();
    this.hideAuxiliaries();
    this.showAllHandles();
  }

  get visible(): boolean {
    return this.group.visible;
  }

  setSpaceQuaternion(q: Quaternion): void {
    this._spaceQuaternion.copy(q);
    this.group.quaternion.copy(q);
  }

  get spaceQuaternion(): Quaternion {
    return this._spaceQuaternion.clone();
  }

  updateScale(camera: GizmoCamera, eye?: Vector3): void {
    this.group.scale.setScalar(gizmoScreenScale(camera, this.group.position, ROTATION_SCALE_FACTOR, eye));
  }

  get activeType(): RotationHandleType {
    return this._activeType;
  }

  get hoveredFreeAxis(): number {
    return this._hoveredFreeAxis;
  }

  get hoveredCubeAxis(): number {
    return this._hoveredCubeAxis;
  }

  get isDragging(): boolean {
    return this._activeType !== RotationHandleType.none;
  }

  get currentPrecision(): number {
    return this._precisionDeg;
  }

  get isSnappedTo45(): boolean {
    return this._snapped;
  }

  getWorldAxisVector(index: number, out = new Vector3()): Vector3 {
    return out.copy(HANDLE_AXES[index]).applyQuaternion(this._spaceQuaternion);
  }

  /** Free arcs and cubes under the pointer, nearest first; never while dragging. */
  hitTest(raycaster: Raycaster): boolean {
    if (!this.group.visible || this.isDragging) return false;
    const hit = this.firstHit(raycaster);
    const free = hit?.kind === 'free' ? hit.axis : -1;
    const cube = hit?.kind === 'cube' ? hit.axis : -1;
    // Highlights change only with the hover: this runs on every pointer move.
    if (free === this._hoveredFreeAxis && cube === this._hoveredCubeAxis) return hit !== null;
    this._hoveredFreeAxis = free;
    this._hoveredCubeAxis = cube;
    this.resetHighlights();
    this.axes.forEach((a, i) => {
      a.auxiliaries.visible = i === this._hoveredFreeAxis;
    });
    if (this._hoveredFreeAxis >= 0)
      setColourHex(this.axes[this._hoveredFreeAxis].arcMaterial.color, HANDLE_HIGHLIGHT_COLOR);
    if (this._hoveredCubeAxis >= 0)
      setColourHex(this.axes[this._hoveredCubeAxis].cubeMaterial.color, HANDLE_HIGHLIGHT_COLOR);
    return hit !== null;
  }

  /** The cube under the pointer; nothing when a free arc lies in front of every cube. */
  detectCubeClick(raycaster: Raycaster): AxisName | null {
    if (!this.group.visible) return null;
    const hit = this.firstHit(raycaster);
    return hit?.kind === 'cube' ? AXIS_NAMES[hit.axis] : null;
  }

  private firstHit(raycaster: Raycaster): PickKind | null {
    const hit = this.pick.nearest(raycaster);
    return hit ? (this.pickKinds.get(hit.object) ?? null) : null;
  }

  startDrag(
    pointerPx: Vector2,
    centre: Vector3,
    camera: GizmoCamera,
    width: number,
    height: number,
  ): boolean {
    if (this._hoveredFreeAxis < 0) return false;
    const index = this._hoveredFreeAxis;
    this._activeType = index as RotationHandleType;
    const forward = camera.getWorldDirection(new Vector3());
    this.reversed = this.getWorldAxisVector(index, this.scratch).dot(forward) > 0;
    const projected = centre.clone().project(camera);
    this.centrePx.set(((projected.x + 1) * width) / 2, ((1 - projected.y) * height) / 2);
    this.startAngle = screenAngleDeg(pointerPx.x - this.centrePx.x, pointerPx.y - this.centrePx.y);
    this._snapped = false;
    this.axes.forEach((a, i) => {
      a.arc.visible = i === index;
      a.hitBand.visible = i === index;
      a.cubeRoot.visible = false;
      a.auxiliaries.visible = i === index;
    });
    this.pick.invalidate();
    this.highlightPrecisionRing(this.ringOfStep(this._precisionDeg));
    return true;
  }

  drag(
    pointerPx: Vector2,
    pointerNdc: NdcPoint,
    camera: GizmoCamera,
    snapOff: boolean,
    coarse: boolean,
  ): RotationDragResult | null {
    if (!this.isDragging) return null;
    const index = this._activeType as number;
    const current = screenAngleDeg(pointerPx.x - this.centrePx.x, pointerPx.y - this.centrePx.y);
    const delta = normaliseDelta(this.startAngle - current);
    let step: number;
    if (coarse) step = COARSE_STEP_DEG;
    else {
      const ring = this.ringUnderPointer(index, pointerNdc, camera);
      if (ring >= 0) this._precisionDeg = PRECISION_RINGS[ring].stepDeg;
      step = this._precisionDeg;
    }
    const { deg, snapped } = rotationStepAndSnap(delta, step, snapOff);
    this._snapped = snapped;
    this.highlightPrecisionRing(snapped ? -1 : this.ringOfStep(step));
    const totalDeg = this.reversed ? cleanDegrees(-deg) : deg;
    return { axis: AXIS_NAMES[index], totalDeg };
  }

  endDrag(): void {
    this._activeType = RotationHandleType.none;
    this._hoveredFreeAxis = -1;
    this._hoveredCubeAxis = -1;
    this._snapped = false;
    this.resetHighlights();
    this.hideAuxiliaries();
    this.showAllHandles();
  }

  /** Which precision ring (0, 1, 2) lies under the pointer in the active arc's plane; −1 for none. */
  private ringUnderPointer(index: number, pointer: NdcPoint, camera: GizmoCamera): number {
    const centre = this.group.getWorldPosition(new Vector3());
    const normal = this.getWorldAxisVector(index, new Vector3());
    this.plane.setFromNormalAndCoplanarPoint(normal, centre);
    const origin = new Vector3(pointer.x, pointer.y, -1).unproject(camera);
    const far = new Vector3(pointer.x, pointer.y, 1).unproject(camera);
    if (isPerspective(camera)) camera.getWorldPosition(origin);
    this.ray.set(origin, far.sub(origin).normalize());
    const hit = this.ray.intersectPlane(this.plane, this.scratch);
    if (!hit) return -1;
    const r = hit.distanceTo(centre) / (this.group.scale.x || 1);
    return PRECISION_RINGS.findIndex((spec) => r >= spec.inner && r < spec.outer);
  }

  private ringOfStep(stepDeg: number): number {
    return PRECISION_RINGS.findIndex((spec) => spec.stepDeg === stepDeg);
  }

  /** Highlights one precision ring of the active (or hovered) axis; −1 highlights none. */
  highlightPrecisionRing(ring: number): void {
    const index = this.isDragging ? (this._activeType as number) : this._hoveredFreeAxis;
    this.axes.forEach((a, i) => {
      a.ringMaterials.forEach((m, k) => {
        const on = i === index && k === ring;
        setColourHex(m.color, on ? scaleColour(a.ringColours[k], RING_HIGHLIGHT_FACTOR) : a.ringColours[k]);
        m.opacity = on ? RING_HIGHLIGHT_OPACITY : PRECISION_RINGS[k].opacity;
      });
    });
  }

  resetHighlights(): void {
    this.axes.forEach((a, i) => {
      setColourHex(a.arcMaterial.color, AXIS_COLORS[i]);
      setColourHex(a.cubeMaterial.color, AXIS_COLORS[i]);
      a.ringMaterials.forEach((m, k) => {
        setColourHex(m.color, a.ringColours[k]);
        m.opacity = PRECISION_RINGS[k].opacity;
      });
    });
  }

  hideAuxiliaries(): void {
    for (const a of this.axes) a.auxiliaries.visible = false;
  }

  private showAllHandles(): void {
    for (const a of this.axes) {
      a.arc.visible = true;
      a.hitBand.visible = true;
      a.cubeRoot.visible = true;
    }
    this.pick.invalidate();
  }

  dispose(): void {
    disposeTree(this.group);
  }
}
