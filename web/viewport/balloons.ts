// The viewport's side of the value balloon: what it edits for which handle, where on the screen
// it hangs, the hover balloons, and the balloon a wheel burst shows.
import * as THREE from 'three';
import { lengthSnapStep } from '../document/units';
import { maxSizeOnAxis } from '../state/arrangeActions';
import { useEditorStore } from '../state/editorStore';
import { LENGTH_UNIT } from '../tools/balloonEntry';
import { AXIS_NAMES } from '../tools/gizmoCommon';
import { MoveAxis } from '../tools/MoveGizmo';
import { MovePlane } from '../tools/PlaneMoveHandles';
import { RESIZE_DIRECTIONS, ResizeDirection } from '../tools/ResizeGizmo';
import type { BalloonAnchor, BalloonAnchorKind, BalloonEditContext } from '../tools/TransformManipulator';
import { objectSizeOf, primaryObject } from './attachment';
import {
  applyBalloonMoveDelta,
  applyBalloonProtractorAngleDelta,
  applyBalloonResizeDelta,
  applyBalloonRotateDelta,
  type BalloonEditHost,
  type BalloonInput,
} from './balloonEdits';

export type { BalloonInput };

export interface BalloonHost extends BalloonEditHost {
  readonly canvas: HTMLCanvasElement | null;
  getActiveCamera(): THREE.PerspectiveCamera | THREE.OrthographicCamera;
  isManipulatorDragging(): boolean;
}

const MM_PER_M = 1000;
const ROTATE_STEP_DEG = 5;
const PROTRACTOR_STEP_DEG = 0.1;
const WHEEL_TURN_DEG = 0.5;
const MIN_SIZE = 0.001;
const SAME_POINT_PX = 0.001;

/** How far the balloon sits out from its handle, along the line from the gizmo centre. */
const PUSH_OUT_PX: Record<BalloonInput['kind'], number> = {
  resize: 32,
  move: 10,
  'plane-move': 10,
  rotate: 0,
  'protractor-angle': 0,
};

/** A canvas point pushed outward from its base point by offsetPx; left alone when both coincide. */
export function pushOutFromBase(
  point: THREE.Vector2Like,
  base: THREE.Vector2Like | null,
  offsetPx: number,
): { x: number; y: number } {
  if (!base) return { x: point.x, y: point.y };
  const dx = point.x - base.x;
  const dy = point.y - base.y;
  const length = Math.hypot(dx, dy);
  if (length < SAME_POINT_PX) return { x: point.x, y: point.y };
  return { x: point.x + (dx / length) * offsetPx, y: point.y + (dy / length) * offsetPx };
}

function anchorKindOf(input: BalloonInput): BalloonAnchorKind {
  switch (input.kind) {
    case 'move':
      return { kind: 'move', axis: input.axis };
    case 'plane-move':
      return { kind: 'plane-move', plane: input.plane };
    case 'rotate':
      return { kind: 'rotate' };
    case 'resize':
      return { kind: 'resize', resizeDir: input.resizeDir };
    case 'protractor-angle':
      return { kind: 'protractor-angle' };
  }
}

export class ViewportBalloons {
  private _balloonInput: BalloonInput | null = null;
  private _hoverBalloonLastKey: string | null = null;
  private _wheelBalloonLastKey: string | null = null;
  private _wheelBalloonAccumulated = 0;
  /** Where the balloon was last put, so a frame writes the page only when it moved. */
  private shownAt: { x: number; y: number } | null = null;
  private readonly projected = new THREE.Vector3();

  constructor(private readonly host: BalloonHost) {}

  get balloonInput(): BalloonInput | null {
    return this._balloonInput;
  }

  // ---- opening ---------------------------------------------------------------------------

  /** Opens the balloon for the handle being dragged, or with a flag for the one under the pointer. */
  beginManipulatorBalloon({ fromWheel = false, fromHover = false } = {}): void {
    const m = this.host.manipulator;
    const mesh = this.host.selectedMesh;
    if (!m || !mesh) return;
    const hovered = fromWheel || fromHover;
    const anchor = hovered ? m.getHoverBalloonAnchor() : m.getActiveBalloonAnchor();
    if (!anchor) return;
    m.forceHideBalloon();
    this._balloonInput = null;
    this.shownAt = null;
    if (!hovered) this.clearWheelMemory();
    const input = this.inputFor(hovered);
    const context = input ? this.contextFor(input, mesh) : null;
    if (!input || !context) return;
    this._balloonInput = input;
    const at = this.computeBalloonScreenPos(anchor.pos, anchor.basePos, this.getBalloonOffsetPx());
    m.showBalloon(at.x, at.y, context);
    this.shownAt = at;
    m.setBalloonPersistent(!fromHover);
  }

  /** A handle drag began: the balloon belongs to the pressed handle and opens on it. */
  beginDragBalloon(): void {
    this._hoverBalloonLastKey = this.computeWheelBalloonKey();
    this.beginManipulatorBalloon();
  }

