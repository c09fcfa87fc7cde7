import { describe, expect, it } from 'vitest';
import * as THREE from 'three';
import { FACE_KEYS, type FaceKey, type Quat, type Vec3 } from '../document/recordTypes';
import {
  computeDimensionQuaternion,
  computeFaceDimensions,
  nextDimensionPattern,
  type DimensionFace,
  type DimensionPattern,
} from './dimensionPlacement';
import {
  computePictureFacePose,
  computePictureFloorPose,
  computeScrewFacePlacement,
  computeTextBoardFacePose,
  createScrewContactOutline,
  faceContactArea,
  faceContactCenter,
  faceExtents,
  faceFrameQuaternion,
  probeScrewMate,
  type PosedBox,
} from './facePlacement';

const v = (x: number, y: number, z: number) => new THREE.Vector3(x, y, z);
const q3 = (q: Quat) => new THREE.Quaternion(q.x, q.y, q.z, q.w);
const IDENTITY: Quat = { x: 0, y: 0, z: 0, w: 1 };
const NORMALS: Record<FaceKey, THREE.Vector3> = {
  '+X': v(1, 0, 0),
  '-X': v(-1, 0, 0),
  '+Y': v(0, 1, 0),
  '-Y': v(0, -1, 0),
  '+Z': v(0, 0, 1),
  '-Z': v(0, 0, -1),
};

/** A box part and its mesh at the same pose, with its object id. */
function part(id: string, position: Vec3, size: Vec3, quaternion: Quat = IDENTITY) {
  const obj: PosedBox = { position, size, quaternion };
  const mesh = new THREE.Mesh(new THREE.BoxGeometry(size.x, size.y, size.z), new THREE.MeshBasicMaterial());
  mesh.position.set(position.x, position.y, position.z);
  mesh.quaternion.copy(q3(quaternion));
  mesh.userData.objectId = id;
  mesh.updateMatrixWorld(true);
  return { objectId: id, obj, mesh };
}

describe('face frames and extents', () => {
  const turned = new THREE.Quaternion().setFromEuler(new THREE.Euler(0.3, -1.1, 0.7));
  it.each(FACE_KEYS)('the frame of %s turns +Y onto its outward normal, also on a turned part', (key) => {
    for (const orientation of [IDENTITY, { x: turned.x, y: turned.y, z: turned.z, w: turned.w }]) {
      const up = v(0, 1, 0).applyQuaternion(faceFrameQuaternion(orientation, key));
      const normal = NORMALS[key].clone().applyQuaternion(q3(orientation));
      expect(up.distanceTo(normal)).toBeLessThan(1e-12);
    }
  });

  it.each([
    ['+X', [0.2, 0.3, 0.1]],
    ['-Y', [0.1, 0.3, 0.2]],
    ['+Z', [0.1, 0.2, 0.3]],
  ] as const)('%s has width, depth and thickness from the size', (key, [w, d, t]) => {
    expect(faceExtents({ x: 0.1, y: 0.2, z: 0.3 }, key)).toEqual({ width: w, depth: d, thickness: t });
  });
});

describe('contact of two faces', () => {
  const square = (x: number, z: number, s = 1) => [
    v(x, 0, z),
    v(x + s, 0, z),
    v(x + s, 0, z + s),
    v(x, 0, z + s),
  ];
  it.each([
    ['the same winding', square(0.5, 0.5), 0.25, v(0.75, 0, 0.75)],
    ['opposite windings', [...square(0.5, 0.5)].reverse(), 0.25, v(0.75, 0, 0.75)],
    ['one inside the other', square(0.25, 0.25, 0.5), 0.25, v(0.5, 0, 0.5)],
  ])('two overlapping quads in %s give the overlap', (_, other, area, center) => {
    const contact = faceContactArea(square(0, 0), other, v(0, 1, 0))!;
    expect(contact.area).toBeCloseTo(area, 12);
    expect(contact.center.distanceTo(center)).toBeLessThan(1e-9);
  });

  it.each([
    ['apart', square(2, 2)],
    ['touching along an edge only', square(1, 0)],
  ])('quads %s have no contact', (_, other) => {
    expect(faceContactArea(square(0, 0), other, v(0, 1, 0))).toBeNull();
  });

  it('a board lying on a post touches it at the post top centre', () => {
    const post = part('post', { x: 0.01, y: 0.2, z: 0 }, { x: 0.09, y: 0.4, z: 0.09 });
    const board = part('board', { x: 0.2, y: 0.4095, z: 0 }, { x: 0.6, y: 0.019, z: 0.3 });
    const center = faceContactCenter(board.obj, board.mesh, '-Y', v(0, -1, 0), post.obj, post.mesh)!;
    expect(center.distanceTo(v(0.01, 0.4, 0))).toBeLessThan(1e-9);
    // A face that does not face the other part has no contact.
    expect(faceContactCenter(board.obj, board.mesh, '+X', v(1, 0, 0), post.obj, post.mesh)).toBeNull();
  });
});

