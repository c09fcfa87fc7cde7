import * as THREE from 'three';
import { describe, expect, it } from 'vitest';
import type { SlantCut, Vec3 } from '../document/recordTypes';
import { boxEdgeEndpoints } from '../geometry/planeSolid';
import { areaEdgeTarget, collectBoxEdgesInRect, nearestBoxEdgeIndex, slantEndUnderRay } from './edgePickMath';

const BOARD: Vec3 = { x: 0.6, y: 0.018, z: 0.9 };

describe('nearest box edge to a hovered segment', () => {
  it.each(Array.from({ length: 12 }, (_, i) => i))(
    'edge %i, either way round and a little off, is itself',
    (i) => {
      const [a, b] = boxEdgeEndpoints(i, BOARD)!;
      const off = (p: Vec3, d: number) => ({ x: p.x + d, y: p.y - d, z: p.z + d });
      expect(nearestBoxEdgeIndex(a, b, BOARD)).toBe(i);
      expect(nearestBoxEdgeIndex(off(b, 0.002), off(a, -0.002), BOARD)).toBe(i);
    },
  );

  it('a chamfer line beside an edge, shorter than it, resolves to that edge', () => {
    // Edge 8 runs along z at +x, +y; a 10 mm chamfer's upper line lies 10 mm in on the top face.
    const start = { x: 0.29, y: 0.009, z: -0.45 };
    const end = { x: 0.29, y: 0.009, z: 0.4 };
    expect(nearestBoxEdgeIndex(start, end, BOARD)).toBe(8);
  });
});

const down = (x: number, z: number) => new THREE.Ray(new THREE.Vector3(x, 1, z), new THREE.Vector3(0, -1, 0));
const along = (o: [number, number, number], d: [number, number, number]) =>
  new THREE.Ray(new THREE.Vector3(...o), new THREE.Vector3(...d).normalize());

describe('slant end under a ray in the part frame', () => {
  const TUBE: Vec3 = { x: 0.06, y: 0.06, z: 0.8 };
  const PROFILE: Vec3 = { x: 0.05, y: 0.1, z: 0.8 };
  const SHEET: Vec3 = { x: 0.6, y: 0.02, z: 1.2 };
  const Y30: SlantCut[] = [{ end: 0, axis: 'y', angleDeg: 30 }];
  const SHEET_Y20: SlantCut[] = [{ end: 0, axis: 'y', angleDeg: 20 }];

  it.each<[string, 'circle' | 'rect' | 'sheet', Vec3, SlantCut[], THREE.Ray, number | null]>([
    ['pipe, straight at the +z end', 'circle', TUBE, [], along([0, 0, 2], [0, 0, -1]), 0],
    ['pipe, from the −z side', 'circle', TUBE, [], along([0, 0.01, -2], [0, 0, 1]), 1],
    ['pipe, within the 3 mm margin of the rim', 'circle', TUBE, [], along([0.032, 0, 2], [0, 0, -1]), 0],
    ['pipe, beyond the margin', 'circle', TUBE, [], along([0.034, 0, 2], [0, 0, -1]), null],
    ['pipe, a ray parallel to both end faces', 'circle', TUBE, [], along([1, 0, 0.39], [-1, 0, 0]), null],
    ['pipe, the end behind the eye', 'circle', TUBE, [], along([0, 0, 2], [0, 0, 1]), null],
    ['pipe, on the slanted cut plane', 'circle', TUBE, Y30, along([0.02, 0, 2], [0, 0, -1]), 0],
    ['profile, a corner of the rectangle', 'rect', PROFILE, [], along([0.024, 0.049, 2], [0, 0, -1]), 0],
    ['profile, outside the narrow side', 'rect', PROFILE, [], along([0.03, 0, 2], [0, 0, -1]), null],
    ['sheet, by the +z end', 'sheet', SHEET, [], down(0, 0.59), 0],
    ['sheet, by the −z end', 'sheet', SHEET, [], down(0, -0.59), 1],
    ['sheet, by the +x side', 'sheet', SHEET, [], down(0.29, 0), 2],
    ['sheet, by the −x side', 'sheet', SHEET, [], down(-0.29, 0.3), 3],
    ['sheet, the middle is deeper than two bands', 'sheet', SHEET, [], down(0, 0), null],
    ['sheet, 2 mm past the end still counts', 'sheet', SHEET, [], down(0, 0.602), 0],
    ['sheet, 10 mm past the end is off the part', 'sheet', SHEET, [], down(0, 0.61), null],
    ['sheet, a point the cut took away', 'sheet', SHEET, SHEET_Y20, down(0.25, 0.45), null],
    ['sheet, next to the cut line', 'sheet', SHEET, SHEET_Y20, down(0.25, 0.38), 0],
    ['sheet, a level ray', 'sheet', SHEET, [], along([0, 0, 2], [0, 0, -1]), null],
    ['sheet, looking away from it', 'sheet', SHEET, [], along([0, 1, 0.59], [0, 1, 0]), null],
  ])('%s', (_name, section, size, cuts, ray, expected) => {
    expect(slantEndUnderRay(ray, section, size, cuts)?.end ?? null).toBe(expected);
  });

  it('meets the cut plane where the cut puts it, and the nearer of two ends wins', () => {
    const hit = slantEndUnderRay(along([0.02, 0, 2], [0, 0, -1]), 'circle', TUBE, Y30)!;
    const planeZ = 0.4 - (0.02 + 0.03) * Math.tan(Math.PI / 6);
    expect(hit.point.z).toBeCloseTo(planeZ, 9);
    expect(hit.distance).toBeCloseTo(2 - planeZ, 9);
    // Looking down the axis, both end discs lie on the ray.
    expect(slantEndUnderRay(along([0, 0, -3], [0, 0, 1]), 'circle', TUBE, [])!.end).toBe(1);
  });

  it('a cut beyond its limit is clamped before the end is found', () => {
    // 89° on a 0.8 m pipe cannot stand: clamped, the cut plane at the rim's far side stays on the part.
    const steep: SlantCut[] = [{ end: 0, axis: 'y', angleDeg: 89 }];
    const hit = slantEndUnderRay(along([0.029, 0, 5], [0, 0, -1]), 'circle', TUBE, steep);
    expect(hit?.end).toBe(0);
    expect(hit!.point.z).toBeGreaterThan(-0.4);
  });
});

