// Cost of one print view rendered off screen at a 4-up A4 slot (1638 x 1020 px), against a bare
// three.js render and read-back of the same meshes, lights and environment at the same size and
// samples. Ours is the view as the PDF export takes it: the scene preparation and its undo, the row
// flip and the bitmap the page draws, until it is in hand (the drawing into the page is the page's). The view as a PNG data URL (the box's
// `getHighResDataUrl`) is timed beside it, so the encoding's share can be read.
import * as THREE from 'three';
import { RoomEnvironment } from 'three/examples/jsm/environments/RoomEnvironment.js';
import { acquirePrintRenderer, renderOffscreenDataUrl, renderOffscreenImage } from '../../web/cutlist/print/printRenderer';
import { preparePrintScene } from '../../web/cutlist/print/printScene';
import type { PrintSource } from '../../web/cutlist/print/printSources';
import { printViewCamera } from '../../web/cutlist/print/printViewCamera';
import { modelFromPlain } from '../../web/document/modelFromPlain';
import { createBoard, createLumber } from '../../web/document/records';
import type { ModelPlain } from '../../web/document/recordTypes';
import { mulberry32 } from '../../web/geometry/textures';
import { useObjectStore } from '../../web/state/objectStore';
import { useSettingsStore } from '../../web/state/settingsStore';
import { EditorViewport } from '../../web/viewport/EditorViewport';
import { median, time, timeAsync } from '../stats';
import { runSummary, stockParts } from './summary';

const WIDTH = 1638;
const HEIGHT = 1020;
const SAMPLES = 8;

/** A seeded yard of lumbers and boards on the floor. */
function parts(count: number, seed: number): ModelPlain[] {
  const rnd = mulberry32(seed);
  const side = Math.ceil(Math.sqrt(count));
  return Array.from({ length: count }, (_, i) => {
    const x = ((i % side) / side - 0.5) * 4;
    const z = (Math.floor(i / side) / side - 0.5) * 4;
    if (i % 4 === 3) {
      const size = { x: 0.2 + rnd() * 0.3, y: 0.012 + rnd() * 0.012, z: 0.2 + rnd() * 0.3 };
      return createBoard({ size, position: { x, y: size.y / 2, z }, textureId: 1 + Math.floor(rnd() * 7) }) as ModelPlain;
    }
    const size = { x: 0.03 + rnd() * 0.06, y: 0.03 + rnd() * 0.06, z: 0.2 + rnd() * 0.6 };
    return createLumber({ size, position: { x, y: size.y / 2, z }, textureId: 1 + Math.floor(rnd() * 7) }) as ModelPlain;
  });
}

interface Bare {
  renderer: THREE.WebGLRenderer;
  scene: THREE.Scene;
  target: THREE.WebGLRenderTarget;
  pixels: Uint8Array;
}

function bareScene(plains: ModelPlain[]): Bare {
  const renderer = new THREE.WebGLRenderer({ antialias: true, alpha: true });
  renderer.setPixelRatio(1);
  renderer.setClearColor(0xffffff, 1);
  const scene = new THREE.Scene();
  scene.background = new THREE.Color(0xffffff);
  const pmrem = new THREE.PMREMGenerator(renderer);
  const room = new RoomEnvironment();
  scene.environment = pmrem.fromScene(room, 0.04).texture;
  room.dispose();
  pmrem.dispose();
  scene.environmentIntensity = 0.25;
  scene.add(new THREE.AmbientLight(0xffffff, 0.65));
  const key = new THREE.DirectionalLight(0xffffff, 1);
  key.position.set(5, 8, 5);
  const fill = new THREE.DirectionalLight(0xffffff, 0.55);
  fill.position.set(0, 5, 5);
  scene.add(key, key.target, fill, ...plains.map((p) => modelFromPlain(p)!.createMesh()));
  const target = new THREE.WebGLRenderTarget(WIDTH, HEIGHT, { samples: SAMPLES });
  return { renderer, scene, target, pixels: new Uint8Array(WIDTH * HEIGHT * 4) };
}

function bareFrame(bare: Bare, camera: THREE.Camera): void {
  bare.renderer.setRenderTarget(bare.target);
  bare.renderer.clear();
  bare.renderer.render(bare.scene, camera);
  bare.renderer.readRenderTargetPixels(bare.target, 0, 0, WIDTH, HEIGHT, bare.pixels);
  bare.renderer.setRenderTarget(null);
}

