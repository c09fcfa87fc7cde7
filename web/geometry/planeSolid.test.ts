import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import type { EdgeCut } from '../document/recordTypes';
import {
  boxEdgeEndpoints,
  boxPlanes,
  buildPlaneSolidGeometry,
  collectSolidPlanes,
  edgeCutPlane,
  edgesAroundFace,
  fitEdgeCutsToSize,
  getBoxEdge,
  normalizeCutAngles,
  roundEdgeCutPlanes,
} from './planeSolid';
import {
  buildLatheSolidGeometry,
  radialSegmentsForRadius,
  latheProfile,
  minSizeForRoundEdgeCuts,
} from './latheSolid';
import { inspectSolid } from './testing/solidChecks';

const SIZE = { x: 0.089, y: 0.038, z: 0.6 };
const { x: X, y: Y, z: Z } = SIZE;
const tan = (deg: number): number => Math.tan((deg * Math.PI) / 180);
// A round of K facets removes this share of the a·b rectangle behind it (inscribed polygon).
const roundShare = (K: number): number => 1 - (K / 2) * Math.sin(Math.PI / (2 * K));
const cut = (edgeIndex: number, mode: EdgeCut['mode'], a: number, b = a): EdgeCut => ({
  edgeIndex,
  mode,
  faceADist: a,
  faceBDist: b,
});
const edgeLength = (i: number): number => [X, X, X, X, Y, Y, Y, Y, Z, Z, Z, Z][i];

// Ideal box with all twelve edges rounded by radius r as an intersection of half-spaces:
// core, face slabs, quarter-cylinder edges and the corner pieces where three cylinders meet.
function allRoundVolume(r: number): number {
  const [a, b, c] = [X - 2 * r, Y - 2 * r, Z - 2 * r];
  return (
    a * b * c +
    2 * r * (a * b + a * c + b * c) +
    Math.PI * r * r * (a + b + c) +
    8 * (2 - Math.SQRT2) * r ** 3
  );
}

const plainVolume = X * Y * Z;
const solids: { name: string; edgeCuts?: EdgeCut[]; cutAngles?: number[]; volume: number; tol: number }[] = [
  { name: 'plain box', volume: plainVolume, tol: 1e-6 },
  ...[0, 4, 8, 11].flatMap((i) => [
    {
      name: `cut edge ${i}`,
      edgeCuts: [cut(i, 'cut', 0.006, 0.01)],
      volume: plainVolume - (0.006 * 0.01 * edgeLength(i)) / 2,
      tol: 1e-6,
    },
    {
      name: `chamfer45 edge ${i}`,
      edgeCuts: [cut(i, 'chamfer45', 0.005)],
      volume: plainVolume - (0.005 * 0.005 * edgeLength(i)) / 2,
      tol: 1e-6,
    },
    {
      name: `round edge ${i}`,
      edgeCuts: [cut(i, 'round', 0.006)],
      volume: plainVolume - roundShare(9) * 0.006 * 0.006 * edgeLength(i),
      tol: 1e-6,
    },
    {
      name: `roundEllipse edge ${i}`,
      edgeCuts: [cut(i, 'roundEllipse', 0.01, 0.004)],
      volume: plainVolume - roundShare(9) * 0.01 * 0.004 * edgeLength(i),
      tol: 1e-6,
    },
  ]),
  ...[0.003, 0.01, 0.019].map((r) => ({
    name: `round of ${r * 1000} mm on the four long edges`,
    edgeCuts: [8, 9, 10, 11].map((i) => cut(i, 'round', r)),
    volume: plainVolume - 4 * roundShare(9) * r * r * Z,
    tol: 1e-6,
  })),
  // The corner pieces of 9-facet rounds differ from ideal cylinders by under a percent of the rounds.
  {
    name: 'all twelve edges rounded 3 mm',
    edgeCuts: Array.from({ length: 12 }, (_, i) => cut(i, 'round', 0.003)),
    volume: allRoundVolume(0.003),
    tol: 2e-3,
  },
  {
    name: 'front mitre 30 degrees',
    cutAngles: [30, 0, 0, 0, 0, 0, 0, 0],
    volume: plainVolume - (X * X * tan(30) * Y) / 2,
    tol: 1e-6,
  },
  {
    name: 'front mitre -45 degrees',
    cutAngles: [-45, 0, 0, 0, 0, 0, 0, 0],
    volume: plainVolume - (X * X * Y) / 2,
    tol: 1e-6,
  },
  {
    name: 'front bevel 20 degrees',
    cutAngles: [0, 20, 0, 0, 0, 0, 0, 0],
    volume: plainVolume - (Y * Y * tan(20) * X) / 2,
    tol: 1e-6,
  },
  {
    name: 'back bevel -20 degrees',
    cutAngles: [0, 0, 0, -20, 0, 0, 0, 0],
    volume: plainVolume - (Y * Y * tan(20) * X) / 2,
    tol: 1e-6,
  },
  {
    name: 'both ends mitred 15 degrees',
    cutAngles: [15, 0, 15, 0, 0, 0, 0, 0],
    volume: plainVolume - X * X * tan(15) * Y,
    tol: 1e-6,
  },
  {
    name: 'right side turned 2 degrees',
    cutAngles: [0, 0, 0, 0, 2, 0, 0, 0],
    volume: plainVolume - (Z * Z * tan(2) * Y) / 2,
    tol: 1e-6,
  },
  {
    name: 'left side tilted 10 degrees',
    cutAngles: [0, 0, 0, 0, 0, 0, 0, 10],
    volume: plainVolume - (Y * Y * tan(10) * Z) / 2,
    tol: 1e-6,
  },
  {
    name: 'mitre and chamfer on a long edge',
    cutAngles: [30, 0, 0, 0, 0, 0, 0, 0],
    edgeCuts: [cut(10, 'chamfer45', 0.005)],
    // The chamfer runs along the −x long edge; the mitre takes a sliver off its front end.
    volume: plainVolume - (X * X * tan(30) * Y) / 2 - (0.005 * 0.005 * Z) / 2 + (tan(30) * 0.005 ** 3) / 6,
    tol: 1e-6,
  },
  {
    name: 'rounds and chamfers together',
    edgeCuts: [cut(8, 'round', 0.005), cut(11, 'chamfer45', 0.004), cut(0, 'cut', 0.003, 0.002)],
    volume: plainVolume - roundShare(9) * 0.005 ** 2 * Z - (0.004 ** 2 * Z) / 2 - (0.003 * 0.002 * X) / 2,
    // The cut on edge 0 meets the round at one corner: that overlap is counted twice above.
    tol: 1e-4,
  },
];

