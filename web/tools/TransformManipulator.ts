import * as THREE from 'three';
import { lengthSnapStep } from '../document/units';
import { playSfx } from '../viewport/sfx';
import { AXIS_NAMES, isPerspective, type AxisName, type GizmoCamera, type PickParts } from './gizmoCommon';
import { ManipulatorQueries } from './manipulatorQueries';
import { MoveAxis } from './MoveGizmo';
import { MovePlane } from './PlaneMoveHandles';
import { ResizeDirection } from './ResizeGizmo';
import { RotationQueue, type FrameScheduler } from './rotationQueue';

export type { BalloonAnchor, BalloonAnchorKind } from './balloonAnchors';
export type { RefPositionContext } from './manipulatorCore';
export type { BalloonEditContext } from './ValueBalloon';

const QUARTER_TURN_STEPS = 8;
const WHEEL_TURN_DEG = 0.5;

/**
 * The one composite handle of the viewport. It shows the handles of the tool mode on the
 * selection, takes the pointer and wheel events the viewport hands it, and reports every change
 * through its callbacks; it never writes a store.
 */
export class TransformManipulator extends ManipulatorQueries {
  private readonly _queue: RotationQueue;
  private _cubeClickHandled = false;
  private _edgeClickHandled = false;

  constructor(scene: THREE.Object3D, frames?: FrameScheduler) {
    super(scene);
    this._queue = new RotationQueue(
      {
        onStart: (axis) => this.onRotationAnimQueueStart?.(axis),
        onStep: (axis, deg) => this.onAxisRotationDeltaStep?.(axis, deg),
        onEnd: () => this.onRotationAnimQueueEnd?.(),
      },
      frames,
    );
  }

  // ---- pointer ---------------------------------------------------------------------------

  private aim(pointerNdc: THREE.Vector2Like, camera: GizmoCamera): THREE.Raycaster {
    this._ndc.set(pointerNdc.x, pointerNdc.y);
    // A press can come before the next frame has placed handles just shown or scaled.
    this.updateHandleMatrices();
    this._raycaster.setFromCamera(this._ndc, camera);
    return this._raycaster;
  }

  /** Updates the hover for the pointer; true when a handle is under it. */
  onMouseMove(pointerNdc: THREE.Vector2Like, camera: GizmoCamera): boolean {
    if (this.isDragging) return true;
    const ray = this.aim(pointerNdc, camera);
    switch (this._currentMode) {
      case 'move': {
        const planeHovered = this._planeMove.hoveredPlane !== MovePlane.none;
        const moveHovered = this._move.hoveredAxis !== MoveAxis.none;
        if (this.hover(this._refPosition, ray, this._refPosition.hoveredIndex >= 0)) {
          this.clearHover(this._planeMove, planeHovered);
          return this.clearHover(this._move, moveHovered);
        }
        if (this.hover(this._planeMove, ray, planeHovered)) return this.clearHover(this._move, moveHovered);
        return this.hover(this._move, ray, moveHovered);
      }
      case 'rotate': {
        const rotationHovered = this._rotation.hoveredFreeAxis >= 0 || this._rotation.hoveredCubeAxis >= 0;
        if (this.hover(this._refPosition, ray, this._refPosition.hoveredIndex >= 0)) return this.clearHover(this._rotation, rotationHovered);
        return this.hover(this._rotation, ray, rotationHovered);
      }
      case 'scale': {
        const angle = this.hover(this._protractorAngle, ray, this._protractorAngle.isHovered);
        const resize = this.hover(this._resize, ray, this._resize.hoveredDirection !== ResizeDirection.none);
        return angle || resize;
      }
      case 'edge':
        return this._tools.onMouseMove(ray);
      default:
        return false;
    }
  }

  /** A gizmo's hit test, skipped when the ray passes far from it (a hover it had is cleared). */
  private hover(gizmo: { readonly pick: PickParts; hitTest(r: THREE.Raycaster): boolean }, ray: THREE.Raycaster, hovered: boolean): boolean {
    if (this.mayHit(gizmo, ray.ray)) return gizmo.hitTest(ray);
    if (hovered) gizmo.hitTest(this._nowhere);
    return false;
  }

  /** Clears a hover the gizmo has (one without any has nothing to clear). */
  private clearHover(gizmo: { hitTest(r: THREE.Raycaster): boolean }, hovered: boolean): true {
    if (hovered) gizmo.hitTest(this._nowhere);
    return true;
  }

