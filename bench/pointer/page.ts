// Pointer work of the engine in a large design against one bare three.js ray cast of the same
// meshes, and drag frames against a still frame of the same scene, all in one page and one run:
// a hovering move (the whole mouse move: handles, hover target, hover marks), an area preview move
// over half the view, a move-drag frame with snapping and a resize-drag frame (event plus frame).
import * as THREE from 'three';
import type { LumberPlain } from '../../web/document/recordTypes';
import { useEditorStore, type ToolMode } from '../../web/state/editorStore';
import { useHistoryStore } from '../../web/state/historyStore';
import { useObjectStore } from '../../web/state/objectStore';
import { useSettingsStore } from '../../web/state/settingsStore';
import { EditorViewport } from '../../web/viewport/EditorViewport';
import { finish } from '../bareScene';
import type { Figures, Ratio } from '../journey/page';
import { makeSnapWorkload } from '../snapping/workload';
import { median, quantile } from '../stats';

const CAMERA = { position: { x: 7, y: 6, z: 7 }, target: { x: 0, y: 0.5, z: 0 } };
/** Pointer moves per timed batch: one move is too short for the page's clock. */
const BATCH = 40;

export interface Comparison {
  ours: Figures;
  peer: Figures;
  ratio: Ratio;
  target: number;
}

export interface Counters {
  calls: number;
  triangles: number;
  programs: number;
  geometries: number;
  textures: number;
}

export interface PointerFigures {
  parts: number;
  meshes: number;
  rounds: number;
  frames: number;
  /** Microseconds per move against microseconds per bare cast; absent when the row was not run. */
  hover?: Comparison;
  area?: Comparison;
  /** Milliseconds per frame against the still frame. */
  moveDrag?: Comparison;
  resizeDrag?: Comparison;
  still: Counters;
  moving: Counters;
  /** Checks that the work measured is the work meant. */
  checks: {
    hoverTargets: number;
    /** Height of the area's far corner over the view's bottom edge, in pixels. */
    areaLift: number;
    areaIds: number;
    areaWrites: number;
    movedMm: number;
    snappedFrames: number;
    resizedMm: number;
    /** Hits of the bare casts: the peer really tests the meshes. */
    peerHits: number;
  };
}

type Rounds = number[][];

const figures = (rounds: Rounds): Figures => {
  const all = rounds.flat();
  return { median: quantile(all, 0.5), p90: quantile(all, 0.9) };
};