describe.each(solids)('plane solid: $name', ({ edgeCuts, cutAngles, volume, tol }) => {
  const geometry = buildPlaneSolidGeometry(collectSolidPlanes(SIZE, edgeCuts, cutAngles), {
    smoothAngleDeg: 30,
  });
  const report = inspectSolid(geometry);
  it('is closed, outward and has the volume its cuts leave', () => {
    expect(report.triangles).toBeGreaterThan(11);
    expect(report.openEdges).toBe(0);
    expect(report.volume).toBeGreaterThan(0);
    expect(Math.abs(report.volume - volume) / volume).toBeLessThanOrEqual(tol);
  });
});

describe('plane solid details', () => {
  it('uses the plain box planes when every angle is within 0.001 degrees', () => {
    expect(collectSolidPlanes(SIZE, [], [0.0005, -0.001, 0, 0, 0, 0, 0, 0])).toEqual(boxPlanes(SIZE));
  });

  it('gives a 45-degree chamfer a bisecting normal and the material of the tie-winning face', () => {
    const p = edgeCutPlane(cut(0, 'chamfer45', 0.01), SIZE)!;
    expect(p.normal[1]).toBeCloseTo(Math.SQRT1_2, 12);
    expect(p.normal[2]).toBeCloseTo(Math.SQRT1_2, 12);
    const groupsOf = (edgeIndex: number): number[] => {
      const planes = collectSolidPlanes(SIZE, [cut(edgeIndex, 'chamfer45', 0.01)]);
      const g = buildPlaneSolidGeometry(planes, { textureGroups: { textured: new Set(), longAxis: 'z' } });
      return g.groups.map((x) => x.materialIndex ?? -1);
    };
    // Faces +x, −x, +y, −y, +z, −z, then the chamfer: y for an edge along x, x for edges along y and z.
    expect(groupsOf(0)).toEqual([0, 1, 2, 3, 4, 5, 2]);
    expect(groupsOf(4)).toEqual([0, 1, 2, 3, 4, 5, 0]);
    expect(groupsOf(8)).toEqual([0, 1, 2, 3, 4, 5, 0]);
  });

  it('makes a quarter ellipse of nine facets for a round', () => {
    expect(roundEdgeCutPlanes(cut(0, 'roundEllipse', 0.01, 0.02), SIZE)).toHaveLength(9);
    expect(roundEdgeCutPlanes(cut(0, 'cut', 0.01, 0.02), SIZE)).toEqual([]);
    expect(roundEdgeCutPlanes(cut(12, 'round', 0.01), SIZE)).toEqual([]);
  });

  it('shrinks opposite cuts that overlap on one face onto the 0.5 mm grid', () => {
    const cuts = [cut(0, 'cut', 0.006, 0.003), cut(2, 'cut', 0.006, 0.003)];
    fitEdgeCutsToSize(cuts, { x: 0.3, y: 0.01, z: 1 });
    expect(cuts.map((c) => c.faceADist)).toEqual([0.005, 0.005]);
    expect(cuts[0].faceBDist).toBeCloseTo(0.0025, 12);
  });

  it('leaves cuts that fit alone', () => {
    const cuts = [cut(0, 'cut', 0.004, 0.003), cut(2, 'cut', 0.004, 0.003)];
    fitEdgeCutsToSize(cuts, { x: 0.3, y: 0.01, z: 1 });
    expect(cuts[0].faceADist).toBe(0.004);
  });

  it('answers the edge table questions', () => {
    expect(getBoxEdge(12)).toBeNull();
    expect(getBoxEdge(1.5)).toBeNull();
    expect(boxEdgeEndpoints(0, { x: 2, y: 4, z: 6 })).toEqual([
      { x: -1, y: 2, z: 3 },
      { x: 1, y: 2, z: 3 },
    ]);
    expect(edgesAroundFace(4)).toEqual([0, 2, 4, 6]);
    expect(edgesAroundFace(2)).toEqual([0, 1, 8, 10]);
    expect(edgesAroundFace(6)).toEqual([]);
    expect(normalizeCutAngles([1, NaN, 'x', 3])).toEqual([1, 0, 0, 3, 0, 0, 0, 0]);
  });

  it('yields an empty geometry for planes that enclose nothing', () => {
    const planes = [...boxPlanes(SIZE), { normal: [1, 0, 0] as [number, number, number], offset: -1 }];
    expect(buildPlaneSolidGeometry(planes, { smoothAngleDeg: 30 }).getAttribute('position').count).toBe(0);
  });

  it('shades a 3 mm round smoothly and keeps the box faces flat', () => {
    const g = buildPlaneSolidGeometry(collectSolidPlanes(SIZE, [cut(8, 'round', 0.003)]), {
      smoothAngleDeg: 30,
    });
    const n = g.getAttribute('normal');
    const p = g.getAttribute('position');
    let roundCorners = 0,
      bent = 0;
    for (let i = 0; i < n.count; i++) {
      const onRound = p.getX(i) > X / 2 - 0.003 + 1e-7 && p.getY(i) > Y / 2 - 0.003 + 1e-7;
      if (!onRound || Math.abs(n.getZ(i)) > 0.5) continue; // end-face corners stay flat
      roundCorners++;
      // Corners inside the round get averaged normals, not the normal of their own facet.
      if (Math.abs(n.getX(i)) > 1e-6 && Math.abs(n.getY(i)) > 1e-6) bent++;
    }
    expect(roundCorners).toBeGreaterThan(0);
    expect(bent).toBe(roundCorners);
  });
});