  /**
   * A left press: true when a drag began. A press taken as a click (a quarter-turn cube, a
   * reference cube, an edge pick) returns false and raises its click flag.
   */
  onMouseDown(
    pointerNdc: THREE.Vector2Like,
    pointerPx: THREE.Vector2Like,
    anchor: THREE.Vector3Like,
    size: THREE.Vector3Like,
    camera: GizmoCamera,
    width: number,
    height: number,
  ): boolean {
    this._cubeClickHandled = false;
    this._edgeClickHandled = false;
    this.markHandlesMoved();
    const ray = this.aim(pointerNdc, camera);
    const position = new THREE.Vector3(anchor.x, anchor.y, anchor.z);
    const px = new THREE.Vector2(pointerPx.x, pointerPx.y);
    switch (this._currentMode) {
      case 'move':
        if (this.pressReferenceCube(ray)) return false;
        if (this._planeMove.hitTest(ray) && this._planeMove.startDrag(pointerNdc, position)) {
          this._move.group.visible = false;
          this._refPosition.group.visible = false;
          return true;
        }
        if (this._move.hitTest(ray) && this._move.startDrag(pointerNdc, position)) {
          this._planeMove.group.visible = false;
          this._refPosition.group.visible = false;
          return true;
        }
        return false;
      case 'rotate': {
        if (this.pressReferenceCube(ray)) return false;
        const cube = this._rotation.detectCubeClick(ray);
        if (cube) {
          playSfx('gou');
          this.animateAxisRotation(cube, 90, QUARTER_TURN_STEPS);
          this._cubeClickHandled = true;
          return false;
        }
        this._rotation.hitTest(ray);
        return this._rotation.startDrag(px, position, camera, width, height);
      }
      case 'scale':
        if (this._protractorAngle.visible && this._protractorAngle.hitTest(ray)) {
          const { centre, base, flipped } = this.protractorScreenFrame(camera, width, height);
          if (this._protractorAngle.startDrag(centre, base, this._protractorAngle.currentAngle, flipped, px)) return true;
        }
        return this._resize.hitTest(ray) && this._resize.startDrag(pointerNdc, new THREE.Vector3(size.x, size.y, size.z), position);
      case 'edge': {
        const taken = this._tools.onMouseDown(ray, px);
        if (taken && !this._tools.isDragging) this._edgeClickHandled = true;
        return taken && this._tools.isDragging;
      }
      default:
        return false;
    }
  }

  private pressReferenceCube(ray: THREE.Raycaster): boolean {
    if (!this._refPosition.hitTest(ray)) return false;
    this.onManiLocateChange?.(this._refPosition.hoveredIndex);
    this._cubeClickHandled = true;
    return true;
  }

  /** The protractor's centre and local +X point on the screen, and whether its +Y faces away. */
  private protractorScreenFrame(camera: GizmoCamera, width: number, height: number) {
    const group = this._protractorAngle.group;
    group.updateMatrixWorld(true);
    const centreWorld = group.getWorldPosition(new THREE.Vector3());
    const q = group.getWorldQuaternion(new THREE.Quaternion());
    const xWorld = centreWorld.clone().add(new THREE.Vector3(this._protractorAngle.currentRadius || 0.1, 0, 0).applyQuaternion(q));
    const toPx = (p: THREE.Vector3) => {
      const n = p.clone().project(camera);
      return new THREE.Vector2(((n.x + 1) / 2) * width, ((1 - n.y) / 2) * height);
    };
    const up = new THREE.Vector3(0, 1, 0).applyQuaternion(q);
    const toEye = isPerspective(camera)
      ? camera.getWorldPosition(new THREE.Vector3()).sub(centreWorld)
      : camera.getWorldDirection(new THREE.Vector3()).negate();
    return { centre: toPx(centreWorld), base: toPx(xWorld), flipped: up.dot(toEye) < 0 };
  }

  /** A drag step: Shift is the fine step (no 45° snap when turning), Alt coarse, Ctrl 5° turns. */
  onDrag(
    pointerNdc: THREE.Vector2Like,
    pointerPx: THREE.Vector2Like,
    camera: GizmoCamera,
    _rotationCentre: THREE.Vector3Like | null,
    shift: boolean,
    alt: boolean,
    ctrl: boolean,
  ): void {
    const px = new THREE.Vector2(pointerPx.x, pointerPx.y);
    this.markHandlesMoved();
    switch (this._currentMode) {
      case 'move': {
        if (this._planeMove.isDragging) {
          const p = this._planeMove.drag(pointerNdc, camera, shift, alt);
          if (p) {
            this._move.syncPosition(p);
            this.onPositionChange?.(p);
          }
        } else if (this._move.isDragging) {
          const p = this._move.drag(pointerNdc, camera, shift, alt);
          if (p) {
            this._planeMove.syncPosition(p);
            this.onPositionChange?.(p);
          }
        }
        return;
      }
      case 'rotate': {
        const r = this._rotation.drag(px, pointerNdc, camera, shift, ctrl);
        if (r) this.onAxisRotation?.(r.axis, r.totalDeg);
        return;
      }
      case 'scale': {
        if (this._protractorAngle.isDragging) {
          const a = this._protractorAngle.drag(px, shift, alt);
          if (a) this.onAngleChange?.(a.angle);
          return;
        }
        const r = this._resize.drag(pointerNdc, camera, shift, alt);
        if (r) this.onSizeChange?.(r.size, r.position);
        return;
      }
      case 'edge':
        this._tools.onDrag(pointerNdc, px, camera, shift);
        return;
      default:
        return;
    }
  }

