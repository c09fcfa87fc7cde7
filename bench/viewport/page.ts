// Frame cost of the engine against a bare three.js scene of the same meshes, lights and shadows.
import * as THREE from 'three';
import { modelFromPlain } from '../../web/document/modelFromPlain';
import { createLumber } from '../../web/document/records';
import type { ModelPlain } from '../../web/document/recordTypes';
import { disposeObjectMesh } from '../../web/geometry/meshes/disposeMesh';
import { mulberry32 } from '../../web/geometry/textures';
import { useObjectStore } from '../../web/state/objectStore';
import { useSettingsStore } from '../../web/state/settingsStore';
import { EditorViewport } from '../../web/viewport/EditorViewport';

const WIDTH = 800;
const HEIGHT = 600;

function lumbers(count: number, seed: number): ModelPlain[] {
  const rnd = mulberry32(seed);
  const side = Math.ceil(Math.sqrt(count));
  return Array.from({ length: count }, (_, i) => {
    const size = { x: 0.03 + rnd() * 0.06, y: 0.03 + rnd() * 0.06, z: 0.2 + rnd() * 0.6 };
    const x = ((i % side) / side - 0.5) * 4;
    const z = (Math.floor(i / side) / side - 0.5) * 4;
    return createLumber({
      size,
      position: { x, y: size.y / 2, z },
      textureId: 1 + Math.floor(rnd() * 7),
    }) as ModelPlain;
  });
}

interface Bare {
  renderer: THREE.WebGLRenderer;
  scene: THREE.Scene;
  camera: THREE.PerspectiveCamera;
  meshes: THREE.Object3D[];
}

function bareScene(plains: ModelPlain[], host: HTMLElement, environment: THREE.Texture | null): Bare {
  const renderer = new THREE.WebGLRenderer({ antialias: true, stencil: true });
  renderer.setPixelRatio(1);
  renderer.setSize(WIDTH, HEIGHT);
  renderer.shadowMap.enabled = true;
  renderer.shadowMap.type = THREE.PCFShadowMap;
  host.appendChild(renderer.domElement);
  const scene = new THREE.Scene();
  scene.background = new THREE.Color(0xe8e8e8);
  scene.environment = environment;
  scene.environmentIntensity = 0.25;
  scene.add(new THREE.AmbientLight(0xffffff, 0.65));
  const key = new THREE.DirectionalLight(0xffffff, 1);
  key.position.set(5, 8, 5);
  key.castShadow = true;
  Object.assign(key.shadow.camera, { left: -5, right: 5, top: 5, bottom: -5, near: 0.1, far: 30 });
  key.shadow.camera.updateProjectionMatrix();
  key.shadow.mapSize.set(2048, 2048);
  const fill = new THREE.DirectionalLight(0xffffff, 0.55);
  fill.position.set(0, 5, 5);
  scene.add(key, key.target, fill);
  const catcher = new THREE.Mesh(
    new THREE.PlaneGeometry(20, 20).rotateX(-Math.PI / 2),
    new THREE.ShadowMaterial({ opacity: 0.3 }),
  );
  catcher.receiveShadow = true;
  scene.add(catcher);
  const meshes = plains.map((p) => modelFromPlain(p)!.createMesh());
  scene.add(...meshes);
  const camera = new THREE.PerspectiveCamera(20, WIDTH / HEIGHT, 0.01, 100);
  camera.position.set(6, 5, 6);
  camera.lookAt(0, 0, 0);
  return { renderer, scene, camera, meshes };
}

function finish(renderer: THREE.WebGLRenderer): void {
  const gl = renderer.getContext();
  gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));
}

function timeFrames(frames: number, frame: () => void): number[] {
  const times: number[] = [];
  for (let i = 0; i < frames; i++) {
    const t0 = performance.now();
    frame();
    times.push(performance.now() - t0);
  }
  return times;
}

const quantile = (xs: number[], q: number): number => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * (s.length - 1) + 0.5))];
};

interface Point {
  count: number;
  rounds: number;
  ours: {
    median: number;
    p90: number;
    calls: number;
    triangles: number;
    programs: number;
    geometries: number;
    textures: number;
  };
  bare: {
    median: number;
    p90: number;
    calls: number;
    triangles: number;
    programs: number;
    geometries: number;
    textures: number;
  };
  ratioMedian: number;
  ratioP90: number;
}

function counters(renderer: THREE.WebGLRenderer) {
  const info = renderer.info;
  return {
    calls: info.render.calls,
    triangles: info.render.triangles,
    programs: info.programs?.length ?? 0,
    geometries: info.memory.geometries,
    textures: info.memory.textures,
  };
}

async function run(sizes: number[], rounds: number, frames: number): Promise<Point[]> {
  useSettingsStore.setState({ graphicsQuality: 'manual', manualPixelRatioStep: 1, outlineEnabled: false });
  const viewport = EditorViewport.getInstance();
  viewport.mount(document.getElementById('ours')!);
  viewport.stopAnimationLoop();
  viewport.camera.position.set(6, 5, 6);
  viewport.controls?.update();
  const renderer = viewport.renderer!;
  const points: Point[] = [];
  for (const count of sizes) {
    const plains = lumbers(count, 7 + count);
    useObjectStore.getState().restoreSnapshot(plains, []);
    const bare = bareScene(plains, document.getElementById('bare')!, viewport.scene.environment);
    const ours = () => {
      viewport.advanceFrame();
      finish(renderer);
    };
    const plain = () => {
      bare.renderer.render(bare.scene, bare.camera);
      finish(bare.renderer);
    };
    timeFrames(10, ours);
    timeFrames(10, plain);
    const ratios: number[] = [];
    const ratios90: number[] = [];
    const allOurs: number[] = [];
    const allBare: number[] = [];
    for (let r = 0; r < rounds; r++) {
      const a = timeFrames(frames, ours);
      const b = timeFrames(frames, plain);
      allOurs.push(...a);
      allBare.push(...b);
      ratios.push(quantile(a, 0.5) / quantile(b, 0.5));
      ratios90.push(quantile(a, 0.9) / quantile(b, 0.9));
      await new Promise((resolve) => setTimeout(resolve, 0));
    }
    ours();
    plain();
    points.push({
      count,
      rounds,
      ours: { median: quantile(allOurs, 0.5), p90: quantile(allOurs, 0.9), ...counters(renderer) },
      bare: { median: quantile(allBare, 0.5), p90: quantile(allBare, 0.9), ...counters(bare.renderer) },
      ratioMedian: quantile(ratios, 0.5),
      ratioP90: quantile(ratios90, 0.5),
    });
    bare.meshes.forEach(disposeObjectMesh);
    bare.renderer.dispose();
    bare.renderer.domElement.remove();
  }
  return points;
}

window.runViewportBench = run;

declare global {
  interface Window {
    runViewportBench: typeof run;
  }
}
