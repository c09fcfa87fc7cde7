// @vitest-environment happy-dom
// Seeded mutations of real files: every run either answers sound numbers (finite vertices, indices
// in range) or throws an Error with a message, never a typed-array RangeError or a stack overflow,
// within a bounded time and heap. Textured files are fuzzed in Chromium (e2e/library).
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import fc from 'fast-check';
import { afterAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { parseMeshFile, parseMqo, type MeshFormat } from '../meshImporter';
import { writeGlb } from './glbContainer';
import { gltfBytes, triangleGltf, type LooseJson } from './testMeshes';

const FIXTURES = resolve(import.meta.dirname, '../../../e2e/library/fixtures');
const fixture = (name: string) => new Uint8Array(readFileSync(resolve(FIXTURES, name)));
const SEED = 20261216;
const RUN_MS_LIMIT = 5000;
const HEAP_LIMIT = 512 * 1024 * 1024;

// The loaders' own complaints about damaged input are expected here.
beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});

const stats = { runs: 0, answered: 0, refused: 0, slowestMs: 0, heapPeak: 0 };
afterAll(() => {
  console.info(
    `[fuzz] ${stats.runs} runs: ${stats.answered} answered, ${stats.refused} refused; slowest ${stats.slowestMs.toFixed(1)} ms; heap peak ${(stats.heapPeak / 1048576).toFixed(0)} MiB`,
  );
});

async function run(parse: () => Promise<{ vertices: { x: number; y: number; z: number }[]; faces: { indices: number[] }[] }>) {
  const started = performance.now();
  let outcome: 'answered' | 'refused';
  try {
    const data = await parse();
    for (const v of data.vertices) expect(Number.isFinite(v.x) && Number.isFinite(v.y) && Number.isFinite(v.z)).toBe(true);
    for (const f of data.faces)
      for (const i of f.indices) expect(Number.isInteger(i) && i >= 0 && i < data.vertices.length).toBe(true);
    outcome = 'answered';
  } catch (error) {
    expect(error).toBeInstanceOf(Error);
    const e = error as Error;
    expect(e.message.length).toBeGreaterThan(0);
    expect(e.message).not.toMatch(/Maximum call stack|Invalid typed array length|out of bounds|Offset is outside|start offset/i);
    expect(e).not.toBeInstanceOf(RangeError);
    outcome = 'refused';
  }
  const ms = performance.now() - started;
  stats.runs += 1;
  stats[outcome] += 1;
  stats.slowestMs = Math.max(stats.slowestMs, ms);
  stats.heapPeak = Math.max(stats.heapPeak, process.memoryUsage().heapUsed);
  expect(ms).toBeLessThan(RUN_MS_LIMIT);
  expect(process.memoryUsage().heapUsed).toBeLessThan(HEAP_LIMIT);
}

const flips = (bytes: Uint8Array) =>
  fc.array(fc.tuple(fc.nat(bytes.length - 1), fc.integer({ min: 1, max: 255 })), { minLength: 1, maxLength: 12 }).map((changes) => {
    const copy = bytes.slice();
    for (const [at, xor] of changes) copy[at] ^= xor;
    return copy;
  });

const parseAs = (format: MeshFormat) => (bytes: Uint8Array) => run(() => parseMeshFile(bytes, format));

describe.each([
  ['two-objects-binary.stl', 'stl'],
  ['two-objects-ascii.stl', 'stl'],
  ['two-objects.obj', 'obj'],
] as const)('%s', (name, format) => {
  const bytes = fixture(name);

  it('every truncation', async () => {
    for (let n = 0; n < bytes.length; n += Math.max(1, Math.floor(bytes.length / 400))) await parseAs(format)(bytes.subarray(0, n));
  });

  it('byte flips', async () => {
    await fc.assert(fc.asyncProperty(flips(bytes), parseAs(format)), { seed: SEED, numRuns: 150 });
  });
});

describe('binary STL counts and numbers', () => {
  const bytes = fixture('two-objects-binary.stl');
  it('any declared triangle count', async () => {
    await fc.assert(
      fc.asyncProperty(fc.oneof(fc.nat(), fc.constantFrom(0xffffffff, 0x7fffffff, 17, 15)), async (count) => {
        const copy = bytes.slice();
        new DataView(copy.buffer).setUint32(80, count >>> 0, true);
        await parseAs('stl')(copy);
      }),
      { seed: SEED, numRuns: 60 },
    );
  });

  it('NaN, infinities and huge values in any coordinate', async () => {
    await fc.assert(
      fc.asyncProperty(
        fc.array(fc.tuple(fc.nat(15), fc.nat(8), fc.constantFrom(NaN, Infinity, -Infinity, 3e38, -3e38)), { minLength: 1, maxLength: 20 }),
        async (changes) => {
          const copy = bytes.slice();
          const view = new DataView(copy.buffer);
          for (const [t, k, v] of changes) view.setFloat32(84 + t * 50 + 12 + k * 4, v, true);
          await parseAs('stl')(copy);
        },
      ),
      { seed: SEED, numRuns: 80 },
    );
  });
});

