import { afterEach, describe, expect, it, vi } from 'vitest';
import { Box3, BoxGeometry, BufferAttribute, BufferGeometry, CylinderGeometry, Vector3 } from 'three';
import { mergeVertices } from 'three/addons/utils/BufferGeometryUtils.js';
import type { Manifold } from 'manifold-3d';
import { inspectSolid } from '../testing/solidChecks';
import { loadManifold, type ManifoldModule } from './manifoldLoader';
import {
  CSG_EPSILON,
  applyBooleanOp,
  creaseIndexedNormals,
  findTouchingBoxFaces,
  inflateGeometry,
  liveSolidCount,
  manifoldToThreeGeometry,
  pushBoxFace,
  releaseSolids,
  threeGeometryToManifold,
  weldPositions,
} from './solidBridge';

/** A box geometry spanning min..max. */
function box(min: [number, number, number], max: [number, number, number]): BufferGeometry {
  const g = new BoxGeometry(max[0] - min[0], max[1] - min[1], max[2] - min[2]);
  g.translate((min[0] + max[0]) / 2, (min[1] + max[1]) / 2, (min[2] + max[2]) / 2);
  return g;
}

const boundsOf = (g: BufferGeometry): Box3 => {
  g.computeBoundingBox();
  return g.boundingBox!.clone();
};

const solids: Manifold[] = [];
const keep = <T extends Manifold | null>(s: T): T => {
  if (s) solids.push(s);
  return s;
};

afterEach(() => {
  releaseSolids(solids.splice(0));
  expect(liveSolidCount()).toBe(0);
});

async function manifold(): Promise<ManifoldModule> {
  return loadManifold();
}

describe('loadManifold', () => {
  it('shares one load between concurrent first calls and answers the same module later', async () => {
    const [a, b] = await Promise.all([loadManifold(), loadManifold()]);
    expect(a).toBe(b);
    expect(await loadManifold()).toBe(a);
    expect(typeof a.Manifold).toBe('function');
  });
});

describe('findTouchingBoxFaces', () => {
  const b = (min: [number, number, number], max: [number, number, number]) =>
    new Box3(new Vector3(...min), new Vector3(...max));
  const tol = 4 * CSG_EPSILON;

  it.each([
    {
      name: 'a shared face, earlier box below',
      boxes: [b([0, 0, 0], [1, 1, 1]), b([1, 0, 0], [2, 1, 1])],
      faces: [
        { unit: 0, axis: 0, dir: 1 },
        { unit: 1, axis: 0, dir: -1 },
      ],
    },
    {
      name: 'a shared face, earlier box above, within the tolerance',
      boxes: [b([0, 1.00003, 0], [1, 2, 1]), b([0.2, 0, 0.2], [0.8, 1, 0.8])],
      faces: [
        { unit: 1, axis: 1, dir: 1 },
        { unit: 0, axis: 1, dir: -1 },
      ],
    },
    { name: 'an edge contact only', boxes: [b([0, 0, 0], [1, 1, 1]), b([1, 1, 0], [2, 2, 1])], faces: [] },
    {
      name: 'a gap wider than the tolerance',
      boxes: [b([0, 0, 0], [1, 1, 1]), b([1.0001, 0, 0], [2, 1, 1])],
      faces: [],
    },
    {
      name: 'a box between two, its faces recorded once each',
      boxes: [b([0, 0, 0], [1, 1, 1]), b([1, 0, 0], [2, 1, 1]), b([1, 0, 0], [2, 1, 1])],
      faces: [
        { unit: 0, axis: 0, dir: 1 },
        { unit: 1, axis: 0, dir: -1 },
        { unit: 2, axis: 0, dir: -1 },
      ],
    },
  ])('$name', ({ boxes, faces }) => {
    expect(findTouchingBoxFaces(boxes, tol)).toEqual(faces);
  });
});