  private inputFor(hovered: boolean): BalloonInput | null {
    const m = this.host.manipulator;
    if (!m) return null;
    switch (useEditorStore.getState().toolMode) {
      case 'move': {
        if (!hovered && m.activePlaneAxis !== MovePlane.none) return { kind: 'plane-move', plane: m.activePlaneAxis };
        const axis = hovered ? m.activeMoveHoveredAxis : m.activeMoveAxis;
        return axis !== MoveAxis.none ? { kind: 'move', axis } : null;
      }
      case 'rotate': {
        const axis = hovered
          ? m.activeRotationHoveredAxis
          : m.activeRotationAxis
            ? AXIS_NAMES.indexOf(m.activeRotationAxis)
            : -1;
        return axis >= 0 ? { kind: 'rotate', axis } : null;
      }
      case 'scale': {
        if (hovered ? m.isProtractorAngleHovered : m.isProtractorAngleDragging) return { kind: 'protractor-angle' };
        const direction = hovered ? m.activeResizeHoveredDirection : m.activeResizeDirection;
        return direction !== ResizeDirection.none ? { kind: 'resize', resizeDir: direction } : null;
      }
      default:
        return null;
    }
  }

  private contextFor(input: BalloonInput, mesh: THREE.Object3D): BalloonEditContext | null {
    const host = this.host;
    const replace = () => this.placeBalloon();
    // Lengths travel in metres inside the balloon and in millimetres to the edits.
    const inMm = (apply: (mm: number) => void) => (metres: number) => apply(metres * MM_PER_M);
    // A bounded value may stop short of what was asked: once the balloon has added the entry, it
    // shows what the object took.
    const showTaken = (apply: (delta: number) => void, taken: () => number | null) => (delta: number) => {
      apply(delta);
      queueMicrotask(() => {
        const value = this._balloonInput === input ? taken() : null;
        if (value !== null) host.manipulator?.updateBalloonValue(value);
      });
    };
    switch (input.kind) {
      case 'move':
      case 'plane-move':
        return {
          unit: LENGTH_UNIT,
          currentValue: 0,
          stepSize: lengthSnapStep(),
          onApplyDelta: inMm((mm) => applyBalloonMoveDelta(host, input, mm, replace)),
        };
      case 'rotate':
        return {
          unit: '°',
          currentValue: 0,
          stepSize: ROTATE_STEP_DEG,
          onApplyDelta: (deg) => applyBalloonRotateDelta(host, input, deg, replace),
        };
      case 'protractor-angle':
        return {
          unit: '°',
          currentValue: host.manipulator?.protractorAngleValue ?? 0,
          stepSize: PROTRACTOR_STEP_DEG,
          onApplyDelta: showTaken(
            (deg) => applyBalloonProtractorAngleDelta(host, deg, replace),
            () => host.manipulator?.protractorAngleValue ?? null,
          ),
        };
      case 'resize': {
        const axis = RESIZE_DIRECTIONS[input.resizeDir]?.axis;
        const object = primaryObject();
        if (!axis || !object) return null;
        return {
          unit: LENGTH_UNIT,
          currentValue: objectSizeOf(mesh)[axis],
          stepSize: lengthSnapStep(),
          min: MIN_SIZE,
          max: maxSizeOnAxis(object, axis),
          onApplyDelta: showTaken(
            inMm((mm) => applyBalloonResizeDelta(host, input, mm, replace)),
            () => {
              const shown = host.getMesh(object.id);
              return shown ? objectSizeOf(shown)[axis] : null;
            },
          ),
        };
      }
    }
  }

  // ---- placement -------------------------------------------------------------------------

  /** Canvas pixels (y down) of a world point for the active camera. */
  worldToScreen(point: THREE.Vector3Like): { x: number; y: number } {
    const canvas = this.host.canvas;
    const width = canvas?.clientWidth ?? 1;
    const height = canvas?.clientHeight ?? 1;
    const p = this.projected.set(point.x, point.y, point.z).project(this.host.getActiveCamera());
    return { x: ((p.x + 1) / 2) * width, y: ((1 - p.y) / 2) * height };
  }

  computeBalloonScreenPos(
    position: THREE.Vector3Like,
    basePosition: THREE.Vector3Like | null,
    offsetPx: number,
  ): { x: number; y: number } {
    const point = this.worldToScreen(position);
    return pushOutFromBase(point, basePosition ? this.worldToScreen(basePosition) : null, offsetPx);
  }

  getBalloonOffsetPx(): number {
    return this._balloonInput ? PUSH_OUT_PX[this._balloonInput.kind] : 0;
  }

  getPersistentBalloonAnchor(): BalloonAnchor | null {
    const input = this._balloonInput;
    return input ? (this.host.manipulator?.getPersistentBalloonAnchor(anchorKindOf(input)) ?? null) : null;
  }

  /** Each frame while the balloon shows: it follows its handle, or a newly hovered handle takes it. */
  refreshBalloonScreenPos(): void {
    const m = this.host.manipulator;
    if (!m?.isBalloonVisible()) return;
    if (this.shouldRebuildBalloonForHover()) {
      const key = this.computeWheelBalloonKey();
      this.beginManipulatorBalloon({ fromHover: true });
      this._hoverBalloonLastKey = key;
      return;
    }
    this.placeBalloon();
  }

