// A user's journey through a large design, against a bare three.js scene of the same meshes,
// lights, environment and shadows: the design file opened to its first frame, the camera orbiting,
// a part dragged by its move arrow with snapping on, the pointer hovering, the cut list built.
import * as THREE from 'three';
import { CutListManager } from '../../web/cutlist/CutListManager';
import type { ModelPlain } from '../../web/document/recordTypes';
import { applyLoadedProject, newDocument, readProjectContent } from '../../web/files/projectFlows';
import { FontManager } from '../../web/geometry/drawing/FontManager';
import { useEditorStore } from '../../web/state/editorStore';
import { useHistoryStore } from '../../web/state/historyStore';
import { useObjectStore } from '../../web/state/objectStore';
import { useSettingsStore } from '../../web/state/settingsStore';
import { EditorViewport } from '../../web/viewport/EditorViewport';
import { bareScene, disposeBare, finish, setBareMeshes, type Bare } from '../bareScene';
import { median, quantile, time } from '../stats';
import { CAMERA, journeyFileText } from './design';

const WIDTH = 800;
const HEIGHT = 600;
const FILE_NAME = 'journey.brenv4';
/** The camera's turn about the orbit target per frame. */
const ORBIT_STEP = (2 * Math.PI) / 180;
/** The cut list's drawing area, as its view is shown. */
const SHEET_VIEW = { width: 1280, height: 800 };

/** Timings of one kind, one list per round. */
type Rounds = number[][];

export interface Figures {
  median: number;
  p90: number;
}

export interface Ratio {
  /** Median over the rounds of the per-round ratio, and the lowest and highest round. */
  median: number;
  min: number;
  max: number;
}

export interface Comparison {
  ours: Figures;
  bare: Figures;
  ratio: { median: Ratio; p90: Ratio };
}

export interface JourneyFigures {
  parts: number;
  meshes: number;
  fileBytes: number;
  rounds: number;
  frames: number;
  picks: number;
  open: Comparison;
  orbit: Comparison;
  drag: Comparison;
  /**
   * A drag frame in its three stretches: the pointer move (handles, snapping, mesh moves), the
   * frame's script up to the last draw call, and the wait for the GPU to finish it; the bare frame's
   * last two alike.
   */
  dragSplit: { move: Figures; submit: Figures; wait: Figures; bareSubmit: Figures; bareWait: Figures };
  hover: Comparison;
  cutList: Figures;
  /** How far the dragged part had gone at the release, and on how many moves a snap showed. */
  dragCheck: { movedMm: number; snapped: number; moves: number };
  /** Draw calls and triangles of the last drag frame of each side. */
  dragDrawn: { ours: { calls: number; triangles: number }; bare: { calls: number; triangles: number } };
  /** Hover moves that found a snap target under the pointer. */
  hoverHits: number;
}

function figures(rounds: Rounds): Figures {
  const all = rounds.flat();
  return { median: quantile(all, 0.5), p90: quantile(all, 0.9) };
}

function ratio(ours: Rounds, bare: Rounds, q: number): Ratio {
  const perRound = ours.map((t, r) => quantile(t, q) / quantile(bare[r], q));
  return { median: median(perRound), min: Math.min(...perRound), max: Math.max(...perRound) };
}

function compare(ours: Rounds, bare: Rounds): Comparison {
  return {
    ours: figures(ours),
    bare: figures(bare),
    ratio: { median: ratio(ours, bare, 0.5), p90: ratio(ours, bare, 0.9) },
  };
}

/** Turns a camera about the vertical line through the target. */
function orbit(camera: THREE.Camera, target: THREE.Vector3, angle: number): void {
  camera.position.sub(target).applyAxisAngle(THREE.Object3D.DEFAULT_UP, angle).add(target);
  camera.lookAt(target);
}

function mouse(target: EventTarget, type: string, x: number, y: number, buttons: number): void {
  target.dispatchEvent(
    new MouseEvent(type, { clientX: x, clientY: y, button: 0, buttons, bubbles: true, cancelable: true }),
  );
}

/** Lets the page's own tasks run between rounds, as a real frame loop would. */
const breathe = () => new Promise((resolve) => setTimeout(resolve, 0));

/** Waits until the page has fetched nothing new for a while (the parts' texture images). */
async function networkQuiet(quietMs = 300, limitMs = 15_000): Promise<void> {
  const end = performance.now() + limitMs;
  let seen = -1;
  while (performance.now() < end) {
    const count = performance.getEntriesByType('resource').length;
    if (count === seen) return;
    seen = count;
    await new Promise((resolve) => setTimeout(resolve, quietMs));
  }
}

interface MoveArrow {
  handles: { cone: THREE.Mesh }[];
}

