import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { convexHull, hullBounds, restHeight, type HullPoint } from './hull';
import {
  PACK_TOLERANCE,
  packGuillotine,
  packHullsAlongLength,
  packShelf,
  type HullPackItem,
  type PackItem,
  type PackResult,
  type Placement,
} from './packers';
import { stableSort } from './stableSort';

const t = PACK_TOLERANCE;

describe('stableSort', () => {
  it('keeps equal keys in input order and sorts like a stable reference', () => {
    fc.assert(
      fc.property(fc.array(fc.record({ key: fc.integer({ min: 0, max: 5 }), at: fc.nat() })), (rows) => {
        const indexed = rows.map((r, i) => ({ ...r, at: i }));
        const ours = stableSort(indexed, (a, b) => a.key - b.key);
        const reference = indexed.slice().sort((a, b) => a.key - b.key || a.at - b.at);
        expect(ours).toEqual(reference);
      }),
    );
  });
});

describe('convexHull', () => {
  it.each([
    {
      name: 'square with inner and collinear points',
      pts: [
        [0, 0],
        [1, 0],
        [1, 1],
        [0, 1],
        [0.5, 0.5],
        [0.5, 0],
        [1, 1],
      ],
      size: 4,
    },
    {
      name: 'two points',
      pts: [
        [0, 0],
        [1, 1],
      ],
      size: 2,
    },
    {
      name: 'duplicates only',
      pts: [
        [2, 2],
        [2, 2],
      ],
      size: 1,
    },
    {
      name: 'collinear line',
      pts: [
        [0, 0],
        [1, 0],
        [2, 0],
      ],
      size: 2,
    },
  ])('$name', ({ pts, size }) => {
    expect(convexHull(pts.map(([x, z]) => ({ x, z })))).toHaveLength(size);
  });
});

function rectHull(width: number, length: number): HullPoint[] {
  return [
    { x: 0, z: 0 },
    { x: width, z: 0 },
    { x: width, z: length },
    { x: 0, z: length },
  ];
}

/** A bar part with ends mitred by the given angles (degrees from square), seen from above. */
function mitredHull(width: number, length: number, startDeg: number, endDeg: number): HullPoint[] {
  const a = Math.tan((startDeg * Math.PI) / 180) * width;
  const b = Math.tan((endDeg * Math.PI) / 180) * width;
  const raw = [
    { x: 0, z: Math.max(0, a) },
    { x: width, z: Math.max(0, -a) },
    { x: width, z: length - Math.max(0, b) },
    { x: 0, z: length - Math.max(0, -b) },
  ];
  const hull = convexHull(raw);
  const bounds = hullBounds(hull);
  return hull.map((p) => ({ x: p.x - bounds.minX, z: p.z - bounds.minZ }));
}

function hullItem(id: string, footprint: HullPoint[]): HullPackItem {
  const b = hullBounds(footprint);
  return { id, footprint, width: b.maxX, length: b.maxZ };
}

describe('packHullsAlongLength', () => {
  it('nests two 45-degree mitred parts closer than their plain length', () => {
    const w = 0.089;
    const part = mitredHull(w, 0.6, 45, 45);
    const { placements, baseCount } = packHullsAlongLength(
      [hullItem('a', part), hullItem('b', part)],
      w,
      1.82,
      0.003,
    );
    expect(baseCount).toBe(1);
    const second = placements[1];
    expect(second.z).toBeLessThan(0.6 + 0.003);
    expect(second.z).toBeGreaterThan(0.6 - w);
  });

  it('places square parts end to end with one kerf between them and opens a bar when full', () => {
    const items = ['a', 'b', 'c'].map((id) => hullItem(id, rectHull(0.089, 0.9)));
    const { placements, baseCount } = packHullsAlongLength(items, 0.089, 1.82, 0.003);
    expect(placements.map((p) => [p.baseIndex, p.z])).toEqual([
      [0, 0],
      [0, 0.903],
      [1, 0],
    ]);
    expect(baseCount).toBe(2);
  });

  it('gives an oversize part a bar of its own that nothing else joins', () => {
    const items = [hullItem('long', rectHull(0.089, 2.5)), hullItem('short', rectHull(0.089, 0.3))];
    const { placements, baseCount } = packHullsAlongLength(items, 0.089, 1.82, 0.003);
    expect(placements[0]).toMatchObject({ baseIndex: 0, x: 0, z: 0, pose: 'none' });
    expect(placements[1].baseIndex).toBe(1);
    expect(baseCount).toBe(2);
  });
});

