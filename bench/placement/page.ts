// Cost of one pointer move in each placement tool (hover, snapping and the tool's preview) on a
// design of lumbers and boards, against one bare three.js frame of the same meshes.
import * as THREE from 'three';
import { modelFromPlain } from '../../web/document/modelFromPlain';
import { createBoard, createLumber } from '../../web/document/records';
import type { ModelPlain } from '../../web/document/recordTypes';
import { disposeObjectMesh } from '../../web/geometry/meshes/disposeMesh';
import { mulberry32 } from '../../web/geometry/textures';
import { useEditorStore, type ToolMode } from '../../web/state/editorStore';
import { useObjectStore } from '../../web/state/objectStore';
import { useSettingsStore } from '../../web/state/settingsStore';
import { EditorViewport } from '../../web/viewport/EditorViewport';
import { median, quantile, time } from '../stats';

const WIDTH = 800;
const HEIGHT = 600;

/** Lumbers with boards lying on them, on a grid: screws find mates, faces can be dimensioned. */
function design(count: number, seed: number): ModelPlain[] {
  const rnd = mulberry32(seed);
  const side = Math.ceil(Math.sqrt(count / 2));
  const out: ModelPlain[] = [];
  for (let i = 0; out.length < count; i++) {
    const x = ((i % side) / side - 0.5) * 4;
    const z = (Math.floor(i / side) / side - 0.5) * 4;
    const h = 0.03 + rnd() * 0.06;
    out.push(
      createLumber({
        size: { x: 0.06, y: h, z: 0.2 + rnd() * 0.3 },
        position: { x, y: h / 2, z },
      }) as ModelPlain,
    );
    if (out.length < count)
      out.push(
        createBoard({ size: { x: 0.12, y: 0.012, z: 0.15 }, position: { x, y: h + 0.006, z } }) as ModelPlain,
      );
  }
  return out;
}

function bareScene(plains: ModelPlain[], host: HTMLElement) {
  const renderer = new THREE.WebGLRenderer({ antialias: true, stencil: true });
  renderer.setPixelRatio(1);
  renderer.setSize(WIDTH, HEIGHT);
  renderer.shadowMap.enabled = true;
  host.appendChild(renderer.domElement);
  const scene = new THREE.Scene();
  scene.background = new THREE.Color(0xe8e8e8);
  scene.add(new THREE.AmbientLight(0xffffff, 0.65));
  const key = new THREE.DirectionalLight(0xffffff, 1);
  key.position.set(5, 8, 5);
  key.castShadow = true;
  key.shadow.mapSize.set(2048, 2048);
  scene.add(key, new THREE.DirectionalLight(0xffffff, 0.55));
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

const TOOLS: ToolMode[] = [
  'addScrew',
  'addPicture',
  'addTextBoard',
  'addDimension',
  'addComment',
  'measureDistance',
];

export interface ToolFigures {
  tool: ToolMode;
  medianMs: number;
  p90Ms: number;
  /** Median over the rounds of (move median / bare frame median). */
  ofFrame: number;
}

async function run(sizes: number[], rounds: number, moves: number) {
  useSettingsStore.setState({ graphicsQuality: 'manual', manualPixelRatioStep: 1, outlineEnabled: false });
  const viewport = EditorViewport.getInstance();
  viewport.mount(document.getElementById('ours')!);
  viewport.stopAnimationLoop();
  viewport.camera.position.set(6, 5, 6);
  viewport.controls?.update();
  const picture = document.createElement('canvas');
  picture.width = picture.height = 8;
  const results: { count: number; bareMs: number; tools: ToolFigures[] }[] = [];
  for (const count of sizes) {
    const plains = design(count, 11 + count);
    useObjectStore.getState().restoreSnapshot(plains, []);
    viewport.advanceFrame();
    const bare = bareScene(plains, document.getElementById('bare')!);
    // Pointer positions over the parts, from the parts' own screen places.
    const ndcs = useObjectStore
      .getState()
      .objects.filter((_, i) => i % Math.max(1, Math.floor(count / moves)) === 0)
      .slice(0, moves)
      .map((o) => {
        const v = new THREE.Vector3(o.position.x, o.position.y + o.size.y / 2, o.position.z).project(
          viewport.camera,
        );
        return new THREE.Vector2(v.x, v.y);
      });
    const bareFrame = () => {
      bare.renderer.render(bare.scene, bare.camera);
      finish(bare.renderer);
    };
    const bareTimes: number[][] = [];
    const toolTimes = new Map<ToolMode, number[][]>(TOOLS.map((t) => [t, []]));
    for (let warm = 0; warm < 3; warm++) bareFrame();
    for (let r = 0; r < rounds; r++) {
      bareTimes.push([]);
      for (let f = 0; f < 10; f++) bareTimes[r].push(time(bareFrame));
      for (const tool of TOOLS) {
        useEditorStore.getState().setToolMode(tool);
        if (tool === 'addPicture')
          useEditorStore
            .getState()
            .beginPicturePlacement({ imageBase64: '', imageMimeType: 'image/png', aspectRatio: 1.5 });
        for (const ndc of ndcs.slice(0, 3)) viewport.updateHover(ndc, WIDTH, HEIGHT, false);
        const list: number[] = [];
        for (const ndc of ndcs) list.push(time(() => viewport.updateHover(ndc, WIDTH, HEIGHT, false)));
        toolTimes.get(tool)!.push(list);
      }
      useEditorStore.getState().setToolMode('move');
      await new Promise((resolve) => setTimeout(resolve, 0));
    }
    const bareMs = median(bareTimes.flat());
    results.push({
      count,
      bareMs,
      tools: TOOLS.map((tool) => {
        const times = toolTimes.get(tool)!;
        return {
          tool,
          medianMs: quantile(times.flat(), 0.5),
          p90Ms: quantile(times.flat(), 0.9),
          ofFrame: median(times.map((t, r) => quantile(t, 0.5) / quantile(bareTimes[r], 0.5))),
        };
      }),
    });
    bare.meshes.forEach(disposeObjectMesh);
    bare.renderer.dispose();
    bare.renderer.domElement.remove();
  }
  return results;
}

window.runPlacementBench = run;

declare global {
  interface Window {
    runPlacementBench: typeof run;
  }
}