function compare(ours: Rounds, peer: Rounds, target: number): Comparison | undefined {
  if (ours.length === 0) return undefined;
  const perRound = ours.map((t, r) => median(t) / median(peer[r]));
  return {
    ours: figures(ours),
    peer: figures(peer),
    ratio: { median: median(perRound), min: Math.min(...perRound), max: Math.max(...perRound) },
    target,
  };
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

function mouse(target: EventTarget, type: string, x: number, y: number, buttons: number, shiftKey = false): void {
  target.dispatchEvent(
    new MouseEvent(type, { clientX: x, clientY: y, button: 0, buttons, shiftKey, bubbles: true, cancelable: true }),
  );
}

const breathe = () => new Promise((resolve) => setTimeout(resolve, 0));

/** Seeded pointer positions over the middle half of the canvas, as client points and as NDC. */
function pointerWalk(rect: DOMRect, count: number, seed: number): { client: [number, number][]; ndc: THREE.Vector2[] } {
  let s = seed;
  const random = () => ((s = (s * 16807) % 2147483647) - 1) / 2147483646;
  const client: [number, number][] = [];
  const ndc: THREE.Vector2[] = [];
  for (let i = 0; i < count; i++) {
    const u = 0.25 + 0.5 * random();
    const v = 0.25 + 0.5 * random();
    client.push([rect.left + u * rect.width, rect.top + v * rect.height]);
    ndc.push(new THREE.Vector2(u * 2 - 1, 1 - v * 2));
  }
  return { client, ndc };
}

interface Cone {
  geometry: THREE.BufferGeometry;
  updateWorldMatrix(a: boolean, b: boolean): void;
  localToWorld(v: THREE.Vector3): THREE.Vector3;
}

/** The client point of a handle's cone, from its drawn geometry. */
function conePoint(viewport: EditorViewport, canvas: HTMLCanvasElement, cone: Cone): [number, number] {
  cone.geometry.computeBoundingSphere();
  cone.updateWorldMatrix(true, false);
  const p = cone.localToWorld(cone.geometry.boundingSphere!.center.clone()).project(viewport.getActiveCamera());
  const rect = canvas.getBoundingClientRect();
  return [rect.left + ((p.x + 1) / 2) * rect.width, rect.top + ((1 - p.y) / 2) * rect.height];
}

/** A lumber near the orbit target, standing in the middle of the view. */
function middleLumber(): string {
  let best = '';
  let bestDistance = Infinity;
  for (const object of useObjectStore.getState().objects) {
    if (object.type !== 'lumber') continue;
    const d = Math.hypot(object.position.x - CAMERA.target.x, object.position.z - CAMERA.target.z);
    if (d < bestDistance) [best, bestDistance] = [object.id, d];
  }
  return best;
}

/** Between the dragged lumber's end and its neighbour's: a drag of a few pixels toward it closes the gap. */
const NEIGHBOUR_GAP_M = 0.025;

/**
 * The seeded parts lie apart at random: no drag of a few pixels brings a point of the dragged
 * lumber within the snap radius of another part's. The lumber next nearest to it is set in line
 * with it, the same size, along the arrow the drag holds and on the side the drag's first step
 * goes: the frames that step that way snap onto it, the others do not. The part count stays the
 * seeded one, and the still frames draw the same scene.
 */
function placeNeighbour(viewport: EditorViewport, lumber: string): void {
  const store = useObjectStore.getState();
  const dragged = store.objects.find((o) => o.id === lumber)!;
  let neighbour = '';
  let nearest = Infinity;
  for (const object of store.objects) {
    if (object.type !== 'lumber' || object.id === lumber) continue;
    const d = Math.hypot(object.position.x - dragged.position.x, object.position.z - dragged.position.z);
    if (d < nearest) [neighbour, nearest] = [object.id, d];
  }
  const axis = viewport.manipulator!.gizmos.move.getWorldAxisVector(0, new THREE.Vector3());
  // Which way along the arrow the first step (4 px right, 3 down) takes the lumber.
  const camera = viewport.getActiveCamera();
  camera.updateMatrixWorld();
  const at = new THREE.Vector3(dragged.position.x, dragged.position.y, dragged.position.z);
  const a = at.clone().project(camera);
  const b = at.clone().add(axis).project(camera);
  const side = Math.sign((b.x - a.x) * 4 - (b.y - a.y) * 3) || 1;
  const q = dragged.quaternion;
  const own = axis.clone().applyQuaternion(new THREE.Quaternion(q.x, q.y, q.z, q.w).invert());
  const length =
    Math.abs(own.x) * dragged.size.x + Math.abs(own.y) * dragged.size.y + Math.abs(own.z) * dragged.size.z;
  const position = at.addScaledVector(axis, side * (length + NEIGHBOUR_GAP_M));
  store.updateObject(neighbour, {
    size: { ...dragged.size },
    quaternion: { ...q },
    edgeCuts: (dragged as Partial<LumberPlain>).edgeCuts,
    position: { x: position.x, y: position.y, z: position.z },
  });
  // A written record leaves its mesh as it was until the mesh is made again.
  viewport.rebuildMesh(neighbour);
}

export type Row = 'hover' | 'area' | 'moveDrag' | 'resizeDrag';

/** Runs the rows named (all four unless told); a row left out is skipped, the others measured as ever. */
async function run(
  parts: number,
  rounds: number,
  frames: number,
  rows: readonly Row[] = ['hover', 'area', 'moveDrag', 'resizeDrag'],
): Promise<PointerFigures> {
  const runs = new Set(rows);
  useSettingsStore.setState({
    graphicsQuality: 'manual',
    manualPixelRatioStep: 1,
    outlineEnabled: false,
    snapEnabled: true,
    gridSnapEnabled: true,
  });
  const viewport = EditorViewport.getInstance();
  viewport.mount(document.getElementById('ours')!);
  viewport.stopAnimationLoop();
  const renderer = viewport.renderer!;
  const canvas = renderer.domElement;
  useObjectStore.getState().restoreSnapshot(makeSnapWorkload(parts), []);
  viewport.restoreCamera(CAMERA.position, CAMERA.target);
  const lumber = middleLumber();
  placeNeighbour(viewport, lumber);
  useHistoryStore.getState().clearHistory();
  renderer.info.autoReset = false;
  const frame = () => {
    renderer.info.reset();
    viewport.advanceFrame();
    finish(renderer);
  };
  for (let i = 0; i < 3; i++) frame();

  const rect = canvas.getBoundingClientRect();
  const walk = pointerWalk(rect, BATCH, 7 + parts);
  const meshes = [...viewport.registryEntries()].map(([, mesh]) => mesh);
  const peerCaster = new THREE.Raycaster();
  const hits: THREE.Intersection[] = [];
  let sink = 0;
  const peerBatch = () => {
    const camera = viewport.getActiveCamera();
    for (const p of walk.ndc) {
      peerCaster.setFromCamera(p, camera);
      hits.length = 0;
      peerCaster.intersectObjects(meshes, false, hits);
      sink += hits.length;
    }
  };
  const timed = (work: () => void): number => {
    const start = performance.now();
    work();
    return performance.now() - start;
  };
  const perMoveUs = (ms: number) => (ms * 1000) / BATCH;

  const select = (tool: ToolMode, id: string | null) => {
    useEditorStore.getState().setToolMode(tool);
    if (id) useEditorStore.getState().selectObject(id);
    else useEditorStore.getState().clearSelection();
    frame();
  };

  const out = {
    hover: [[], []] as Rounds[],
    area: [[], []] as Rounds[],
    moveDrag: [[], []] as Rounds[],
    resizeDrag: [[], []] as Rounds[],
  };
  const checks = { hoverTargets: 0, areaIds: 0, areaWrites: 0, movedMm: 0, snappedFrames: 0, resizedMm: 0 };
  let still: Counters = counters(renderer);
  let moving: Counters = counters(renderer);

  // The area's far corner, a pixel this way or that by the move's number. Its height over the
  // view's bottom edge is one where no part lies across the rectangle's border: there the moves
  // take the same ids (a part that comes and goes with a pixel would have each move write them).
  let areaLift = 0;
  const areaCorner = (i: number, lift = areaLift || 4): [number, number] => [
    rect.left + rect.width / 2 + (i % 2),
    rect.bottom - lift - (i % 3),
  ];
  const stableAreaLift = (): number => {
    for (let lift = 4; lift < rect.height / 4; lift += 3) {
      const taken = new Set<string>();
      for (let i = 0; i < 6; i++) {
        mouse(window, 'mousemove', ...areaCorner(i, lift), 1);
        taken.add(useEditorStore.getState().selectedObjectIds.join());
      }
      if (taken.size === 1) return lift;
    }
    throw new Error('every area tried had a part across its border');
  };

  // Round -1 warms up (shaders, bounds trees, snap points) and is not kept.
  for (let r = -1; r < rounds; r++) {
    const keep = r >= 0;
    const push = (list: Rounds, value: number) => {
      if (keep) (list[r] ??= []).push(value);
    };
    const inTurn = (f: number, sides: (() => void)[]) => {
      if ((f + r) % 2) sides.reverse();
      for (const side of sides) side();
    };

    // Hover: moves with no button held over the middle of the view, one part selected.
    select('move', lumber);
    for (let b = 0; b < (runs.has('hover') ? 3 : 0); b++)
      inTurn(b, [
        () =>
          push(
            out.hover[0],
            perMoveUs(
              timed(() => {
                for (const [x, y] of walk.client) {
                  mouse(canvas, 'mousemove', x, y, 0);
                  if (keep && viewport.hoverTarget) checks.hoverTargets += 1;
                }
              }),
            ),
          ),
        () => push(out.hover[1], perMoveUs(timed(peerBatch))),
      ]);
    mouse(canvas, 'mouseleave', 0, 0, 0);
    await breathe();

    // Area preview: a press on the view's left edge, then moves that keep the rectangle over the
    // left half of the view (a pixel this way or that); the ids it takes stay the same.
    select('move', null);
    if (runs.has('area')) {
      const x0 = rect.left + 4;
      const y0 = rect.top + 4;
      mouse(canvas, 'mousedown', x0, y0, 1);
      mouse(canvas, 'mousemove', areaCorner(0)[0], areaCorner(0)[1], 1);
      if (!viewport.pointer.isAreaSelecting) throw new Error('the press and move began no area selection');
      areaLift ||= stableAreaLift();
      const writes = useEditorStore.subscribe(
        (s) => s.selectedObjectIds,
        () => {
          if (keep) checks.areaWrites += 1;
        },
      );
      for (let b = 0; b < 3; b++)
        inTurn(b, [
          () =>
            push(
              out.area[0],
              perMoveUs(
                timed(() => {
                  for (let i = 0; i < BATCH; i++) mouse(window, 'mousemove', ...areaCorner(i), 1);
                }),
              ),
            ),
          () => push(out.area[1], perMoveUs(timed(peerBatch))),
        ]);
      writes();
      if (keep) checks.areaIds = useEditorStore.getState().selectedObjectIds.length;
      mouse(window, 'mouseup', ...areaCorner(0), 0);
      await breathe();
    }

    // Drags: a press on a handle, then frames each with a pointer move, against still frames of
    // the same scene between them (the handle still held, nothing moved).
    const drag = async (
      row: Row,
      tool: ToolMode,
      cone: () => Cone,
      side: Rounds[],
      step: (f: number) => [number, number],
      after: (from: THREE.Vector3, size: THREE.Vector3) => void,
    ) => {
      if (!runs.has(row)) return;
      select(tool, lumber);
      const mesh = viewport.getMesh(lumber)!;
      const from = mesh.position.clone();
      const size = new THREE.Vector3().copy(mesh.userData.objectSize as THREE.Vector3);
      const [px, py] = conePoint(viewport, canvas, cone());
      // The pointer comes over the handle first, as a person's would.
      mouse(canvas, 'mousemove', px, py, 0);
      mouse(canvas, 'mousedown', px, py, 1);
      if (!viewport.drag?.isDragging) {
        const m = viewport.manipulator!;
        throw new Error(
          `the press on the ${tool} handle began no drag (handles ${m.mode}, tool ${useEditorStore.getState().toolMode}, ` +
            `resize shown ${m.gizmos.resize.visible}, hovered ${m.activeResizeHoveredDirection}, at ${px.toFixed(0)},${py.toFixed(0)})`,
        );
      }
      for (let f = 0; f < frames; f++) {
        inTurn(f, [
          () => {
            const [dx, dy] = step(f);
            push(
              side[0],
              timed(() => {
                mouse(window, 'mousemove', px + dx, py + dy, 1);
                frame();
              }),
            );
            moving = counters(renderer);
            if (keep && viewport.snapRenderer.points.visible) checks.snappedFrames += 1;
          },
          () => {
            push(side[1], timed(frame));
            still = counters(renderer);
          },
        ]);
      }
      const [dx, dy] = step(frames - 1);
      mouse(window, 'mouseup', px + dx, py + dy, 0);
      after(from, size);
      if (useHistoryStore.getState().undoStack.length > 0) viewport.performUndo();
      await breathe();
    };
    // Back and forth along the first arrow, further each frame.
    const manipulator = viewport.manipulator!;
    await drag(
      'moveDrag',
      'move',
      () => manipulator.gizmos.move.handles[0].cone,
      out.moveDrag,
      (f) => [(f % 2 ? -1 : 1) * (4 + f), (f % 2 ? -1 : 1) * (3 + f)],
      (from) => {
        if (keep) checks.movedMm = Math.max(checks.movedMm, viewport.getMesh(lumber)!.position.distanceTo(from) * 1000);
      },
    );
    await drag(
      'resizeDrag',
      'scale',
      () => manipulator.gizmos.resize.handles[1].cone,
      out.resizeDrag,
      (f) => [(f % 2 ? -1 : 1) * (4 + f), (f % 2 ? -1 : 1) * (3 + f)],
      (_from, size) => {
        const now = viewport.getMesh(lumber)!.userData.objectSize as THREE.Vector3;
        if (keep) checks.resizedMm = Math.max(checks.resizedMm, Math.abs(now.z - size.z) * 1000);
      },
    );
    select('move', null);
  }

  return {
    parts,
    meshes: meshes.length,
    rounds,
    frames,
    hover: compare(out.hover[0], out.hover[1], 2),
    area: compare(out.area[0], out.area[1], 3),
    moveDrag: compare(out.moveDrag[0], out.moveDrag[1], 1.3),
    resizeDrag: compare(out.resizeDrag[0], out.resizeDrag[1], 1.3),
    still,
    moving,
    checks: { ...checks, areaLift, peerHits: sink },
  };
}

window.runPointerBench = run;

declare global {
  interface Window {
    runPointerBench: typeof run;
  }
}
