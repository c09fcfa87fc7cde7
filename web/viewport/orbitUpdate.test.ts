import { PerspectiveCamera, Vector3 } from 'three';
import { OrbitControls } from 'three/examples/jsm/controls/OrbitControls.js';
import { describe, expect, it } from 'vitest';
import { updateOrbitControls } from './orbitUpdate';

// A view as a wheel zoom toward the pointer leaves it (the target off every axis).
const POSITION = { x: 2.7137491832291945, y: 2.2513409781036553, z: 3.1877812318211336 };
const TARGET = { x: 0.3124807713279741, y: -0.009276768733867439, z: 0.41123984017532283 };

function orbit() {
  const camera = new PerspectiveCamera(40, 1.5, 0.01, 100);
  const controls = new OrbitControls(camera);
  controls.enableDamping = true;
  controls.dampingFactor = 0.5;
  controls.zoomToCursor = true;
  camera.position.set(POSITION.x, POSITION.y, POSITION.z);
  controls.target.set(TARGET.x, TARGET.y, TARGET.z);
  return { camera, controls };
}

const pose = (camera: PerspectiveCamera, controls: OrbitControls) => [
  ...camera.position.toArray(),
  ...controls.target.toArray(),
];

describe('updateOrbitControls', () => {
  it('keeps a still view to the last bit over many frames, where the bare update drifts', () => {
    const bare = orbit();
    for (let i = 0; i < 60; i += 1) bare.controls.update();
    // The fault this guards against: the bare controls do move a still view.
    expect(pose(bare.camera, bare.controls)).not.toEqual([
      ...Object.values(POSITION),
      ...Object.values(TARGET),
    ]);

    const kept = orbit();
    for (let i = 0; i < 60; i += 1) updateOrbitControls(kept.controls);
    expect(pose(kept.camera, kept.controls)).toEqual([...Object.values(POSITION), ...Object.values(TARGET)]);
    // The camera still looks at the target.
    const ahead = new Vector3(0, 0, -1).applyQuaternion(kept.camera.quaternion);
    const toTarget = kept.controls.target.clone().sub(kept.camera.position).normalize();
    expect(ahead.distanceTo(toTarget)).toBeLessThan(1e-12);
  });

  it('lets a real move through: a damped turn goes on until it is below a nanometre a frame', () => {
    const { camera, controls } = orbit();
    const start = camera.position.clone();
    // A turn as a drag leaves it: the controls' own rotate step, then damped frames.
    (controls as unknown as { _rotateLeft(angle: number): void })._rotateLeft(0.2);
    let moved = 0;
    let last = camera.position.clone();
    for (let i = 0; i < 200; i += 1) {
      updateOrbitControls(controls);
      if (!camera.position.equals(last)) moved += 1;
      last = camera.position.clone();
    }
    expect(camera.position.distanceTo(start)).toBeGreaterThan(0.5);
    expect(controls.target.toArray()).toEqual(Object.values(TARGET));
    // Each damped frame halves the step: about thirty frames move it, then it rests.
    expect(moved).toBeGreaterThan(20);
    expect(moved).toBeLessThan(60);
  });
});
