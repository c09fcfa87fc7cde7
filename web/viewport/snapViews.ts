// Slides and the live view: capturing the view into a slide and gliding the camera back to one.
// A new camera move cancels the running one and settles its promise.
import * as THREE from 'three';
import { PERSPECTIVE_FOV_DEG, useEditorStore, type PerspectiveStrength } from '../state/editorStore';
import { useLayerStore } from '../state/layerStore';
import { useSnapAlbumStore, type Snap, type SnapCamera } from '../state/snapAlbumStore';
import { useWalkthroughStore } from '../state/walkthroughStore';
import { EditorViewport } from './EditorViewport';
import { playSfx } from './sfx';

export const SNAP_MOVE_MS = 320;
const MAX_MOVE_MS = 900;
const METRES_PER_DURATION = 3.5;

const viewport = () => EditorViewport.getInstance();
const plain = (v: THREE.Vector3Like) => ({ x: v.x, y: v.y, z: v.z });

function isOrthographicNow(): boolean {
  const v = viewport();
  return v.getActiveCamera() === v.orthoCamera;
}

export function captureSnapCamera(): SnapCamera {
  const v = viewport();
  const editor = useEditorStore.getState();
  const target = plain(v.controls?.target ?? new THREE.Vector3());
  const flags = {
    partsLabelDisplayMode: editor.partsLabelDisplayMode,
    showShadow: editor.showShadow,
    showFloor: editor.showFloor,
    drawMode: editor.drawMode,
  };
  if (isOrthographicNow()) {
    const o = v.orthoCamera;
    const face = v.orthoLockedFace;
    return {
      position: plain(o.position),
      target,
      fov: v.camera.fov,
      ...(face ? { presetView: face } : {}),
      isOrthographic: true,
      zoom: o.zoom,
      orthoFrustum: { left: o.left, right: o.right, top: o.top, bottom: o.bottom },
      ...flags,
    };
  }
  return {
    position: plain(v.camera.position),
    target,
    fov: v.camera.fov,
    isOrthographic: false,
    ...flags,
    isWalkthrough: v.isWalkthroughActive,
  };
}

/** The folders whose own visibility flag is on. */
export function getVisibleLayerIds(): number[] {
  return useLayerStore
    .getState()
    .layers.filter((l) => l.visible)
    .map((l) => l.id);
}

/** Every folder shown exactly when listed; no list leaves them. A direct change, no undo step. */
export function applyVisibleLayerIds(ids: readonly number[] | null | undefined): void {
  if (!Array.isArray(ids)) return;
  const shown = new Set(ids);
  const layers = useLayerStore.getState().layers;
  if (layers.every((l) => l.visible === shown.has(l.id))) return;
  useLayerStore.setState({
    layers: layers.map((l) => (l.visible === shown.has(l.id) ? l : { ...l, visible: shown.has(l.id) })),
  });
}

export function addSnapFromView(name: string): Snap {
  return useSnapAlbumStore
    .getState()
    .addSnap({ name, camera: captureSnapCamera(), visibleLayerIds: getVisibleLayerIds() });
}

export function enterWalkthroughForSnap(slide: Snap | null | undefined): void {
  if (slide?.camera.isWalkthrough && !viewport().isWalkthroughActive) useWalkthroughStore.getState().enter();
}

// ---- camera moves ---------------------------------------------------------------------------

export function lerpGeometric(a: number, b: number, t: number): number {
  if (a <= 0 || b <= 0) return a + (b - a) * t;
  return a * (b / a) ** t;
}

const scratchFrom = new THREE.Spherical();
const scratchTo = new THREE.Spherical();
const scratchOffset = new THREE.Vector3();

