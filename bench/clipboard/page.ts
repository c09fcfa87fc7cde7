// A frame of the parts-figure animation against a plain frame of the same scene. The copies are
// made by the real action (and laid out by it); the measured frames then run the engine's eased
// move over those copies, one animation step per frame, as the figure's stages do.
import { createBoard, createLumber } from '../../web/document/records';
import type { ModelPlain, Vec3 } from '../../web/document/recordTypes';
import { mulberry32 } from '../../web/geometry/textures';
import { useEditorStore } from '../../web/state/editorStore';
import { useObjectStore } from '../../web/state/objectStore';
import { useSettingsStore } from '../../web/state/settingsStore';
import { EditorViewport } from '../../web/viewport/EditorViewport';
import { finish } from '../bareScene';
import { quantile, spread, time, type Spread } from '../stats';

/** A seeded heap of lumbers and boards, turned every way, as a figure's source. */
function parts(count: number, seed: number): ModelPlain[] {
  const rnd = mulberry32(seed);
  const side = Math.ceil(Math.sqrt(count));
  return Array.from({ length: count }, (_, i) => {
    const position = { x: ((i % side) / side - 0.5) * 3, y: 0.2 + rnd() * 0.8, z: (Math.floor(i / side) / side - 0.5) * 3 };
    const angle = rnd() * Math.PI;
    const quaternion = { x: 0, y: Math.sin(angle / 2), z: 0, w: Math.cos(angle / 2) };
    const textureId = 1 + Math.floor(rnd() * 7);
    if (i % 3 === 2)
      return createBoard({ size: { x: 0.2 + rnd() * 0.3, y: 0.012, z: 0.3 + rnd() * 0.4 }, position, quaternion, textureId }) as ModelPlain;
    return createLumber({ size: { x: 0.03 + rnd() * 0.06, y: 0.03 + rnd() * 0.06, z: 0.2 + rnd() * 0.6 }, position, quaternion, textureId }) as ModelPlain;
  });
}

/** The animation's frame callbacks, run by the bench one frame at a time. */
const queued: FrameRequestCallback[] = [];
function holdFrames(): () => void {
  const original = window.requestAnimationFrame;
  window.requestAnimationFrame = (callback) => queued.push(callback);
  return () => {
    window.requestAnimationFrame = original;
  };
}
function runQueued(): number {
  const now = performance.now();
  const callbacks = queued.splice(0);
  for (const callback of callbacks) callback(now);
  return callbacks.length;
}

export interface FigurePoint {
  copies: number;
  objects: number;
  frames: number;
  animatedMs: { median: number; p90: number };
  plainMs: { median: number; p90: number };
  movedMs: { median: number; p90: number };
  ratio: Spread;
  ratioP90: Spread;
  ratioMoved: Spread;
  calls: number;
  triangles: number;
  stepsPerFrame: number;
}

async function run(sizes: number[], rounds: number, frames: number): Promise<FigurePoint[]> {
  useSettingsStore.setState({ graphicsQuality: 'manual', manualPixelRatioStep: 1, outlineEnabled: false });
  const viewport = EditorViewport.getInstance();
  viewport.mount(document.getElementById('ours')!);
  viewport.stopAnimationLoop();
  viewport.camera.position.set(6, 5, 6);
  viewport.controls?.update();
  const renderer = viewport.renderer!;
  const points: FigurePoint[] = [];
  for (const count of sizes) {
    const plains = parts(count, 31 + count);
    useObjectStore.getState().restoreSnapshot(plains, []);
    useEditorStore.getState().selectObjects(useObjectStore.getState().objects.map((o) => o.id));
    // The real action, run to its end on the page's own frames.
    await useObjectStore.getState().copyForPartsFigure();
    // The camera shake the fall started runs on past the figure's end: let it settle first.
    await new Promise((resolve) => setTimeout(resolve, 800));
    const copies = useEditorStore.getState().selectedObjectIds;
    if (copies.length !== count) throw new Error(`the figure made ${copies.length} copies of ${count}`);
    const starts = new Map<string, Vec3>();
    const deltas = new Map<string, Vec3>();
    const byId = new Map(useObjectStore.getState().objects.map((o) => [o.id, o]));
    for (const id of copies) {
      starts.set(id, { ...byId.get(id)!.position });
      deltas.set(id, { x: 0.4, y: 0, z: 0.3 });
    }
    const meshes = copies.map((id) => viewport.getMesh(id)!);
    const release = holdFrames();
    // Long enough that it never ends within the bench; every frame still moves every copy.
    const animation = viewport.animateObjectsTranslation(starts, deltas, 3_600_000, undefined, 'easeOut');
    let steps = 0;
    let sign = 1;
    const animated = {
      frame: () => {
        steps += runQueued();
        viewport.advanceFrame();
        finish(renderer);
      },
      times: [] as number[][],
    };
    const plain = {
      frame: () => {
        viewport.advanceFrame();
        finish(renderer);
      },
      times: [] as number[][],
    };
    // The same copies moved by their meshes alone: the frame's drawing cost without the writes.
    const moved = {
      frame: () => {
        sign = -sign;
        for (const mesh of meshes) mesh.position.x += sign * 1e-4;
        viewport.advanceFrame();
        finish(renderer);
      },
      times: [] as number[][],
    };
    const sides = [animated, plain, moved];
    for (let i = 0; i < 3; i++) for (const side of sides) side.frame();
    steps = 0;
    for (let r = 0; r < rounds; r++) {
      for (const side of sides) side.times.push([]);
      for (let f = 0; f < frames; f++)
        for (let k = 0; k < sides.length; k++) {
          const side = sides[(r + k) % sides.length];
          side.times[r].push(time(side.frame));
        }
      await new Promise((resolve) => setTimeout(resolve, 0));
    }
    animation.cancel();
    release();
    renderer.info.reset();
    plain.frame();
    const flat = (side: typeof plain) => ({ median: quantile(side.times.flat(), 0.5), p90: quantile(side.times.flat(), 0.9) });
    const perRound = (a: typeof plain, b: typeof plain, q: number) =>
      spread(a.times.map((t, r) => quantile(t, q) / quantile(b.times[r], q)));
    points.push({
      copies: count,
      objects: useObjectStore.getState().objects.length,
      frames: rounds * frames,
      animatedMs: flat(animated),
      plainMs: flat(plain),
      movedMs: flat(moved),
      ratio: perRound(animated, plain, 0.5),
      ratioP90: perRound(animated, plain, 0.9),
      ratioMoved: perRound(animated, moved, 0.5),
      calls: renderer.info.render.calls,
      triangles: renderer.info.render.triangles,
      stepsPerFrame: steps / (rounds * frames),
    });
  }
  return points;
}

window.runFigureBench = run;

declare global {
  interface Window {
    runFigureBench: typeof run;
  }
}
