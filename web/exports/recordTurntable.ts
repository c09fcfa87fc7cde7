// A turntable video: the camera circles the orbit target once at its height and distance.
import * as THREE from 'three';
import { EditorViewport } from '../viewport/EditorViewport';
import { runRecording, type CommonRecordOptions, type RecordResult } from './videoSession';

export interface TurntableOptions extends CommonRecordOptions {
  durationSec: number;
  reverse?: boolean;
}

export const turntableFrameCount = (durationSec: number, fps: number): number =>
  Math.max(1, Math.round(durationSec * fps));

/** The camera position of frame `n` of `frames` on the circle about `target`. */
export function turntablePosition(
  start: THREE.Vector3,
  target: THREE.Vector3,
  n: number,
  frames: number,
  direction: 1 | -1,
  out = new THREE.Vector3(),
): THREE.Vector3 {
  const offset = start.clone().sub(target);
  const radius = offset.length();
  const height = offset.y;
  const startAngle = Math.atan2(offset.x, offset.z);
  const angle = startAngle + (n / frames) * Math.PI * 2 * direction;
  const horizontal =
    radius > 0 ? radius * Math.cos(Math.asin(Math.max(-1, Math.min(1, height / radius)))) : 0;
  return out.set(
    target.x + horizontal * Math.sin(angle),
    target.y + height,
    target.z + horizontal * Math.cos(angle),
  );
}

export async function recordTurntable(options: TurntableOptions): Promise<RecordResult> {
  const viewport = EditorViewport.getInstance();
  const camera = viewport.getActiveCamera();
  const target = viewport.getCameraTarget();
  const start = camera.position.clone();
  const frames = turntableFrameCount(options.durationSec, options.fps);
  const direction = options.reverse ? -1 : 1;
  try {
    return await runRecording(options, async (session) => {
      for (let n = 0; n < frames; n++) {
        turntablePosition(start, target, n, frames, direction, camera.position);
        camera.lookAt(target);
        await session.emit((n / frames) * 0.9);
      }
    });
  } finally {
    camera.position.copy(start);
    camera.lookAt(target);
    viewport.renderOnce();
  }
}