describe('screws on a face', () => {
  const board = part('board', { x: 0, y: 0.4095, z: 0 }, { x: 0.3, y: 0.019, z: 0.6 });
  const probe = (postTop: number, postQuaternion: Quat = IDENTITY) => {
    const post = part('post', { x: 0, y: postTop - 0.2, z: 0 }, { x: 0.05, y: 0.4, z: 0.09 }, postQuaternion);
    return probeScrewMate(v(0, 0.419, 0), v(0, 1, 0), 0.019, [post], new THREE.Raycaster());
  };

  it('a 19 mm board on a post: the post is the mate, its smaller cross extent the depth, 40 mm suggested', () => {
    const mate = probe(0.4)!;
    expect(mate).toEqual({ thickness: 0.05, mateObjectId: 'post' });
    const placement = computeScrewFacePlacement(board.obj, board.mesh, '+Y', mate);
    expect(placement.suggestedLengthM).toBeCloseTo(0.04, 12);
    expect(placement.depth).toBe(0.05);
    expect(placement.width).toBe(0.3);
    expect(placement.mateObjectId).toBe('post');
    expect(placement.faceCenter.distanceTo(v(0, 0.419, 0))).toBeLessThan(1e-12);
  });

  it.each([
    { gap: '19.5 mm', top: 0.419 - 0.0195, expected: 'post' },
    { gap: '20 mm', top: 0.419 - 0.02, expected: null },
  ])('a post top $gap below the point: mate $expected', ({ top, expected }) => {
    expect(probe(top)?.mateObjectId ?? null).toBe(expected);
  });

  it('a post lying along x, the ray along its local x: min(y, z) is the thickness', () => {
    const q = new THREE.Quaternion().setFromAxisAngle(v(0, 0, 1), Math.PI / 2);
    const lying = { x: q.x, y: q.y, z: q.z, w: q.w };
    const post = part('post', { x: 0, y: 0.4 - 0.025, z: 0 }, { x: 0.05, y: 0.4, z: 0.09 }, lying);
    const mate = probeScrewMate(v(0, 0.419, 0), v(0, 1, 0), 0.019, [post], new THREE.Raycaster())!;
    expect(mate.thickness).toBe(0.09);
  });

  it('without a mate the face centre and the part thickness decide; the outline is a box of 2 thicknesses', () => {
    const placement = computeScrewFacePlacement(board.obj, board.mesh, '+Y');
    expect(placement.mateObjectId).toBeUndefined();
    expect(placement.depth).toBe(0.6);
    const outline = createScrewContactOutline(placement);
    outline.geometry.computeBoundingBox();
    const size = outline.geometry.boundingBox!.getSize(new THREE.Vector3());
    expect([size.x, size.y, size.z].map((n) => +n.toFixed(6))).toEqual([0.3, 0.038, 0.6]);
    outline.geometry.dispose();
  });
});

describe('pictures and text boards', () => {
  const cube = part('c', { x: 0, y: 0.2, z: 0 }, { x: 0.4, y: 0.4, z: 0.4 });
  it.each([0, 1, 2, 3])('a picture of aspect 2 on a 0.4 m face is 0.4 × 0.2 at %i quarter turns', (turns) => {
    const pose = computePictureFacePose(cube.obj, cube.mesh, '+Y', 2, true, turns);
    expect(pose.size).toEqual({ x: 0.4, y: 0, z: 0.2 });
    expect(pose.position.distanceTo(v(0, 0.4, 0))).toBeLessThan(1e-12);
    const width = v(1, 0, 0).applyQuaternion(pose.quaternion);
    expect(Math.abs(width.x)).toBeCloseTo(turns % 2 === 0 ? 1 : 0, 9);
  });

  it('a tall face fits the picture to its width, a picture not kept in aspect fills the face', () => {
    const tall = part('t', { x: 0, y: 0, z: 0 }, { x: 0.2, y: 0.02, z: 0.8 });
    expect(computePictureFacePose(tall.obj, tall.mesh, '+Y', 0.5, true, 0).size).toEqual({
      x: 0.2,
      y: 0,
      z: 0.4,
    });
    expect(computePictureFacePose(tall.obj, tall.mesh, '+Y', 0.5, false, 1).size).toEqual({
      x: 0.8,
      y: 0,
      z: 0.2,
    });
  });

  it.each([
    [2, { x: 0.3, y: 0, z: 0.15 }],
    [0.5, { x: 0.15, y: 0, z: 0.3 }],
  ])('a picture of aspect %d on the floor has a 0.3 m long side', (aspect, size) => {
    const pose = computePictureFloorPose({ x: 1, y: 5, z: 2 }, aspect, 0);
    expect(pose.size).toEqual(size);
    expect(pose.position.toArray()).toEqual([1, 0, 2]);
  });

  it('a text board stands on its face normal, turned by quarter turns', () => {
    const pose = computeTextBoardFacePose({ x: 0, y: 1, z: 0 }, { x: 1, y: 0, z: 0 }, 1);
    expect(
      v(0, 1, 0)
        .applyQuaternion(pose.quaternion)
        .distanceTo(v(1, 0, 0)),
    ).toBeLessThan(1e-12);
  });
});

