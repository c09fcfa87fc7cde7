import { Quaternion, Vector3, type Object3D } from 'three';
import { describe, expect, it } from 'vitest';
import { findMoveSnap, findPointSnap, snapRadius } from './moveSnap';
import { enlargeOrientedBox, meshOrientedBox, orientedBoxesIntersect } from './orientedBox';
import { findResizeSnap } from './resizeSnap';
import { ResizeDirection } from './ResizeGizmo';
import { findScreenSnap, sortRayHits } from './screenSnap';
import { box, snapScene, v } from './snapFixture';
import { perspectiveAt } from './testing';
import '../viewport/EditorViewport'; // the engine the store actions reach

const CUBE = { x: 0.1, y: 0.1, z: 0.1 };

describe('oriented boxes', () => {
  it('meet with a margin, and a turned box reaches further along its diagonal', () => {
    const { meshes } = snapScene([box({ x: 0, y: 0, z: 0 }, CUBE), box({ x: 0.12, y: 0, z: 0 }, CUBE)]);
    const [a, b] = meshes.map(meshOrientedBox);
    expect(orientedBoxesIntersect(a, b)).toBe(false);
    expect(orientedBoxesIntersect(enlargeOrientedBox(a, 0.011), enlargeOrientedBox(b, 0.011))).toBe(true);
    meshes[1].quaternion.setFromAxisAngle(new Vector3(0, 1, 0), Math.PI / 4);
    expect(orientedBoxesIntersect(a, meshOrientedBox(meshes[1]))).toBe(true);
  });
});

describe('findMoveSnap', () => {
  // The dragged cube's −x face lies 15 mm from the other cube's +x face: nine points pair up.
  const pair = () => snapScene([box({ x: 0, y: 0.05, z: 0 }, CUBE), box({ x: 0.115, y: 0.05, z: 0 }, CUBE)]);

  it.each([
    { distance: 1, radius: 0.008, snaps: false },
    { distance: 2.5, radius: 0.02, snaps: true },
    { distance: 5, radius: 0.02, snaps: true },
  ])(
    'at camera distance $distance (radius $radius m) a 15 mm gap snaps: $snaps',
    ({ distance, radius, snaps }) => {
      const { meshes, world } = pair();
      expect(snapRadius(distance)).toBeCloseTo(radius, 12);
      const result = findMoveSnap([meshes[1]], meshes, distance, null, world);
      if (!snaps) {
        expect(result).toBeNull();
        return;
      }
      expect(result!.offset.x).toBeCloseTo(-0.015, 9);
      expect(result!.offset.y).toBeCloseTo(0, 9);
      // Every coinciding point of the two faces is a tie, source first.
      expect(result!.srcVertices).toHaveLength(9);
      result!.srcVertices.forEach((s, i) =>
        expect(s.clone().add(result!.offset).distanceTo(result!.dstVertices[i])).toBeLessThan(1e-9),
      );
    },
  );

  it('never snaps 21 dragged parts, but does 20', () => {
    const plains = [box({ x: 0, y: 0.05, z: 0 }, CUBE)];
    for (let i = 0; i < 21; i += 1) plains.push(box({ x: 0.115, y: 0.05, z: i * 0.3 }, CUBE));
    const { meshes, world } = snapScene(plains);
    expect(findMoveSnap(meshes.slice(1), meshes, 5, null, world)).toBeNull();
    expect(findMoveSnap(meshes.slice(1, 21), meshes, 5, null, world)).not.toBeNull();
  });

  it('skips hidden candidates', () => {
    const { meshes, world } = pair();
    meshes[0].visible = false;
    expect(findMoveSnap([meshes[1]], meshes, 5, null, world)).toBeNull();
  });

  it.each([
    { lift: 0, snaps: true },
    { lift: 0.03, snaps: false },
  ])('takes the 200 mm floor grid only for points at the floor (lift $lift m)', ({ lift, snaps }) => {
    const { meshes, world } = snapScene([box({ x: 0.26, y: 0.05 + lift, z: 0.245 }, CUBE)]);
    const result = findMoveSnap(meshes, meshes, 5, { pitchM: 1, subDiv: 5 }, world);
    if (!snaps) {
      expect(result).toBeNull();
      return;
    }
    expect(result!.offset.x).toBeCloseTo(-0.01, 9);
    expect(result!.offset.y).toBeCloseTo(0, 9);
    expect(result!.offset.z).toBeCloseTo(0.005, 9);
    // Only the corner at (0.21, 0.195) has a 200 mm grid corner within reach.
    expect(result!.dstVertices.map((p) => p.toArray())).toEqual([[0.2, 0, 0.2]]);
    expect(findMoveSnap(meshes, meshes, 5, { pitchM: 1, subDiv: 0 }, world)).toBeNull();
  });
});