export interface PrintPoint {
  count: number;
  rounds: number;
  oursMs: number;
  bareMs: number;
  /** The view as a PNG data URL. */
  asPngMs: number;
  ratio: { median: number; min: number; max: number };
  ratioAsPng: { median: number; min: number; max: number };
  calls: number;
  triangles: number;
  oursCalls: number;
  oursTriangles: number;
  programs: number;
  pngKiB: number;
}

async function run(sizes: number[], rounds: number): Promise<PrintPoint[]> {
  useSettingsStore.setState({ graphicsQuality: 'manual', manualPixelRatioStep: 1, outlineEnabled: false });
  const viewport = EditorViewport.getInstance();
  viewport.mount(document.getElementById('ours')!);
  viewport.stopAnimationLoop();
  const source: PrintSource = { kind: 'projection', projection: 'front', viewKey: 'projection:front', caption: 'Front' };
  const points: PrintPoint[] = [];
  for (const count of sizes) {
    const plains = parts(count, 11 + count);
    useObjectStore.getState().restoreSnapshot(plains, []);
    const { camera } = printViewCamera(source, WIDTH / HEIGHT);
    const bare = bareScene(plains);
    const scene = viewport.getScene();
    let length = 0;
    const prepare = () => preparePrintScene(source, camera);
    // The export's page drawing renders a view when it comes to its slot, draws it and lets it go
    // before the next: the bitmap is closed before the next view renders, as there.
    const ours = async () => {
      const image = await renderOffscreenImage(scene, camera, WIDTH, HEIGHT, prepare);
      if (!image) throw new Error('the print view did not render');
      image.close();
    };
    const asPng = () => {
      length = renderOffscreenDataUrl(scene, camera, WIDTH, HEIGHT, prepare).length;
    };
    // Warm every side: programs compiled, textures uploaded.
    await ours();
    asPng();
    bareFrame(bare, camera);
    const perRound: number[] = [];
    const asPngRatios: number[] = [];
    const oursTimes: number[] = [];
    const bareTimes: number[] = [];
    const asPngTimes: number[] = [];
    for (let round = 0; round < rounds; round++) {
      // Each side goes first in turn.
      const times = { ours: 0, bare: 0, png: 0 };
      const sides = [
        async () => void (times.ours = await timeAsync(ours)),
        async () => void (times.bare = time(() => bareFrame(bare, camera))),
        async () => void (times.png = time(asPng)),
      ];
      for (let s = 0; s < sides.length; s++) await sides[(round + s) % sides.length]();
      oursTimes.push(times.ours);
      bareTimes.push(times.bare);
      asPngTimes.push(times.png);
      perRound.push(times.ours / times.bare);
      asPngRatios.push(times.png / times.bare);
      await new Promise((r) => setTimeout(r, 0));
    }
    const info = bare.renderer.info;
    // One whole view counted: the scene and the colour pass after it.
    const oursInfo = acquirePrintRenderer().renderer.info;
    oursInfo.autoReset = false;
    oursInfo.reset();
    await ours();
    oursInfo.autoReset = true;
    const spread = (v: number[]) => ({ median: median(v), min: Math.min(...v), max: Math.max(...v) });
    points.push({
      count,
      rounds,
      oursMs: median(oursTimes),
      bareMs: median(bareTimes),
      asPngMs: median(asPngTimes),
      ratio: spread(perRound),
      ratioAsPng: spread(asPngRatios),
      calls: info.render.calls,
      triangles: info.render.triangles,
      oursCalls: oursInfo.render.calls,
      oursTriangles: oursInfo.render.triangles,
      programs: info.programs?.length ?? 0,
      pngKiB: Math.round((length * 3) / 4 / 1024),
    });
    bare.target.dispose();
    bare.renderer.dispose();
    bare.renderer.forceContextLoss();
  }
  return points;
}

const summaryBench = (count: number, rounds: number) => runSummary(stockParts(count, 17 + count), rounds);

declare global {
  interface Window {
    runPrintBench: typeof run;
    runSummaryBench: typeof summaryBench;
  }
}
window.runPrintBench = run;
window.runSummaryBench = summaryBench;
