// How the view moves: eased camera moves (300 ms), preset views, panning, home, the orthographic
// view and its lock to a cube face. A new move stops a running one; each step moves whichever
// camera is active then, so a move begun in perspective goes on in the orthographic view.
import { Box3, Vector3, type Object3D, type OrthographicCamera, type PerspectiveCamera } from 'three';
import type { OrbitControls } from 'three/examples/jsm/controls/OrbitControls.js';
import { useEditorStore } from '../state/editorStore';
import { FACE_DIRECTIONS, type NavigationCube } from './navigation/NavigationCube';
import { isCubeFace, type CubeFace } from './navigation/navCubeLabels';
import { updateOrbitControls } from './orbitUpdate';
import { playSfx } from './sfx';

export const CAMERA_ANIMATION_MS = 300;
export const HOME_CAMERA_POSITION: Readonly<Vector3Like> = { x: 3, y: 2.5, z: 3 };
export const HOME_CAMERA_TARGET: Readonly<Vector3Like> = { x: 0, y: 0, z: 0 };
const SAME_POSE_M = 1e-4;
const PREVIEW_MARGIN = 1.4;

interface Vector3Like {
  x: number;
  y: number;
  z: number;
}

export type ViewCam = PerspectiveCamera | OrthographicCamera;
export type PresetView = CubeFace | 'perspective';

const PRESET_DIRECTIONS: Readonly<Record<PresetView, [number, number, number]>> = {
  ...FACE_DIRECTIONS,
  perspective: [1, 0.8, 1],
};

export interface ViewCameraHost {
  readonly camera: PerspectiveCamera;
  readonly orthoCamera: OrthographicCamera;
  readonly controls: OrbitControls | null;
  readonly navigationCube: NavigationCube | null;
  getActiveCamera(): ViewCam;
  setActiveCamera(camera: ViewCam): void;
  /** The centre of the selection's box, or null without a selection. */
  selectionCenter(): Vector3 | null;
}

export const easeOutCubic = (p: number): number => 1 - (1 - p) ** 3;

export class ViewCamera {
  private moves = 0;
  private _lockedFace: CubeFace | null = null;

  constructor(private readonly host: ViewCameraHost) {}

  get orthoLockedFace(): CubeFace | null {
    return this._lockedFace;
  }

  get isOrthographic(): boolean {
    return this.host.getActiveCamera() === this.host.orthoCamera;
  }

  /** Stops a running move. */
  stopMoves(): void {
    this.moves += 1;
  }

