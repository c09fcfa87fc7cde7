// Figures of the manipulator in a large scene; prints them, asserts no time.
import * as THREE from 'three';
import { it } from 'vitest';
import { median, quantile } from '../stats';
import { makeWorkload } from '../history/workload';
import type { ToolMode } from '../../web/state/editorStore';
import { useObjectStore } from '../../web/state/objectStore';
import { TransformManipulator } from '../../web/tools/TransformManipulator';
import { EditorViewport } from '../../web/viewport/EditorViewport';

const PARTS = 2000;
const ROUNDS = 11;
const MOVES = 3000;
const FRAMES = 3000;
const MODES: ToolMode[] = ['move', 'rotate', 'scale', 'edge'];
const VIEW = { width: 1280, height: 800 };

/** Pointer positions in a seeded walk over the middle of the view, where the handles are. */
function pointerPath(count: number): THREE.Vector2[] {
  let s = 7;
  const random = () => ((s = (s * 16807) % 2147483647) - 1) / 2147483646;
  return Array.from({ length: count }, () => new THREE.Vector2(random() * 0.6 - 0.3, random() * 0.6 - 0.3));
}

/** Every pickable handle mesh that is shown: what a bare ray cast of the handles would test. */
function shownHandleMeshes(roots: THREE.Object3D[]): THREE.Mesh[] {
  const out: THREE.Mesh[] = [];
  const layer = new THREE.Layers();
  layer.set(1);
  for (const root of roots) {
    root.traverseVisible((o) => {
      if ((o as THREE.Mesh).isMesh && o.layers.test(layer)) out.push(o as THREE.Mesh);
    });
  }
  return out;
}

it(`manipulator figures with ${PARTS} parts`, { timeout: 600_000 }, () => {
  useObjectStore.getState().restoreSnapshot(makeWorkload(PARTS), []);
  const viewport = EditorViewport.getInstance();
  const scene = viewport.scene;
  const before = new Set(scene.children);
  const manipulator = new TransformManipulator(scene);
  const roots = scene.children.filter((c) => !before.has(c));
  const camera = new THREE.PerspectiveCamera(40, VIEW.width / VIEW.height, 0.01, 100);
  camera.position.set(1.6, 1.3, 2.1);
  camera.lookAt(0, 0, 0);
  camera.updateMatrixWorld(true);
  scene.updateMatrixWorld(true);
  let meshes = 0;
  scene.traverse((o) => {
    if ((o as THREE.Mesh).isMesh) meshes += 1;
  });
  const path = pointerPath(MOVES);
  const peerCaster = new THREE.Raycaster();
  peerCaster.layers.set(1);
  const hits: THREE.Intersection[] = [];
  let sink = 0;
  const lines: string[] = [];

  for (const mode of MODES) {
    manipulator.setMode(mode);
    manipulator.setEdgeCutsRef([{ edgeIndex: 8, mode: 'chamfer45', faceADist: 0.01, faceBDist: 0.01 }]);
    manipulator.attach(new THREE.Vector3(), new THREE.Quaternion(), new THREE.Vector3(0.09, 0.045, 1.2), null, {
      meshCenter: new THREE.Vector3(),
      maniLocate: 1,
    });
    manipulator.updateScale(camera, VIEW);
    scene.updateMatrixWorld(true);
    const handles = shownHandleMeshes(roots);

    const hover = () => {
      for (const p of path) sink += manipulator.onMouseMove(p, camera) ? 1 : 0;
    };
    const peer = () => {
      for (const p of path) {
        peerCaster.setFromCamera(p, camera);
        hits.length = 0;
        peerCaster.intersectObjects(handles, false, hits);
        sink += hits.length;
      }
    };
    const frames = () => {
      for (let f = 0; f < FRAMES; f++) {
        camera.position.x = 1.6 + (f % 10) * 0.01;
        manipulator.updateScale(camera, VIEW);
      }
    };
    for (let w = 0; w < 3; w++) {
      hover();
      peer();
      frames();
    }
    const hoverRatios: number[] = [];
    const scaleRatios: number[] = [];
    const hoverUs: number[] = [];
    const peerUs: number[] = [];
    const scaleUs: number[] = [];
    for (let r = 0; r < ROUNDS; r++) {
      const t0 = performance.now();
      hover();
      const t1 = performance.now();
      peer();
      const t2 = performance.now();
      frames();
      const t3 = performance.now();
      const h = ((t1 - t0) * 1000) / MOVES;
      const b = ((t2 - t1) * 1000) / MOVES;
      const s = ((t3 - t2) * 1000) / FRAMES;
      hoverUs.push(h);
      peerUs.push(b);
      scaleUs.push(s);
      hoverRatios.push(h / b);
      scaleRatios.push(s / b);
    }
    lines.push(
      `${mode.padEnd(6)} handle meshes ${String(handles.length).padStart(2)} | hover ${median(hoverUs).toFixed(1)} µs/move ` +
        `(p90 ${quantile(hoverUs, 0.9).toFixed(1)}), bare ray cast ${median(peerUs).toFixed(1)} µs, ratio ${median(hoverRatios).toFixed(2)} ` +
        `[${quantile(hoverRatios, 0.1).toFixed(2)}..${quantile(hoverRatios, 0.9).toFixed(2)}] | updateScale ${median(scaleUs).toFixed(1)} µs/frame, ` +
        `ratio to the bare cast ${median(scaleRatios).toFixed(2)}`,
    );
  }
  manipulator.dispose();
  console.log(
    [
      '[bench/tools]',
      `scene: ${PARTS} parts, ${meshes} meshes; ${ROUNDS} rounds of ${MOVES} pointer moves and ${FRAMES} frames per mode, medians of per-round ratios`,
      ...lines,
      `(sink ${sink})`,
      '[end]',
    ].join('\n'),
  );
});
