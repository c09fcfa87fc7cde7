// Figures of the overlap scan on large designs; prints them, asserts no time.
import { expect, it } from 'vitest';
import type { Layer } from '../../web/document/layers';
import { findOverlappingObjects, type OverlapSubject } from '../../web/frame/overlapCheck';
import { median, time } from '../stats';

const SIZES = [1000, 5000, 20000];
const ROUNDS = 7;

const layers: Layer[] = [
  {
    id: 0,
    name: 'root',
    visible: true,
    locked: false,
    color: { r: 1, g: 1, b: 1 },
    colorMode: false,
    parentId: null,
  },
  {
    id: 1,
    name: 'legs',
    visible: true,
    locked: false,
    color: { r: 1, g: 1, b: 1 },
    colorMode: false,
    parentId: 0,
  },
  {
    id: 2,
    name: 'hidden',
    visible: false,
    locked: false,
    color: { r: 1, g: 1, b: 1 },
    colorMode: false,
    parentId: 0,
  },
];

/** Parts of a large workshop: lumber on a 10 m floor in rows, about 2 % pasted twice in place. */
function workload(count: number, seed = 7): (OverlapSubject & { name: string; color: unknown })[] {
  let state = seed;
  const next = () => (state = (Math.imul(state, 1664525) + 1013904223) >>> 0) / 2 ** 32;
  const parts: (OverlapSubject & { name: string; color: unknown })[] = [];
  while (parts.length < count) {
    const i = parts.length;
    const duplicate = i > 0 && next() < 0.02;
    const from = duplicate ? parts[Math.floor(next() * i)] : null;
    const row = Math.floor(next() * 50);
    parts.push({
      id: `o${i}`,
      name: `SPF 2x4 #${i}`,
      position: from
        ? { ...from.position }
        : {
            x: row * 0.2 - 5,
            y: 0.045 + Math.floor(next() * 10) * 0.089,
            z: Math.round(next() * 1000) * 0.01 - 5,
          },
      quaternion: from
        ? { ...from.quaternion }
        : { x: 0, y: next() < 0.5 ? 0 : Math.SQRT1_2, z: 0, w: next() < 0.5 ? 1 : Math.SQRT1_2 },
      size: from ? { ...from.size } : { x: 0.089, y: 0.038, z: [0.455, 0.91, 1.82][Math.floor(next() * 3)] },
      visible: next() > 0.01,
      locked: next() < 0.01,
      groupId: next() < 0.3 ? 1 + Math.floor(next() * 200) : 0,
      layerId: Math.floor(next() * 3) === 2 && next() < 0.1 ? 2 : Math.floor(next() * 2),
      color: { r: 0.8, g: 0.6, b: 0.4 },
    });
  }
  return parts;
}

/** The scan as written: every later candidate compared with every earlier one. */
function pairwise(objects: readonly OverlapSubject[]): string[] {
  const open = (o: OverlapSubject) => o.visible !== false && o.locked !== true && o.layerId !== 2;
  const same = (a: OverlapSubject, b: OverlapSubject) =>
    Math.hypot(a.position.x - b.position.x, a.position.y - b.position.y, a.position.z - b.position.z) <=
      1e-4 &&
    (['x', 'y', 'z', 'w'] as const).every((k) => Math.abs(a.quaternion[k] - b.quaternion[k]) <= 1e-5) &&
    (['x', 'y', 'z'] as const).every((k) => Math.abs(a.size[k] - b.size[k]) <= 1e-4);
  const marked = new Uint8Array(objects.length);
  const found: string[] = [];
  for (let i = 0; i < objects.length; i++) {
    const a = objects[i];
    if (!open(a) || marked[i]) continue;
    for (let j = i + 1; j < objects.length; j++) {
      const b = objects[j];
      if (!open(b) || !same(a, b)) continue;
      if (a.groupId === 0 && b.groupId !== 0) {
        marked[i] = 1;
        found.push(a.id);
        break;
      }
      if (!marked[j]) {
        marked[j] = 1;
        found.push(b.id);
      }
    }
  }
  return found;
}

it('overlap scan figures', { timeout: 600_000 }, () => {
  const lines = ['[bench/overlap]'];
  let sink = 0;
  for (const size of SIZES) {
    const objects = workload(size);
    const literal = pairwise(objects);
    const ours = findOverlappingObjects(objects, layers).map((o) => o.id);
    expect(ours).toEqual(literal);
    for (let r = 0; r < 3; r++) {
      sink += JSON.stringify(objects).length + findOverlappingObjects(objects, layers).length;
    }
    const ratios: number[] = [];
    const scans: number[] = [];
    const jsons: number[] = [];
    for (let round = 0; round < ROUNDS; round++) {
      const json = time(() => {
        sink += JSON.stringify(objects).length;
      });
      const scan = time(() => {
        sink += findOverlappingObjects(objects, layers).length;
      });
      jsons.push(json);
      scans.push(scan);
      ratios.push(scan / json);
    }
    lines.push(
      `${size} parts: scan ${median(scans).toFixed(2)} ms, JSON.stringify ${median(jsons).toFixed(2)} ms, ` +
        `ratio ${median(ratios).toFixed(3)} (median of ${ROUNDS}); found ${ours.length}, ` +
        `the same list as the pairwise scan`,
    );
  }
  lines.push(`(sink ${sink % 7})`, '[end]');
  console.log(lines.join('\n'));
});
