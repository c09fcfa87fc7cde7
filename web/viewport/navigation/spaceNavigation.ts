// The navigation cube as the view uses it: drawn last into the top-right corner, hit-tested and
// clicked in canvas pixels.
import { Vector2, Vector4, type Camera, type Vector3, type WebGLRenderer } from 'three';
import type { AppMode } from '../../state/appModeStore';
import type { NavigationCube } from './NavigationCube';

export const CUBE_VIEW_PX = 150;

export function cubeShownIn(mode: AppMode): boolean {
  return mode === 'design' || mode === 'movable';
}

/** (x, y) are CSS pixels from the canvas's top-left corner. */
export function isPointInSpaceNavigation(x: number, y: number, width: number, mode: AppMode): boolean {
  return cubeShownIn(mode) && x >= width - CUBE_VIEW_PX && y <= CUBE_VIEW_PX;
}

/** The cube viewport's normalised coordinates (−1..1, y up) of a canvas point. */
export function toSpaceNavigationLocal(x: number, y: number, width: number, out = new Vector2()): Vector2 {
  return out.set(((x - (width - CUBE_VIEW_PX)) / CUBE_VIEW_PX) * 2 - 1, -(y / CUBE_VIEW_PX) * 2 + 1);
}

const saved = new Vector4();

/** Draws the cube over the frame: depth cleared, scissored to its corner, the viewport put back after. */
export function renderSpaceNavigation(
  renderer: WebGLRenderer,
  cube: NavigationCube,
  mainCamera: Camera,
  target: Vector3,
  mode: AppMode,
): void {
  if (!cubeShownIn(mode)) return;
  cube.followMainCamera(mainCamera.position, target);
  const size = renderer.getSize(new Vector2());
  renderer.getViewport(saved);
  const autoClear = renderer.autoClear;
  const x = size.x - CUBE_VIEW_PX;
  const y = size.y - CUBE_VIEW_PX;
  renderer.autoClear = false;
  renderer.setScissorTest(true);
  renderer.setScissor(x, y, CUBE_VIEW_PX, CUBE_VIEW_PX);
  renderer.setViewport(x, y, CUBE_VIEW_PX, CUBE_VIEW_PX);
  renderer.clearDepth();
  renderer.render(cube.scene, cube.camera);
  renderer.setScissorTest(false);
  renderer.setViewport(saved);
  renderer.autoClear = autoClear;
}
