// The bare three.js counterpart of the engine's view for the browser benchmarks: the same meshes,
// lights, shadows and an environment of its own, with nothing else in the scene.
import * as THREE from 'three';
import { RoomEnvironment } from 'three/examples/jsm/environments/RoomEnvironment.js';
import { modelFromPlain } from '../web/document/modelFromPlain';
import type { ModelPlain } from '../web/document/recordTypes';
import { disposeObjectMesh } from '../web/geometry/meshes/disposeMesh';

export interface Bare {
  renderer: THREE.WebGLRenderer;
  scene: THREE.Scene;
  camera: THREE.PerspectiveCamera;
  meshes: THREE.Object3D[];
}

export function bareScene(
  plains: readonly ModelPlain[],
  host: HTMLElement,
  width: number,
  height: number,
): Bare {
  const renderer = new THREE.WebGLRenderer({ antialias: true, stencil: true });
  renderer.setPixelRatio(1);
  renderer.setSize(width, height);
  renderer.shadowMap.enabled = true;
  renderer.shadowMap.type = THREE.PCFShadowMap;
  host.appendChild(renderer.domElement);
  const scene = new THREE.Scene();
  scene.background = new THREE.Color(0xe8e8e8);
  // Its own environment: a texture made in another WebGL context samples as black here.
  const pmrem = new THREE.PMREMGenerator(renderer);
  const room = new RoomEnvironment();
  scene.environment = pmrem.fromScene(room, 0.04).texture;
  room.dispose();
  pmrem.dispose();
  scene.environmentIntensity = 0.25;
  scene.add(new THREE.AmbientLight(0xffffff, 0.65));
  const key = new THREE.DirectionalLight(0xffffff, 1);
  key.position.set(5, 8, 5);
  key.castShadow = true;
  Object.assign(key.shadow.camera, { left: -5, right: 5, top: 5, bottom: -5, near: 0.1, far: 30 });
  key.shadow.camera.updateProjectionMatrix();
  key.shadow.mapSize.set(2048, 2048);
  key.shadow.bias = -0.0005;
  key.shadow.normalBias = 0.02;
  const fill = new THREE.DirectionalLight(0xffffff, 0.55);
  fill.position.set(0, 5, 5);
  scene.add(key, key.target, fill);
  const catcher = new THREE.Mesh(
    new THREE.PlaneGeometry(20, 20).rotateX(-Math.PI / 2),
    new THREE.ShadowMaterial({ opacity: 0.3 }),
  );
  catcher.receiveShadow = true;
  scene.add(catcher);
  const bare: Bare = {
    renderer,
    scene,
    camera: new THREE.PerspectiveCamera(20, width / height, 0.01, 100),
    meshes: [],
  };
  setBareMeshes(bare, plains);
  bare.camera.position.set(6, 5, 6);
  bare.camera.lookAt(0, 0, 0);
  return bare;
}

/** Puts these records' meshes in place of the scene's current ones, which are freed. */
export function setBareMeshes(bare: Bare, plains: readonly ModelPlain[]): void {
  for (const mesh of bare.meshes) {
    mesh.removeFromParent();
    disposeObjectMesh(mesh);
  }
  bare.meshes = plains.map((p) => modelFromPlain(p)!.createMesh());
  if (bare.meshes.length > 0) bare.scene.add(...bare.meshes);
}

export function disposeBare(bare: Bare): void {
  setBareMeshes(bare, []);
  bare.scene.environment?.dispose();
  bare.renderer.dispose();
  bare.renderer.domElement.remove();
}

/** Waits for the GPU to finish the frame: a one-pixel read-back. */
export function finish(renderer: THREE.WebGLRenderer): void {
  const gl = renderer.getContext();
  gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));
}