/** The client point of the move arrow's cone along world z, from its drawn geometry. */
function arrowPoint(viewport: EditorViewport, canvas: HTMLCanvasElement): [number, number] {
  const manipulator = viewport.manipulator as unknown as { gizmos: { move: MoveArrow } };
  const cone = manipulator.gizmos.move.handles[0].cone;
  cone.geometry.computeBoundingSphere();
  cone.updateWorldMatrix(true, false);
  const p = cone
    .localToWorld(cone.geometry.boundingSphere!.center.clone())
    .project(viewport.getActiveCamera());
  const rect = canvas.getBoundingClientRect();
  return [rect.left + ((p.x + 1) / 2) * rect.width, rect.top + ((1 - p.y) / 2) * rect.height];
}

/** The part whose centre is nearest the orbit target: it stands in the middle of the view. */
function middlePart(): string {
  let best = '';
  let bestDistance = Infinity;
  for (const object of useObjectStore.getState().objects) {
    const d = Math.hypot(object.position.x - CAMERA.target.x, object.position.z - CAMERA.target.z);
    if (object.type === 'board' && d < bestDistance) [best, bestDistance] = [object.id, d];
  }
  return best;
}

async function run(parts: number, rounds: number, frames: number, picks: number): Promise<JourneyFigures> {
  useSettingsStore.setState({
    graphicsQuality: 'manual',
    manualPixelRatioStep: 1,
    outlineEnabled: false,
    snapEnabled: true,
  });
  await FontManager.getInstance().Load();
  const viewport = EditorViewport.getInstance();
  viewport.mount(document.getElementById('ours')!);
  viewport.stopAnimationLoop();
  const renderer = viewport.renderer!;
  const canvas = renderer.domElement;
  const cutList = CutListManager.getInstance();
  cutList.Resize(SHEET_VIEW.width, SHEET_VIEW.height);

  const text = journeyFileText(parts);
  const bare: Bare = bareScene([], document.getElementById('bare')!, WIDTH, HEIGHT);
  const home = () => {
    bare.camera.position.set(CAMERA.position.x, CAMERA.position.y, CAMERA.position.z);
    bare.camera.lookAt(CAMERA.target.x, CAMERA.target.y, CAMERA.target.z);
    viewport.restoreCamera(CAMERA.position, CAMERA.target);
  };
  // The counters hold a whole frame (the engine renders more than once in one), cleared at its start.
  renderer.info.autoReset = false;
  bare.renderer.info.autoReset = false;
  const oursFrame = () => {
    renderer.info.reset();
    viewport.advanceFrame();
    finish(renderer);
  };
  const bareFrame = () => {
    bare.renderer.info.reset();
    bare.renderer.render(bare.scene, bare.camera);
    finish(bare.renderer);
  };
  const bareTarget = new THREE.Vector3(CAMERA.target.x, CAMERA.target.y, CAMERA.target.z);

  // Open: the file's text read through the design-file gate and put into every store, then the
  // first frame; the bare scene parses the same text and builds the same meshes.
  const openOurs = async (): Promise<number> => {
    newDocument();
    oursFrame();
    const start = performance.now();
    applyLoadedProject(await readProjectContent(text, FILE_NAME));
    oursFrame();
    return performance.now() - start;
  };
  const openBare = (): number => {
    setBareMeshes(bare, []);
    bareFrame();
    return time(() => {
      setBareMeshes(bare, (JSON.parse(text) as { objects: ModelPlain[] }).objects);
      bareFrame();
    });
  };

  const out = {
    open: [[], []] as Rounds[],
    orbit: [[], []] as Rounds[],
    drag: [[], []] as Rounds[],
    dragSplit: { move: [] as Rounds, submit: [] as Rounds, wait: [] as Rounds },
    bareSplit: { submit: [] as Rounds, wait: [] as Rounds },
    hover: [] as Rounds,
    cutList: [] as Rounds,
  };
  const dragCheck = { movedMm: 0, snapped: 0, moves: 0 };
  let hoverHits = 0;
  let dragDrawn = { ours: { calls: 0, triangles: 0 }, bare: { calls: 0, triangles: 0 } };

  // Round -1 warms up (shaders, textures, caches) and is not kept.
  for (let r = -1; r < rounds; r++) {
    const keep = r >= 0;
    const oursFirst = r % 2 === 0;
    const push = (list: Rounds, value: number) => {
      if (keep) (list[r] ??= []).push(value);
    };

    const opens = [() => openOurs(), async () => openBare()];
    if (!oursFirst) opens.reverse();
    const [a, b] = [await opens[0](), await opens[1]()];
    push(out.open[0], oursFirst ? a : b);
    push(out.open[1], oursFirst ? b : a);
    if (!keep) await networkQuiet();
    home();
    oursFrame();
    bareFrame();
    await breathe();

    // Orbit: both cameras turn by the same step before each forced frame.
    for (let f = 0; f < frames; f++) {
      const sides = [
        () =>
          push(
            out.orbit[0],
            time(() => {
              orbit(viewport.camera, viewport.controls!.target, ORBIT_STEP);
              oursFrame();
            }),
          ),
        () =>
          push(
            out.orbit[1],
            time(() => {
              orbit(bare.camera, bareTarget, ORBIT_STEP);
              bareFrame();
            }),
          ),
      ];
      if ((f + r) % 2) sides.reverse();
      for (const side of sides) side();
    }
    home();
    await breathe();

    // Drag: a press on the move arrow of the part in the middle, moves along the canvas with a
    // frame after each, the release, and an undo that puts the part back for the next round.
    const id = middlePart();
    useEditorStore.getState().setToolMode('move');
    useEditorStore.getState().selectObject(id);
    oursFrame();
    const before = viewport.getMesh(id)!.position.clone();
    const [x0, y0] = arrowPoint(viewport, canvas);
    mouse(canvas, 'mousedown', x0, y0, 1);
    if (!viewport.drag?.isDragging) throw new Error('the press on the move arrow began no drag');
    const moved = viewport.getMesh(id)!;
    const bareMoved = bare.meshes[0];
    let last: [number, number] = [x0, y0];
    for (let f = 0; f < frames; f++) {
      const sides = [
        () => {
          last = [x0 + 6 * (f + 1), y0 + 4 * (f + 1)];
          const start = performance.now();
          mouse(canvas, 'mousemove', last[0], last[1], 1);
          const handled = performance.now();
          renderer.info.reset();
          viewport.advanceFrame();
          const submitted = performance.now();
          finish(renderer);
          const end = performance.now();
          push(out.dragSplit.move, handled - start);
          push(out.dragSplit.submit, submitted - handled);
          push(out.dragSplit.wait, end - submitted);
          push(out.drag[0], end - start);
          if (keep) {
            dragCheck.moves += 1;
            if (viewport.snapRenderer.points.visible) dragCheck.snapped += 1;
          }
        },
        () => {
          const start = performance.now();
          bareMoved.position.z += (f % 2 ? -1 : 1) * 0.005;
          bare.renderer.info.reset();
          bare.renderer.render(bare.scene, bare.camera);
          const submitted = performance.now();
          finish(bare.renderer);
          const end = performance.now();
          push(out.bareSplit.submit, submitted - start);
          push(out.bareSplit.wait, end - submitted);
          push(out.drag[1], end - start);
        },
      ];
      if ((f + r) % 2) sides.reverse();
      for (const side of sides) side();
    }
    const drawn = (info: THREE.WebGLInfo) => ({ calls: info.render.calls, triangles: info.render.triangles });
    dragDrawn = { ours: drawn(renderer.info), bare: drawn(bare.renderer.info) };
    mouse(window, 'mouseup', last[0], last[1], 0);
    if (keep) dragCheck.movedMm = Math.max(dragCheck.movedMm, moved.position.distanceTo(before) * 1000);
    if (useHistoryStore.getState().undoStack.length > 0) viewport.performUndo();
    useEditorStore.getState().clearSelection();
    oursFrame();
    await breathe();

    // Hover: pointer moves with no button held across the middle of the view, each one the
    // engine's hover update (handles, snapping marks); the frame that shows it is not counted.
    for (let p = 0; p < picks; p++) {
      const rect = canvas.getBoundingClientRect();
      const x = rect.left + rect.width * (0.25 + (0.5 * p) / Math.max(1, picks - 1));
      const y = rect.top + rect.height * (0.45 + 0.1 * Math.sin(p));
      push(
        out.hover,
        time(() => mouse(canvas, 'mousemove', x, y, 0)),
      );
      if (keep && viewport.hoverTarget) hoverHits += 1;
    }
    mouse(canvas, 'mouseleave', 0, 0, 0);
    await breathe();

    // Cut list: the list built from the opened design, as entering the cut-list view does.
    push(
      out.cutList,
      time(() => cutList.CreateItemList(useObjectStore.getState().objects)),
    );
    await breathe();
  }

  const result: JourneyFigures = {
    parts,
    meshes: viewport.meshCount,
    fileBytes: text.length,
    rounds,
    frames,
    picks,
    open: compare(out.open[0], out.open[1]),
    orbit: compare(out.orbit[0], out.orbit[1]),
    drag: compare(out.drag[0], out.drag[1]),
    dragSplit: {
      move: figures(out.dragSplit.move),
      submit: figures(out.dragSplit.submit),
      wait: figures(out.dragSplit.wait),
      bareSubmit: figures(out.bareSplit.submit),
      bareWait: figures(out.bareSplit.wait),
    },
    // A pointer move against a whole bare frame of the same round.
    hover: compare(out.hover, out.drag[1]),
    cutList: figures(out.cutList),
    dragCheck,
    dragDrawn,
    hoverHits,
  };
  disposeBare(bare);
  return result;
}

window.runJourneyBench = run;

declare global {
  interface Window {
    runJourneyBench: typeof run;
  }
}
