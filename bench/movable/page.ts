// Frame cost in the motion mode while nested groups play, against the same engine frame whose
// movable step is replaced by a bare loop writing poses to the same meshes: the difference is what
// owners, chains and pose composition cost on top of writing the poses.
import * as THREE from 'three';
import { createLumber } from '../../web/document/records';
import type { ModelPlain } from '../../web/document/recordTypes';
import { mulberry32 } from '../../web/geometry/textures';
import { useAppModeStore } from '../../web/state/appModeStore';
import { createMovableGroup, createRootGroup, type MovableGroup } from '../../web/state/movableGroups';
import { useMovableStore } from '../../web/state/movableStore';
import { useObjectStore } from '../../web/state/objectStore';
import { useSettingsStore } from '../../web/state/settingsStore';
import { EditorViewport } from '../../web/viewport/EditorViewport';
import { median, quantile, time } from '../stats';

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

/** Chains of nested groups (rotate and move by turns), each group moving its share of the parts. */
function nestedGroups(ids: readonly string[], count: number, seed: number): MovableGroup[] {
  const rnd = mulberry32(seed);
  const chains = 5;
  const per = Math.ceil(ids.length / count);
  const groups: MovableGroup[] = [createRootGroup()];
  for (let i = 0; i < count; i++) {
    const chain = i % chains;
    const depth = Math.floor(i / chains);
    const parent = depth === 0 ? 'root' : `g${i - chains}`;
    const kind = depth % 2 === 0 ? 'rotate' : 'move';
    const angle = rnd() * Math.PI;
    groups.push({
      ...createMovableGroup(kind, {
        id: `g${i}`,
        parentGroupId: parent,
        order: depth === 0 ? chain : 0,
        axisPosition: { x: rnd() * 2 - 1, y: 0, z: rnd() * 2 - 1 },
        axisQuaternion: { x: Math.sin(angle / 2), y: 0, z: 0, w: Math.cos(angle / 2) },
      }),
      rotateMax: 30,
      moveMax: 0.1,
      playTrigger: 'withPrevious',
      playDurationSec: 2,
      playRepeat: 0,
      targetObjectIds: ids.slice(i * per, (i + 1) * per),
    });
  }
  return groups;
}

function finish(renderer: THREE.WebGLRenderer): void {
  const gl = renderer.getContext();
  gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));
}

interface SideFigures {
  median: number;
  p90: number;
  calls: number;
  triangles: number;
  programs: number;
  geometries: number;
}

async function run(parts: number, moved: number, groupCount: number, rounds: number, frames: number) {
  useSettingsStore.setState({ graphicsQuality: 'manual', manualPixelRatioStep: 1, outlineEnabled: false });
  const viewport = EditorViewport.getInstance();
  viewport.mount(document.getElementById('ours')!);
  viewport.stopAnimationLoop();
  viewport.camera.position.set(6, 5, 6);
  viewport.controls?.update();
  const renderer = viewport.renderer!;
  useObjectStore.getState().restoreSnapshot(lumbers(parts, 11), []);
  const ids = useObjectStore
    .getState()
    .objects.slice(0, moved)
    .map((o) => o.id);
  useMovableStore.getState().setGroups(nestedGroups(ids, groupCount, 5));
  useAppModeStore.getState().setAppMode('movable');
  const movable = viewport.movable;
  movable.startMovablePlay(useMovableStore.getState().groups);

  const meshes = ids.map((id) => viewport.getMesh(id)!);
  const bases = meshes.map((m) => m.position.clone());
  const axis = new THREE.Vector3(0, 1, 0);
  let angle = 0;
  const ownStep = movable.frame.bind(movable);
  const bareStep = () => {
    angle += 0.01;
    const c = Math.cos(angle);
    const s = Math.sin(angle);
    for (let i = 0; i < meshes.length; i++) {
      const b = bases[i];
      meshes[i].position.set(b.x * c - b.z * s, b.y, b.x * s + b.z * c);
      meshes[i].quaternion.setFromAxisAngle(axis, angle);
    }
  };
  const sides = [
    { step: ownStep, times: [] as number[][] },
    { step: bareStep, times: [] as number[][] },
  ];
  const frame = (side: (typeof sides)[number]) => () => {
    movable.frame = side.step;
    viewport.advanceFrame();
    finish(renderer);
  };
  for (let i = 0; i < 4; i++) for (const side of sides) frame(side)();
  for (let r = 0; r < rounds; r++) {
    for (const side of sides) side.times.push([]);
    for (let f = 0; f < frames; f++)
      for (let k = 0; k < sides.length; k++) {
        const side = sides[(r + k) % sides.length];
        side.times[r].push(time(frame(side)));
      }
    await new Promise((resolve) => setTimeout(resolve, 0));
  }
  const figures = (side: (typeof sides)[number]): SideFigures => {
    frame(side)();
    const info = renderer.info;
    const all = side.times.flat();
    return {
      median: quantile(all, 0.5),
      p90: quantile(all, 0.9),
      calls: info.render.calls,
      triangles: info.render.triangles,
      programs: info.programs?.length ?? 0,
      geometries: info.memory.geometries,
    };
  };
  const ratio = (q: number) => {
    const perRound = sides[0].times.map((t, r) => quantile(t, q) / quantile(sides[1].times[r], q));
    return { median: median(perRound), min: Math.min(...perRound), max: Math.max(...perRound) };
  };
  movable.frame = ownStep;
  const poseTimes = Array.from({ length: 30 }, () => time(() => movable.applyMovableTransforms()));
  return {
    parts,
    moved,
    groups: groupCount,
    ours: figures(sides[0]),
    bare: figures(sides[1]),
    ratio: { median: ratio(0.5), p90: ratio(0.9) },
    poseOnly: median(poseTimes),
  };
}

window.runMovableBench = run;

declare global {
  interface Window {
    runMovableBench: typeof run;
  }
}