  /** Runs an eased 300 ms move on animation frames; the controls are updated after each step. */
  private animate(step: (eased: number, camera: ViewCam) => void, needsControls = true): void {
    const controls = this.host.controls;
    if (needsControls && !controls) return;
    const run = ++this.moves;
    const start = performance.now();
    // Timed by the page clock, not the frame's own time stamp, so both ends of a move use one clock.
    const frame = (): void => {
      if (this.moves !== run || this.host.controls !== controls) return;
      const p = Math.min(Math.max(performance.now() - start, 0) / CAMERA_ANIMATION_MS, 1);
      step(easeOutCubic(p), this.host.getActiveCamera());
      controls?.update();
      if (p < 1) requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  }

  setFov(deg: number): void {
    const camera = this.host.camera;
    if (!Number.isFinite(deg) || camera.fov === deg) return;
    camera.fov = deg;
    camera.updateProjectionMatrix();
  }

  setPresetView(name: string): void {
    if (!(name in PRESET_DIRECTIONS)) return;
    playSfx('hyuin');
    const target = this.host.controls?.target.clone() ?? new Vector3();
    const from = this.host.getActiveCamera().position.clone();
    const distance = from.distanceTo(target);
    const to = new Vector3(...PRESET_DIRECTIONS[name as PresetView])
      .normalize()
      .multiplyScalar(distance)
      .add(target);
    this.animate((e, camera) => {
      camera.position.lerpVectors(from, to, e);
      camera.lookAt(target);
    }, false);
  }

  panCameraTo(point: Vector3Like): void {
    const controls = this.host.controls;
    if (!controls) return;
    const shift = new Vector3(point.x, point.y, point.z).sub(controls.target);
    if (shift.length() < SAME_POSE_M) return;
    const fromPosition = this.host.getActiveCamera().position.clone();
    const fromTarget = controls.target.clone();
    this.animate((e, camera) => {
      camera.position.copy(fromPosition).addScaledVector(shift, e);
      controls.target.copy(fromTarget).addScaledVector(shift, e);
    });
  }

  focusOnSelection(): void {
    const centre = this.host.selectionCenter();
    if (centre) this.panCameraTo(centre);
  }

  /** Leaves the orthographic view, then glides home; at home already nothing happens, not even a sound. */
  goHome(): void {
    const controls = this.host.controls;
    if (!controls) return;
    const toPosition = new Vector3().copy(HOME_CAMERA_POSITION);
    const toTarget = new Vector3().copy(HOME_CAMERA_TARGET);
    const camera = this.host.getActiveCamera();
    const atHome =
      camera.position.distanceTo(toPosition) < SAME_POSE_M &&
      controls.target.distanceTo(toTarget) < SAME_POSE_M;
    if (atHome && !this.isOrthographic) return;
    this.exitOrthographic();
    if (atHome) return;
    playSfx('hyuin');
    const fromPosition = this.host.getActiveCamera().position.clone();
    const fromTarget = controls.target.clone();
    this.animate((e, active) => {
      active.position.lerpVectors(fromPosition, toPosition, e);
      controls.target.lerpVectors(fromTarget, toTarget, e);
    });
  }

  restoreCamera(position: Vector3Like, target: Vector3Like): void {
    this.stopMoves();
    const camera = this.host.getActiveCamera();
    camera.position.set(position.x, position.y, position.z);
    const controls = this.host.controls;
    if (controls) {
      controls.target.set(target.x, target.y, target.z);
      updateOrbitControls(controls);
    } else {
      camera.lookAt(target.x, target.y, target.z);
    }
  }

  animateCameraDolly(position: Vector3Like): void {
    const from = this.host.getActiveCamera().position.clone();
    const to = new Vector3(position.x, position.y, position.z);
    this.animate((e, camera) => camera.position.lerpVectors(from, to, e));
  }

  animateOrthoZoom(zoom: number): void {
    if (!(zoom > 0) || !Number.isFinite(zoom)) return;
    const ortho = this.host.orthoCamera;
    const from = ortho.zoom;
    this.animate((e) => {
      ortho.zoom = from + (zoom - from) * e;
      ortho.updateProjectionMatrix();
    });
  }

  /** Widens the view, without narrowing it, so the meshes fit with some room round them. */
  ensurePreviewMeshesVisible(meshes: readonly Object3D[]): void {
    const controls = this.host.controls;
    if (!controls || meshes.length === 0) return;
    const union = new Box3();
    for (const mesh of meshes) {
      mesh.updateWorldMatrix(true, true);
      const box = new Box3().setFromObject(mesh);
      if (!box.isEmpty()) union.union(box);
    }
    if (union.isEmpty()) return;
    const target = controls.target;
    let r = 0;
    for (let i = 0; i < 8; i += 1) {
      const corner = new Vector3(
        i & 1 ? union.max.x : union.min.x,
        i & 2 ? union.max.y : union.min.y,
        i & 4 ? union.max.z : union.min.z,
      );
      r = Math.max(r, corner.distanceTo(target));
    }
    if (r === 0) return;
    const needed = PREVIEW_MARGIN * r;
    const camera = this.host.getActiveCamera();
    if (camera === this.host.orthoCamera) {
      const ortho = this.host.orthoCamera;
      const halfHeight = (ortho.top - ortho.bottom) / 2;
      const halfWidth = (ortho.right - ortho.left) / 2;
      if (Math.min(halfHeight, halfWidth) / ortho.zoom >= needed) return;
      this.animateOrthoZoom(Math.min(halfHeight / needed, halfWidth / needed));
      return;
    }
    const perspective = this.host.camera;
    const a = (perspective.fov * Math.PI) / 360;
    const b = Math.atan(Math.tan(a) * perspective.aspect);
    const distance = needed / Math.tan(Math.min(a, b));
    const offset = perspective.position.clone().sub(target);
    if (offset.length() >= distance) return;
    if (offset.lengthSq() === 0) offset.set(0, 0, 1);
    this.animateCameraDolly(offset.normalize().multiplyScalar(distance).add(target));
  }

  /** Switches the projection keeping the picture's size at the orbit target; clears any face lock. */
  setOrthographic(on: boolean): void {
    this._lockedFace = null;
    const { camera, orthoCamera, controls } = this.host;
    const target = controls?.target ?? new Vector3();
    if (on) {
      if (this.isOrthographic) return;
      const distance = camera.position.distanceTo(target);
      const halfHeight = distance * Math.tan((camera.fov * Math.PI) / 360);
      orthoCamera.position.copy(camera.position);
      orthoCamera.up.copy(camera.up);
      orthoCamera.top = halfHeight;
      orthoCamera.bottom = -halfHeight;
      orthoCamera.left = -halfHeight * camera.aspect;
      orthoCamera.right = halfHeight * camera.aspect;
      orthoCamera.zoom = 1;
      orthoCamera.lookAt(target);
      orthoCamera.updateProjectionMatrix();
      this.host.setActiveCamera(orthoCamera);
    } else {
      if (!this.isOrthographic) return;
      camera.position.copy(orthoCamera.position);
      // A zoom taken in the orthographic view becomes distance, so the picture keeps its size.
      const halfHeight = (orthoCamera.top - orthoCamera.bottom) / 2 / (orthoCamera.zoom || 1);
      const offset = camera.position.clone().sub(target);
      if (offset.lengthSq() > 0 && halfHeight > 0) {
        const distance = halfHeight / Math.tan((camera.fov * Math.PI) / 360);
        camera.position.copy(target).addScaledVector(offset.normalize(), distance);
      }
      camera.lookAt(target);
      this.host.setActiveCamera(camera);
    }
    controls?.update();
  }

  enterOrthographic(face: string): void {
    if (!useEditorStore.getState().isOrthographic || !this.isOrthographic) {
      this.setOrthographic(true);
      useEditorStore.setState({ isOrthographic: true });
    }
    this._lockedFace = isCubeFace(face) ? face : null;
    this.host.navigationCube?.SetViewMode(true, this._lockedFace ?? '');
  }

  exitOrthographic(): void {
    if (!useEditorStore.getState().isOrthographic && !this.isOrthographic) return;
    this.setOrthographic(false);
    useEditorStore.setState({ isOrthographic: false });
    this._lockedFace = null;
    this.host.navigationCube?.SetViewMode(false);
  }

  /** Follows the editor store's flag when something else changed it. */
  syncWithStore(isOrthographic: boolean): void {
    if (isOrthographic === this.isOrthographic) return;
    if (isOrthographic) {
      this.setOrthographic(true);
      this.host.navigationCube?.SetViewMode(true);
    } else {
      this.setOrthographic(false);
      this.host.navigationCube?.SetViewMode(false);
    }
  }
}
