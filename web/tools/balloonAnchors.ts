// Where the value balloon hangs beside a handle, in world space: a point near the handle and,
// for arrows and plates, the gizmo centre it belongs to.
import { Vector3 } from 'three';
import { CONE_HEIGHT, SHORT_HANDLE_LENGTH } from './GizmoHandle';
import type { MoveGizmo } from './MoveGizmo';
import type { PlaneMoveHandles } from './PlaneMoveHandles';
import type { ProtractorAngleHandle } from './ProtractorAngleHandle';
import { RESIZE_DIRECTIONS, type ResizeGizmo } from './ResizeGizmo';
import type { RotationGizmo } from './RotationGizmo';

export interface BalloonAnchor {
  pos: Vector3;
  /** The gizmo centre the balloon belongs to; null for arcs and the protractor handle. */
  basePos: Vector3 | null;
}

export type BalloonAnchorKind =
  | { kind: 'move'; axis: number }
  | { kind: 'plane-move'; plane: number }
  | { kind: 'rotate' }
  | { kind: 'resize'; resizeDir: number }
  | { kind: 'protractor-angle' };

export interface AnchorGizmos {
  move: MoveGizmo;
  planeMove: PlaneMoveHandles;
  rotation: RotationGizmo;
  resize: ResizeGizmo;
  protractorAngle: ProtractorAngleHandle;
}

const MOVE_ANCHOR = 0.55;
const PLANE_ANCHOR = 0.4;
const RESIZE_PUSH = 0.25;

export function balloonAnchorFor(g: AnchorGizmos, which: BalloonAnchorKind): BalloonAnchor | null {
  switch (which.kind) {
    case 'move': {
      if (which.axis < 0 || which.axis > 2) return null;
      const centre = g.move.group.getWorldPosition(new Vector3());
      const s = g.move.group.scale.x;
      const pos = centre.clone().addScaledVector(g.move.getWorldAxisVector(which.axis), MOVE_ANCHOR * s);
      return { pos, basePos: centre };
    }
    case 'plane-move': {
      if (which.plane < 0 || which.plane > 2) return null;
      const centre = g.planeMove.group.getWorldPosition(new Vector3());
      const s = g.planeMove.group.scale.x;
      const [a, b] = g.planeMove.planeAxes(which.plane);
      const pos = centre.clone().addScaledVector(a, PLANE_ANCHOR * s).addScaledVector(b, PLANE_ANCHOR * s);
      return { pos, basePos: centre };
    }
    case 'rotate':
      return { pos: g.rotation.group.getWorldPosition(new Vector3()), basePos: null };
    case 'protractor-angle':
      return { pos: g.protractorAngle.group.getWorldPosition(new Vector3()), basePos: null };
    case 'resize': {
      const info = RESIZE_DIRECTIONS[which.resizeDir];
      if (!info) return null;
      g.resize.group.updateMatrixWorld(true);
      // The arrow's tip, then a little further out from the centre.
      const local = g.resize
        .getHandleLocalPosition(which.resizeDir)
        .addScaledVector(info.dir, SHORT_HANDLE_LENGTH + CONE_HEIGHT + RESIZE_PUSH);
      return {
        pos: g.resize.group.localToWorld(local),
        basePos: g.resize.group.getWorldPosition(new Vector3()),
      };
    }
  }
}
