// Stand-in until the importers land: moves a model's vertex-box centre to the origin.
import type { Vec3 } from '../document/recordTypes';
import type { DmeshData } from './dmesh';

export function centerDmeshData(record: DmeshData): DmeshData {
  if (record.vertices.length === 0) return record;
  const min = { x: Infinity, y: Infinity, z: Infinity };
  const max = { x: -Infinity, y: -Infinity, z: -Infinity };
  for (const v of record.vertices) {
    for (const k of ['x', 'y', 'z'] as const) {
      if (v[k] < min[k]) min[k] = v[k];
      if (v[k] > max[k]) max[k] = v[k];
    }
  }
  const c = { x: (min.x + max.x) / 2, y: (min.y + max.y) / 2, z: (min.z + max.z) / 2 };
  if (Math.abs(c.x) <= 1e-6 && Math.abs(c.y) <= 1e-6 && Math.abs(c.z) <= 1e-6) return record;
  const move = (ps: readonly Vec3[] | undefined) => ps?.map((p) => ({ x: p.x - c.x, y: p.y - c.y, z: p.z - c.z }));
  const next: DmeshData = { ...record, vertices: move(record.vertices)! };
  if (record.snapVertices) next.snapVertices = move(record.snapVertices);
  if (record.aabbVertices) next.aabbVertices = move(record.aabbVertices);
  return next;
}
