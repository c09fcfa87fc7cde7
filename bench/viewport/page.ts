// Frame cost of the engine against a bare three.js scene of the same meshes, lights, environment and
// shadows. The engine's floor and grid have no counterpart there: they are part of what it costs.
import type * as THREE from 'three';
import { createLumber } from '../../web/document/records';
import type { ModelPlain } from '../../web/document/recordTypes';
import { mulberry32 } from '../../web/geometry/textures';
import { useObjectStore } from '../../web/state/objectStore';
import { useSettingsStore } from '../../web/state/settingsStore';
import { EditorViewport } from '../../web/viewport/EditorViewport';
import { bareScene, disposeBare, finish } from '../bareScene';
import { median, quantile, time } from '../stats';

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

interface Counters {
  calls: number;
  triangles: number;
  programs: number;
  geometries: number;
  textures: number;
}

function counters(renderer: THREE.WebGLRenderer): Counters {
  const info = renderer.info;
  return {
    calls: info.render.calls,
    triangles: info.render.triangles,
    programs: info.programs?.length ?? 0,
    geometries: info.memory.geometries,
    textures: info.memory.textures,
  };
}

/** One kind of frame: its timings and the renderer's counters after it. */
interface Side {
  frame: () => void;
  counters: () => Counters;
  times: number[][];
}

export interface SideFigures extends Counters {
  median: number;
  p90: number;
}

export interface Ratio {
  /** Median over the rounds of the per-round ratio, and the lowest and highest round. */
  median: number;
  min: number;
  max: number;
}

export interface Point {
  count: number;
  rounds: number;
  frames: number;
  still: SideFigures;
  moving: SideFigures;
  bare: SideFigures;
  stillRatio: { median: Ratio; p90: Ratio };
  movingRatio: { median: Ratio; p90: Ratio };
}

function figures(side: Side): SideFigures {
  const all = side.times.flat();
  return { median: quantile(all, 0.5), p90: quantile(all, 0.9), ...side.counters() };
}

function ratio(ours: Side, bare: Side, q: number): Ratio {
  const perRound = ours.times.map((t, r) => quantile(t, q) / quantile(bare.times[r], q));
  return { median: median(perRound), min: Math.min(...perRound), max: Math.max(...perRound) };
}

/** Moves one mesh back and forth by a tenth of a millimetre, as a drag would, so its shadow is drawn anew. */
function nudger(mesh: THREE.Object3D | undefined): () => void {
  let sign = 1;
  return () => {
    if (!mesh) return;
    mesh.position.x += sign * 1e-4;
    sign = -sign;
  };
}

/**
 * Three kinds of frame, taken one after another in turn (the first kind moving on each round), so
 * that a change in the machine's load falls on all of them alike: the engine with nothing moved
 * (its shadow map is kept), the engine with one part moved in every frame (the map is drawn again),
 * and the bare scene, which draws its shadow map every frame as three.js does by default.
 */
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
    const bare = bareScene(plains, document.getElementById('bare')!, WIDTH, HEIGHT);
    const moveOurs = nudger(viewport.getMesh(useObjectStore.getState().objects[0].id));
    const moveBare = nudger(bare.meshes[0]);
    const oursCounters = () => counters(renderer);
    const still: Side = {
      frame: () => {
        viewport.advanceFrame();
        finish(renderer);
      },
      counters: oursCounters,
      times: [],
    };
    const moving: Side = {
      frame: () => {
        moveOurs();
        viewport.advanceFrame();
        finish(renderer);
      },
      counters: oursCounters,
      times: [],
    };
    const plain: Side = {
      frame: () => {
        moveBare();
        bare.renderer.render(bare.scene, bare.camera);
        finish(bare.renderer);
      },
      counters: () => counters(bare.renderer),
      times: [],
    };
    const sides = [still, moving, plain];
    for (let i = 0; i < 4; i++) for (const side of sides) side.frame();
    for (let r = 0; r < rounds; r++) {
      for (const side of sides) side.times.push([]);
      for (let f = 0; f < frames; f++) {
        for (let k = 0; k < sides.length; k++) {
          const side = sides[(r + k) % sides.length];
          side.times[r].push(time(side.frame));
        }
      }
      // Lets the page breathe between rounds, as a real frame loop would.
      await new Promise((resolve) => setTimeout(resolve, 0));
    }
    const snapshot = (side: Side) => {
      side.frame();
      return figures(side);
    };
    points.push({
      count,
      rounds,
      frames,
      still: snapshot(still),
      moving: snapshot(moving),
      bare: snapshot(plain),
      stillRatio: { median: ratio(still, plain, 0.5), p90: ratio(still, plain, 0.9) },
      movingRatio: { median: ratio(moving, plain, 0.5), p90: ratio(moving, plain, 0.9) },
    });
    disposeBare(bare);
  }
  return points;
}

window.runViewportBench = run;

declare global {
  interface Window {
    runViewportBench: typeof run;
  }
}
