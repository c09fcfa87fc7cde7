// Unions of N lumbers with a cutter subtracted, interleaved round by round: our whole path (our
// conversion in, the operations, our conversion back with creased normals) beside the library's
// own path on the same welded meshes (its mesh-to-solid construction, the same operations, its
// mesh read-back). Figures: median per-round ratios, with the median absolute times beside them.
import type { BufferAttribute} from 'three';
import { BufferGeometry } from 'three';
import { mergeVertices } from 'three/addons/utils/BufferGeometryUtils.js';
import type { Manifold } from 'manifold-3d';
import { worldGeometryOfPlain } from '../../web/document/modelFromPlain';
import { createBoard, createLumber } from '../../web/document/records';
import { loadManifold, manifoldHeapBytes, type ManifoldModule } from '../../web/geometry/csg/manifoldLoader';
import {
  CSG_EPSILON,
  applyBooleanOp,
  inflateGeometry,
  liveSolidCount,
  manifoldToThreeGeometry,
  releaseSolids,
  threeGeometryToManifold,
} from '../../web/geometry/csg/solidBridge';
import { mulberry32 } from '../../web/geometry/textures';

const SEED = 20261216;
const ROUNDS = 7;
const COUNTS = [2, 10, 50];
const gc = (globalThis as { gc?: () => void }).gc ?? (() => undefined);

const median = (xs: number[]): number => {
  const s = [...xs].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};
const f = (x: number, digits = 2) => x.toFixed(digits);

/** N lumbers lying across each other like a deck, each overlapping the next, and a board cutter
 * that crosses all of them. */
function workload(count: number): BufferGeometry[] {
  const rnd = mulberry32(SEED + count);
  const parts: BufferGeometry[] = [];
  for (let i = 0; i < count; i++) {
    const lumber = createLumber({
      size: { x: 0.089, y: 0.038 + rnd() * 0.05, z: 0.9 + rnd() * 0.9 },
      position: { x: i * 0.07, y: 0.05 + rnd() * 0.01, z: (rnd() - 0.5) * 0.2 },
    });
    parts.push(worldGeometryOfPlain(lumber));
  }
  const cutter = createBoard({
    size: { x: count * 0.07 + 0.2, y: 0.03, z: 0.12 },
    position: { x: (count - 1) * 0.035, y: 0.05, z: 0.1 },
  });
  parts.push(inflateGeometry(worldGeometryOfPlain(cutter), CSG_EPSILON));
  return parts;
}

interface LibraryMesh {
  vertProperties: Float32Array;
  triVerts: Uint32Array;
}

function libraryMesh(g: BufferGeometry): LibraryMesh {
  const only = new BufferGeometry().setAttribute('position', g.getAttribute('position'));
  if (g.getIndex()) only.setIndex(g.getIndex());
  const welded = mergeVertices(only, 1e-6);
  const p = welded.getAttribute('position') as BufferAttribute;
  return {
    vertProperties: new Float32Array(p.array as Float32Array),
    triVerts: new Uint32Array(welded.getIndex()!.array as ArrayLike<number>),
  };
}

function ours(m: ManifoldModule, parts: BufferGeometry[]): number {
  const t0 = performance.now();
  const solids = parts.map((g) => threeGeometryToManifold(g, m));
  let united: Manifold = solids[0];
  const made: Manifold[] = [];
  for (const next of solids.slice(1, -1)) {
    united = applyBooleanOp(united, next, 'union')!;
    made.push(united);
  }
  const cut = applyBooleanOp(united, solids[solids.length - 1], 'difference')!;
  const out = manifoldToThreeGeometry(cut);
  const t = performance.now() - t0;
  releaseSolids([...solids, ...made, cut]);
  out.dispose();
  return t;
}

function library(m: ManifoldModule, meshes: LibraryMesh[]): number {
  const t0 = performance.now();
  const solids = meshes.map((x) => new m.Manifold(new m.Mesh({ numProp: 3, ...x })));
  let united: Manifold = solids[0];
  const made: Manifold[] = [];
  for (const next of solids.slice(1, -1)) {
    united = united.add(next);
    made.push(united);
  }
  const cut = united.subtract(solids[solids.length - 1]);
  cut.getMesh();
  const t = performance.now() - t0;
  for (const s of [...solids, ...made, cut]) s.delete();
  return t;
}

/** Repeats a run until it has taken at least 50 ms, and answers the time of one run. */
function perRun(run: () => number): number {
  let total = 0;
  let n = 0;
  while (total < 50 || n < 3) {
    gc();
    total += run();
    n++;
  }
  return total / n;
}

async function main(): Promise<void> {
  const m = await loadManifold();
  console.log(`rounds ${ROUNDS}, seed ${SEED}, pinned to cores 0-1 when taskset is present`);
  for (const count of COUNTS) {
    const parts = workload(count);
    const meshes = parts.map(libraryMesh);
    const triangles = meshes.reduce((n, x) => n + x.triVerts.length / 3, 0);
    ours(m, parts);
    library(m, meshes);
    const heapBefore = manifoldHeapBytes();
    const ratios: number[] = [],
      oursMs: number[] = [],
      libMs: number[] = [];
    for (let r = 0; r < ROUNDS; r++) {
      let a: number, b: number;
      if (r % 2 === 0) {
        a = perRun(() => ours(m, parts));
        b = perRun(() => library(m, meshes));
      } else {
        b = perRun(() => library(m, meshes));
        a = perRun(() => ours(m, parts));
      }
      oursMs.push(a);
      libMs.push(b);
      ratios.push(a / b);
    }
    console.log(
      `${count} lumbers + cutter (${triangles} input triangles): ours ${f(median(oursMs))} ms, library ${f(median(libMs))} ms`,
    );
    console.log(
      `  median per-round ratio ours/library: ${f(median(ratios))} (target <= 1.5; rounds ${ratios.map((x) => f(x)).join(' ')})`,
    );
    console.log(
      `  live solids after the rounds: ${liveSolidCount()}; library memory ${heapBefore} -> ${manifoldHeapBytes()} bytes`,
    );
    for (const g of parts) g.dispose();
  }
}

void main();
