// Joining several part models into one: a merged catalogue item, or a row of variants shown side
// by side in the preview.
import type { MeshFace, MeshMaterialRecord, Rgb, Vec3 } from '../document/recordTypes';
import type { DmeshData } from './dmesh';
import { centerDmeshData } from './partModelBox';

/** The colour a record without one is drawn in. */
export const FALLBACK_PART_COLOR: Rgb = { r: 0.7, g: 0.7, b: 0.75 };

/** One model of all: indices and material indices offset, metadata from the first that has it. */
export function mergeDmeshData(records: readonly DmeshData[]): DmeshData {
  if (records.length === 0) throw new Error('mergeDmeshData: empty list');
  const anyMaterials = records.some((r) => (r.materials?.length ?? 0) > 0);
  const vertices: Vec3[] = [];
  const faces: MeshFace[] = [];
  const materials: MeshMaterialRecord[] = [];
  let snapVertices: Vec3[] | undefined;
  for (const record of records) {
    const vertexBase = vertices.length;
    const own = record.materials ?? [];
    // Beside records with materials, a plain record gets one of its own colour: without it its
    // faces would fall into the first record's material.
    const plain = anyMaterials && own.length === 0;
    const materialBase = materials.length;
    if (plain) materials.push({ baseColor: { ...(record.color ?? FALLBACK_PART_COLOR) }, doubleSided: false });
    else materials.push(...own);
    for (const v of record.vertices) vertices.push(v);
    for (const face of record.faces) {
      const next: MeshFace = { indices: face.indices.map((i) => i + vertexBase) };
      if (face.uvs) next.uvs = face.uvs;
      if (face.vertexNormals) next.vertexNormals = face.vertexNormals;
      if (plain) next.materialIndex = materialBase;
      else if (own.length > 0) next.materialIndex = (face.materialIndex ?? 0) + materialBase;
      faces.push(next);
    }
    if (record.snapVertices) (snapVertices ??= []).push(...record.snapVertices);
  }
  const merged: DmeshData = { vertices, faces };
  if (anyMaterials) merged.materials = materials;
  const first = <K extends keyof DmeshData>(key: K): DmeshData[K] | undefined =>
    records.find((r) => r[key] !== undefined)?.[key];
  const color = first('color');
  if (color) merged.color = color;
  const specular = first('specular');
  if (specular !== undefined) merged.specular = specular;
  for (const key of ['makerName', 'brandName', 'makerUrl', 'remarks'] as const) {
    const value = first(key);
    if (value !== undefined) merged[key] = value;
  }
  if (snapVertices) merged.snapVertices = snapVertices;
  return merged;
}

function xRange(vertices: readonly Vec3[]): { min: number; max: number } {
  let min = Infinity;
  let max = -Infinity;
  for (const v of vertices) {
    if (v.x < min) min = v.x;
    if (v.x > max) max = v.x;
  }
  return { min, max };
}

const shiftX = (points: readonly Vec3[] | undefined, dx: number): Vec3[] | undefined =>
  points?.map((p) => ({ x: p.x + dx, y: p.y, z: p.z }));

/** The models side by side along x, `gap` centimetres apart, merged and centred. */
export function layoutDmeshDataRow(records: readonly DmeshData[], gap = 2): DmeshData {
  if (records.length === 0) throw new Error('layoutDmeshDataRow: empty list');
  if (records.length === 1) return centerDmeshData(records[0]);
  let cursor = 0;
  const moved = records.map((record) => {
    if (record.vertices.length === 0) return record;
    const { min, max } = xRange(record.vertices);
    const dx = cursor - min;
    cursor += max - min + gap;
    const next: DmeshData = { ...record, vertices: shiftX(record.vertices, dx)! };
    if (record.snapVertices) next.snapVertices = shiftX(record.snapVertices, dx);
    if (record.aabbVertices) next.aabbVertices = shiftX(record.aabbVertices, dx);
    return next;
  });
  return centerDmeshData(mergeDmeshData(moved));
}
