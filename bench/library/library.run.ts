// Figures of the mesh importers and the part's mesh; prints them, asserts no time.
// Imports: `importMeshFile` against three.js's own loader on the same bytes, with the peak heap
// (live JS heap plus array buffers, read before every collection and at the end) per file byte.
// Mesh: the part model's mesh against a three.js geometry of the same triangles with creased
// normals and 35° edge lines.
import { GCProfiler } from 'node:v8';
import { BufferAttribute, BufferGeometry, EdgesGeometry, type Mesh } from 'three';
import { GLTFLoader } from 'three/addons/loaders/GLTFLoader.js';
import { STLLoader } from 'three/addons/loaders/STLLoader.js';
import { toCreasedNormals } from 'three/addons/utils/BufferGeometryUtils.js';
import { it } from 'vitest';
import { modelFromPlain } from '../../web/document/modelFromPlain';
import { disposeObjectMesh } from '../../web/geometry/meshes/disposeMesh';
import { importMeshFile, type MeshFormat, type ParsedMesh } from '../../web/library/meshImporter';
import { createPolygonModelObject } from '../../web/state/polygonModels';
import { median, spread, type Spread } from '../stats';
import { seededGlb, seededStl } from './workload';

const ROUNDS = 5;
const MiB = 1024 * 1024;

const gc = (globalThis as { gc?: () => void }).gc ?? (() => undefined);

interface HeapStats {
  usedHeapSize: number;
  externalMemory: number;
}

/** Runs the job and answers its time and the highest heap (JS heap plus external) seen above the start. */
async function measured<T>(job: () => Promise<T> | T): Promise<{ ms: number; peak: number; value: T }> {
  gc();
  gc();
  const profiler = new GCProfiler();
  const base = process.memoryUsage();
  const baseBytes = base.heapUsed + base.external;
  profiler.start();
  const start = performance.now();
  const value = await job();
  const ms = performance.now() - start;
  const end = process.memoryUsage();
  const data = profiler.stop() as unknown as { statistics: { beforeGC: { heapStatistics: HeapStats } }[] };
  let peak = end.heapUsed + end.external;
  for (const s of data.statistics) {
    const h = s.beforeGC.heapStatistics;
    peak = Math.max(peak, h.usedHeapSize + h.externalMemory);
  }
  return { ms, peak: Math.max(0, peak - baseBytes), value };
}

function bareStl(bytes: Uint8Array): number {
  const geometry = new STLLoader().parse(bytes.slice().buffer);
  const count = geometry.getAttribute('position').count / 3;
  geometry.dispose();
  return count;
}

async function bareGlb(bytes: Uint8Array): Promise<number> {
  const gltf = await new GLTFLoader().parseAsync(bytes.slice().buffer, '');
  let triangles = 0;
  gltf.scene.traverse((o) => {
    if (!(o as Mesh).isMesh) return;
    const g = (o as Mesh).geometry;
    triangles += (g.index ? g.index.count : g.getAttribute('position').count) / 3;
    g.dispose();
  });
  return triangles;
}

async function ours(bytes: Uint8Array, format: MeshFormat): Promise<ParsedMesh> {
  return (await importMeshFile(bytes.slice(), format, { unit: 'mm' })).data;
}

interface ImportRow {
  file: string;
  mib: number;
  triangles: number;
  oursMs: number;
  bareMs: number;
  ratio: Spread;
  oursPeakPerByte: number;
  barePeakPerByte: number;
}

async function importRow(file: string, bytes: Uint8Array, format: MeshFormat): Promise<{ row: ImportRow; mesh: ParsedMesh }> {
  const bare = () => (format === 'stl' ? bareStl(bytes) : bareGlb(bytes));
  const oursMs: number[] = [];
  const bareMs: number[] = [];
  const ratios: number[] = [];
  const oursPeak: number[] = [];
  const barePeak: number[] = [];
  let mesh: ParsedMesh | null = null;
  let triangles = 0;
  // One round of warm-up, then ours and bare in turn, first one then the other.
  for (let round = -1; round < ROUNDS; round++) {
    let o!: Awaited<ReturnType<typeof measured<ParsedMesh>>>;
    let b!: Awaited<ReturnType<typeof measured<number>>>;
    if (round % 2 === 0) {
      o = await measured(() => ours(bytes, format));
      b = await measured(bare);
    } else {
      b = await measured(bare);
      o = await measured(() => ours(bytes, format));
    }
    mesh = o.value;
    triangles = b.value;
    if (o.value.faces.length !== triangles) throw new Error(`${file}: ours gave ${o.value.faces.length} triangles, three.js ${triangles}`);
    if (round < 0) continue;
    oursMs.push(o.ms);
    bareMs.push(b.ms);
    ratios.push(o.ms / b.ms);
    oursPeak.push(o.peak);
    barePeak.push(b.peak);
  }
  return {
    row: {
      file,
      mib: bytes.length / MiB,
      triangles,
      oursMs: median(oursMs),
      bareMs: median(bareMs),
      ratio: spread(ratios),
      oursPeakPerByte: median(oursPeak) / bytes.length,
      barePeakPerByte: median(barePeak) / bytes.length,
    },
    mesh: mesh!,
  };
}

