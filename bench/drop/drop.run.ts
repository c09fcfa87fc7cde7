// A board dropped among seeded parts: the design's drop test beside the solid library's own calls on
// the same meshes, interleaved round by round; the box pass alone beside them. Prints, asserts no time.
import * as THREE from 'three';
import type { Manifold } from 'manifold-3d';
import { mergeVertices } from 'three/addons/utils/BufferGeometryUtils.js';
import { it } from 'vitest';
import { modelFromPlain } from '../../web/document/modelFromPlain';
import type { ModelPlain } from '../../web/document/recordTypes';
import { loadManifold, type ManifoldModule } from '../../web/geometry/csg/manifoldLoader';
import { boxDropDistance, dropDistance, liveDropSolidCount } from '../../web/tools/drop';
import { median, time } from '../stats';
import { makeDropWorkload } from './workload';

const SIZES = (process.env.DROP_SIZES ?? '100,500,2000').split(',').map(Number);
const ROUNDS = 5;
const OVERLAP_VOLUME_M3 = 1e-9;
const BISECTION_STOP_M = 1e-4;
const BISECTION_STEPS = 40;
/** A round's figure for a path is the mean of as many runs as fill this many milliseconds. */
const ROUND_MS = 400;

function meshOf(plain: ModelPlain): THREE.Mesh {
  const mesh = modelFromPlain(plain)!.createMesh() as THREE.Mesh;
  mesh.updateMatrixWorld(true);
  return mesh;
}

interface LibraryMesh {
  vertProperties: Float32Array;
  triVerts: Uint32Array;
}

/** The mesh in world space, welded, as the library takes it; made before any timing. */
function libraryMesh(mesh: THREE.Mesh): LibraryMesh {
  // Copies: the mesh's own positions stay where they are.
  const only = new THREE.BufferGeometry().setAttribute(
    'position',
    mesh.geometry.getAttribute('position').clone(),
  );
  const index = mesh.geometry.getIndex();
  if (index) only.setIndex(index.clone());
  const world = only.applyMatrix4(mesh.matrixWorld);
  const welded = mergeVertices(world, 1e-6);
  return {
    vertProperties: new Float32Array(welded.getAttribute('position').array as Float32Array),
    triVerts: new Uint32Array(welded.getIndex()!.array as ArrayLike<number>),
  };
}

function lowestY(mesh: THREE.Mesh): number {
  const position = mesh.geometry.getAttribute('position');
  const v = new THREE.Vector3();
  let lowest = Infinity;
  for (let i = 0; i < position.count; i++)
    lowest = Math.min(lowest, v.fromBufferAttribute(position, i).applyMatrix4(mesh.matrixWorld).y);
  return lowest;
}

/**
 * The library's own path: its solids from the welded meshes, one union per side, and the same
 * bisection of translated intersections; answers the distance and how many intersections it took.
 */
function libraryDrop(m: ManifoldModule, falling: LibraryMesh, supports: readonly LibraryMesh[], n: number) {
  const made: Manifold[] = [];
  const solid = (x: LibraryMesh) => {
    const s = new m.Manifold(new m.Mesh({ numProp: 3, ...x }));
    made.push(s);
    return s;
  };
  const src = solid(falling);
  const dst = supports.map(solid);
  const fallingAll = m.Manifold.union([src]);
  const resting = m.Manifold.union(dst);
  made.push(fallingAll, resting);
  let intersections = 0;
  const overlaps = (d: number): boolean => {
    intersections++;
    const moved = fallingAll.translate([0, -d, 0]);
    const common = moved.intersect(resting);
    const hit = common.volume() > OVERLAP_VOLUME_M3;
    common.delete();
    moved.delete();
    return hit;
  };
  let c = n;
  if (overlaps(0)) c = 0;
  else if (overlaps(n)) {
    let lo = 0;
    let hi = n;
    for (let i = 0; i < BISECTION_STEPS && hi - lo > BISECTION_STOP_M; i++) {
      const mid = (lo + hi) / 2;
      if (overlaps(mid)) hi = mid;
      else lo = mid;
    }
    c = lo;
  }
  for (const s of made) s.delete();
  return { distance: c, intersections };
}

it(`drop figures at ${SIZES.join(', ')} parts`, { timeout: 900_000 }, async () => {
  const m = await loadManifold();
  const lines = [
    `[bench/drop] a board dropped 2 m among seeded parts; ${ROUNDS} rounds, the two paths taken in turn,`,
    `each round's figure the mean of the runs that fill ${ROUND_MS} ms (one run when a run takes longer)`,
    'parts  ours med ms  library med ms  ratio med [rounds]            box pass ms  drop m   intersections  live solids',
  ];
  for (const count of SIZES) {
    const { falling, parts } = makeDropWorkload(count);
    const source = meshOf(falling);
    const supports = parts.map(meshOf);
    const sourceLib = libraryMesh(source);
    const supportLib = supports.map(libraryMesh);
    const n = lowestY(source);
    const runOurs = async () => {
      let total = 0;
      let runs = 0;
      let d = 0;
      while (total < ROUND_MS || runs < 1) {
        const start = performance.now();
        d = await dropDistance([source], supports);
        total += performance.now() - start;
        runs++;
      }
      return { ms: total / runs, d };
    };
    const runLibrary = () => {
      let out = { distance: 0, intersections: 0 };
      let total = 0;
      let runs = 0;
      while (total < ROUND_MS || runs < 1) {
        total += time(() => (out = libraryDrop(m, sourceLib, supportLib, n)));
        runs++;
      }
      return { ms: total / runs, ...out };
    };
    await runOurs();
    runLibrary();
    const ours: number[] = [];
    const library: number[] = [];
    const ratios: number[] = [];
    const boxes: number[] = [];
    let drop = 0;
    let intersections = 0;
    for (let r = 0; r < ROUNDS; r++) {
      let a: number;
      let b: number;
      if (r % 2 === 0) {
        const o = await runOurs();
        a = o.ms;
        drop = o.d;
        b = runLibrary().ms;
      } else {
        const l = runLibrary();
        b = l.ms;
        intersections = l.intersections;
        a = (await runOurs()).ms;
      }
      ours.push(a);
      library.push(b);
      ratios.push(a / b);
      boxes.push(time(() => boxDropDistance([source], supports, n)));
    }
    lines.push(
      [
        String(count).padEnd(6),
        median(ours).toFixed(1).padEnd(12),
        median(library).toFixed(1).padEnd(15),
        `${median(ratios).toFixed(2)} [${ratios.map((x) => x.toFixed(2)).join(' ')}]`.padEnd(30),
        median(boxes).toFixed(2).padEnd(12),
        drop.toFixed(4).padEnd(8),
        String(intersections).padEnd(14),
        String(liveDropSolidCount()),
      ].join(' '),
    );
    for (const mesh of [source, ...supports]) mesh.geometry.dispose();
  }
  lines.push('target: ratio <= 1.5 at every size', '[end]');
  console.log(lines.join('\n'));
});
