// Figures of snapping against a bare three.js ray cast of the same meshes; prints, asserts no time.
import { PerspectiveCamera, Raycaster, Vector2, type Object3D } from 'three';
import { it } from 'vitest';
import { modelFromPlain } from '../../web/document/modelFromPlain';
import { findMoveSnap } from '../../web/tools/moveSnap';
import { findResizeSnap } from '../../web/tools/resizeSnap';
import { ResizeDirection } from '../../web/tools/ResizeGizmo';
import { findScreenSnap } from '../../web/tools/screenSnap';
import { SnapTargets } from '../../web/tools/snapTargets';
import type { SnapModel, SnapWorld } from '../../web/tools/snapWorld';
import { median, spread, time } from '../stats';
import { makeSnapWorkload } from './workload';

const ROUNDS = 7;
const QUERIES = 40;
const W = 1200;
const H = 800;

function build(count: number) {
  const models = makeSnapWorkload(count).map((p) => modelFromPlain(p)!);
  const meshes: Object3D[] = models.map((m) => {
    const mesh = m.createMesh();
    m.attachMesh(mesh);
    mesh.updateMatrixWorld(true);
    return mesh;
  });
  const byId = new Map(models.map((m) => [m.id, m as unknown as SnapModel]));
  // The design stays as it is through the run: one revision, as the store's world gives one per
  // object list.
  const world: SnapWorld = {
    modelOf: (id) => byId.get(id),
    isLocked: () => false,
    groupMembers: () => [],
    revision: models,
  };
  return { meshes, world };
}

function figures(count: number) {
  const { meshes, world } = build(count);
  const camera = new PerspectiveCamera(40, W / H, 0.01, 100);
  camera.position.set(6, 5, 6);
  camera.lookAt(0, 0.5, 0);
  camera.updateMatrixWorld(true);
  const raycaster = new Raycaster();
  const pointers = Array.from(
    { length: QUERIES },
    (_, i) => new Vector2(((i * 37) % 100) / 50 - 1, ((i * 53) % 100) / 50 - 1),
  );
  const peer = () => {
    let hits = 0;
    for (const p of pointers) {
      raycaster.setFromCamera(p, camera);
      hits += raycaster.intersectObjects(meshes, false).length;
    }
    return hits;
  };
  const screen = () => {
    for (const p of pointers) findScreenSnap(p, camera, W, H, meshes, { includeEdges: true }, world);
  };
  // A drag of QUERIES moves, as the viewport runs one: the parts it snaps onto are gathered once at
  // its start (timed with it), and the dragged parts move a little on every step, so their cached
  // points are made anew.
  const gather = (dragged: readonly Object3D[]) => {
    const ids = new Set(dragged.map((m) => m.userData.objectId as string));
    return new SnapTargets(meshes, world, (_mesh, id) => ids.has(id));
  };
  const dragOf = (n: number) => {
    const dragged = meshes.slice(0, n);
    return () => {
      const targets = gather(dragged);
      for (let q = 0; q < QUERIES; q++) {
        for (const m of dragged) m.position.x += q % 2 ? 0.001 : -0.001;
        findMoveSnap(dragged, targets, 5, { pitchM: 1, subDiv: 5 }, world);
      }
    };
  };
  const resize = () => {
    const mesh = meshes[1];
    const targets = gather([mesh]);
    for (let q = 0; q < QUERIES; q++) {
      mesh.position.z += q % 2 ? 0.001 : -0.001;
      findResizeSnap(mesh, targets, ResizeDirection.zPlus, 5, false, [], world);
    }
  };
  // The gathering alone, against one bare cast.
  const start = () => void gather(meshes.slice(0, 20));
  const cases = { screen, move1: dragOf(1), move20: dragOf(20), resize };
  // warm up: bounds trees and snap points are made once
  peer();
  for (const run of Object.values(cases)) run();
  const ratios: Record<string, number[]> = { screen: [], move1: [], move20: [], resize: [] };
  const peerMs: number[] = [];
  const startRatios: number[] = [];
  for (let r = 0; r < ROUNDS; r++) {
    for (const [name, run] of Object.entries(cases)) {
      const p = time(() => void peer());
      const ours = time(run);
      peerMs.push(p);
      ratios[name].push(ours / p);
    }
    const p = time(() => void peer());
    startRatios.push(time(start) / (p / QUERIES));
  }
  return {
    startPerCast: median(startRatios),
    peerMsPerQuery: median(peerMs) / QUERIES,
    ratios: Object.fromEntries(Object.entries(ratios).map(([k, v]) => [k, median(v)])),
    spreads: Object.fromEntries(Object.entries(ratios).map(([k, v]) => [k, spread(v)])),
  };
}

it('snapping figures', { timeout: 600_000 }, () => {
  const small = figures(500);
  const large = figures(2000);
  const lines = [
    '[bench/snapping] ratio to a bare three.js ray cast of the same meshes (median of 7 rounds)',
  ];
  for (const [label, f] of [
    ['500 parts', small],
    ['2,000 parts', large],
  ] as const) {
    lines.push(`${label}: peer ${f.peerMsPerQuery.toFixed(3)} ms per cast`);
    for (const [k, v] of Object.entries(f.ratios)) {
      const { min, max } = f.spreads[k];
      lines.push(`  ${k.padEnd(7)} ${v.toFixed(2)}x  (rounds ${min.toFixed(2)}-${max.toFixed(2)}x)`);
    }
    lines.push(
      `  (a drag's start gathering its targets: ${f.startPerCast.toFixed(2)} bare casts, once per drag)`,
    );
  }
  lines.push('growth 500 -> 2,000 (ours per query / ours per query):');
  for (const k of Object.keys(small.ratios)) {
    const a = small.ratios[k] * small.peerMsPerQuery;
    const b = large.ratios[k] * large.peerMsPerQuery;
    lines.push(
      `  ${k.padEnd(7)} ${(b / a).toFixed(2)}x (peer ${(large.peerMsPerQuery / small.peerMsPerQuery).toFixed(2)}x)`,
    );
  }
  lines.push('[end]');
  console.log(lines.join('\n'));
});
