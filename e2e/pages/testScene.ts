// The bare three.js scene the test pages draw part meshes into: a canvas filling the window on a
// pale background, an ambient light and one sun, and a camera that frames what is shown.
import {
  AmbientLight,
  Box3,
  Color,
  DirectionalLight,
  PerspectiveCamera,
  Scene,
  Vector3,
  WebGLRenderer,
  type Object3D,
} from 'three';

export interface TestSceneOptions {
  antialias?: boolean;
  ambient: number;
  sun: number;
  sunPosition?: readonly [number, number, number];
  near?: number;
  far?: number;
}

export interface TestScene {
  renderer: WebGLRenderer;
  scene: Scene;
  camera: PerspectiveCamera;
}

export function createTestScene(options: TestSceneOptions): TestScene {
  const renderer = new WebGLRenderer({ antialias: options.antialias ?? true, preserveDrawingBuffer: true });
  renderer.setPixelRatio(1);
  renderer.setSize(window.innerWidth, window.innerHeight);
  document.body.appendChild(renderer.domElement);
  const scene = new Scene();
  scene.background = new Color(0xf4f4f0);
  scene.add(new AmbientLight(0xffffff, options.ambient));
  const sun = new DirectionalLight(0xffffff, options.sun);
  sun.position.set(...(options.sunPosition ?? [2, 4, 3]));
  scene.add(sun);
  const camera = new PerspectiveCamera(
    35,
    window.innerWidth / window.innerHeight,
    options.near ?? 0.01,
    options.far ?? 100,
  );
  return { renderer, scene, camera };
}

/** Puts the camera on `direction` from the objects' centre, 1.3 times their diagonal away. */
export function frameObjects(
  camera: PerspectiveCamera,
  objects: readonly Object3D[],
  direction: Vector3,
): void {
  const box = new Box3();
  objects.forEach((o) => box.expandByObject(o));
  const centre = box.getCenter(new Vector3());
  const radius = box.getSize(new Vector3()).length() / 2 || 1;
  camera.position.copy(centre).add(
    direction
      .clone()
      .normalize()
      .multiplyScalar(radius * 2.6),
  );
  camera.lookAt(centre);
  camera.updateProjectionMatrix();
}
