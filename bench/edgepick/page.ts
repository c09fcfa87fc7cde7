// Cost of one pointer move of the `edge` tool through the viewport's own pointer route, on a design
// of boards, against one bare three.js frame of the same meshes: the hover (edges, a face's four
// edges, slant ends) with no button held, and the preview of an area's edges while the left button
// drags a rectangle.
import * as THREE from 'three';
import { useEditorStore } from '../../web/state/editorStore';
import { useObjectStore } from '../../web/state/objectStore';
import { useSettingsStore } from '../../web/state/settingsStore';
import { EditorViewport } from '../../web/viewport/EditorViewport';
import { bareScene, disposeBare, finish } from '../bareScene';
import { median, quantile, time } from '../stats';
import { makeBoards } from './workload';

const WIDTH = 800;
const HEIGHT = 600;

export interface MoveFigures {
  medianMs: number;
  p90Ms: number;
  /** Median over the rounds of (the round's move median / its bare frame median). */
  ofFrame: number;
  /** The same with the 90th percentiles. */
  ofFrameP90: number;
}

export interface Point {
  count: number;
  bareMs: number;
  hover: MoveFigures;
  area: MoveFigures;
  /** What the moves met: hovers that found something, and edges the largest rectangle previewed. */
  hoveredShare: number;
  areaEdges: number;
  /** The bare frame's draw calls and triangles. */
  bareCalls: number;
  bareTriangles: number;
}

function figures(times: number[][], bare: number[][]): MoveFigures {
  return {
    medianMs: quantile(times.flat(), 0.5),
    p90Ms: quantile(times.flat(), 0.9),
    ofFrame: median(times.map((t, r) => quantile(t, 0.5) / quantile(bare[r], 0.5))),
    ofFrameP90: median(times.map((t, r) => quantile(t, 0.9) / quantile(bare[r], 0.5))),
  };
}

const mouse = (type: string, x: number, y: number, buttons: number): MouseEvent =>
  new MouseEvent(type, { clientX: x, clientY: y, button: 0, buttons, bubbles: true });

async function run(sizes: number[], rounds: number, moves: number): Promise<Point[]> {
  useSettingsStore.setState({ graphicsQuality: 'manual', manualPixelRatioStep: 1, outlineEnabled: false });
  const viewport = EditorViewport.getInstance();
  viewport.mount(document.getElementById('ours')!);
  viewport.stopAnimationLoop();
  viewport.camera.position.set(6, 5, 6);
  viewport.controls?.update();
  const canvas = viewport.canvas!;
  const points: Point[] = [];
  for (const count of sizes) {
    const plains = makeBoards(count);
    useObjectStore.getState().restoreSnapshot(plains, []);
    // One board selected in the edge tool: its cut tool is up, as when a user works there.
    viewport.selectObject(plains[Math.floor(count / 2)].id);
    useEditorStore.getState().setToolMode('edge');
    viewport.updateTransformMode();
    viewport.advanceFrame();
    const bare = bareScene(plains, document.getElementById('bare')!, WIDTH, HEIGHT);
    bare.camera.copy(viewport.camera);
    const rect = canvas.getBoundingClientRect();
    // Pointer positions on the boards' top faces and near their edges, from their own screen places.
    const objects = useObjectStore.getState().objects;
    const step = Math.max(1, Math.floor(count / moves));
    const hoverAt = objects
      .filter((_, i) => i % step === 0)
      .slice(0, moves)
      .map((o, i) => {
        const v = new THREE.Vector3(o.position.x, o.position.y + o.size.y / 2, o.position.z).project(
          viewport.camera,
        );
        const jitter = (i % 5) * 3;
        return [rect.left + ((v.x + 1) / 2) * WIDTH + jitter, rect.top + ((1 - v.y) / 2) * HEIGHT] as const;
      });
    // The area: pressed in the empty top left corner (a press on a board would pick its face),
    // then dragged out over the design to 320 x 240 pixels.
    const start = [rect.left + 20, rect.top + 20] as const;
    const areaAt = Array.from({ length: moves }, (_, k) => {
      const f = (k + 1) / moves;
      return [start[0] + 10 + 310 * f, start[1] + 10 + 230 * f] as const;
    });
    const bareFrame = () => {
      bare.renderer.render(bare.scene, bare.camera);
      finish(bare.renderer);
    };
    const hoverMove = (p: readonly [number, number]) =>
      viewport.pointer.onMouseMove(mouse('mousemove', p[0], p[1], 0));
    const pressArea = () => viewport.pointer.onMouseDown(mouse('mousedown', start[0], start[1], 1));
    const endArea = () => {
      // Let go without picking, so every round starts from the same selection.
      viewport.pointer.cancelArea();
      viewport.pointer.onMouseUp(mouse('mouseup', start[0], start[1], 0));
    };
    for (let warm = 0; warm < 3; warm++) bareFrame();
    for (const p of hoverAt) hoverMove(p);
    pressArea();
    for (const p of areaAt) viewport.pointer.onMouseMove(mouse('mousemove', p[0], p[1], 1));
    endArea();
    const bareTimes: number[][] = [];
    const hoverTimes: number[][] = [];
    const areaTimes: number[][] = [];
    let hovered = 0;
    let areaEdges = 0;
    for (let r = 0; r < rounds; r++) {
      bareTimes.push([]);
      for (let f = 0; f < 10; f++) bareTimes[r].push(time(bareFrame));
      const hover: number[] = [];
      hovered = 0;
      for (const p of hoverAt) {
        const event = mouse('mousemove', p[0], p[1], 0);
        hover.push(time(() => viewport.pointer.onMouseMove(event)));
        if (viewport.hoverTarget) hovered++;
      }
      hoverTimes.push(hover);
      const area: number[] = [];
      pressArea();
      for (const p of areaAt) {
        const event = mouse('mousemove', p[0], p[1], 1);
        area.push(time(() => viewport.pointer.onMouseMove(event)));
      }
      if (!viewport.pointer.isAreaSelecting) throw new Error('the press did not start an area');
      const line = viewport.hoverRenderer.line;
      areaEdges = line.visible ? (line.geometry.attributes.instanceStart?.count ?? 0) : 0;
      endArea();
      areaTimes.push(area);
      await new Promise((resolve) => setTimeout(resolve, 0));
    }
    points.push({
      count,
      bareMs: median(bareTimes.flat()),
      hover: figures(hoverTimes, bareTimes),
      area: figures(areaTimes, bareTimes),
      hoveredShare: hovered / hoverAt.length,
      areaEdges,
      bareCalls: bare.renderer.info.render.calls,
      bareTriangles: bare.renderer.info.render.triangles,
    });
    disposeBare(bare);
  }
  return points;
}

window.runEdgePickBench = run;

declare global {
  interface Window {
    runEdgePickBench: typeof run;
  }
}
