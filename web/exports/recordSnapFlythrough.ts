// A fly-through of the slide album: glide from slide to slide, stay while each slide's motion
// plays, and come back to the first; the view is put back as it was whatever happens.
import * as THREE from 'three';
import type { Snap, SnapCamera } from '../state/snapAlbumStore';
import { EditorViewport } from '../viewport/EditorViewport';
import {
  applySnapOrtho,
  applyVisibleLayerIds,
  getVisibleLayerIds,
  interpolateOrbitPosition,
  lerpGeometric,
} from '../viewport/snapViews';
import { runRecording, type CommonRecordOptions, type RecordResult, type VideoSession } from './videoSession';

export interface FlythroughOptions extends CommonRecordOptions {
  snaps: readonly Snap[];
  staySec: number;
  transitionSec: number;
  waitForMotion?: boolean;
}

interface Frustum {
  left: number;
  right: number;
  top: number;
  bottom: number;
}

interface Pose {
  position: THREE.Vector3;
  target: THREE.Vector3;
  fov: number;
  zoom: number;
  frustum: Frustum | null;
}

/** Frames a slide stays: its stay time, or as long as its motion plus half a second when waiting. */
export function stayFrameCount(
  staySec: number,
  fps: number,
  motionMs: number,
  waitForMotion: boolean,
): number {
  const k = Math.max(1, Math.round(staySec * fps));
  if (!waitForMotion || !Number.isFinite(motionMs) || motionMs <= 0) return k;
  return Math.max(k, Math.ceil((motionMs / 1000 + 0.5) * fps));
}

export const transitionFrameCount = (transitionSec: number, fps: number): number =>
  Math.max(1, Math.round(transitionSec * fps));

const viewport = () => EditorViewport.getInstance();
const isOrthographicNow = () => viewport().getActiveCamera() === viewport().orthoCamera;
const faceOf = (camera: SnapCamera) => camera.presetView ?? 'perspective';

function enterOrthographic(face: string): void {
  // A face that is no cube face enters the plain orthographic view.
  viewport().enterOrthographicWithFace(face);
}

function applyProjection(camera: SnapCamera): void {
  const v = viewport();
  if (camera.isOrthographic && !isOrthographicNow()) enterOrthographic(faceOf(camera));
  else if (camera.isOrthographic && (camera.presetView ?? null) !== (v.orthoLockedFace ?? null))
    enterOrthographic(faceOf(camera));
  else if (!camera.isOrthographic && isOrthographicNow()) v.exitOrthographic();
  if (camera.isOrthographic) applySnapOrtho(camera);
}

function currentPose(): Pose {
  const v = viewport();
  const active = v.getActiveCamera();
  const ortho = isOrthographicNow() ? v.orthoCamera : null;
  return {
    position: active.position.clone(),
    target: v.getCameraTarget(),
    fov: v.camera.fov,
    zoom: ortho ? ortho.zoom : 1,
    frustum: ortho ? { left: ortho.left, right: ortho.right, top: ortho.top, bottom: ortho.bottom } : null,
  };
}

function slidePose(camera: SnapCamera, matchOrthographicAngle: boolean): Pose {
  const position = new THREE.Vector3().copy(camera.position);
  const target = new THREE.Vector3().copy(camera.target);
  const zoom = typeof camera.zoom === 'number' && camera.zoom > 0 ? camera.zoom : 1;
  let fov = Number.isFinite(camera.fov) ? camera.fov : viewport().camera.fov;
  if (matchOrthographicAngle && camera.isOrthographic && camera.orthoFrustum && !isOrthographicNow()) {
    const distance = position.distanceTo(target);
    const halfHeight = Math.abs(camera.orthoFrustum.top - camera.orthoFrustum.bottom) / 2;
    if (distance > 0) fov = THREE.MathUtils.radToDeg(2 * Math.atan(halfHeight / zoom / distance));
  }
  return { position, target, fov, zoom, frustum: camera.orthoFrustum ? { ...camera.orthoFrustum } : null };
}

