// Part mesh builds against bare three.js builds of the same count, interleaved round by round.
// Figures: median per-round ratios, with the median absolute times beside them.
import { BoxGeometry, EdgesGeometry, LineSegments, Mesh, type Object3D } from 'three';
import type { EdgeCut, LumberPlain } from '../../web/document/recordTypes';
import { createLumber } from '../../web/document/records';
import { createLumberBoardMesh, createLumberMaterials } from '../../web/geometry/meshes/lumberMesh';
import { disposeObjectMesh } from '../../web/geometry/meshes/disposeMesh';
import { edgeLineMaterial, EDGE_CREASE_DEG } from '../../web/geometry/meshes/common';
import { collectSolidPlanes, findSolidVertices, type PlaneSolidPlane } from '../../web/geometry/planeSolid';
import { mulberry32 } from '../../web/geometry/textures';

const ROUNDS = 7;
const PLAIN_COUNT = 1000;
const ROUNDED_REPEATS = 200;
const gc = (globalThis as { gc?: () => void }).gc ?? (() => undefined);

const median = (xs: number[]): number => {
  const s = [...xs].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};

function plainLumbers(seed: number, count: number): LumberPlain[] {
  const rnd = mulberry32(seed);
  return Array.from({ length: count }, () =>
    createLumber({
      size: { x: 0.03 + rnd() * 0.17, y: 0.02 + rnd() * 0.1, z: 0.3 + rnd() * 3 },
      color: { r: rnd(), g: rnd(), b: rnd() },
      textureId: 1 + Math.floor(rnd() * 7),
    }),
  );
}

function baselineMesh(plain: LumberPlain): Mesh {
  const box = new BoxGeometry(plain.size.x, plain.size.y, plain.size.z);
  const mesh = new Mesh(box, createLumberMaterials(plain));
  mesh.add(new LineSegments(new EdgesGeometry(box, EDGE_CREASE_DEG), edgeLineMaterial(plain.color)));
  return mesh;
}

function timed(build: () => Object3D[]): number {
  gc();
  const t0 = performance.now();
  const built = build();
  const t = performance.now() - t0;
  built.forEach(disposeObjectMesh);
  return t;
}

const roundAll = (r: number): EdgeCut[] =>
  Array.from({ length: 12 }, (_, i) => ({ edgeIndex: i, mode: 'round', faceADist: r, faceBDist: r }));

/** Every plane triple solved and tested against every plane: the literal reading, for comparison. */
function bruteForceCorners(planes: readonly PlaneSolidPlane[]): number {
  const pts: number[][] = [];
  const n = planes.length;
  for (let i = 0; i < n; i++)
    for (let j = i + 1; j < n; j++)
      for (let k = j + 1; k < n; k++) {
        const [a, b, c] = [planes[i], planes[j], planes[k]].map((p) => p.normal);
        const det =
          a[0] * (b[1] * c[2] - b[2] * c[1]) -
          a[1] * (b[0] * c[2] - b[2] * c[0]) +
          a[2] * (b[0] * c[1] - b[1] * c[0]);
        if (Math.abs(det) < 1e-7) continue;
        const [d1, d2, d3] = [planes[i].offset, planes[j].offset, planes[k].offset];
        const x =
          (d1 * (b[1] * c[2] - b[2] * c[1]) -
            a[1] * (d2 * c[2] - b[2] * d3) +
            a[2] * (d2 * c[1] - b[1] * d3)) /
          det;
        const y =
          (a[0] * (d2 * c[2] - b[2] * d3) -
            d1 * (b[0] * c[2] - b[2] * c[0]) +
            a[2] * (b[0] * d3 - d2 * c[0])) /
          det;
        const z =
          (a[0] * (b[1] * d3 - d2 * c[1]) -
            a[1] * (b[0] * d3 - d2 * c[0]) +
            d1 * (b[0] * c[1] - b[1] * c[0])) /
          det;
        if (!planes.every((p) => p.normal[0] * x + p.normal[1] * y + p.normal[2] * z <= p.offset + 1e-7))
          continue;
        if (!pts.some((q) => Math.hypot(q[0] - x, q[1] - y, q[2] - z) < 1e-6)) pts.push([x, y, z]);
      }
  return pts.length;
}

function main(): void {
  const lumbers = plainLumbers(20260501, PLAIN_COUNT);
  const plainOne = lumbers[0];
  const rounded = createLumber({ size: { x: 0.089, y: 0.038, z: 1.82 }, edgeCuts: roundAll(0.005) });
  // Warm-up: programs of the builders, caches of the texture clones, the optimiser.
  for (let w = 0; w < 2; w++) {
    timed(() => lumbers.map(createLumberBoardMesh));
    timed(() => lumbers.map(baselineMesh));
    timed(() => Array.from({ length: 50 }, () => createLumberBoardMesh(rounded)));
  }

  const plainRatios: number[] = [],
    oursMs: number[] = [],
    baseMs: number[] = [];
  const roundRatios: number[] = [],
    roundMs: number[] = [],
    oneMs: number[] = [];
  for (let r = 0; r < ROUNDS; r++) {
    const ours = timed(() => lumbers.map(createLumberBoardMesh));
    const base = timed(() => lumbers.map(baselineMesh));
    plainRatios.push(ours / base);
    oursMs.push(ours);
    baseMs.push(base);
    const one =
      timed(() => Array.from({ length: ROUNDED_REPEATS }, () => createLumberBoardMesh(plainOne))) /
      ROUNDED_REPEATS;
    const round =
      timed(() => Array.from({ length: ROUNDED_REPEATS }, () => createLumberBoardMesh(rounded))) /
      ROUNDED_REPEATS;
    roundRatios.push(round / one);
    roundMs.push(round);
    oneMs.push(one);
  }

  const planes = collectSolidPlanes(rounded.size, rounded.edgeCuts, rounded.cutAngles);
  const t0 = performance.now();
  const bruteCorners = bruteForceCorners(planes);
  const bruteMs = performance.now() - t0;
  const oursCorners = findSolidVertices(planes).points.length / 3;

  const f = (v: number, d = 2): string => v.toFixed(d);
  console.log(`rounds ${ROUNDS}, seed 20260501, pinned to cores 0-1 when taskset is present`);
  console.log(
    `plain lumber x${PLAIN_COUNT}: ours ${f(median(oursMs))} ms, three.js box+edges+same materials ${f(median(baseMs))} ms`,
  );
  console.log(
    `  median per-round ratio ours/baseline: ${f(median(plainRatios))} (target <= 3; rounds ${plainRatios.map((x) => f(x)).join(' ')})`,
  );
  console.log(
    `lumber with all 12 edges rounded (${planes.length} planes): rebuild ${f(median(roundMs), 3)} ms, plain full build ${f(median(oneMs), 3)} ms`,
  );
  console.log(
    `  median per-round ratio rounded/plain: ${f(median(roundRatios), 1)} (target <= 40; rounds ${roundRatios.map((x) => f(x, 1)).join(' ')})`,
  );
  console.log(
    `  every plane triple solved literally: ${f(bruteMs, 1)} ms once, ${f(bruteMs / median(oneMs), 0)} x a plain build; corners ${bruteCorners} vs ours ${oursCorners}`,
  );
}

main();