describe('weldPositions', () => {
  it('joins corners in one 1e-6 cell and keeps farther ones apart, in corner order', () => {
    const p = new BufferAttribute(new Float32Array([0, 0, 0, 1, 0, 0, 0.0000002, 0, 0, 1, 0.00002, 0]), 3);
    expect(weldPositions(p, null, 1e-6)).toEqual({
      vertices: new Float32Array([0, 0, 0, 1, 0, 0, 1, 0.00002, 0]),
      index: new Uint32Array([0, 1, 0, 2]),
    });
    expect(weldPositions(p, [3, 2, 1], 1e-6).index).toEqual(new Uint32Array([2, 0, 1]));
  });
});

describe('pushBoxFace and inflateGeometry', () => {
  it('moves only the vertices of the chosen face', () => {
    const g = box([0, 0, 0], [1, 2, 3]);
    pushBoxFace(g, 1, -1, 0.5);
    const bounds = boundsOf(g);
    expect(bounds.min.toArray()).toEqual([0, -0.5, 0]);
    expect(bounds.max.toArray()).toEqual([1, 2, 3]);
  });

  it('inflates along the welded vertex normals and leaves the input alone', () => {
    const g = box([-0.5, -0.5, -0.5], [0.5, 0.5, 0.5]);
    const out = inflateGeometry(g, 0.01);
    expect(out).not.toBe(g);
    const p = out.getAttribute('position');
    expect(p.count).toBe(8);
    for (let i = 0; i < p.count; i++) {
      const moved = new Vector3().fromBufferAttribute(p, i);
      const corner = new Vector3(Math.sign(moved.x), Math.sign(moved.y), Math.sign(moved.z)).multiplyScalar(
        0.5,
      );
      expect(moved.distanceTo(corner)).toBeCloseTo(0.01, 6);
      expect(moved.length()).toBeGreaterThan(corner.length());
    }
    expect(boundsOf(g).max.x).toBe(0.5);
  });
});

describe('creaseIndexedNormals', () => {
  it('gives flat faces their own normal and smooths across shallow edges', () => {
    const cube = creaseIndexedNormals(mergedIndexed(box([0, 0, 0], [1, 1, 1])), 30);
    const n = cube.getAttribute('normal');
    for (let i = 0; i < n.count; i++)
      expect(Math.abs(n.getX(i)) + Math.abs(n.getY(i)) + Math.abs(n.getZ(i))).toBeCloseTo(1, 6);
    const round = creaseIndexedNormals(
      mergeVertices(mergedIndexed(new CylinderGeometry(1, 1, 1, 64, 1, true))),
      30,
    );
    const rn = round.getAttribute('normal');
    const rp = round.getAttribute('position');
    // A side corner's normal points away from the axis, not along its own facet.
    for (let i = 0; i < rn.count; i++) {
      const radial = new Vector3(rp.getX(i), 0, rp.getZ(i)).normalize();
      expect(new Vector3(rn.getX(i), rn.getY(i), rn.getZ(i)).dot(radial)).toBeGreaterThan(0.999);
    }
  });

  it('copies a non-indexed geometry with computed normals', () => {
    const soup = box([0, 0, 0], [1, 1, 1]).toNonIndexed();
    soup.deleteAttribute('normal');
    const out = creaseIndexedNormals(soup, 30);
    expect(out).not.toBe(soup);
    expect(out.getAttribute('normal').count).toBe(36);
  });
});

function mergedIndexed(g: BufferGeometry): BufferGeometry {
  const only = new BufferGeometry();
  only.setAttribute('position', g.getAttribute('position'));
  only.setIndex(g.getIndex());
  return only;
}

