// A real camera, ray caster and pointer for tool tests: an orthographic camera 1 m tall over a
// 500 x 500 view (one pixel is 2 mm), or a perspective one, looking at the origin.
import * as THREE from 'three';
import { HANDLE_LAYER, type ToolCamera, type ViewSize } from '../edgeToolParts';

export const VIEW: ViewSize = { width: 500, height: 500 };
/** Metres per pixel of the orthographic rig. */
export const ORTHO_PIXEL = 1 / VIEW.height;

export interface Pointer {
  ndc: THREE.Vector2;
  px: THREE.Vector2;
}

export class ToolRig {
  readonly raycaster = new THREE.Raycaster();
  readonly scene = new THREE.Scene();

  constructor(readonly camera: ToolCamera) {
    this.raycaster.layers.set(HANDLE_LAYER);
    camera.updateMatrixWorld(true);
  }

  static ortho(eye: THREE.Vector3Like = { x: 0, y: 0, z: 2 }): ToolRig {
    const camera = new THREE.OrthographicCamera(-0.5, 0.5, 0.5, -0.5, 0.01, 20);
    camera.position.set(eye.x, eye.y, eye.z);
    camera.lookAt(0, 0, 0);
    return new ToolRig(camera);
  }

  static perspective(eye: THREE.Vector3Like): ToolRig {
    const camera = new THREE.PerspectiveCamera(40, VIEW.width / VIEW.height, 0.01, 50);
    camera.position.set(eye.x, eye.y, eye.z);
    camera.lookAt(0, 0, 0);
    return new ToolRig(camera);
  }

  /** The pointer over a world point. */
  at(world: THREE.Vector3): Pointer {
    const p = world.clone().project(this.camera);
    return this.fromNdc(p.x, p.y);
  }

  /** The pointer over an object's world position. */
  over(object: THREE.Object3D): Pointer {
    object.updateWorldMatrix(true, false);
    return this.at(object.getWorldPosition(new THREE.Vector3()));
  }

  fromNdc(x: number, y: number): Pointer {
    return {
      ndc: new THREE.Vector2(x, y),
      px: new THREE.Vector2(((x + 1) / 2) * VIEW.width, ((1 - y) / 2) * VIEW.height),
    };
  }

  /** The pointer moved by pixels (y down). */
  moved(p: Pointer, dx: number, dy: number): Pointer {
    const px = p.px.clone().add(new THREE.Vector2(dx, dy));
    return { px, ndc: new THREE.Vector2((px.x / VIEW.width) * 2 - 1, 1 - (px.y / VIEW.height) * 2) };
  }

  /** The ray caster aimed through the pointer. */
  ray(p: Pointer): THREE.Raycaster {
    this.raycaster.setFromCamera(p.ndc, this.camera);
    return this.raycaster;
  }
}
