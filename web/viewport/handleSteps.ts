// The handles' places in the pointer route (press, drag, release, hover) and the store rows and
// key hooks that keep them in step with the editor.
import type * as THREE from 'three';
import type { OrbitControls } from 'three/examples/jsm/controls/OrbitControls.js';
import type { Vec3 } from '../document/recordTypes';
import type { SceneModel } from '../document/SceneModel';
import { useEditorStore } from '../state/editorStore';
import { useObjectStore } from '../state/objectStore';
import { registerDragProbe, registerPendingEditCommitter } from '../state/pendingEdits';
import type { TransformManipulator } from '../tools/TransformManipulator';
import { objectSizeOf, computeManipulatorAnchor, primaryObject, type AttachHost } from './attachment';
import type { DragTransforms } from './dragTransforms';
import { registerKeyHook } from './keyLinks';
import type { PointerInput } from './pointerInput';

export interface HandleStepsHost extends AttachHost {
  readonly manipulator: TransformManipulator | null;
  readonly controls: OrbitControls | null;
  readonly canvas: HTMLCanvasElement | null;
  getActiveCamera(): THREE.PerspectiveCamera | THREE.OrthographicCamera;
  reattachManipulatorToSelection(): void;
  updateTransformMode(): void;
  /** The hover marks, told whether a handle lies under the pointer. */
  updateHover(ndc: THREE.Vector2, width: number, height: number, overHandle: boolean): void;
  /** The value balloon: opened on a pressed handle, following the hover, gone on a tool change. */
  beginDragBalloon(): void;
  updateHoverBalloon(x: number, y: number): void;
  forceHideBalloon(): void;
  /** Draws the page-markup labels now, so a panel made since the last frame is in the page. */
  drawLabels(): void;
}

const DEFAULT_HANDLE_SIZE = { x: 0.1, y: 0.1, z: 0.1 };

type Commented = SceneModel & { arrowPoint: Vec3; text: string };

function setCursor(host: HandleStepsHost, pointer: boolean): void {
  const canvas = host.canvas;
  if (!canvas) return;
  const wanted = pointer ? 'pointer' : '';
  if (canvas.style.cursor !== wanted) canvas.style.cursor = wanted;
}