describe('packShelf', () => {
  it('puts the wider of two equal-length items first and the other beside it after one kerf', () => {
    const { placements, baseCount } = packShelf(
      [
        { id: 'narrow', width: 0.3, length: 0.6 },
        { id: 'wide', width: 0.4, length: 0.6 },
      ],
      0.91,
      1.82,
      0.003,
    );
    expect(placements).toEqual([
      { id: 'wide', baseIndex: 0, x: 0, z: 0 },
      { id: 'narrow', baseIndex: 0, x: expect.closeTo(0.403, 9), z: 0 },
    ]);
    expect(baseCount).toBe(1);
  });

  it('gives an oversize item a sheet of its own between others', () => {
    const { placements, baseCount } = packShelf(
      [
        { id: 'a', width: 0.3, length: 0.5 },
        { id: 'huge', width: 1.2, length: 0.4 },
        { id: 'b', width: 0.3, length: 0.3 },
      ],
      0.91,
      1.82,
      0.003,
    );
    // Sorted by length: a (0.5), huge (0.4), b (0.3).
    expect(placements.map((p) => [p.id, p.baseIndex])).toEqual([
      ['a', 0],
      ['huge', 1],
      ['b', 2],
    ]);
    expect(baseCount).toBe(3);
  });
});

describe('packGuillotine', () => {
  it('uses the whole sheet for an item of exactly its size and opens a new one for the next', () => {
    const { placements, baseCount } = packGuillotine(
      [
        { id: 'full', width: 0.91, length: 1.82 },
        { id: 'small', width: 0.1, length: 0.1 },
      ],
      0.91,
      1.82,
      0.003,
    );
    expect(placements.map((p) => p.baseIndex)).toEqual([0, 1]);
    expect(baseCount).toBe(2);
  });

  it('gives an item larger than the stock a stock of its own', () => {
    const { placements, baseCount } = packGuillotine(
      [
        { id: 'big', width: 1, length: 2 },
        { id: 'small', width: 0.2, length: 0.2 },
      ],
      0.91,
      1.82,
      0.003,
    );
    expect(placements.find((p) => p.id === 'big')).toMatchObject({ baseIndex: 0, x: 0, z: 0 });
    expect(placements.find((p) => p.id === 'small')?.baseIndex).toBe(1);
    expect(baseCount).toBe(2);
  });

  it('fills the strip beside a first part before opening another sheet', () => {
    const { placements, baseCount } = packGuillotine(
      [
        { id: 'a', width: 0.6, length: 1.82 },
        { id: 'b', width: 0.3, length: 0.9 },
        { id: 'c', width: 0.3, length: 0.9 },
      ],
      0.91,
      1.82,
      0.003,
    );
    expect(baseCount).toBe(1);
    expect(placements.find((p) => p.id === 'b')).toMatchObject({ x: expect.closeTo(0.603, 9), z: 0 });
    expect(placements.find((p) => p.id === 'c')).toMatchObject({
      x: expect.closeTo(0.603, 9),
      z: expect.closeTo(0.903, 9),
    });
  });
});

// Property checks over random instances.

const sheetItems = fc.array(
  fc.record({
    width: fc.double({ min: 0.02, max: 1.1, noNaN: true }),
    length: fc.double({ min: 0.02, max: 2.1, noNaN: true }),
  }),
  { minLength: 0, maxLength: 40 },
);
const kerfs = fc.constantFrom(0, 0.003, 0.005);

function withIds<T>(rows: T[]): (T & { id: string })[] {
  return rows.map((r, i) => ({ ...r, id: `p${i}` }));
}

function checkEveryItemOnce(items: PackItem[], result: PackResult) {
  expect(result.placements.map((p) => p.id).sort()).toEqual(items.map((i) => i.id).sort());
  const used = new Set(result.placements.map((p) => p.baseIndex));
  expect(result.baseCount).toBe(used.size);
  for (let i = 0; i < result.baseCount; i++) expect(used.has(i)).toBe(true);
}

function checkSheetLayout(items: PackItem[], result: PackResult, W: number, L: number, k: number) {
  checkEveryItemOnce(items, result);
  const byId = new Map(items.map((i) => [i.id, i]));
  const byStock = new Map<number, Placement[]>();
  for (const p of result.placements) byStock.set(p.baseIndex, [...(byStock.get(p.baseIndex) ?? []), p]);
  for (const group of byStock.values()) {
    for (const p of group) {
      const item = byId.get(p.id)!;
      const oversize = item.width > W + t || item.length > L + t;
      if (oversize) {
        expect(group).toHaveLength(1);
        continue;
      }
      expect(p.x).toBeGreaterThanOrEqual(-1e-9);
      expect(p.z).toBeGreaterThanOrEqual(-1e-9);
      expect(p.x + item.width).toBeLessThanOrEqual(W + t + 1e-9);
      expect(p.z + item.length).toBeLessThanOrEqual(L + t + 1e-9);
    }
    for (let i = 0; i < group.length; i++) {
      for (let j = i + 1; j < group.length; j++) {
        const a = group[i];
        const b = group[j];
        const ia = byId.get(a.id)!;
        const ib = byId.get(b.id)!;
        const gapX = Math.max(b.x - (a.x + ia.width), a.x - (b.x + ib.width));
        const gapZ = Math.max(b.z - (a.z + ia.length), a.z - (b.z + ib.length));
        // A part may be up to the tolerance larger than the free space it was fitted into.
        expect(Math.max(gapX, gapZ)).toBeGreaterThanOrEqual(k - t - 1e-9);
      }
    }
  }
}

