// Frames with a part model's preview floating and turning over an empty design, against a bare
// three.js scene (the same lights, environment and shadows) holding a mesh of the same triangles
// turned a degree a frame. The preview is a user part imported from a seeded GLB.
import * as THREE from 'three';
import { modelFromPlain } from '../../web/document/modelFromPlain';
import { disposeObjectMesh } from '../../web/geometry/meshes/disposeMesh';
import { importMeshFile } from '../../web/library/meshImporter';
import { userPartModelName, useUserPartsStore } from '../../web/library/userPartsStore';
import { useObjectStore } from '../../web/state/objectStore';
import { createPolygonModelObject } from '../../web/state/polygonModels';
import { useSettingsStore } from '../../web/state/settingsStore';
import { EditorViewport } from '../../web/viewport/EditorViewport';
import { PreviewSpace } from '../../web/viewport/PreviewSpace';
import { bareScene, disposeBare, finish } from '../bareScene';
import { quantile, spread, time, type Spread } from '../stats';
import { seededGlb } from './workload';

const WIDTH = 800;
const HEIGHT = 600;

export interface PreviewPoint {
  triangles: number;
  frames: number;
  oursMs: { median: number; p90: number };
  bareMs: { median: number; p90: number };
  idleMs: { median: number; p90: number };
  ratio: Spread;
  ratioP90: Spread;
  oursCalls: number;
  bareCalls: number;
  oursTriangles: number;
  bareTriangles: number;
  programs: number;
}

async function run(triangles: number, rounds: number, frames: number): Promise<PreviewPoint> {
  useSettingsStore.setState({ graphicsQuality: 'manual', manualPixelRatioStep: 1, outlineEnabled: false });
  const viewport = EditorViewport.getInstance();
  viewport.mount(document.getElementById('ours')!);
  viewport.stopAnimationLoop();
  viewport.camera.position.set(2, 1.6, 2);
  viewport.controls?.target.set(0, 0.3, 0);
  viewport.controls?.update();
  useObjectStore.getState().restoreSnapshot([], []);
  const { data } = await importMeshFile(seededGlb(triangles), 'gltf', { unit: 'mm' });
  const id = 'bench-preview';
  useUserPartsStore.getState().addPart({
    id,
    label: 'Bench terrain',
    category: '',
    sourceFormat: 'gltf',
    sourceFileName: 'terrain.glb',
    createdAt: new Date(0).toISOString(),
    mesh: data,
    thumbnailDataUrl: '',
  });
  const preview = PreviewSpace.getInstance();
  const renderer = viewport.renderer!;

  const bare = bareScene([], document.getElementById('bare')!, WIDTH, HEIGHT);
  const held = modelFromPlain(createPolygonModelObject(userPartModelName(id), data, { x: 0, y: 0.3, z: 0 }))!.createMesh();
  // The preview casts no shadow in its own scene; the bare one draws the mesh once as well.
  held.castShadow = false;
  bare.scene.add(held);
  bare.camera.position.copy(viewport.camera.position);
  bare.camera.lookAt(0, 0.3, 0);

  const ours = {
    frame: () => {
      viewport.advanceFrame();
      finish(renderer);
    },
    times: [] as number[][],
  };
  const plain = {
    frame: () => {
      held.rotateY(THREE.MathUtils.degToRad(1));
      bare.renderer.render(bare.scene, bare.camera);
      finish(bare.renderer);
    },
    times: [] as number[][],
  };
  preview.setPolygon(userPartModelName(id));
  if (!preview.visible) throw new Error('the preview is not shown');
  const sides = [ours, plain];
  for (let i = 0; i < 4; i++) for (const side of sides) side.frame();
  for (let r = 0; r < rounds; r++) {
    for (const side of sides) side.times.push([]);
    for (let f = 0; f < frames; f++)
      for (let k = 0; k < sides.length; k++) {
        const side = sides[(r + k) % sides.length];
        side.times[r].push(time(side.frame));
      }
    await new Promise((resolve) => setTimeout(resolve, 0));
  }
  // The engine's own frame of the empty design with the preview cleared: the preview's share.
  preview.clearStandard();
  const idleTimes: number[] = [];
  for (let f = -4; f < frames * 2; f++) {
    const ms = time(() => {
      viewport.advanceFrame();
      finish(renderer);
    });
    if (f >= 0) idleTimes.push(ms);
  }
  preview.setPolygon(userPartModelName(id));
  // Counters of one frame each; the engine's info counts its last pass (the preview's scene).
  const info = renderer.info;
  info.autoReset = false;
  info.reset();
  ours.frame();
  info.autoReset = true;
  const oursCalls = info.render.calls;
  const oursTriangles = info.render.triangles;
  plain.frame();
  const flat = (side: typeof ours) => ({ median: quantile(side.times.flat(), 0.5), p90: quantile(side.times.flat(), 0.9) });
  const perRound = (q: number) => spread(ours.times.map((t, r) => quantile(t, q) / quantile(plain.times[r], q)));
  const point: PreviewPoint = {
    triangles: data.faces.length,
    frames: rounds * frames,
    oursMs: flat(ours),
    bareMs: flat(plain),
    idleMs: { median: quantile(idleTimes, 0.5), p90: quantile(idleTimes, 0.9) },
    ratio: perRound(0.5),
    ratioP90: perRound(0.9),
    oursCalls,
    bareCalls: bare.renderer.info.render.calls,
    oursTriangles,
    bareTriangles: bare.renderer.info.render.triangles,
    programs: info.programs?.length ?? 0,
  };
  preview.clearStandard();
  held.removeFromParent();
  disposeObjectMesh(held);
  disposeBare(bare);
  return point;
}

window.runPreviewBench = run;

declare global {
  interface Window {
    runPreviewBench: typeof run;
  }
}
