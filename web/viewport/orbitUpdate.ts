// The orbit controls carry the camera through spherical coordinates and the target through a
// radius clamp on every update, so a still view moves by a rounding each frame: a view opened
// from a file would be saved back a bit away from what it read. A change that small is undone.
import type { OrbitControls } from 'three/examples/jsm/controls/OrbitControls.js';

/** Far below anything a person sees or a drag moves; far above a double's rounding at room scale. */
const ROUNDING_M = 1e-9;

export function updateOrbitControls(controls: OrbitControls): void {
  const position = controls.object.position;
  const target = controls.target;
  const px = position.x,
    py = position.y,
    pz = position.z;
  const tx = target.x,
    ty = target.y,
    tz = target.z;
  controls.update();
  const still =
    Math.abs(position.x - px) < ROUNDING_M &&
    Math.abs(position.y - py) < ROUNDING_M &&
    Math.abs(position.z - pz) < ROUNDING_M &&
    Math.abs(target.x - tx) < ROUNDING_M &&
    Math.abs(target.y - ty) < ROUNDING_M &&
    Math.abs(target.z - tz) < ROUNDING_M;
  if (!still) return;
  if (
    position.x === px &&
    position.y === py &&
    position.z === pz &&
    target.x === tx &&
    target.y === ty &&
    target.z === tz
  )
    return;
  position.set(px, py, pz);
  target.set(tx, ty, tz);
  controls.object.lookAt(target);
}