  shouldRebuildBalloonForHover(): boolean {
    const m = this.host.manipulator;
    if (!m || !this._balloonInput || this.host.isManipulatorDragging() || m.isBalloonExpanded()) return false;
    const key = this.computeWheelBalloonKey();
    return key !== null && key !== this._hoverBalloonLastKey && m.getHoverBalloonAnchor() !== null;
  }

  private placeBalloon(): void {
    const m = this.host.manipulator;
    if (!m?.isBalloonVisible()) return;
    const anchor = m.getActiveBalloonAnchor() ?? m.getHoverBalloonAnchor() ?? this.getPersistentBalloonAnchor();
    if (!anchor) return;
    const at = this.computeBalloonScreenPos(anchor.pos, anchor.basePos, this.getBalloonOffsetPx());
    const last = this.shownAt;
    if (last && last.x === at.x && last.y === at.y) return;
    this.shownAt = at;
    m.setBalloonScreenPos(at.x, at.y);
  }

  // ---- hover -----------------------------------------------------------------------------

  /** Pointer moves with no button: a handle under the pointer shows its balloon. */
  updateHoverBalloon(_x: number, _y: number): void {
    const m = this.host.manipulator;
    if (!m || !this.host.selectedMesh || m.isBalloonExpanded() || this.host.isManipulatorDragging()) return;
    if (useEditorStore.getState().toolMode === 'edge') {
      if (m.isBalloonVisible() && !m.isBalloonPersistent()) this.forgetHoverBalloon();
      return;
    }
    const key = this.computeWheelBalloonKey();
    if (key === null) {
      if (m.isBalloonPersistent() || m.isBalloonHovered()) return;
      this.forgetHoverBalloon();
      return;
    }
    if (key === this._hoverBalloonLastKey && m.isBalloonVisible()) {
      this.placeBalloon();
      return;
    }
    this.beginManipulatorBalloon({ fromHover: true });
    this._hoverBalloonLastKey = key;
  }

  private forgetHoverBalloon(): void {
    this._hoverBalloonLastKey = null;
    this._balloonInput = null;
    this.shownAt = null;
    this.host.manipulator?.hideBalloon();
  }

  // ---- wheel -----------------------------------------------------------------------------

  /** The key of the handle under the pointer that takes wheel steps, or null. */
  computeWheelBalloonKey(): string | null {
    const m = this.host.manipulator;
    if (!m) return null;
    switch (useEditorStore.getState().toolMode) {
      case 'move':
        return m.activeMoveHoveredAxis !== MoveAxis.none ? `move:${m.activeMoveHoveredAxis}` : null;
      case 'scale':
        if (m.isProtractorAngleHovered) return 'scale:protractor';
        return m.activeResizeHoveredDirection !== ResizeDirection.none
          ? `scale:${m.activeResizeHoveredDirection}`
          : null;
      case 'rotate':
        return m.activeRotationHoveredAxis >= 0 ? `rotate:${m.activeRotationHoveredAxis}` : null;
      case 'edge':
        return m.activeEdgeHoveredCone !== null ? `edge:${m.activeEdgeHoveredCone}` : null;
      default:
        return null;
    }
  }

  /** After a notch: a new handle opens its wheel balloon; the balloon shows the burst's value. */
  refreshWheelBalloon(key: string | null, step: number): void {
    const m = this.host.manipulator;
    if (!m || key === null) return;
    if (key !== this._wheelBalloonLastKey || !m.isBalloonVisible()) {
      this.beginManipulatorBalloon({ fromWheel: true });
      this._wheelBalloonLastKey = key;
      this._hoverBalloonLastKey = key;
      this._wheelBalloonAccumulated = 0;
    }
    const input = this._balloonInput;
    switch (input?.kind) {
      case 'move':
        this._wheelBalloonAccumulated += step * lengthSnapStep();
        m.updateBalloonValue(this._wheelBalloonAccumulated);
        return;
      case 'rotate':
        this._wheelBalloonAccumulated += step * WHEEL_TURN_DEG;
        m.updateBalloonValue(this._wheelBalloonAccumulated);
        return;
      case 'protractor-angle':
        m.updateBalloonValue(m.protractorAngleValue);
        return;
      case 'resize': {
        const axis = RESIZE_DIRECTIONS[input.resizeDir]?.axis;
        const mesh = this.host.selectedMesh;
        if (axis && mesh) m.updateBalloonValue(objectSizeOf(mesh)[axis]);
        return;
      }
      default:
        return;
    }
  }

  clearWheelMemory(): void {
    this._wheelBalloonLastKey = null;
    this._wheelBalloonAccumulated = 0;
  }

  /** A tool or selection change: the balloon goes whatever it was, and the wheel memory with it. */
  forceHideBalloon(): void {
    this.host.manipulator?.forceHideBalloon();
    this._balloonInput = null;
    this._hoverBalloonLastKey = null;
    this.shownAt = null;
    this.clearWheelMemory();
  }
}