  /** Ends every drag; the handles hidden for a plate or arrow drag come back. */
  onMouseUp(): void {
    this.markHandlesMoved();
    if (this._planeMove.isDragging) {
      this._planeMove.endDrag();
      this._move.group.visible = this._currentMode === 'move' && this._planeMove.visible;
    }
    if (this._move.isDragging) {
      this._move.endDrag();
      this._planeMove.group.visible = this._currentMode === 'move' && this._move.visible;
    }
    if (this._refCubesWanted) this._refPosition.group.visible = true;
    this._rotation.endDrag();
    this._resize.endDrag();
    this._protractorAngle.endDrag();
    this._tools.onMouseUp();
  }

  /** A right press on a quarter-turn cube turns the other way. */
  tryReverseCubeClick(pointerNdc: THREE.Vector2Like, camera: GizmoCamera): boolean {
    if (this._currentMode !== 'rotate' || this.isDragging) return false;
    const cube = this._rotation.detectCubeClick(this.aim(pointerNdc, camera));
    if (!cube) return false;
    playSfx('gou');
    this.animateAxisRotation(cube, -90, QUARTER_TURN_STEPS);
    return true;
  }

  /** One wheel notch over a hovered handle (+1 away from the user); true when it was used. */
  applyWheelAdjustment(sign: number): boolean {
    if (this.isDragging) return false;
    const s = Math.sign(sign);
    if (s === 0) return false;
    this.markHandlesMoved();
    switch (this._currentMode) {
      case 'move': {
        const axis = this._move.hoveredAxis;
        if (axis === MoveAxis.none || !this._move.visible) return false;
        const p = this._move.group.position.clone().addScaledVector(this._move.getWorldAxisVector(axis), s * lengthSnapStep());
        this._move.syncPosition(p);
        this._planeMove.syncPosition(p);
        this.onPositionChange?.(p.clone());
        return true;
      }
      case 'scale': {
        if (this._protractorAngle.visible && this._protractorAngle.isHovered) {
          const angle = this._protractorAngle.applyWheelAdjustment(s);
          if (angle !== null) this.onAngleChange?.(angle);
          return true;
        }
        const dir = this._resize.hoveredDirection;
        if (dir === ResizeDirection.none || !this._resize.visible) return false;
        const r = this._resize.applyWheelAdjustment(dir, s);
        if (r) this.onSizeChange?.(r.size, r.position);
        return true;
      }
      case 'rotate': {
        const axis = this._rotation.hoveredFreeAxis;
        if (axis < 0 || !this._rotation.visible) return false;
        this.animateAxisRotation(AXIS_NAMES[axis], s * WHEEL_TURN_DEG, 1);
        return true;
      }
      case 'edge':
        return this._tools.applyWheelAdjustment(s);
      default:
        return false;
    }
  }


  // ---- quarter turns ---------------------------------------------------------------------

  /** Queues a turn in equal steps, one per animation frame; clicks during a run extend it. */
  animateAxisRotation(axis: AxisName, totalDeg: number, steps: number): void {
    this._queue.add(axis, totalDeg, steps);
  }

  /** Applies what is left of a running turn at once and ends it. */
  finishRotationAnimation(): void {
    this._queue.finishNow();
  }

  // ---- click flags -----------------------------------------------------------------------

  consumeCubeClickHandled(): boolean {
    const v = this._cubeClickHandled;
    this._cubeClickHandled = false;
    return v;
  }

  consumeEdgeClickHandled(): boolean {
    const v = this._edgeClickHandled;
    this._edgeClickHandled = false;
    return v;
  }

  cubeClickHandledPeek(): boolean {
    return this._cubeClickHandled;
  }


  get isRotationAnimating(): boolean {
    return this._queue.isRunning;
  }

  override dispose(): void {
    this._queue.cancel();
    super.dispose();
  }
}