/** The camera's offset from the target in spherical terms: azimuth the short way, radius geometric. */
export function interpolateOrbitPosition(
  fromPosition: THREE.Vector3Like,
  toPosition: THREE.Vector3Like,
  fromTarget: THREE.Vector3Like,
  toTarget: THREE.Vector3Like,
  t: number,
  out: THREE.Vector3,
): THREE.Vector3 {
  scratchFrom.setFromVector3(scratchOffset.copy(fromPosition).sub(fromTarget));
  scratchTo.setFromVector3(scratchOffset.copy(toPosition).sub(toTarget));
  let dTheta = scratchTo.theta - scratchFrom.theta;
  if (dTheta > Math.PI) dTheta -= 2 * Math.PI;
  if (dTheta < -Math.PI) dTheta += 2 * Math.PI;
  const s = new THREE.Spherical(
    lerpGeometric(scratchFrom.radius, scratchTo.radius, t),
    scratchFrom.phi + (scratchTo.phi - scratchFrom.phi) * t,
    scratchFrom.theta + dTheta * t,
  );
  out.setFromSpherical(s);
  return out.add(
    scratchOffset.set(
      fromTarget.x + (toTarget.x - fromTarget.x) * t,
      fromTarget.y + (toTarget.y - fromTarget.y) * t,
      fromTarget.z + (toTarget.z - fromTarget.z) * t,
    ),
  );
}

interface Frame {
  left: number;
  right: number;
  top: number;
  bottom: number;
}

/** A slide's frame fitted to the view's width-to-height ratio: same centre and half height. */
function fittedFrame(frame: Frame, aspect: number): Frame {
  const cx = (frame.left + frame.right) / 2;
  const cy = (frame.top + frame.bottom) / 2;
  const halfHeight = Math.abs(frame.top - frame.bottom) / 2;
  const halfWidth = halfHeight * aspect;
  return { left: cx - halfWidth, right: cx + halfWidth, top: cy + halfHeight, bottom: cy - halfHeight };
}

const viewAspect = (): number => viewport().camera.aspect || 1;

export function applySnapOrtho(camera: SnapCamera): void {
  if (!isOrthographicNow()) return;
  const o = viewport().orthoCamera;
  if (camera.orthoFrustum) Object.assign(o, fittedFrame(camera.orthoFrustum, viewAspect()));
  if (typeof camera.zoom === 'number' && camera.zoom > 0) o.zoom = camera.zoom;
  o.updateProjectionMatrix();
  viewport().controls?.update();
}

/** How long a move takes: longer for far moves, at most 900 ms. */
export function cameraMoveMs(duration: number, metres: number): number {
  if (duration <= 0) return 0;
  return Math.min(MAX_MOVE_MS, duration * Math.max(1, metres / METRES_PER_DURATION));
}

let running: { cancel: () => void } | null = null;

