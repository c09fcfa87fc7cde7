import { describe, expect, it } from 'vitest';
import type { MeshMaterialRecord } from '../document/recordTypes';
import type { DmeshData } from './dmesh';
import { layoutDmeshDataRow, mergeDmeshData } from './dmeshMerge';

/** A box-shaped model of width w centimetres along x, starting at x0. */
function slab(x0: number, w: number, extra: Partial<DmeshData> = {}): DmeshData {
  return {
    vertices: [
      { x: x0, y: 0, z: 0 },
      { x: x0 + w, y: 0, z: 0 },
      { x: x0 + w, y: 4, z: 1 },
    ],
    faces: [{ indices: [0, 1, 2] }],
    ...extra,
  };
}

const red: MeshMaterialRecord = { baseColor: { r: 1, g: 0, b: 0 }, doubleSided: false };
const blue: MeshMaterialRecord = { baseColor: { r: 0, g: 0, b: 1 }, doubleSided: true };

describe('mergeDmeshData', () => {
  it('refuses an empty list', () => {
    expect(() => mergeDmeshData([])).toThrow('mergeDmeshData: empty list');
  });

  it('offsets indices and material indices, carries uvs, first metadata wins', () => {
    const a = slab(0, 10, {
      materials: [red, blue],
      faces: [{ indices: [0, 1, 2], materialIndex: 1, uvs: [{ u: 0, v: 0 }, { u: 1, v: 0 }, { u: 1, v: 1 }] }],
      snapVertices: [{ x: 0, y: 0, z: 0 }],
      makerName: 'A',
    });
    const b = slab(0, 5, {
      materials: [blue],
      faces: [{ indices: [2, 1, 0] }],
      color: { r: 0.1, g: 0.2, b: 0.3 },
      specular: 0.4,
      makerName: 'B',
      remarks: 'from b',
      snapVertices: [{ x: 1, y: 1, z: 1 }],
    });
    const merged = mergeDmeshData([a, b]);
    expect(merged.vertices).toHaveLength(6);
    expect(merged.faces).toEqual([
      { indices: [0, 1, 2], materialIndex: 1, uvs: a.faces[0].uvs },
      { indices: [5, 4, 3], materialIndex: 2 },
    ]);
    expect(merged.materials).toEqual([red, blue, blue]);
    expect(merged.color).toEqual({ r: 0.1, g: 0.2, b: 0.3 });
    expect(merged.specular).toBe(0.4);
    expect(merged.makerName).toBe('A');
    expect(merged.remarks).toBe('from b');
    expect(merged.snapVertices).toEqual([{ x: 0, y: 0, z: 0 }, { x: 1, y: 1, z: 1 }]);
  });

  it('gives a record without materials a plain one of its own colour beside one with them', () => {
    const textured = slab(0, 10, { materials: [red] });
    const plain = slab(0, 10, { color: { r: 0, g: 1, b: 0 } });
    const merged = mergeDmeshData([textured, plain]);
    expect(merged.materials).toEqual([red, { baseColor: { r: 0, g: 1, b: 0 }, doubleSided: false }]);
    expect(merged.faces.map((f) => f.materialIndex)).toEqual([0, 1]);
    // Only plain records: no materials at all, as before.
    const plainOnly = mergeDmeshData([plain, plain]);
    expect(plainOnly.materials).toBeUndefined();
    expect(plainOnly.faces.every((f) => f.materialIndex === undefined)).toBe(true);
  });
});

describe('layoutDmeshDataRow', () => {
  const xs = (d: DmeshData) => d.vertices.map((v) => v.x);

  it('refuses an empty list and centres a single record', () => {
    expect(() => layoutDmeshDataRow([])).toThrow('layoutDmeshDataRow: empty list');
    expect(xs(layoutDmeshDataRow([slab(5, 10)]))).toEqual([-5, 5, 5]);
  });

  it('lays two 10 cm models 2 cm apart: 22 cm wide, centred', () => {
    const row = layoutDmeshDataRow([slab(-3, 10), slab(40, 10)]);
    const x = xs(row);
    expect(Math.min(...x)).toBeCloseTo(-11);
    expect(Math.max(...x)).toBeCloseTo(11);
    expect(x).toEqual([-11, -1, -1, 1, 11, 11]);
  });

  it('moves snapping points and box corners with their model and honours the gap', () => {
    const a = slab(0, 4, { snapVertices: [{ x: 0, y: 0, z: 0 }], aabbVertices: [{ x: 4, y: 0, z: 0 }] });
    const b = slab(100, 4, { snapVertices: [{ x: 100, y: 0, z: 0 }] });
    const row = layoutDmeshDataRow([a, b], 0);
    expect(xs(row)).toEqual([-4, 0, 0, 0, 4, 4]);
    expect(row.snapVertices?.map((p) => p.x)).toEqual([-4, 0]);
  });
});