describe('solid operations on the real library', () => {
  it('unites two boxes sharing a face, once pushed, into one closed solid of the summed volume', async () => {
    const m = await manifold();
    const parts = [box([0, 0, 0], [1, 0.5, 0.5]), box([1, 0, 0], [1.5, 0.5, 0.5])];
    const faces = findTouchingBoxFaces(parts.map(boundsOf), 4 * CSG_EPSILON);
    expect(faces).toHaveLength(2);
    for (const f of faces) pushBoxFace(parts[f.unit], f.axis, f.dir, CSG_EPSILON);
    const [a, b] = parts.map((p) => keep(threeGeometryToManifold(p, m)));
    const u = keep(applyBooleanOp(a, b, 'union'))!;
    expect(u.decompose().length).toBe(1);
    const out = manifoldToThreeGeometry(u);
    const report = inspectSolid(out);
    expect(report.openEdges).toBe(0);
    expect(report.volume).toBeCloseTo(0.375, 6);
    // Nothing stands proud of the joint box: the pushed faces went into the neighbour.
    expect(boundsOf(out).min.toArray()).toEqual([0, 0, 0]);
    expect(boundsOf(out).max.toArray()).toEqual([1.5, 0.5, 0.5]);
  });

  it('subtracts an inflated flush cutter without a skin, and intersects', async () => {
    const m = await manifold();
    const board = box([-0.2, 0, -0.2], [0.2, 0.02, 0.2]);
    const drill = new CylinderGeometry(0.05, 0.05, 0.02, 48);
    drill.translate(0, 0.01, 0);
    const cutter = inflateGeometry(drill, CSG_EPSILON);
    const a = keep(threeGeometryToManifold(board, m));
    const c = keep(threeGeometryToManifold(cutter, m));
    const holed = keep(applyBooleanOp(a, c, 'difference'))!;
    const pieces = holed.decompose();
    expect(pieces.length).toBe(1);
    releaseSolids(pieces);
    expect(holed.genus()).toBe(1);
    const drillVolume = inspectSolid(drill).volume;
    expect(holed.volume()).toBeCloseTo(0.4 * 0.4 * 0.02 - drillVolume, 6);

    const overlap = keep(
      applyBooleanOp(
        keep(threeGeometryToManifold(box([0, 0, 0], [1, 1, 1]), m)),
        keep(threeGeometryToManifold(box([0.5, 0.25, 0], [2, 2, 2]), m)),
        'intersection',
      ),
    )!;
    expect(overlap.volume()).toBeCloseTo(0.5 * 0.75 * 1, 9);
    expect(applyBooleanOp(a, c, 'xor')).toBeNull();
  });

  it.each([
    {
      name: 'no positions',
      geometry: () => new BufferGeometry(),
      message: 'threeGeometryToManifold: geometry has no position attribute',
    },
    {
      name: 'no vertices',
      geometry: () =>
        new BufferGeometry().setAttribute('position', new BufferAttribute(new Float32Array(0), 3)),
      message: 'threeGeometryToManifold: empty geometry (no vertices)',
    },
    {
      name: 'triangles collapsing in the weld',
      geometry: () =>
        new BufferGeometry().setAttribute(
          'position',
          new BufferAttribute(
            new Float32Array([0, 0, 0, 1e-8, 0, 0, 0, 1e-8, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1]),
            3,
          ),
        ),
      message: 'threeGeometryToManifold: all triangles degenerate after merge',
    },
  ])('refuses $name', async ({ geometry, message }) => {
    const m = await manifold();
    expect(() => threeGeometryToManifold(geometry(), m)).toThrow(message);
  });

  it('passes the library error on for an open mesh', async () => {
    const m = await manifold();
    const open = mergedIndexed(box([0, 0, 0], [1, 1, 1]));
    open.setIndex(Array.from(open.getIndex()!.array).slice(6));
    expect(() => threeGeometryToManifold(open, m)).toThrow(/manifold/i);
  });

  it('reads positions of a solid with extra vertex properties, with a warning', async () => {
    const m = await manifold();
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const plain = keep(m.Manifold.cube([1, 1, 1]));
    const cube = keep(
      plain.setProperties(1, (out, pos) => {
        out[0] = pos[0];
        out[1] = pos[1];
        out[2] = pos[2];
        out[3] = 7;
      }),
    );
    const out = manifoldToThreeGeometry(cube);
    expect(warn).toHaveBeenCalledWith('manifoldToThreeGeometry: numProp=4 (expected 3)');
    expect(inspectSolid(out).volume).toBeCloseTo(1, 6);
  });
});
