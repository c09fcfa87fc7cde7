// What the viewport asks the manipulator between events: hover and drag state, and where the
// value balloon hangs.
import type * as THREE from 'three';
import { balloonAnchorFor, type BalloonAnchor, type BalloonAnchorKind } from './balloonAnchors';
import type { ConeId } from './edgeToolParts';
import { AXIS_NAMES, type AxisName } from './gizmoCommon';
import { ManipulatorCore } from './manipulatorCore';
import { MoveAxis } from './MoveGizmo';
import { MovePlane } from './PlaneMoveHandles';
import { ResizeDirection } from './ResizeGizmo';
import { RotationHandleType } from './RotationGizmo';

export class ManipulatorQueries extends ManipulatorCore {
  // ---- queries ---------------------------------------------------------------------------

  get isDragging(): boolean {
    return (
      this._move.isDragging ||
      this._planeMove.isDragging ||
      this._rotation.isDragging ||
      this._resize.isDragging ||
      this._protractorAngle.isDragging ||
      (this._currentMode === 'edge' && this._tools.isDragging)
    );
  }

  get isAnyHandleHovered(): boolean {
    switch (this._currentMode) {
      case 'move':
        return this._move.hoveredAxis !== MoveAxis.none || this._planeMove.hoveredPlane !== MovePlane.none || this._refPosition.hoveredIndex >= 0;
      case 'rotate':
        return this._rotation.hoveredFreeAxis >= 0 || this._rotation.hoveredCubeAxis >= 0 || this._refPosition.hoveredIndex >= 0;
      case 'scale':
        return this._resize.hoveredDirection !== ResizeDirection.none || (this._protractorAngle.visible && this._protractorAngle.isHovered);
      case 'edge':
        return this._tools.hoveredCone !== null || this._tools.isHoveringPick;
      default:
        return false;
    }
  }

  get activeMoveAxis(): MoveAxis {
    return this._move.activeAxis;
  }

  get activePlaneAxis(): MovePlane {
    return this._planeMove.activePlane;
  }

  /** The arc being dragged; null for none (the cubes do not count). */
  get activeRotationAxis(): AxisName | null {
    const t: number = this._rotation.activeType;
    return t >= RotationHandleType.x && t <= RotationHandleType.z ? (AXIS_NAMES[t] ?? null) : null;
  }

  get activeResizeDirection(): ResizeDirection {
    return this._resize.activeDirection;
  }

  get activeMoveHoveredAxis(): MoveAxis {
    return this._move.hoveredAxis;
  }

  get activeResizeHoveredDirection(): ResizeDirection {
    return this._resize.hoveredDirection;
  }

  get activeRotationHoveredAxis(): number {
    return this._rotation.hoveredFreeAxis;
  }

  get activeEdgeHoveredCone(): ConeId | null {
    return this._currentMode === 'edge' ? this._tools.hoveredCone : null;
  }

  get isHoveringEdgeCone(): boolean {
    return this.activeEdgeHoveredCone !== null;
  }

  get isHoveringSlantCone(): boolean {
    return this._currentMode === 'edge' && this._tools.kind === 'slant' && this._tools.hoveredCone !== null;
  }

  get isHoveringEdgePick(): boolean {
    return this._currentMode === 'edge' && this._tools.isHoveringPick;
  }

  get isProtractorAngleHovered(): boolean {
    return this._protractorAngle.visible && this._protractorAngle.isHovered;
  }

  get isProtractorAngleDragging(): boolean {
    return this._protractorAngle.isDragging;
  }

  get protractorAngleValue(): number {
    return this._protractorAngle.visible ? this._protractorAngle.currentAngle : 0;
  }

  get rotationPrecision(): number {
    return this._rotation.currentPrecision;
  }

  get isRotationSnappedTo45(): boolean {
    return this._rotation.isSnappedTo45;
  }

  getMoveSpaceQuaternion(): THREE.Quaternion {
    return this._move.spaceQuaternion;
  }

  getRotationSpaceQuaternion(): THREE.Quaternion {
    return this._rotation.spaceQuaternion;
  }

  /** The reference cube under the pointer (−1 for none) and the active one. */
  get referenceCubes(): { hovered: number; active: number; shown: boolean } {
    return { hovered: this._refPosition.hoveredIndex, active: this._refPosition.activeIndex, shown: this._refPosition.visible };
  }

  // ---- balloon anchors -------------------------------------------------------------------

  /** Beside the handle being dragged, or null. */
  getActiveBalloonAnchor(): BalloonAnchor | null {
    const g = this.anchorGizmos();
    if (this._move.isDragging) return balloonAnchorFor(g, { kind: 'move', axis: this._move.activeAxis });
    if (this._planeMove.isDragging) return balloonAnchorFor(g, { kind: 'plane-move', plane: this._planeMove.activePlane });
    if (this._rotation.isDragging) return balloonAnchorFor(g, { kind: 'rotate' });
    if (this._protractorAngle.isDragging) return balloonAnchorFor(g, { kind: 'protractor-angle' });
    if (this._resize.isDragging) return balloonAnchorFor(g, { kind: 'resize', resizeDir: this._resize.activeDirection });
    return null;
  }

  /** Beside the handle under the pointer, or null. */
  getHoverBalloonAnchor(): BalloonAnchor | null {
    const g = this.anchorGizmos();
    switch (this._currentMode) {
      case 'move':
        return this._move.hoveredAxis !== MoveAxis.none ? balloonAnchorFor(g, { kind: 'move', axis: this._move.hoveredAxis }) : null;
      case 'rotate':
        return this._rotation.hoveredFreeAxis >= 0 ? balloonAnchorFor(g, { kind: 'rotate' }) : null;
      case 'scale':
        if (this.isProtractorAngleHovered) return balloonAnchorFor(g, { kind: 'protractor-angle' });
        return this._resize.hoveredDirection !== ResizeDirection.none
          ? balloonAnchorFor(g, { kind: 'resize', resizeDir: this._resize.hoveredDirection })
          : null;
      default:
        return null;
    }
  }

  /** The same points for a balloon that stays after its drag. */
  getPersistentBalloonAnchor(which: BalloonAnchorKind): BalloonAnchor | null {
    return balloonAnchorFor(this.anchorGizmos(), which);
  }


  private anchorGizmos() {
    return {
      move: this._move,
      planeMove: this._planeMove,
      rotation: this._rotation,
      resize: this._resize,
      protractorAngle: this._protractorAngle,
    };
  }
}