describe('findPointSnap', () => {
  it('pulls a point onto the nearest snap point, and ignores the given object', () => {
    const { meshes, world, models } = snapScene([box({ x: 0, y: 0.05, z: 0 }, CUBE)]);
    const point = v(0.055, 0.1, 0.05);
    const result = findPointSnap(point, meshes, null, 5, world)!;
    expect(result.offset.toArray().map((n) => Number(n.toFixed(9)))).toEqual([-0.005, 0, 0]);
    expect(result.srcVertices[0]).toEqual(point);
    expect(findPointSnap(point, meshes, models[0].id, 5, world)).toBeNull();
    expect(findPointSnap(point, meshes, null, 0.5, world)).toBeNull();
  });
});

describe('findResizeSnap', () => {
  // The neighbour's nearest points lie 15 mm beyond the +x face, offset in y and z.
  const scene = () =>
    snapScene([
      box({ x: 0, y: 0.05, z: 0 }, CUBE),
      box({ x: 0.09, y: 0.11, z: 0.03 }, { x: 0.05, y: 0.05, z: 0.05 }),
    ]);

  it.each([
    { symmetric: false, x: 0.115, px: 0.0075 },
    { symmetric: true, x: 0.13, px: 0 },
  ])('pulls the xPlus face level with a neighbour (symmetric $symmetric)', ({ symmetric, x, px }) => {
    const { meshes, world } = scene();
    const result = findResizeSnap(meshes[0], meshes, ResizeDirection.xPlus, 2, symmetric, [], world)!;
    expect(result.newSize.x).toBeCloseTo(x, 9);
    expect(result.newSize.z).toBeCloseTo(0.1, 9);
    expect(result.newPosition.x).toBeCloseTo(px, 9);
    // Only the axial distance counts: every reported pair lines up along x.
    for (const [i, s] of result.srcVertices.entries())
      expect(result.dstVertices[i].x - s.x).toBeCloseTo(0.015, 9);
  });

  it('follows a turned part along its own axis, and ignores the ids being resized', () => {
    const { meshes, world, models } = scene();
    expect(
      findResizeSnap(meshes[0], meshes, ResizeDirection.xPlus, 2, false, [models[1].id], world),
    ).toBeNull();
    meshes[0].quaternion.copy(new Quaternion().setFromAxisAngle(new Vector3(0, 1, 0), Math.PI));
    // Turned half a turn, its xMinus face now looks towards +x.
    const result = findResizeSnap(meshes[0], meshes, ResizeDirection.xMinus, 2, false, [], world)!;
    expect(result.newSize.x).toBeCloseTo(0.115, 9);
    expect(result.newPosition.x).toBeCloseTo(0.0075, 9);
    expect(findResizeSnap(meshes[0], meshes, ResizeDirection.xPlus, 2, false, [], world)).toBeNull();
  });
});

