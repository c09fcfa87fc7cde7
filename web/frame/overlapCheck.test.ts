import { describe, expect, it } from 'vitest';
import type { Layer } from '../document/layers';
import { findOverlappingObjects, type OverlapSubject } from './overlapCheck';
import '../viewport/EditorViewport'; // the engine the store actions reach

const root: Layer = {
  id: 0,
  name: 'root',
  visible: true,
  locked: false,
  color: { r: 1, g: 1, b: 1 },
  colorMode: false,
  parentId: null,
};
const layers: Layer[] = [
  root,
  { ...root, id: 1, name: 'hidden', visible: false, parentId: 0 },
  { ...root, id: 2, name: 'locked', locked: true, parentId: 0 },
  { ...root, id: 3, name: 'under hidden', parentId: 1 },
  { ...root, id: 4, name: 'open', parentId: 0 },
];

function part(id: string, extra: Partial<OverlapSubject> = {}): OverlapSubject {
  return {
    id,
    position: { x: 0.5, y: 0.1, z: -0.2 },
    quaternion: { x: 0, y: 0, z: 0, w: 1 },
    size: { x: 0.089, y: 0.038, z: 1.82 },
    visible: true,
    locked: false,
    groupId: 0,
    layerId: 0,
    ...extra,
  };
}

const found = (objects: OverlapSubject[]) => findOverlappingObjects(objects, layers).map((o) => o.id);

describe('findOverlappingObjects', () => {
  it.each([
    { name: 'two identical parts: the later one', objects: [part('A'), part('B')], expected: ['B'] },
    {
      name: 'three identical parts: B and C',
      objects: [part('A'), part('B'), part('C')],
      expected: ['B', 'C'],
    },
    {
      name: 'a grouped A and an ungrouped later B: B',
      objects: [part('A', { groupId: 3 }), part('B')],
      expected: ['B'],
    },
    {
      name: 'an ungrouped A and a grouped later B: A',
      objects: [part('A'), part('B', { groupId: 3 })],
      expected: ['A'],
    },
    {
      name: 'an ungrouped A yields once, and the scan for A stops',
      objects: [part('A'), part('B', { groupId: 3 }), part('C')],
      expected: ['A', 'C'],
    },
    {
      name: 'centres within 1e-4 m, sizes within 1e-4 m, quaternions within 1e-5',
      objects: [
        part('A'),
        part('B', {
          position: { x: 0.5 + 0.5e-4, y: 0.1 + 0.5e-4, z: -0.2 },
          size: { x: 0.089 + 0.9e-4, y: 0.038, z: 1.82 - 0.9e-4 },
          quaternion: { x: 0.9e-5, y: 0, z: 0, w: 1 - 0.9e-5 },
        }),
      ],
      expected: ['B'],
    },
    {
      name: 'a centre 1.1e-4 m away',
      objects: [part('A'), part('B', { position: { x: 0.5 + 1.1e-4, y: 0.1, z: -0.2 } })],
      expected: [],
    },
    {
      name: 'a size 1.1e-4 m longer',
      objects: [part('A'), part('B', { size: { x: 0.089, y: 0.038, z: 1.82 + 1.1e-4 } })],
      expected: [],
    },
    {
      name: 'a quaternion and its negation count as different',
      objects: [part('A'), part('B', { quaternion: { x: -0, y: -0, z: -0, w: -1 } })],
      expected: [],
    },
    {
      name: 'a hidden, a locked, or a part in a hidden, locked or hidden-parent folder is never found',
      objects: [
        part('A'),
        part('hidden', { visible: false }),
        part('locked', { locked: true }),
        part('inHidden', { layerId: 1 }),
        part('inLocked', { layerId: 2 }),
        part('deep', { layerId: 3 }),
      ],
      expected: [],
    },
    {
      name: 'a visible folder counts like the root',
      objects: [part('A', { layerId: 4 }), part('B', { layerId: 4 }), part('C', { layerId: 0 })],
      expected: ['B', 'C'],
    },
    {
      name: 'a hidden part does not shield the next pair',
      objects: [part('A', { visible: false }), part('B'), part('C')],
      expected: ['C'],
    },
  ])('$name', ({ objects, expected }) => {
    expect(found(objects)).toEqual(expected);
  });
});

/** The scan as written: every later candidate is compared with every earlier one. */
function pairwise(objects: OverlapSubject[]): string[] {
  const open = (o: OverlapSubject) =>
    o.visible !== false && o.locked !== true && ![1, 2, 3].includes(o.layerId);
  const same = (a: OverlapSubject, b: OverlapSubject) => {
    const d = Math.hypot(
      a.position.x - b.position.x,
      a.position.y - b.position.y,
      a.position.z - b.position.z,
    );
    const q = (['x', 'y', 'z', 'w'] as const).every(
      (k) => Math.abs(a.quaternion[k] - b.quaternion[k]) <= 1e-5,
    );
    const s = (['x', 'y', 'z'] as const).every((k) => Math.abs(a.size[k] - b.size[k]) <= 1e-4);
    return d <= 1e-4 && q && s;
  };
  const marked = new Set<number>();
  const found: string[] = [];
  objects.forEach((a, i) => {
    if (!open(a) || marked.has(i)) return;
    for (let j = i + 1; j < objects.length; j++) {
      const b = objects[j];
      if (!open(b) || !same(a, b)) continue;
      if (a.groupId === 0 && b.groupId !== 0) {
        marked.add(i);
        found.push(a.id);
        break;
      }
      if (!marked.has(j)) {
        marked.add(j);
        found.push(b.id);
      }
    }
  });
  return found;
}