/** The triangles of the part record as three.js would be handed them: one flat position list, metres. */
function flatPositions(mesh: ParsedMesh): Float32Array {
  const positions = new Float32Array(mesh.faces.length * 9);
  let at = 0;
  for (const face of mesh.faces) {
    for (const i of face.indices) {
      const v = mesh.vertices[i];
      positions[at++] = v.x * 0.01;
      positions[at++] = v.y * 0.01;
      positions[at++] = v.z * 0.01;
    }
  }
  return positions;
}

function meshRow(file: string, mesh: ParsedMesh) {
  const record = createPolygonModelObject('User/bench.dmesh', mesh, { x: 0, y: 0, z: 0 });
  const positions = flatPositions(mesh);
  const oursBuild = () => {
    const built = modelFromPlain(record)!.createMesh();
    disposeObjectMesh(built);
  };
  const bareBuild = () => {
    const geometry = new BufferGeometry();
    geometry.setAttribute('position', new BufferAttribute(positions.slice(), 3));
    const creased = toCreasedNormals(geometry, (35 * Math.PI) / 180);
    const edges = new EdgesGeometry(creased, 35);
    edges.dispose();
    creased.dispose();
    geometry.dispose();
  };
  const timeOf = (run: () => void) => {
    const start = performance.now();
    run();
    return performance.now() - start;
  };
  oursBuild();
  bareBuild();
  const o: number[] = [];
  const b: number[] = [];
  const ratios: number[] = [];
  for (let round = 0; round < ROUNDS; round++) {
    const first = round % 2 === 0;
    let to = 0;
    let tb = 0;
    if (first) to = timeOf(oursBuild);
    tb = timeOf(bareBuild);
    if (!first) to = timeOf(oursBuild);
    o.push(to);
    b.push(tb);
    ratios.push(to / tb);
  }
  return { file, triangles: mesh.faces.length, oursMs: median(o), bareMs: median(b), ratio: spread(ratios) };
}

const ratioText = (r: Spread) => `${r.median.toFixed(2)} [${r.min.toFixed(2)}-${r.max.toFixed(2)}]`;

it('parts library importer and mesh figures', { timeout: 1_800_000 }, async () => {
  const files: [string, Uint8Array, MeshFormat][] = [
    ['1M-triangle STL', seededStl(1_000_000), 'stl'],
    ['300k-triangle GLB', seededGlb(300_000), 'gltf'],
  ];
  const lines = [
    '[bench/library]',
    `importMeshFile against the bare three.js loader (node ${process.version}; ${ROUNDS} rounds, in turn; ratio = median of per-round ratios [lowest-highest])`,
    'peak = highest live JS heap + array buffers above the start, read before each collection and at the end, per file byte',
    ['file'.padEnd(18), 'MiB'.padEnd(6), 'triangles'.padEnd(10), 'ours ms'.padEnd(9), 'bare ms'.padEnd(9), 'ratio'.padEnd(18), 'peak B/B ours'.padEnd(14), 'peak B/B bare'].join(' '),
  ];
  const meshes: [string, ParsedMesh][] = [];
  for (const [name, bytes, format] of files) {
    const { row, mesh } = await importRow(name, bytes, format);
    meshes.push([name, mesh]);
    lines.push(
      [
        row.file.padEnd(18),
        row.mib.toFixed(1).padEnd(6),
        String(row.triangles).padEnd(10),
        row.oursMs.toFixed(0).padEnd(9),
        row.bareMs.toFixed(0).padEnd(9),
        ratioText(row.ratio).padEnd(18),
        row.oursPeakPerByte.toFixed(2).padEnd(14),
        row.barePeakPerByte.toFixed(2),
      ].join(' '),
    );
  }
  lines.push(
    '',
    "the part's mesh (createMesh of the imported record) against BufferGeometry + toCreasedNormals(35°) + EdgesGeometry(35°)",
    ['file'.padEnd(18), 'triangles'.padEnd(10), 'ours ms'.padEnd(9), 'bare ms'.padEnd(9), 'ratio'].join(' '),
  );
  for (const [name, mesh] of meshes) {
    const row = meshRow(name, mesh);
    lines.push(
      [row.file.padEnd(18), String(row.triangles).padEnd(10), row.oursMs.toFixed(0).padEnd(9), row.bareMs.toFixed(0).padEnd(9), ratioText(row.ratio)].join(' '),
    );
  }
  lines.push('[end]');
  console.log(lines.join('\n'));
});
