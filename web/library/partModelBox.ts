// The vertex box of a part model: its extent, and moving its centre to the origin.
import type { Vec3 } from '../document/recordTypes';
import type { DmeshData } from './dmesh';

export interface VertexBox {
  min: Vec3;
  max: Vec3;
}

/** The box of the finite vertices, or null when there are none. */
export function vertexBox(vertices: readonly Vec3[]): VertexBox | null {
  let minX = Infinity, minY = Infinity, minZ = Infinity;
  let maxX = -Infinity, maxY = -Infinity, maxZ = -Infinity;
  for (const v of vertices) {
    if (!Number.isFinite(v.x) || !Number.isFinite(v.y) || !Number.isFinite(v.z)) continue;
    if (v.x < minX) minX = v.x;
    if (v.y < minY) minY = v.y;
    if (v.z < minZ) minZ = v.z;
    if (v.x > maxX) maxX = v.x;
    if (v.y > maxY) maxY = v.y;
    if (v.z > maxZ) maxZ = v.z;
  }
  if (minX > maxX) return null;
  return { min: { x: minX, y: minY, z: minZ }, max: { x: maxX, y: maxY, z: maxZ } };
}

export function boxCenter(box: VertexBox): Vec3 {
  return { x: (box.min.x + box.max.x) / 2, y: (box.min.y + box.max.y) / 2, z: (box.min.z + box.max.z) / 2 };
}

/** The extent of the model's vertices, in its own units; zero without vertices. */
export function partModelSize(record: Pick<DmeshData, 'vertices'>): Vec3 {
  const box = vertexBox(record.vertices);
  if (!box) return { x: 0, y: 0, z: 0 };
  return { x: box.max.x - box.min.x, y: box.max.y - box.min.y, z: box.max.z - box.min.z };
}

const CENTRED_WITHIN = 1e-6;

/** The model moved so that its vertex-box centre is the origin; unchanged when it nearly is. */
export function centerDmeshData(record: DmeshData): DmeshData {
  const box = vertexBox(record.vertices);
  if (!box) return record;
  const c = boxCenter(box);
  if (Math.abs(c.x) <= CENTRED_WITHIN && Math.abs(c.y) <= CENTRED_WITHIN && Math.abs(c.z) <= CENTRED_WITHIN) return record;
  const move = (points: readonly Vec3[]) => points.map((p) => ({ x: p.x - c.x, y: p.y - c.y, z: p.z - c.z }));
  const next: DmeshData = { ...record, vertices: move(record.vertices) };
  if (record.snapVertices) next.snapVertices = move(record.snapVertices);
  if (record.aabbVertices) next.aabbVertices = move(record.aabbVertices);
  return next;
}
