// First-person walk-through: the camera walks at eye height over the parts it stands on, turns
// while the left button is held, and puts the view back as it was when the walk ends.
import { Raycaster, Vector3, type Object3D, type PerspectiveCamera } from 'three';
import type { OrbitControls } from 'three/examples/jsm/controls/OrbitControls.js';
import { castObjects } from '../tools/rayCast';
import {
  GROUND_PROBE_LIFT_M,
  applyMouseLook,
  groundProbeOffsets,
  lookDirection,
  smoothGroundHeight,
  useWalkthroughStore,
  walkMoveVector,
  type WalkKeys,
} from '../state/walkthroughStore';

export const WALKTHROUGH_FOV_DEG = 65;
const MAX_FRAME_S = 0.1;

export interface WalkthroughHost {
  readonly camera: PerspectiveCamera;
  readonly controls: OrbitControls | null;
  isOrthographic(): boolean;
  setOrthographicView(on: boolean): void;
  /** Clears the selection, the hover target and the paint hover. */
  clearSelectionAndHover(): void;
  /** Meshes the walker can stand on: outlined kinds whose objects are effectively visible. */
  groundMeshes(): Object3D[];
}

interface SavedView {
  position: Vector3;
  target: Vector3;
  fov: number;
  wasOrthographic: boolean;
}

const KEY_FLAGS: Readonly<Record<string, keyof WalkKeys>> = {
  w: 'forward',
  arrowup: 'forward',
  s: 'back',
  arrowdown: 'back',
  a: 'left',
  arrowleft: 'left',
  d: 'right',
  arrowright: 'right',
};

function insideContainer(object: Object3D): boolean {
  for (let o = object.parent; o; o = o.parent) if (o.userData.isAabbContainer) return true;
  return false;
}

export class Walkthrough {
  private _active = false;
  yaw = 0;
  pitch = 0;
  readonly keys: WalkKeys = { forward: false, back: false, left: false, right: false };
  dragging = false;
  readonly dragOrigin = { x: 0, y: 0 };
  readonly dragCurrent = { x: 0, y: 0 };
  private lastTime = 0;
  groundY = 0;
  targetGroundY = 0;
  private readonly raycaster = new Raycaster();
  private saved: SavedView | null = null;
  private unsubscribe: (() => void) | null = null;

  constructor(private readonly host: WalkthroughHost) {
    this.raycaster.params.Line.threshold = 0;
    this.raycaster.params.Points.threshold = 0;
  }

  get isActive(): boolean {
    return this._active;
  }

  /** Enters or leaves whenever the store's flag and the walk differ. */
  setupSubscription(): void {
    this.unsubscribe?.();
    this.unsubscribe = useWalkthroughStore.subscribe(
      (s) => s.active,
      () => this.syncToStore(),
    );
    this.syncToStore();
  }

  removeSubscription(): void {
    this.unsubscribe?.();
    this.unsubscribe = null;
  }

  syncToStore(): void {
    const wanted = useWalkthroughStore.getState().active;
    if (wanted && !this._active) this.enter();
    else if (!wanted && this._active) this.exit();
  }

  enter(): void {
    if (this._active) return;
    const { camera, controls } = this.host;
    this.host.clearSelectionAndHover();
    const target = controls?.target.clone() ?? new Vector3();
    const wasOrthographic = this.host.isOrthographic();
    if (wasOrthographic) this.host.setOrthographicView(false);
    this.saved = { position: camera.position.clone(), target, fov: camera.fov, wasOrthographic };
    camera.fov = WALKTHROUGH_FOV_DEG;
    camera.updateProjectionMatrix();
    const d = target.clone().sub(camera.position);
    this.yaw = Math.atan2(d.x, -d.z);
    this.pitch = Math.atan2(d.y, Math.hypot(d.x, d.z));
    const { eyeHeight, groundDetection } = useWalkthroughStore.getState();
    this._active = true;
    this.groundY = groundDetection ? this.detectGroundHeight(camera.position.x, camera.position.z) : 0;
    this.targetGroundY = this.groundY;
    camera.position.y = this.groundY + eyeHeight;
    if (controls) controls.enabled = false;
    this.releaseInput();
    this.lastTime = 0;
    this.applyView();
  }

