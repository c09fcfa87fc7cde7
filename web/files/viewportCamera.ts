// The camera services a document needs from the viewport: where it looks, putting a saved view
// back, and going home. The camera is looked up at call time, so the file flows also run (and save
// the camera the file had) where no camera has been mounted.
import type * as THREE from 'three';
import type { Vec3 } from '../document/recordTypes';
import { EditorViewport } from '../viewport/EditorViewport';
import { carriedMembers } from './carriedMembers';
import { DEFAULT_PROJECT_CAMERA, type ProjectCamera } from './projectFile';

interface CameraServices {
  camera?: THREE.PerspectiveCamera | null;
  controls?: { target: THREE.Vector3; update?: () => void } | null;
}

export function cameraServices(): CameraServices {
  return EditorViewport.getInstance() as unknown as CameraServices;
}

const plain = (v: { x: number; y: number; z: number }): Vec3 => ({ x: v.x, y: v.y, z: v.z });

/** The view to save: the viewport camera and orbit target, else the camera the file came with. */
export function currentProjectCamera(): ProjectCamera {
  const services = cameraServices();
  const camera = services.camera;
  if (camera) {
    const target = services.controls?.target;
    return { position: plain(camera.position), target: target ? plain(target) : { x: 0, y: 0, z: 0 } };
  }
  const carried = carriedMembers().camera;
  const source = carried ?? DEFAULT_PROJECT_CAMERA;
  return { position: plain(source.position), target: plain(source.target) };
}

export function restoreProjectCamera(view: ProjectCamera): void {
  EditorViewport.getInstance().restoreCamera(plain(view.position), plain(view.target));
}

export function cameraGoHome(): void {
  EditorViewport.getInstance().goHome();
}