describe('box edges in an area rectangle', () => {
  const W = 200;
  const H = 200;
  const camera = new THREE.PerspectiveCamera(50, 1, 0.1, 100);
  camera.position.set(0, 0, 5);
  camera.lookAt(0, 0, 0);
  camera.updateMatrixWorld();
  const box = (id: string, x: number, z: number) => {
    const mesh = new THREE.Object3D();
    mesh.position.set(x, 0, z);
    return { objectId: id, mesh, size: { x: 1, y: 1, z: 1 } };
  };
  const pixel = (p: [number, number, number]) => {
    const v = new THREE.Vector3(...p).project(camera);
    return { x: ((v.x + 1) / 2) * W, y: ((1 - v.y) / 2) * H };
  };
  const around = (p: { x: number; y: number }, r: number) => ({
    left: p.x - r,
    top: p.y - r,
    right: p.x + r,
    bottom: p.y + r,
  });
  const listed = (rect: ReturnType<typeof around>, sources = [box('front', 0, 0)]) =>
    collectBoxEdgesInRect(sources, camera, rect, W, H).map((e) => [e.objectId, e.edgeIndices]);

  it.each<[string, () => ReturnType<typeof around>, (string | number[])[][]]>([
    [
      'a small rectangle on a front corner: the three edges that meet there',
      () => around(pixel([0.5, 0.5, 0.5]), 2),
      [['front', [0, 4, 8]]],
    ],
    [
      'the whole view: all twelve',
      () => ({ left: 0, top: 0, right: W, bottom: H }),
      [['front', Array.from({ length: 12 }, (_, i) => i)]],
    ],
    ['inside one face, touching no edge: nothing', () => around(pixel([0.25, 0.25, 0.5]), 3), []],
    ['beside the part: nothing', () => around({ x: 10, y: 10 }, 5), []],
  ])('%s', (_name, rect, expected) => {
    expect(listed(rect())).toEqual(expected);
  });

  it('keeps the given order, leaves out parts behind the eye and gives world segments', () => {
    const all = { left: 0, top: 0, right: W, bottom: H };
    const sources = [box('right', 0.8, 0), box('behind', 0, 10), box('left', -0.8, 0)];
    const found = collectBoxEdgesInRect(sources, camera, all, W, H);
    expect(found.map((e) => e.objectId)).toEqual(['right', 'left']);
    const [a, b] = found[0].worldSegments;
    // Edge 0 of the right part: along x at its top front.
    expect(a.distanceTo(new THREE.Vector3(0.3, 0.5, 0.5))).toBeLessThan(1e-12);
    expect(b.distanceTo(new THREE.Vector3(1.3, 0.5, 0.5))).toBeLessThan(1e-12);
    expect(found[0].worldSegments).toHaveLength(24);
  });
});

describe('which part an area picks', () => {
  const list = [{ objectId: 'b' }, { objectId: 'c' }];
  it.each<[string, string | null, boolean, boolean, string | null]>([
    ['the selected box with edges in it', 'c', true, false, 'c'],
    ['the selected box without edges in it, Shift held', 'a', true, true, 'a'],
    ['the selected box without edges in it, no Shift: the first listed', 'a', true, false, 'b'],
    ['a selected part that is no box: the first listed', 'c', false, true, 'b'],
    ['nothing selected: the first listed', null, false, false, 'b'],
  ])('%s', (_name, selected, isBox, shift, expected) => {
    expect(areaEdgeTarget(list, selected, isBox, shift)).toBe(expected);
  });

  it('nothing listed picks nothing', () => {
    expect(areaEdgeTarget([], 'a', true, true)).toBeNull();
  });
});