const R = 0.015,
  L = 0.3;
const prismFactor = (N: number): number => (N / 2) * Math.sin((2 * Math.PI) / N);
const lathes: { name: string; cuts: EdgeCut[]; volume: (k: number) => number; tol: number }[] = [
  { name: 'plain rod', cuts: [], volume: (k) => k * R * R * L, tol: 1e-6 },
  {
    name: 'front cut',
    cuts: [cut(0, 'cut', 0.005, 0.01)],
    volume: (k) => k * (R * R * (L - 0.01) + (0.01 * (R * R + R * (R - 0.005) + (R - 0.005) ** 2)) / 3),
    tol: 1e-6,
  },
  {
    name: 'both ends chamfered',
    cuts: [cut(0, 'chamfer45', 0.003), cut(1, 'chamfer45', 0.003)],
    volume: (k) => k * (R * R * (L - 0.006) + (2 * 0.003 * (R * R + R * (R - 0.003) + (R - 0.003) ** 2)) / 3),
    tol: 1e-6,
  },
  {
    name: 'cut to a point',
    cuts: [cut(0, 'cut', 0.02, 0.03)],
    volume: (k) => k * (R * R * (L - 0.03) + (0.03 * R * R) / 3),
    tol: 1e-6,
  },
  ...(['round', 'roundEllipse'] as const).map((mode) => ({
    name: `${mode} back end`,
    cuts: [cut(1, mode, 0.005, mode === 'round' ? 0.005 : 0.008)],
    // Ideal quarter-ellipse torus section removed from the rim, on the polygonal ring.
    volume: (k: number) => {
      const a = 0.005,
        b = mode === 'round' ? 0.005 : 0.008;
      const removedArea = a * b * (1 - Math.PI / 4);
      const centroidR = R - a + (a * (2 / 3)) / (4 - Math.PI); // radial centroid of the corner region
      return k * R * R * L - (k / Math.PI) * 2 * Math.PI * centroidR * removedArea;
    },
    tol: 5e-4,
  })),
  {
    name: 'rounded front and cut back',
    cuts: [cut(0, 'round', 0.004), cut(1, 'cut', 0.002, 0.002)],
    volume: (k: number) => {
      const a = 0.004;
      const removed =
        (k / Math.PI) * 2 * Math.PI * (R - a + (a * (2 / 3)) / (4 - Math.PI)) * a * a * (1 - Math.PI / 4);
      const backRemoved = k * (0.002 * R * R - (0.002 * (R * R + R * (R - 0.002) + (R - 0.002) ** 2)) / 3);
      return k * R * R * L - removed - backRemoved;
    },
    tol: 5e-4,
  },
];