/** Hangs the handles' steps on the pointer route; answers what removes the hooks again. */
export function installHandleSteps(
  host: HandleStepsHost,
  pointer: PointerInput,
  drag: DragTransforms,
): () => void {
  pointer.setDownStep('rotateReverseCube', (event, c) => {
    const m = host.manipulator;
    if (event.button !== 2 || !m || useEditorStore.getState().toolMode !== 'rotate') return false;
    if (!m.tryReverseCubeClick(c.ndc, host.getActiveCamera())) return false;
    event.preventDefault();
    event.stopPropagation();
    if (host.controls) host.controls.enabled = false;
    return true;
  });
  pointer.setUpStep('rightButtonPause', (event) => {
    if (event.button === 2 && host.controls && !host.controls.enabled && !drag.isDragging)
      host.controls.enabled = true;
    return false;
  });

  pointer.setDownStep('manipulator', (_event, c) => {
    const m = host.manipulator;
    const marker = drag.movableMarker();
    const mesh = marker ?? host.selectedMesh;
    if (!m || !mesh) return false;
    const camera = host.getActiveCamera();
    m.onMouseMove(c.ndc, camera);
    const anchor = marker ? marker.position.clone() : computeManipulatorAnchor(host);
    const size = marker ? DEFAULT_HANDLE_SIZE : objectSizeOf(mesh);
    const began = m.onMouseDown(c.ndc, c.canvas, anchor, size, camera, c.width, c.height);
    if (!began) return m.cubeClickHandledPeek();
    if (host.controls) host.controls.enabled = false;
    c.beginDrag();
    drag.beginDrag();
    if (!marker) host.beginDragBalloon();
    return true;
  });

  pointer.setMoveStep('handleDrag', (event, c) => {
    const m = host.manipulator;
    if (!m || !drag.isDragging) return false;
    const ctrl = event.ctrlKey || event.metaKey;
    drag.dragShiftHeld = event.shiftKey && !ctrl;
    const tool = useEditorStore.getState().toolMode;
    const centre = tool === 'scale' ? (host.selectedMesh?.position ?? drag.dragCenter) : drag.dragCenter;
    m.onDrag(c.ndc, c.canvas, host.getActiveCamera(), centre, event.shiftKey, event.altKey, ctrl);
    return true;
  });

  pointer.setUpStep('handleDrag', (_event, c) => {
    if (!drag.isDragging) return false;
    drag.endDrag();
    if (host.controls) host.controls.enabled = true;
    host.manipulator?.onMouseMove(c.ndc, host.getActiveCamera());
    return true;
  });

  pointer.setMoveStep('hover', (_event, c) => {
    const m = host.manipulator;
    const overHandle = m ? m.onMouseMove(c.ndc, host.getActiveCamera()) : false;
    setCursor(host, overHandle);
    host.updateHoverBalloon(c.canvas.x, c.canvas.y);
    host.updateHover(c.ndc, c.width, c.height, overHandle);
    return true;
  });

  // A double click on the one selected comment opens its text in place; otherwise the view's own step.
  const previousDblClick = pointer.dblClickStep;
  pointer.dblClickStep = (event) => {
    if (host.manipulator?.isAnyHandleHovered) return;
    const editor = useEditorStore.getState();
    const only = editor.selectedObjectIds.length === 1 ? editor.selectedObjectIds[0] : null;
    const comment = only
      ? (useObjectStore.getState().objects.find((o) => o.id === only) as Commented | undefined)
      : undefined;
    const canvas = host.canvas;
    if (comment?.type === 'comment' && canvas) {
      const rect = canvas.getBoundingClientRect();
      editor.beginCommentPlacement({
        position: { ...comment.position },
        arrowPoint: { ...comment.arrowPoint },
        quaternion: { ...comment.quaternion },
        screen: { x: event.clientX - rect.left, y: event.clientY - rect.top },
        editingId: comment.id,
        initialText: comment.text,
      });
      return;
    }
    previousDblClick?.(event);
  };

  const undo: (() => void)[] = [
    () => {
      pointer.dblClickStep = previousDblClick;
    },
    registerDragProbe(() => drag.isDragging),
    // A quarter-turn run still turning is finished at once and written as its own step.
    registerPendingEditCommitter(() => {
      if (drag.isQuarterTurning) host.manipulator?.finishRotationAnimation();
    }),
    registerKeyHook('updateTransformMode', () => host.updateTransformMode()),
    registerKeyHook('hasManipulator', () => host.manipulator !== null),
    registerKeyHook('setSnapShiftHeld', (held: boolean) => drag.updateShiftSnapCancelDuringDrag(held)),
    registerKeyHook(
      'beginBalloonInputWithChar',
      (ch: string) => host.manipulator?.beginBalloonInputWithChar(ch) ?? false,
    ),
    registerKeyHook(
      'beginEdgeValueInputWithChar',
      (ch: string) => {
        // A panel made by a pick since the last frame is not in the page yet, and a field
        // opened in it could not take the focus: the next key would miss it.
        host.drawLabels();
        return host.manipulator?.beginEdgeValueInputWithChar(ch) ?? false;
      },
    ),
    useEditorStore.subscribe(
      (s) => s.toolMode,
      () => {
        host.forceHideBalloon();
        host.updateTransformMode();
      },
    ),
    // The resize and edge tools fall back to move on a part they cannot change.
    useEditorStore.subscribe(
      (s) => [s.toolMode, s.selectedObjectIds, s.primarySelectionId] as const,
      () => {
        if (drag.isDragging) return;
        const editor = useEditorStore.getState();
        if (editor.toolMode !== 'scale' && editor.toolMode !== 'edge') return;
        const primary = primaryObject();
        if (!primary) return;
        const refuse =
          !primary.isShapeEditable() ||
          (editor.toolMode === 'edge' &&
            (editor.selectedObjectIds.length > 1 || !primary.isEdgeCutEditable()));
        if (refuse) editor.setToolMode('move');
      },
      { equalityFn: (a, b) => a[0] === b[0] && a[1] === b[1] && a[2] === b[2] },
    ),
    useEditorStore.subscribe(
      (s) => s.coordSpace,
      () => {
        if (host.selectedMesh && !drag.isDragging) host.reattachManipulatorToSelection();
      },
    ),
  ];
  return () => {
    for (const u of undo) u();
  };
}