describe.each([
  { name: 'packShelf', pack: packShelf },
  { name: 'packGuillotine', pack: packGuillotine },
])('$name over random sheets', ({ pack }) => {
  it('places every part once, apart by the kerf, inside its sheet unless oversize and alone, deterministically', () => {
    fc.assert(
      fc.property(sheetItems, kerfs, (rows, k) => {
        const items = withIds(rows);
        const result = pack(items, 0.91, 1.82, k);
        checkSheetLayout(items, result, 0.91, 1.82, k);
        expect(pack(items, 0.91, 1.82, k)).toEqual(result);
      }),
      { numRuns: 300, endOnFailure: true },
    );
  });
});

const barItems = fc.array(
  fc.record({
    length: fc.double({ min: 0.05, max: 2.0, noNaN: true }),
    start: fc.constantFrom(0, 0, 15, 30, 45, -45),
    end: fc.constantFrom(0, 0, 22.5, 45, -45),
    narrow: fc.boolean(),
  }),
  { minLength: 0, maxLength: 30 },
);

function zRangeAt(hull: HullPoint[], x: number): [number, number] | null {
  let lo = Infinity;
  let hi = -Infinity;
  const n = hull.length;
  for (let i = 0; i < n; i++) {
    const a = hull[i];
    const b = hull[(i + 1) % n];
    if (x < Math.min(a.x, b.x) || x > Math.max(a.x, b.x)) continue;
    const z = a.x === b.x ? Math.min(a.z, b.z) : a.z + ((b.z - a.z) * (x - a.x)) / (b.x - a.x);
    const z2 = a.x === b.x ? Math.max(a.z, b.z) : z;
    lo = Math.min(lo, z);
    hi = Math.max(hi, z2);
  }
  return lo === Infinity ? null : [lo, hi];
}

describe('packHullsAlongLength over random bars', () => {
  it('places every part once, separated along the length by the kerf where hulls face each other', () => {
    const W = 0.089;
    const L = 1.82;
    fc.assert(
      fc.property(barItems, kerfs, (rows, k) => {
        const items = withIds(rows).map((r) =>
          hullItem(r.id, mitredHull(r.narrow ? 0.045 : W, r.length, r.start, r.end)),
        );
        const result = packHullsAlongLength(items, W, L, k);
        checkEveryItemOnce(items, result);
        expect(packHullsAlongLength(items, W, L, k)).toEqual(result);

        const placedHulls = result.placements.map((p) => {
          const item = items.find((i) => i.id === p.id)!;
          const flipX = p.pose === 'tb' || p.pose === 'tblr';
          const flipZ = p.pose === 'lr' || p.pose === 'tblr';
          return {
            p,
            item,
            hull: item.footprint.map((q) => ({
              x: (flipX ? item.width - q.x : q.x) + p.x,
              z: (flipZ ? item.length - q.z : q.z) + p.z,
            })),
          };
        });
        for (const { p, item } of placedHulls) {
          if (item.length > L + t) continue;
          expect(p.z + item.length).toBeLessThanOrEqual(L + t + 1e-9);
          expect(p.x + item.width).toBeLessThanOrEqual(W + t + 1e-9);
        }
        // Later parts rest on earlier ones: sample x across the width and compare z ranges.
        for (let i = 0; i < placedHulls.length; i++) {
          for (let j = i + 1; j < placedHulls.length; j++) {
            const a = placedHulls[i];
            const b = placedHulls[j];
            if (a.p.baseIndex !== b.p.baseIndex) continue;
            for (let s = 0; s <= 20; s++) {
              const x = (W * s) / 20;
              const ra = zRangeAt(a.hull, x);
              const rb = zRangeAt(b.hull, x);
              if (!ra || !rb) continue;
              const gap = Math.max(rb[0] - ra[1], ra[0] - rb[1]);
              // A part that rested within the tolerance sits at the bar's start instead.
              const floor = b.p.z === 0 ? -t - 1e-6 : k - t - 1e-6;
              expect(gap).toBeGreaterThanOrEqual(floor);
            }
          }
        }
      }),
      { numRuns: 300, endOnFailure: true },
    );
  });

  it('rest height of a part on nothing, or beside a part across the width, is zero', () => {
    const a = rectHull(0.04, 0.5);
    const beside = rectHull(0.04, 0.5).map((p) => ({ x: p.x + 0.045, z: p.z }));
    expect(restHeight([], a)).toBe(0);
    expect(restHeight([a], beside)).toBe(0);
    expect(restHeight([a], a)).toBeCloseTo(0.5, 12);
  });
});
