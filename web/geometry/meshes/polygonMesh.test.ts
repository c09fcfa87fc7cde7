import { describe, expect, it } from 'vitest';
import type { MeshFace, Vec3 } from '../../document/recordTypes';
import { fanFaces } from './polygonMesh';

describe('fanFaces', () => {
  it('builds 200,000 triangles of one material (no argument-count limit)', () => {
    const n = 200_000;
    const vertices: Vec3[] = [];
    for (let i = 0; i < n + 2; i++) vertices.push({ x: i, y: i % 2, z: 0 });
    const faces: MeshFace[] = [];
    for (let i = 0; i < n; i++) faces.push({ indices: [i, i + 1, i + 2] });
    const { geometry, bins } = fanFaces(vertices, faces, 0.01, 1);
    expect(bins).toEqual([n * 3]);
    const pos = geometry.getAttribute('position');
    expect(pos.count).toBe(n * 3);
    expect(pos.getX(n * 3 - 1)).toBeCloseTo((n + 1) * 0.01, 3);
  });

  it('bins by material, fans polygons, skips missing corners, keeps face UVs', () => {
    const vertices: Vec3[] = [
      { x: 0, y: 0, z: 0 },
      { x: 1, y: 0, z: 0 },
      { x: 1, y: 1, z: 0 },
      { x: 0, y: 1, z: 0 },
    ];
    const uv = (u: number, v: number) => ({ u, v });
    const faces: MeshFace[] = [
      { indices: [0, 1, 2, 3], materialIndex: 1, uvs: [uv(0, 0), uv(1, 0), uv(1, 1), uv(0, 1)] },
      { indices: [0, 1, 9] },
      { indices: [0, 2] },
      { indices: [3, 2, 1], materialIndex: 7 },
    ];
    const { geometry, bins } = fanFaces(vertices, faces, 1, 2);
    expect(bins).toEqual([3, 6]);
    const pos = Array.from(geometry.getAttribute('position').array);
    // bin 0 first: the out-of-range material falls back to it
    expect(pos.slice(0, 9)).toEqual([0, 1, 0, 1, 1, 0, 1, 0, 0]);
    expect(pos.slice(9, 18)).toEqual([0, 0, 0, 1, 0, 0, 1, 1, 0]);
    expect(pos.slice(18, 27)).toEqual([0, 0, 0, 1, 1, 0, 0, 1, 0]);
    const uvs = Array.from(geometry.getAttribute('uv').array);
    expect(uvs.slice(6, 18)).toEqual([0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1]);
    expect(uvs.slice(0, 6)).toEqual([0, 0, 0, 0, 0, 0]);
  });

  it('without face UVs, each triangle is projected across its dominant axis', () => {
    const vertices: Vec3[] = [
      { x: 0, y: 0, z: 0 },
      { x: 0, y: 1, z: 0 },
      { x: 0, y: 0, z: 2 },
    ];
    const { geometry } = fanFaces(vertices, [{ indices: [0, 1, 2] }], 1, 1);
    // normal along x: (z, y)
    expect(Array.from(geometry.getAttribute('uv').array)).toEqual([0, 0, 0, 1, 2, 0]);
  });
});