function applyPose(from: Pose, to: Pose, t: number): void {
  const v = viewport();
  const active = v.getActiveCamera();
  interpolateOrbitPosition(from.position, to.position, from.target, to.target, t, active.position);
  const target = from.target.clone().lerp(to.target, t);
  const controls = v.controls;
  if (controls) controls.target.copy(target);
  v.camera.fov = from.fov + (to.fov - from.fov) * t;
  v.camera.updateProjectionMatrix();
  if (isOrthographicNow()) {
    const o = v.orthoCamera;
    o.zoom = lerpGeometric(from.zoom, to.zoom, t);
    if (from.frustum && to.frustum) {
      const f = from.frustum;
      const e = to.frustum;
      const cx = (f.left + f.right) / 2 + ((e.left + e.right) / 2 - (f.left + f.right) / 2) * t;
      const cy = (f.top + f.bottom) / 2 + ((e.top + e.bottom) / 2 - (f.top + f.bottom) / 2) * t;
      const hw = lerpGeometric((f.right - f.left) / 2, (e.right - e.left) / 2, t);
      const hh = lerpGeometric((f.top - f.bottom) / 2, (e.top - e.bottom) / 2, t);
      Object.assign(o, { left: cx - hw, right: cx + hw, top: cy + hh, bottom: cy - hh });
    }
    o.updateProjectionMatrix();
  }
  active.lookAt(target);
  controls?.update();
}

export async function recordSnapFlythrough(options: FlythroughOptions): Promise<RecordResult> {
  const snaps = options.snaps;
  if (snaps.length === 0) throw new Error('録画対象のスナップがありません');
  const v = viewport();
  const movable = v.movable;
  const fps = options.fps;
  const saved = {
    position: v.camera.position.clone(),
    fov: v.camera.fov,
    target: v.getCameraTarget(),
    orthographic: isOrthographicNow(),
    ortho: isOrthographicNow()
      ? {
          position: v.orthoCamera.position.clone(),
          zoom: v.orthoCamera.zoom,
          frustum: {
            left: v.orthoCamera.left,
            right: v.orthoCamera.right,
            top: v.orthoCamera.top,
            bottom: v.orthoCamera.bottom,
          },
          face: v.orthoLockedFace,
        }
      : null,
    folders: getVisibleLayerIds(),
    hold: movable.getMovablePlayHoldSnapshot(),
  };
  const stays = snaps.map((s) =>
    stayFrameCount(
      options.staySec,
      fps,
      movable.getMovablePlayDurationForSnap(s.id),
      options.waitForMotion ?? false,
    ),
  );
  const transition = transitionFrameCount(options.transitionSec, fps);
  const total = stays.reduce((a, b) => a + b, 0) + transition * snaps.length;
  let emitted = 0;
  const emit = (session: VideoSession) => session.emit((emitted++ / total) * 0.9);

  const glide = async (session: VideoSession, slide: Snap, matchAngle: boolean) => {
    const from = currentPose();
    const to = slidePose(slide.camera, matchAngle);
    for (let i = 1; i <= transition; i++) {
      applyPose(from, to, 1 - (1 - i / transition) ** 3);
      await emit(session);
    }
  };
  const stay = async (session: VideoSession, index: number) => {
    movable.beginMovablePlayForRecording(snaps[index].id);
    try {
      for (let j = 0; j < stays[index]; j++) {
        movable.setMovablePlayOverridesAtForRecording((j / fps) * 1000);
        await emit(session);
      }
    } finally {
      movable.endMovablePlayForRecording();
    }
  };

  try {
    return await runRecording(options, async (session) => {
      const first = snaps[0];
      applyVisibleLayerIds(first.visibleLayerIds);
      applyProjection(first.camera);
      v.restoreCamera(first.camera.position, first.camera.target);
      if (Number.isFinite(first.camera.fov)) {
        v.camera.fov = first.camera.fov;
        v.camera.updateProjectionMatrix();
      }
      await stay(session, 0);
      for (let i = 1; i < snaps.length; i++) {
        const slide = snaps[i];
        applyVisibleLayerIds(slide.visibleLayerIds);
        movable.clearMovablePlayHoldForSnap(slide.id);
        if (!slide.camera.isOrthographic && isOrthographicNow()) v.exitOrthographic();
        await glide(session, slide, true);
        applyProjection(slide.camera);
        await stay(session, i);
      }
      if (!first.camera.isOrthographic && isOrthographicNow()) v.exitOrthographic();
      await glide(session, first, false);
    });
  } finally {
    movable.endMovablePlayForRecording();
    movable.restoreMovablePlayHoldSnapshot(saved.hold);
    applyVisibleLayerIds(saved.folders);
    if (saved.ortho) {
      enterOrthographic(saved.ortho.face ?? 'perspective');
      v.camera.position.copy(saved.position);
      v.camera.fov = saved.fov;
      v.camera.updateProjectionMatrix();
      v.restoreCamera(saved.ortho.position, saved.target);
      Object.assign(v.orthoCamera, saved.ortho.frustum, { zoom: saved.ortho.zoom });
      v.orthoCamera.updateProjectionMatrix();
    } else {
      if (isOrthographicNow()) v.exitOrthographic();
      v.camera.fov = saved.fov;
      v.camera.updateProjectionMatrix();
      v.restoreCamera(saved.position, saved.target);
    }
    v.renderOnce();
  }
}