describe.each(lathes)('lathe solid: $name', ({ cuts, volume, tol }) => {
  const N = radialSegmentsForRadius(R);
  const geometry = buildLatheSolidGeometry(R, L, cuts, N);
  const report = inspectSolid(geometry);
  it('is closed, outward and has the volume its cuts leave', () => {
    expect(report.openEdges).toBe(0);
    expect(report.volume).toBeGreaterThan(0);
    const expected = volume(prismFactor(N));
    expect(Math.abs(report.volume - expected) / expected).toBeLessThanOrEqual(tol);
  });
  it('groups side, front cap and back cap', () => {
    expect(geometry.groups.map((g) => g.materialIndex)).toEqual([0, 1, 2]);
  });
});

describe('lathe details', () => {
  it('chooses segment counts by the chord error', () => {
    expect(radialSegmentsForRadius(0.5)).toBe(96);
    expect(radialSegmentsForRadius(0.005)).toBe(32);
    expect(radialSegmentsForRadius(0)).toBe(32);
    expect(radialSegmentsForRadius(0.05) % 4).toBe(0);
  });

  it('runs the side texture from u = 0 to u = 1 across the seam without folding back', () => {
    const g = buildLatheSolidGeometry(R, L, [], 32);
    const uv = g.getAttribute('uv');
    const side = g.groups[0];
    let maxSpan = 0,
      maxU = 0;
    for (let t = side.start; t < side.start + side.count; t += 3) {
      const us = [uv.getX(t), uv.getX(t + 1), uv.getX(t + 2)];
      maxSpan = Math.max(maxSpan, Math.max(...us) - Math.min(...us));
      maxU = Math.max(maxU, ...us);
    }
    expect(maxU).toBe(1);
    expect(maxSpan).toBeCloseTo(1 / 32, 9);
  });

  it('shades a 3 mm rounded rim smoothly: every corner at one place on the arc shares one normal', () => {
    const g = buildLatheSolidGeometry(R, L, [cut(0, 'round', 0.003)], 32);
    const p = g.getAttribute('position'),
      n = g.getAttribute('normal');
    const byPlace = new Map<string, number[][]>();
    for (let i = 0; i < p.count; i++) {
      const z = p.getZ(i);
      if (!(z > L / 2 - 0.003 + 1e-6 && z < L / 2 - 1e-6)) continue; // inside the arc
      const key = `${p.getX(i)},${p.getY(i)},${z}`;
      byPlace.set(key, [...(byPlace.get(key) ?? []), [n.getX(i), n.getY(i), n.getZ(i)]]);
    }
    expect(byPlace.size).toBeGreaterThan(32);
    for (const normals of byPlace.values())
      for (const v of normals) v.forEach((c, k) => expect(c).toBeCloseTo(normals[0][k], 5));
  });

  it('ends a cut deeper than the radius in a point', () => {
    const p = latheProfile(R, L, cut(0, 'cut', 0.02, 0.01), null);
    expect(p[1].r).toBe(0);
  });

  it('gives the least size that holds the cuts', () => {
    expect(minSizeForRoundEdgeCuts([])).toEqual({ x: 0.001, y: 0.001, z: 0.001 });
    const s = minSizeForRoundEdgeCuts([cut(0, 'cut', 0.004, 0.01), cut(1, 'round', 0.002, 0.02)]);
    expect(s.x).toBeCloseTo(0.008, 12);
    expect(s.z).toBeCloseTo(0.03, 12);
  });
});

