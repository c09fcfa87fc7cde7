// Eased moves, the drop fall and the camera shake that the store actions play on the viewport.
import * as THREE from 'three';
import { createNoise2D } from 'simplex-noise';
import type { OrbitControls } from 'three/examples/jsm/controls/OrbitControls.js';
import type { Vec3 } from '../document/recordTypes';
import type { Animation, Easing } from '../state/links';
import { useObjectStore } from '../state/objectStore';
import { playSfx } from './sfx';

export type { Animation, Easing };

const SHAKE_MS = 600;
const SHAKE_AMPLITUDE = 0.0032;
const SHAKE_ROLL = 0.0037;
const SHAKE_FREQUENCY = 18;
const DROP_FALL_MS = 250;

/** What the effects reach of the engine. */
export interface EffectsHost {
  getActiveCamera(): THREE.PerspectiveCamera | THREE.OrthographicCamera;
  readonly controls: OrbitControls | null;
  getMesh(id: string): THREE.Object3D | undefined;
  setCameraShaking(on: boolean): void;
  refreshManipulatorPosition(): void;
}

const now = (): number => (typeof performance !== 'undefined' ? performance.now() : Date.now());

function nextFrame(callback: () => void): void {
  if (typeof requestAnimationFrame === 'function') requestAnimationFrame(() => callback());
  else setTimeout(callback, 16);
}

/**
 * Calls step with the progress on every animation frame, the first included, and settles after
 * the call with progress 1. `finish` makes that last call at once, `cancel` settles without it;
 * later frames do nothing either way.
 */
export function runAnimation(ms: number, step: (progress: number) => void): Animation {
  let settle: () => void = () => {};
  let done = false;
  const start = now();
  const promise = new Promise<void>((resolve) => {
    settle = resolve;
  }) as Animation;
  const end = (): void => {
    if (done) return;
    done = true;
    try {
      step(1);
    } finally {
      settle();
    }
  };
  const frame = (): void => {
    if (done) return;
    const p = ms > 0 ? Math.min(1, (now() - start) / ms) : 1;
    if (p >= 1) {
      end();
      return;
    }
    step(p);
    nextFrame(frame);
  };
  promise.finish = end;
  promise.cancel = () => {
    if (done) return;
    done = true;
    settle();
  };
  if (ms <= 0) end();
  else nextFrame(frame);
  return promise;
}

const EASINGS: Record<Easing, (p: number) => number> = {
  easeIn: (p) => p ** 3,
  easeOut: (p) => 1 - (1 - p) ** 3,
};

/**
 * Raises or lowers the listed meshes by delta × p³ and writes each object's own vertical offset
 * (a comment's arrow point moves with it) whenever it changes.
 */
export function animateSelectionVerticalOffset(
  host: EffectsHost,
  startY: ReadonlyMap<string, number>,
  delta: number,
  ms: number,
  done?: () => void,
): Animation {
  const applied = new Map<string, number>();
  return runAnimation(ms, (p) => {
    const offset = delta * p ** 3;
    const store = useObjectStore.getState();
    for (const [id, y] of startY) {
      const mesh = host.getMesh(id);
      const object = store.objects.find((o) => o.id === id);
      if (!mesh || !object) continue;
      const dy = offset - (applied.get(id) ?? 0);
      mesh.position.y = y + offset;
      if (dy === 0) continue;
      applied.set(id, offset);
      store.updateObject(id, object.applyVerticalOffset(dy));
    }
    host.refreshManipulatorPosition();
    if (p >= 1) done?.();
  });
}

/** Moves each listed mesh from its start by its delta, eased, writing positions that changed. */
export function animateObjectsTranslation(
  host: EffectsHost,
  starts: ReadonlyMap<string, Vec3>,
  deltas: ReadonlyMap<string, Vec3>,
  ms: number,
  done?: () => void,
  easing: Easing = 'easeOut',
): Animation {
  const ease = EASINGS[easing];
  return runAnimation(ms, (p) => {
    const e = ease(p);
    const store = useObjectStore.getState();
    for (const [id, start] of starts) {
      const delta = deltas.get(id);
      const mesh = host.getMesh(id);
      if (!delta || !mesh) continue;
      const x = start.x + delta.x * e;
      const y = start.y + delta.y * e;
      const z = start.z + delta.z * e;
      const object = store.objects.find((o) => o.id === id);
      mesh.position.set(x, y, z);
      if (!object) continue;
      const at = object.position;
      if (at.x === x && at.y === y && at.z === z) continue;
      store.updateObject(id, { position: { x, y, z } });
    }
    if (p >= 1) done?.();
  });
}

/** A short noise-driven wobble of the camera about its pose; the pose is back exactly at the end. */
export function playCameraShake(host: EffectsHost): Promise<void> {
  const controls = host.controls;
  if (!controls) return Promise.resolve();
  const camera = host.getActiveCamera();
  const target = controls.target.clone();
  const distance = camera.position.distanceTo(target);
  if (distance <= 1e-6) return Promise.resolve();
  const startPosition = camera.position.clone();
  const startQuaternion = camera.quaternion.clone();
  const right = new THREE.Vector3(1, 0, 0).applyQuaternion(startQuaternion);
  const up = new THREE.Vector3(0, 1, 0).applyQuaternion(startQuaternion);
  const forward = startPosition.clone().sub(target).normalize();
  const [a, b, c, d] = [createNoise2D(), createNoise2D(), createNoise2D(), createNoise2D()];
  const perspective = (camera as THREE.PerspectiveCamera).isPerspectiveCamera === true;
  const roll = new THREE.Quaternion();
  const restore = (): void => {
    camera.position.copy(startPosition);
    camera.quaternion.copy(startQuaternion);
    host.setCameraShaking(false);
    controls.update();
  };
  host.setCameraShaking(true);
  const animation = runAnimation(SHAKE_MS, (p) => {
    if (p >= 1) return;
    const envelope = (1 - p) ** 2 * SHAKE_AMPLITUDE * distance;
    const x = SHAKE_FREQUENCY * p;
    camera.position
      .copy(startPosition)
      .addScaledVector(right, a(x, 0) * envelope)
      .addScaledVector(up, b(x, 0) * 0.5 * envelope)
      .addScaledVector(forward, c(x, 0) * 0.3 * envelope);
    camera.quaternion.copy(startQuaternion);
    if (perspective) {
      roll.setFromAxisAngle(forward, d(x, 0) * SHAKE_ROLL * (1 - p) ** 2);
      camera.quaternion.premultiply(roll);
    }
  });
  return animation.then(restore, (error: unknown) => {
    restore();
    throw error;
  });
}

/** The mesh (and its companions) falls `drop` metres with an accelerating fall, thuds and shakes. */
export async function playDropEffectForMesh(
  host: EffectsHost,
  mesh: THREE.Object3D,
  drop = 0.8,
  companions: readonly THREE.Object3D[] = [],
): Promise<void> {
  const falling = [mesh, ...companions];
  const startY = falling.map((m) => m.position.y);
  await runAnimation(DROP_FALL_MS, (p) => {
    const fall = p >= 1 ? drop : drop * p ** 3;
    falling.forEach((m, i) => {
      m.position.y = startY[i] - fall;
    });
  });
  playSfx('zushin');
  await playCameraShake(host);
}