/** Parts on a coarse grid near cell edges, many coinciding, some a hair apart, some in groups. */
function seeded(seed: number, count: number): OverlapSubject[] {
  let state = seed;
  const next = () => (state = (Math.imul(state, 1664525) + 1013904223) >>> 0) / 2 ** 32;
  const spots = Array.from({ length: Math.max(3, count >> 2) }, () => ({
    x: Math.round(next() * 40) * 0.001 - 0.02 + (next() < 0.3 ? 0.99e-4 : 0),
    y: Math.round(next() * 10) * 0.001,
    z: -Math.round(next() * 40) * 0.0005,
  }));
  return Array.from({ length: count }, (_, i) => {
    const spot = spots[Math.floor(next() * spots.length)];
    const jitter = next() < 0.5 ? 0 : (next() - 0.5) * 2.4e-4;
    return part(`p${i}`, {
      position: { x: spot.x + jitter, y: spot.y, z: spot.z - jitter / 2 },
      size: { x: 0.089, y: 0.038, z: next() < 0.8 ? 1.82 : 1.82 + 0.5e-4 * Math.floor(next() * 4) },
      groupId: next() < 0.3 ? 1 + Math.floor(next() * 4) : 0,
      visible: next() > 0.05,
      layerId: next() < 0.05 ? 2 : 0,
    });
  });
}

describe("the bucketed scan gives the pairwise scan's list", () => {
  it.each([1, 2, 3, 4, 5, 6, 7, 8])('seed %i', (seed) => {
    const objects = seeded(seed, 400);
    const expected = pairwise(objects);
    expect(expected.length).toBeGreaterThan(10);
    expect(found(objects)).toEqual(expected);
  });

  const turned = { x: 0, y: Math.SQRT1_2, z: 0, w: Math.SQRT1_2 };
  it.each([
    {
      name: 'touching side by side: none',
      objects: [part('A'), part('B', { position: { x: 0.5 + 0.089, y: 0.1, z: -0.2 } })],
      expected: [],
    },
    {
      name: 'nested, a shorter part inside a longer one on its centre: none',
      objects: [part('A'), part('B', { size: { x: 0.089, y: 0.038, z: 0.91 } })],
      expected: [],
    },
    {
      name: 'turned a quarter about the same centre: none; the turned pair: the later one',
      objects: [part('A'), part('B', { quaternion: turned }), part('C', { quaternion: turned })],
      expected: ['C'],
    },
    {
      name: 'on a millimetre cell edge, 0.9e-4 m apart across it',
      objects: [
        part('A', { position: { x: 0.0005 - 0.45e-4, y: 0.0015, z: -0.0005 } }),
        part('B', { position: { x: 0.0005 + 0.45e-4, y: 0.0015 - 0.1e-4, z: -0.0005 } }),
      ],
      expected: ['B'],
    },
    {
      name: 'far apart, and far out where a cell number no longer grows by one',
      objects: [
        part('A', { position: { x: -1e6, y: 0, z: 0 } }),
        part('B', { position: { x: 1e6, y: 0, z: 0 } }),
        part('C', { position: { x: 1e20, y: -1e20, z: 3e19 } }),
        part('D', { position: { x: 1e20, y: -1e20, z: 3e19 } }),
        part('E', { position: { x: 1e6, y: 0, z: 0 } }),
      ],
      expected: ['E', 'D'],
    },
  ])('$name, as the pairwise scan', ({ objects, expected }) => {
    expect(pairwise(objects)).toEqual(expected);
    expect(found(objects)).toEqual(expected);
  });

  it('scans of larger, smaller and empty designs in a row each give their own list', () => {
    // the tables are kept between scans: nothing of an earlier, larger design may show through
    const designs = [seeded(11, 1200), seeded(12, 40), [], seeded(13, 3), seeded(14, 2500), seeded(11, 1200)];
    for (const objects of designs) expect(found(objects)).toEqual(pairwise(objects));
  });

  it('ignores parts whose centre is not a finite number', () => {
    expect(
      found([
        part('A', { position: { x: Infinity, y: 0, z: 0 } }),
        part('B', { position: { x: Infinity, y: 0, z: 0 } }),
        part('C', { position: { x: Number.NaN, y: 0, z: 0 } }),
      ]),
    ).toEqual([]);
  });
});
