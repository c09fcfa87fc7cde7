// The view's own input: the walk-through's look drag, the navigation cube's hover and click and
// the right press that leaves a face-locked view, hung on the pointer route; the wheel listener
// (trackpad navigation first) and the window's key and blur listeners.
import type { OrbitControls } from 'three/examples/jsm/controls/OrbitControls.js';
import { useEditorStore } from '../state/editorStore';
import { onViewportKeyDown, onViewportKeyUp, type KeyInputHost } from './keyInput';
import type { CubeFace } from './navigation/navCubeLabels';
import type { PointerInput } from './pointerInput';
import { tryTrackpadPanOrRotate } from './wheelNavigation';

export interface ViewInputHost extends KeyInputHost {
  readonly controls: OrbitControls | null;
  readonly orthoLockedFace: CubeFace | null;
  isPointInSpaceNavigation(x: number, y: number): boolean;
  handleSpaceNavigationClick(x: number, y: number): void;
  updateSpaceNavigationHover(x: number, y: number): void;
  exitOrthographic(): void;
  focusOnSelection(): void;
}

/** The wheel's further steps (value edits); the orbit controls' zoom comes after them. */
export type WheelStep = (event: WheelEvent) => boolean;

const LEFT = 0;
const RIGHT = 2;

export function hangViewSteps(pointer: PointerInput, host: ViewInputHost): void {
  const walk = host.walkthrough;
  pointer.setDownStep('walkthrough', (event, c) => {
    if (!walk.isActive) return false;
    if (event.button === LEFT) {
      walk.startLook(event.clientX, event.clientY);
      c.beginDrag();
    }
    return true;
  });
  pointer.setMoveStep('walkthrough', (event) => {
    if (!walk.isActive) return false;
    if ((event.buttons & 1) === 0) walk.endLook();
    else walk.moveLook(event.clientX, event.clientY);
    return true;
  });
  pointer.setUpStep('walkthrough', (event) => {
    if (!walk.isActive) return false;
    if (event.button === LEFT) walk.endLook();
    return true;
  });
  // The press then goes on to the orbit controls, so a right drag orbits in perspective.
  pointer.setDownStep('orthoRightExit', (event, c) => {
    if (
      event.button === RIGHT &&
      host.orthoLockedFace !== null &&
      !host.isPointInSpaceNavigation(c.canvas.x, c.canvas.y)
    )
      host.exitOrthographic();
    return false;
  });
  pointer.setDownStep('navigationCube', (event, c) => {
    if (event.button !== LEFT || !host.isPointInSpaceNavigation(c.canvas.x, c.canvas.y)) return false;
    host.handleSpaceNavigationClick(c.canvas.x, c.canvas.y);
    return true;
  });
  pointer.setMoveStep('navigationCube', (_event, c) => {
    host.updateSpaceNavigationHover(c.canvas.x, c.canvas.y);
    return host.isPointInSpaceNavigation(c.canvas.x, c.canvas.y);
  });
  pointer.dblClickStep ??= () => {
    if (!walk.isActive && useEditorStore.getState().selectedObjectIds.length > 0) host.focusOnSelection();
  };
}

export function onWheel(
  event: WheelEvent,
  host: ViewInputHost,
  canvas: HTMLElement,
  steps: readonly WheelStep[],
): void {
  // Walking, the wheel does nothing; the disabled orbit controls would not zoom anyway.
  if (host.walkthrough.isActive) {
    event.preventDefault();
    event.stopImmediatePropagation();
    return;
  }
  if (tryTrackpadPanOrRotate(event, host.controls, canvas.clientHeight)) return;
  for (const step of steps) if (step(event)) return;
}

/** Registers the wheel, key and blur listeners; the returned function removes them again. */
export function attachViewListeners(
  host: ViewInputHost,
  canvas: HTMLElement,
  wheelSteps: readonly WheelStep[],
): () => void {
  const wheel = (e: WheelEvent) => onWheel(e, host, canvas, wheelSteps);
  const keyDown = (e: KeyboardEvent) => onViewportKeyDown(e, host);
  const keyUp = (e: KeyboardEvent) => onViewportKeyUp(e, host);
  // A window that loses focus never sees the key-ups and the release.
  const blur = () => host.walkthrough.releaseInput();
  // Capture on the canvas runs before the orbit controls' own wheel listener there.
  canvas.addEventListener('wheel', wheel, { capture: true, passive: false });
  window.addEventListener('keydown', keyDown);
  window.addEventListener('keyup', keyUp);
  window.addEventListener('blur', blur);
  return () => {
    canvas.removeEventListener('wheel', wheel, { capture: true });
    window.removeEventListener('keydown', keyDown);
    window.removeEventListener('keyup', keyUp);
    window.removeEventListener('blur', blur);
  };
}