describe('findScreenSnap', () => {
  const W = 400;
  const camera = perspectiveAt(v(0, 0, 5));
  const ndcOfPx = (x: number, y: number) => ({ x: (x / W) * 2 - 1, y: 1 - (y / W) * 2 });
  const px = (p: Vector3) => {
    const n = p.clone().project(camera);
    return { x: ((n.x + 1) * W) / 2, y: ((1 - n.y) * W) / 2 };
  };

  it('a vertex 9 px away wins over an edge 2 px away', () => {
    const { meshes, world, models } = snapScene([box({ x: 0, y: 0, z: 0 }, { x: 0.4, y: 0.4, z: 0.4 })]);
    const corner = px(v(0.2, 0.2, 0.2));
    const pointer = ndcOfPx(corner.x - 9, corner.y + 2);
    const hit = findScreenSnap(pointer, camera, W, W, meshes, { includeEdges: true }, world)!;
    expect(hit).toMatchObject({ kind: 'vertex', objectId: models[0].id });
    if (hit.kind === 'vertex') expect(hit.position.distanceTo(v(0.2, 0.2, 0.2))).toBeLessThan(1e-9);
    const edge = findScreenSnap(pointer, camera, W, W, meshes, { edgesOnly: true }, world)!;
    expect(edge.kind).toBe('edge');
    if (edge.kind === 'edge') expect(edge.point.y).toBeCloseTo(0.2, 2);
  });

  it('offers neither a vertex nor an edge that another part hides, but the face in front', () => {
    const { meshes, world, models } = snapScene([
      box({ x: 0, y: 0, z: 0 }, { x: 1, y: 1, z: 0.1 }),
      box({ x: 0, y: 0, z: -1 }, { x: 0.2, y: 0.2, z: 0.2 }),
    ]);
    const hidden = px(v(0.1, 0.1, -0.9));
    const hit = findScreenSnap(
      ndcOfPx(hidden.x, hidden.y),
      camera,
      W,
      W,
      meshes,
      { includeEdges: true },
      world,
    )!;
    expect(hit.kind).toBe('face');
    expect(hit.objectId).toBe(models[0].id);
    if (hit.kind === 'face') {
      expect(hit.normal.z).toBeCloseTo(1, 6);
      expect(hit.isAnnotationHandle).toBe(false);
    }
    meshes[0].visible = false;
    const seen = findScreenSnap(ndcOfPx(hidden.x, hidden.y), camera, W, W, meshes, {}, world)!;
    expect(seen).toMatchObject({ kind: 'vertex', objectId: models[1].id });
  });

  it('a locked part is no target, yet hides what lies behind it', () => {
    const { meshes, world } = snapScene([
      box({ x: 0, y: 0, z: 0 }, { x: 1, y: 1, z: 0.1 }, { locked: true }),
      box({ x: 0, y: 0, z: -1 }, { x: 0.2, y: 0.2, z: 0.2 }),
    ]);
    const centre = ndcOfPx(W / 2, W / 2);
    expect(findScreenSnap(centre, camera, W, W, meshes, { includeEdges: true }, world)).toBeNull();
    const corner = px(v(0.5, 0.5, 0.05));
    expect(findScreenSnap(ndcOfPx(corner.x, corner.y), camera, W, W, meshes, {}, world)).toBeNull();
  });

  it('skips the ignored object and lets the edge filter choose', () => {
    const { meshes, world, models } = snapScene([box({ x: 0, y: 0, z: 0 }, { x: 0.4, y: 0.4, z: 0.4 })]);
    const mid = px(v(0, 0.2, 0.2));
    const pointer = ndcOfPx(mid.x, mid.y + 3);
    const id = models[0].id;
    expect(findScreenSnap(pointer, camera, W, W, meshes, { ignoreObjectId: id }, world)).toBeNull();
    expect(
      findScreenSnap(
        pointer,
        camera,
        W,
        W,
        meshes,
        { edgesOnly: true, edgeObjectFilter: () => false },
        world,
      ),
    ).toBeNull();
    expect(findScreenSnap(pointer, camera, W, W, meshes, { includeVertices: false }, world)!.kind).toBe(
      'face',
    );
  });
});

describe('sortRayHits', () => {
  const hit = (distance: number, size: { x: number; y: number; z: number } | null) => {
    const object = { userData: size ? { objectSize: size } : {}, parent: null } as unknown as Object3D;
    return { distance, object, name: `${distance}` };
  };
  it.each([
    {
      name: 'a sheet 0.05 mm nearer at the same 0.1 mm goes first',
      a: [2.00007, { x: 1, y: 0.02, z: 1 }],
      b: [2.00002, { x: 1, y: 0, z: 1 }],
      first: 'b',
    },
    {
      name: 'beyond 0.1 mm distance decides',
      a: [2.00008, { x: 1, y: 0.02, z: 1 }],
      b: [2.00013, { x: 1, y: 0, z: 1 }],
      first: 'a',
    },
    {
      name: 'two flat ones: the smaller face first',
      a: [1, { x: 1, y: 0, z: 1 }],
      b: [1, { x: 0.5, y: 0, z: 1 }],
      first: 'b',
    },
    {
      name: 'two solids: the smaller volume first',
      a: [1, { x: 1, y: 1, z: 1 }],
      b: [1, { x: 0.1, y: 1, z: 1 }],
      first: 'b',
    },
    { name: 'no size counts as infinite', a: [1, null], b: [1, { x: 9, y: 9, z: 9 }], first: 'b' },
  ] as const)('$name', ({ a, b, first }) => {
    const hits = [hit(a[0], a[1] as never), hit(b[0], b[1] as never)];
    const sorted = sortRayHits([...hits]);
    expect(sorted[0]).toBe(first === 'a' ? hits[0] : hits[1]);
  });
});
