// Whether a mesh or a screen segment touches a rectangle dragged on the screen (area selection).
import { Vector3, type Camera, type Mesh } from 'three';

export interface PixelPoint {
  x: number;
  y: number;
}

interface Rect {
  minX: number;
  minY: number;
  maxX: number;
  maxY: number;
}

function normalise(a: PixelPoint, b: PixelPoint): Rect {
  return {
    minX: Math.min(a.x, b.x),
    minY: Math.min(a.y, b.y),
    maxX: Math.max(a.x, b.x),
    maxY: Math.max(a.y, b.y),
  };
}

function inside(p: PixelPoint, r: Rect): boolean {
  return p.x >= r.minX && p.x <= r.maxX && p.y >= r.minY && p.y <= r.maxY;
}

function orientation(a: PixelPoint, b: PixelPoint, c: PixelPoint): number {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

function onSegment(a: PixelPoint, b: PixelPoint, p: PixelPoint): boolean {
  return (
    p.x >= Math.min(a.x, b.x) &&
    p.x <= Math.max(a.x, b.x) &&
    p.y >= Math.min(a.y, b.y) &&
    p.y <= Math.max(a.y, b.y)
  );
}

/** Whether two segments cross or touch. */
export function segmentsIntersect(a: PixelPoint, b: PixelPoint, c: PixelPoint, d: PixelPoint): boolean {
  const o1 = orientation(a, b, c);
  const o2 = orientation(a, b, d);
  const o3 = orientation(c, d, a);
  const o4 = orientation(c, d, b);
  if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0))) return true;
  if (o1 === 0 && onSegment(a, b, c)) return true;
  if (o2 === 0 && onSegment(a, b, d)) return true;
  if (o3 === 0 && onSegment(c, d, a)) return true;
  if (o4 === 0 && onSegment(c, d, b)) return true;
  return false;
}

function crossesRect(a: PixelPoint, b: PixelPoint, r: Rect): boolean {
  const c1 = { x: r.minX, y: r.minY };
  const c2 = { x: r.maxX, y: r.minY };
  const c3 = { x: r.maxX, y: r.maxY };
  const c4 = { x: r.minX, y: r.maxY };
  return (
    segmentsIntersect(a, b, c1, c2) ||
    segmentsIntersect(a, b, c2, c3) ||
    segmentsIntersect(a, b, c3, c4) ||
    segmentsIntersect(a, b, c4, c1)
  );
}

export function segmentIntersectsScreenRect(
  a: PixelPoint,
  b: PixelPoint,
  corner1: PixelPoint,
  corner2: PixelPoint,
): boolean {
  const r = normalise(corner1, corner2);
  return inside(a, r) || inside(b, r) || crossesRect(a, b, r);
}

/**
 * Whether any triangle of the mesh, projected, has a vertex in the rectangle or an edge crossing
 * its border. Triangles reaching outside the depth range are skipped; a rectangle lying wholly
 * inside one triangle does not count.
 */
export function meshIntersectsScreenRect(
  mesh: Mesh,
  corner1: PixelPoint,
  corner2: PixelPoint,
  camera: Camera,
  width: number,
  height: number,
): boolean {
  const position = mesh.geometry?.getAttribute('position');
  if (!position) return false;
  const r = normalise(corner1, corner2);
  mesh.updateWorldMatrix(true, false);
  const matrix = mesh.matrixWorld;
  const index = mesh.geometry.getIndex();
  const count = index ? index.count : position.count;
  const v = new Vector3();
  const px = [
    { x: 0, y: 0 },
    { x: 0, y: 0 },
    { x: 0, y: 0 },
  ];
  const project = (vertex: number, out: PixelPoint): boolean => {
    v.fromBufferAttribute(position, vertex).applyMatrix4(matrix).project(camera);
    if (v.z < -1 || v.z > 1) return false;
    out.x = (width / 2) * (v.x + 1);
    out.y = (height / 2) * (1 - v.y);
    return true;
  };
  for (let t = 0; t + 2 < count; t += 3) {
    let ok = true;
    for (let k = 0; k < 3 && ok; k += 1) ok = project(index ? index.getX(t + k) : t + k, px[k]);
    if (!ok) continue;
    if (inside(px[0], r) || inside(px[1], r) || inside(px[2], r)) return true;
    if (crossesRect(px[0], px[1], r) || crossesRect(px[1], px[2], r) || crossesRect(px[2], px[0], r))
      return true;
  }
  return false;
}
