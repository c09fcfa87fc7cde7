// Cameras and ray casters for the handle tests: an orthographic camera whose normalised device
// coordinates equal world x and y, and a perspective one.
import { OrthographicCamera, PerspectiveCamera, Raycaster, Vector2, Vector3, type Camera } from 'three';

/** Looks down −Z (or +Z when `fromBehind`) at the origin; NDC x, y are world x, y. */
export function frontOrtho(fromBehind = false): OrthographicCamera {
  const camera = new OrthographicCamera(-1, 1, 1, -1, 0.1, 100);
  camera.position.set(0, 0, fromBehind ? -10 : 10);
  camera.lookAt(0, 0, 0);
  camera.updateMatrixWorld(true);
  return camera;
}

export function perspectiveAt(position: Vector3, target = new Vector3()): PerspectiveCamera {
  const camera = new PerspectiveCamera(40, 1, 0.01, 100);
  camera.position.copy(position);
  camera.lookAt(target);
  camera.updateMatrixWorld(true);
  camera.updateProjectionMatrix();
  return camera;
}

/** A ray caster through an NDC point that sees the handles' pick layer. */
export function rayAt(camera: Camera, x: number, y: number): Raycaster {
  const raycaster = new Raycaster();
  raycaster.layers.set(1);
  raycaster.setFromCamera(new Vector2(x, y), camera);
  return raycaster;
}

/** NDC of a world point. */
export function ndcOf(point: Vector3, camera: Camera): { x: number; y: number } {
  const p = point.clone().project(camera);
  return { x: p.x, y: p.y };
}
