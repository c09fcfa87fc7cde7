import type { BufferGeometry } from 'three';
import { positionIds } from '../crease';

export interface SolidReport {
  triangles: number;
  /** Directed edges without exactly one opposite partner (0 for a closed, consistently wound shell). */
  openEdges: number;
  volume: number;
}

/** Welds positions by exact identity and checks that every edge is shared by two triangles that
 * run it in opposite directions; the signed volume is positive for outward-facing triangles. */
export function inspectSolid(geometry: BufferGeometry): SolidReport {
  const pos = geometry.getAttribute('position');
  const index = geometry.getIndex();
  const corners = index ? index.count : pos.count;
  const flat = new Float32Array(corners * 3);
  for (let c = 0; c < corners; c++) {
    const v = index ? index.getX(c) : c;
    flat[c * 3] = pos.getX(v);
    flat[c * 3 + 1] = pos.getY(v);
    flat[c * 3 + 2] = pos.getZ(v);
  }
  const { ids } = positionIds(flat, corners);
  const directed = new Map<string, number>();
  let volume = 0;
  let triangles = 0;
  for (let t = 0; t + 2 < corners; t += 3) {
    const a = ids[t],
      b = ids[t + 1],
      c = ids[t + 2];
    const [ax, ay, az, bx, by, bz, cx, cy, cz] = flat.slice(t * 3, t * 3 + 9);
    volume += (ax * (by * cz - bz * cy) - ay * (bx * cz - bz * cx) + az * (bx * cy - by * cx)) / 6;
    if (a === b || b === c || a === c) continue;
    triangles++;
    for (const [p, q] of [
      [a, b],
      [b, c],
      [c, a],
    ]) {
      const key = `${p}>${q}`;
      directed.set(key, (directed.get(key) ?? 0) + 1);
    }
  }
  let openEdges = 0;
  for (const [key, n] of directed) {
    const [p, q] = key.split('>');
    if (n !== 1 || directed.get(`${q}>${p}`) !== 1) openEdges++;
  }
  return { triangles, openEdges, volume };
}