describe('MQO text', () => {
  const text = new TextDecoder().decode(fixture('plate.mqo'));
  const runMqo = (t: string) => run(async () => parseMqo(t));
  it('every truncation and line mutations', async () => {
    for (let n = 0; n <= text.length; n++) await runMqo(text.slice(0, n));
    await fc.assert(
      fc.asyncProperty(
        fc.array(
          fc.tuple(
            fc.nat(text.length),
            fc.constantFrom('999999999', '-1', 'nan', 'Infinity', '1e308', '}', '{', 'V(', ')', '\n', 'face 99999999 {', 'vertex 4294967295 {'),
          ),
          { minLength: 1, maxLength: 8 },
        ),
        async (inserts) => {
          let t = text;
          for (const [at, s] of inserts) t = t.slice(0, at) + s + t.slice(at);
          await runMqo(t);
        },
      ),
      { seed: SEED, numRuns: 200 },
    );
  });
});

describe('glTF documents', () => {
  const base = () => triangleGltf({ meshes: 2 });
  const NUMBERS = [NaN, Infinity, -1, 0, 1, 3, 2 ** 31, 2 ** 53, 1e308, 0.5];
  const fields: [string, (j: LooseJson, v: number) => void][] = [
    ['buffer length', (j, v) => (j.buffers[0].byteLength = v)],
    ['view offset', (j, v) => (j.bufferViews[0].byteOffset = v)],
    ['view length', (j, v) => (j.bufferViews[1].byteLength = v)],
    ['view stride', (j, v) => (j.bufferViews[0].byteStride = v)],
    ['accessor count', (j, v) => (j.accessors[0].count = v)],
    ['index count', (j, v) => (j.accessors[1].count = v)],
    ['accessor offset', (j, v) => (j.accessors[0].byteOffset = v)],
    ['accessor view', (j, v) => (j.accessors[0].bufferView = v)],
    ['node mesh', (j, v) => (j.nodes[0].mesh = v)],
    ['child', (j, v) => (j.nodes[0].children = [v])],
    ['scene node', (j, v) => (j.scenes[0].nodes = [v])],
    ['material', (j, v) => (j.meshes[0].primitives[0].material = v)],
    ['no view', (j, v) => (delete j.accessors[0].bufferView, (j.accessors[0].count = v))],
    ['sparse', (j, v) => (j.accessors[0].sparse = { count: v, indices: { bufferView: 1, componentType: 5123 }, values: { bufferView: 0 } })],
    ['translation', (j, v) => (j.nodes[0].translation = [v, 0, 0])],
    ['scale', (j, v) => (j.nodes[0].scale = [v, v, v])],
  ];
  const parseJson = (json: LooseJson, glb: boolean) =>
    run(() => {
      if (!glb) return parseMeshFile(gltfBytes(json), 'gltf');
      const { _bytes: bin, ...rest } = json;
      delete rest.buffers[0].uri;
      return parseMeshFile(new Uint8Array(writeGlb(rest, bin as Uint8Array)), 'gltf');
    });

  it('huge, negative, NaN and infinite counts, lengths and indices (text and GLB)', async () => {
    await fc.assert(
      fc.asyncProperty(
        fc.array(fc.tuple(fc.nat(fields.length - 1), fc.constantFrom(...NUMBERS)), { minLength: 1, maxLength: 4 }),
        fc.boolean(),
        async (changes, glb) => {
          const json = base();
          for (const [f, v] of changes) fields[f][1](json, v);
          await parseJson(json, glb);
        },
      ),
      { seed: SEED, numRuns: 200 },
    );
  });

  it('cycles, shared children and chains up to 100,000 deep', async () => {
    await fc.assert(
      fc.asyncProperty(fc.constantFrom(2, 3, 255, 256, 300, 100_000), fc.nat(10), fc.boolean(), async (length, loopTo, glb) => {
        const json = base();
        json.nodes = Array.from({ length }, (_, i) => (i + 1 < length ? { mesh: 0, children: [i + 1] } : { mesh: 0 }));
        if (loopTo % 3 === 0) json.nodes[length - 1].children = [Math.min(loopTo, length - 1)];
        if (loopTo % 3 === 1) json.nodes.push({ children: [length - 1] });
        json.scenes[0].nodes = [0];
        await parseJson(json, glb);
      }),
      { seed: SEED, numRuns: 40 },
    );
  });

  it('every truncation and byte flips of a GLB', async () => {
    const json = base();
    const { _bytes: bin, ...rest } = json;
    delete rest.buffers[0].uri;
    const glb = new Uint8Array(writeGlb(rest, bin as Uint8Array));
    for (let n = 0; n < glb.length; n += 3) await parseAs('gltf')(glb.subarray(0, n));
    await fc.assert(fc.asyncProperty(flips(glb), parseAs('gltf')), { seed: SEED, numRuns: 150 });
  });
});
