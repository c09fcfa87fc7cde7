// The viewport's manipulator: made at the first mount in the current tool mode, kept at its
// screen size every frame.
import {
  Vector2,
  type OrthographicCamera,
  type PerspectiveCamera,
  type Scene,
  type WebGLRenderer,
} from 'three';
import { useEditorStore } from '../state/editorStore';
import { TransformManipulator } from '../tools/TransformManipulator';

export function createViewportManipulator(scene: Scene, container: HTMLElement): TransformManipulator {
  const manipulator = new TransformManipulator(scene);
  manipulator.setMode(useEditorStore.getState().toolMode);
  manipulator.attachBalloonTo(container);
  return manipulator;
}

const canvasSize = new Vector2();
const view = { width: 1, height: 1 };

/** Only what is shown is scaled; the edge tools also learn the canvas size in CSS pixels. */
export function keepManipulatorScale(
  manipulator: TransformManipulator | null,
  camera: PerspectiveCamera | OrthographicCamera,
  renderer: WebGLRenderer,
): void {
  if (!manipulator) return;
  renderer.getSize(canvasSize);
  view.width = Math.max(1, canvasSize.x);
  view.height = Math.max(1, canvasSize.y);
  manipulator.updateScale(camera, view);
}