  exit(keepCameraPose = false): void {
    if (!this._active) return;
    this._active = false;
    this.releaseInput();
    this.lastTime = 0;
    const saved = this.saved;
    this.saved = null;
    const { camera, controls } = this.host;
    if (controls) controls.enabled = true;
    if (!saved) return;
    camera.fov = saved.fov;
    camera.updateProjectionMatrix();
    if (keepCameraPose) {
      controls?.update();
      return;
    }
    camera.position.copy(saved.position);
    if (controls) {
      controls.target.copy(saved.target);
      controls.update();
    } else camera.lookAt(saved.target);
    if (saved.wasOrthographic) this.host.setOrthographicView(true);
  }

  /** A slide is about to set the camera: leave where the camera is and clear the flag. */
  exitForSnapPlayback(): void {
    this.exit(true);
    useWalkthroughStore.getState().exit();
  }

  /** Keys and the look drag let go, as when the window loses focus. */
  releaseInput(): void {
    this.keys.forward = this.keys.back = this.keys.left = this.keys.right = false;
    this.dragging = false;
  }

  update(time: number): void {
    if (!this._active) return;
    const dt = this.lastTime === 0 ? 0 : Math.min(MAX_FRAME_S, Math.max(0, (time - this.lastTime) / 1000));
    this.lastTime = time;
    if (this.dragging) {
      const look = applyMouseLook(
        this.yaw,
        this.pitch,
        this.dragCurrent.x - this.dragOrigin.x,
        this.dragCurrent.y - this.dragOrigin.y,
        dt,
      );
      this.yaw = look.yaw;
      this.pitch = look.pitch;
    }
    const camera = this.host.camera;
    const step = walkMoveVector(this.keys, this.yaw, dt);
    const moved = step.x !== 0 || step.z !== 0;
    camera.position.x += step.x;
    camera.position.z += step.z;
    const { eyeHeight, groundDetection } = useWalkthroughStore.getState();
    if (groundDetection) {
      if (moved) this.targetGroundY = this.detectGroundHeight(camera.position.x, camera.position.z);
      this.groundY = smoothGroundHeight(this.groundY, this.targetGroundY);
      camera.position.y = this.groundY + eyeHeight;
    } else {
      camera.position.y = eyeHeight;
    }
    this.applyView();
  }

  private applyView(): void {
    const { camera, controls } = this.host;
    const dir = lookDirection(this.yaw, this.pitch);
    const ahead = new Vector3(
      camera.position.x + dir.x,
      camera.position.y + dir.y,
      camera.position.z + dir.z,
    );
    camera.lookAt(ahead);
    controls?.target.copy(ahead);
  }

  /** The highest of five probes round the point, never below the floor. */
  detectGroundHeight(x: number, z: number): number {
    const meshes = this.host.groundMeshes();
    const fromY = this.host.camera.position.y + GROUND_PROBE_LIFT_M;
    let best = 0;
    for (const o of groundProbeOffsets())
      best = Math.max(best, this.sampleGroundHeightAt(x + o.x, z + o.z, fromY, meshes));
    return Math.max(0, best);
  }

  /** The height of the nearest part under a point, looking down from `fromY`; 0 when there is none. */
  sampleGroundHeightAt(x: number, z: number, fromY: number, meshes = this.host.groundMeshes()): number {
    this.raycaster.set(new Vector3(x, fromY, z), new Vector3(0, -1, 0));
    for (const hit of castObjects(this.raycaster, meshes, true)) {
      if (!insideContainer(hit.object)) return hit.point.y;
    }
    return 0;
  }

  // ---- input -------------------------------------------------------------------------------

  /** Keys while walking; every key is swallowed. */
  onKeyDown(event: KeyboardEvent): void {
    event.preventDefault();
    const key = event.key.toLowerCase();
    if (key === 'escape') {
      useWalkthroughStore.getState().exit();
      return;
    }
    const flag = KEY_FLAGS[key];
    if (flag) this.keys[flag] = true;
  }

  onKeyUp(event: KeyboardEvent): void {
    const flag = KEY_FLAGS[event.key.toLowerCase()];
    if (flag) this.keys[flag] = false;
  }

  startLook(x: number, y: number): void {
    this.dragging = true;
    this.dragOrigin.x = this.dragCurrent.x = x;
    this.dragOrigin.y = this.dragCurrent.y = y;
  }

  moveLook(x: number, y: number): void {
    if (!this.dragging) return;
    this.dragCurrent.x = x;
    this.dragCurrent.y = y;
  }

  endLook(): void {
    this.dragging = false;
  }
}