describe('whole-face dimensions', () => {
  const box: PosedBox = {
    position: { x: 1, y: 2, z: 3 },
    quaternion: (() => {
      const q = new THREE.Quaternion().setFromAxisAngle(v(0, 1, 0), 0.5);
      return { x: q.x, y: q.y, z: q.z, w: q.w };
    })(),
    size: { x: 0.4, y: 0.1, z: 0.8 },
  };
  const toLocal = (p: THREE.Vector3) =>
    p
      .clone()
      .sub(v(1, 2, 3))
      .applyQuaternion(q3(box.quaternion).invert());
  const faces: [DimensionFace, number, number, number, number][] = [
    // face, normal axis, sign, first in-face axis, second
    ['yPlus', 1, 1, 0, 2],
    ['yMinus', 1, -1, 0, 2],
    ['xPlus', 0, 1, 1, 2],
    ['xMinus', 0, -1, 1, 2],
    ['zPlus', 2, 1, 1, 0],
    ['zMinus', 2, -1, 1, 0],
  ];
  const patterns: [DimensionPattern, number, number, boolean, boolean][] = [
    ['default', 1, 1, true, false],
    ['pattern2', 1, -1, true, true],
    ['pattern3', -1, -1, false, true],
    ['pattern4', -1, 1, false, false],
  ];
  const half = [0.2, 0.05, 0.4];
  it.each(faces.flatMap((f) => patterns.map((p) => [...f, ...p] as const)))(
    '%s (normal %i %i, in-face %i %i) %s: both lines on its edges, pointing and leaning as the pattern says',
    (face, normal, sign, first, second, pattern, s1, s2, r1, r2) => {
      const { dim1, dim2 } = computeFaceDimensions(box, face, pattern);
      for (const [line, along, offset, side, reversed] of [
        [dim1, first, second, s1, r1],
        [dim2, second, first, s2, r2],
      ] as const) {
        const a = toLocal(line.start);
        const b = toLocal(line.end);
        expect(a.getComponent(normal)).toBeCloseTo(sign * half[normal], 12);
        expect(a.getComponent(offset)).toBeCloseTo(side * half[offset], 12);
        expect(b.getComponent(along) - a.getComponent(along)).toBeCloseTo(
          (reversed ? -2 : 2) * half[along],
          12,
        );
        const z = v(0, 0, 1).applyQuaternion(line.quaternion);
        expect(z.distanceTo(line.end.clone().sub(line.start).normalize())).toBeLessThan(1e-9);
        const x = v(1, 0, 0).applyQuaternion(line.quaternion).applyQuaternion(q3(box.quaternion).invert());
        expect(x.getComponent(offset)).toBeCloseTo(side, 9);
      }
    },
  );

  it('the right button cycles four patterns', () => {
    const seen: DimensionPattern[] = ['default'];
    for (let i = 0; i < 4; i++) seen.push(nextDimensionPattern(seen[seen.length - 1]));
    expect(seen).toEqual(['default', 'pattern2', 'pattern3', 'pattern4', 'default']);
  });
});

describe('orientation of a dimension line', () => {
  const axisZ = (q: Quat) => v(0, 0, 1).applyQuaternion(q3(q));
  it.each([
    ['along z', v(0, 0, 0), v(0, 0, 1)],
    ['of no length', v(1, 2, 3), v(1, 2, 3)],
  ])('a line %s keeps the identity', (_, a, b) => {
    expect(computeDimensionQuaternion(a, b)).toEqual({ x: 0, y: 0, z: 0, w: 1 });
  });

  it.each([
    ['in the xy plane', v(0.3, -0.7, 0)],
    ['along -x', v(-1, 0, 0)],
    ['in the xz plane', v(-0.5, 0, 0.8)],
    ['in the yz plane', v(0, 0.6, -0.4)],
    ['in no plane', v(0.3, 0.5, -0.8)],
    ['in no plane, rising to -x', v(-0.3, 0.5, 0.2)],
  ])('a line %s has its local z along the line', (_, d) => {
    const q = computeDimensionQuaternion(v(1, 1, 1), v(1, 1, 1).add(d));
    expect(Math.abs(axisZ(q).dot(d.clone().normalize()))).toBeCloseTo(1, 9);
    expect(Math.hypot(q.x, q.y, q.z, q.w)).toBeCloseTo(1, 12);
  });

  it('a line read backwards has the same orientation', () => {
    expect(computeDimensionQuaternion(v(1, 0, 0), v(0, 0, 0))).toEqual(
      computeDimensionQuaternion(v(0, 0, 0), v(1, 0, 0)),
    );
  });
});