/** Glides the camera to a slide's pose; answers true on arrival, false when another move took over. */
export function animateCameraTo(
  camera: SnapCamera,
  duration: number,
  toOrthographic: boolean,
): Promise<boolean> {
  running?.cancel();
  const v = viewport();
  const active = v.getActiveCamera();
  const ortho = active === v.orthoCamera ? v.orthoCamera : null;
  const controls = v.controls;
  // Stops the view's own eased moves without moving anything.
  v.restoreCamera(active.position.clone(), controls?.target.clone() ?? new THREE.Vector3());
  const from = {
    position: active.position.clone(),
    target: controls?.target.clone() ?? new THREE.Vector3(),
    fov: v.camera.fov,
    zoom: v.orthoCamera.zoom,
    frame: {
      left: v.orthoCamera.left,
      right: v.orthoCamera.right,
      top: v.orthoCamera.top,
      bottom: v.orthoCamera.bottom,
    },
  };
  const toPosition = new THREE.Vector3().copy(camera.position);
  const toTarget = new THREE.Vector3().copy(camera.target);
  const frame = camera.orthoFrustum ? fittedFrame(camera.orthoFrustum, viewAspect()) : from.frame;
  const zoom = typeof camera.zoom === 'number' && camera.zoom > 0 ? camera.zoom : from.zoom;
  let toFov = Number.isFinite(camera.fov) ? camera.fov : from.fov;
  if (toOrthographic && camera.orthoFrustum) {
    const distance = toPosition.distanceTo(toTarget);
    const halfHeight = Math.abs(camera.orthoFrustum.top - camera.orthoFrustum.bottom) / 2;
    if (distance > 0) toFov = THREE.MathUtils.radToDeg(2 * Math.atan(halfHeight / zoom / distance));
  }
  const metres = from.position.distanceTo(toPosition) + from.target.distanceTo(toTarget);
  const ms = cameraMoveMs(duration, metres);

  const apply = (t: number) => {
    const e = 1 - (1 - t) ** 3;
    interpolateOrbitPosition(from.position, toPosition, from.target, toTarget, e, active.position);
    const target = from.target.clone().lerp(toTarget, e);
    if (controls) controls.target.copy(target);
    else active.lookAt(target);
    v.camera.fov = from.fov + (toFov - from.fov) * e;
    v.camera.updateProjectionMatrix();
    if (ortho) {
      ortho.zoom = lerpGeometric(from.zoom, zoom, e);
      const cx = (from.frame.left + from.frame.right) / 2;
      const cy = (from.frame.top + from.frame.bottom) / 2;
      const fx = cx + ((frame.left + frame.right) / 2 - cx) * e;
      const fy = cy + ((frame.top + frame.bottom) / 2 - cy) * e;
      const hw = lerpGeometric((from.frame.right - from.frame.left) / 2, (frame.right - frame.left) / 2, e);
      const hh = lerpGeometric((from.frame.top - from.frame.bottom) / 2, (frame.top - frame.bottom) / 2, e);
      Object.assign(ortho, { left: fx - hw, right: fx + hw, top: fy + hh, bottom: fy - hh });
      ortho.updateProjectionMatrix();
    }
    controls?.update();
  };

  return new Promise<boolean>((resolve) => {
    let done = false;
    const settle = (arrived: boolean) => {
      if (done) return;
      done = true;
      if (running === handle) running = null;
      resolve(arrived);
    };
    const handle = { cancel: () => settle(false) };
    running = handle;
    if (ms <= 0) {
      apply(1);
      settle(true);
      return;
    }
    const start = performance.now();
    const step = () => {
      if (done) return;
      const t = Math.min(1, Math.max(0, performance.now() - start) / ms);
      apply(t);
      if (t >= 1) settle(true);
      else requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  });
}

/** Shows a slide: folders, view flags, then the camera; settles when the view has arrived. */
export async function goToSnap(slide: Snap, duration = SNAP_MOVE_MS): Promise<void> {
  const v = viewport();
  playSfx('hyuin');
  if (v.isWalkthroughActive) v.exitWalkthroughForSnapPlayback();
  applyVisibleLayerIds(slide.visibleLayerIds);
  const camera = slide.camera;
  const editor = useEditorStore.getState();
  if (camera.partsLabelDisplayMode) editor.setPartsLabelDisplayMode(camera.partsLabelDisplayMode);
  const shadow = camera.showShadow ?? true;
  if (shadow !== editor.showShadow) {
    useEditorStore.setState({ showShadow: shadow });
    v.setShadowEnabled(shadow);
  }
  const floor = camera.showFloor ?? true;
  if (floor !== editor.showFloor) {
    useEditorStore.setState({ showFloor: floor });
    v.setFloorVisible(floor);
  }
  if (camera.drawMode && camera.drawMode !== editor.drawMode) {
    editor.setDrawMode(camera.drawMode);
    v.setDrawMode(camera.drawMode);
  }
  if (!camera.isOrthographic && isOrthographicNow()) v.exitOrthographic();
  const strength = (Object.keys(PERSPECTIVE_FOV_DEG) as PerspectiveStrength[]).find(
    (s) => PERSPECTIVE_FOV_DEG[s] === camera.fov,
  );
  if (strength) editor.setPerspectiveStrength(strength);
  const arrived = await animateCameraTo(camera, duration, camera.isOrthographic && !isOrthographicNow());
  if (!arrived || !camera.isOrthographic) return;
  const face = camera.presetView ?? 'perspective';
  const wantedFace = face === 'perspective' ? null : face;
  if (!isOrthographicNow() || v.orthoLockedFace !== wantedFace) v.enterOrthographicWithFace(face);
  applySnapOrtho(camera);
}