describe('plane solids of random cuts', () => {
  const modes = ['cut', 'chamfer45', 'round', 'roundEllipse'] as const;
  it('are always closed, outward and no larger than their box', () => {
    fc.assert(
      fc.property(
        fc.record({
          x: fc.double({ min: 0.01, max: 0.3, noNaN: true }),
          y: fc.double({ min: 0.005, max: 0.1, noNaN: true }),
          z: fc.double({ min: 0.05, max: 2, noNaN: true }),
        }),
        fc.uniqueArray(
          fc.record({
            edgeIndex: fc.integer({ min: 0, max: 11 }),
            mode: fc.constantFrom(...modes),
            a: fc.double({ min: 0.05, max: 0.45, noNaN: true }),
            b: fc.double({ min: 0.05, max: 0.45, noNaN: true }),
          }),
          {
            selector: (c) => c.edgeIndex,
            maxLength: 12,
          },
        ),
        fc.array(fc.double({ min: -30, max: 30, noNaN: true }), { minLength: 8, maxLength: 8 }),
        fc.boolean(),
        (size, picks, angles, angled) => {
          // Depths as shares of the smaller side the edge touches, then shrunk where they would meet.
          const least = Math.min(size.x, size.y, size.z);
          const cuts: EdgeCut[] = picks.map((p) => ({
            edgeIndex: p.edgeIndex,
            mode: p.mode,
            faceADist: p.a * least,
            faceBDist: (p.mode === 'round' ? p.a : p.b) * least,
          }));
          fitEdgeCutsToSize(cuts, size);
          const planes = collectSolidPlanes(
            size,
            cuts,
            angled ? angles.map((a, i) => (i % 2 ? a / 3 : a / 6)) : undefined,
          );
          const r = inspectSolid(buildPlaneSolidGeometry(planes, { smoothAngleDeg: 30 }));
          expect(r.openEdges).toBe(0);
          // Side angles of a narrow long part may cross and leave nothing, which is empty, not broken.
          if (angled) expect(r.volume).toBeGreaterThanOrEqual(0);
          else expect(r.volume).toBeGreaterThan(0);
          expect(r.volume).toBeLessThanOrEqual(size.x * size.y * size.z * (1 + 1e-6));
        },
      ),
      { numRuns: 600, seed: 20260501 },
    );
  });
});

describe('lathe solids of random end cuts', () => {
  const modes = ['cut', 'chamfer45', 'round', 'roundEllipse'] as const;
  const end = (edgeIndex: number) =>
    fc.option(
      fc.record({
        edgeIndex: fc.constant(edgeIndex),
        mode: fc.constantFrom(...modes),
        faceADist: fc.double({ min: 0, max: 0.03, noNaN: true }),
        faceBDist: fc.double({ min: 0, max: 0.1, noNaN: true }),
      }),
      { nil: undefined },
    );
  it('are always closed and outward', () => {
    fc.assert(
      fc.property(
        fc.double({ min: 0.002, max: 0.3, noNaN: true }),
        fc.double({ min: 0.21, max: 2, noNaN: true }),
        end(0),
        end(1),
        (radius, length, front, back) => {
          const cuts = [front, back].filter((c): c is EdgeCut => !!c);
          const r = inspectSolid(
            buildLatheSolidGeometry(radius, length, cuts, radialSegmentsForRadius(radius)),
          );
          expect(r.openEdges).toBe(0);
          expect(r.volume).toBeGreaterThan(0);
          expect(r.volume).toBeLessThanOrEqual(Math.PI * radius * radius * length);
        },
      ),
      { numRuns: 300, seed: 20260501 },
    );
  });
});
