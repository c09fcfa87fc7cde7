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

/** A mesh's triangles in canvas pixels: six numbers per triangle, NaN where a corner left the depth range. */
export type ProjectedTriangles = Float32Array;

const corner = new Vector3();

/** Projects every triangle of the mesh, as its world matrix stands, to canvas pixels. */
export function projectMeshTriangles(
  mesh: Mesh,
  camera: Camera,
  width: number,
  height: number,
): ProjectedTriangles {
  const position = mesh.geometry?.getAttribute('position');
  if (!position) return new Float32Array(0);
  const index = mesh.geometry.getIndex();
  const count = index ? index.count : position.count;
  const vertices = position.count;
  // Each vertex is projected once, then copied into its triangles.
  const xy = new Float32Array(vertices * 2);
  const matrix = mesh.matrixWorld;
  for (let i = 0; i < vertices; i += 1) {
    corner.fromBufferAttribute(position, i).applyMatrix4(matrix).project(camera);
    const off = corner.z < -1 || corner.z > 1;
    xy[2 * i] = off ? NaN : (width / 2) * (corner.x + 1);
    xy[2 * i + 1] = off ? NaN : (height / 2) * (1 - corner.y);
  }
  const triangles = Math.floor(count / 3);
  const out = new Float32Array(triangles * 6);
  for (let t = 0; t < triangles * 3; t += 1) {
    const vertex = index ? index.getX(t) : t;
    out[2 * t] = xy[2 * vertex];
    out[2 * t + 1] = xy[2 * vertex + 1];
  }
  return out;
}

/** Whether any projected triangle has a corner in the rectangle or an edge crossing its border. */
export function projectedTrianglesTouchRect(
  triangles: ProjectedTriangles,
  corner1: PixelPoint,
  corner2: PixelPoint,
): boolean {
  const r = normalise(corner1, corner2);
  const px = [
    { x: 0, y: 0 },
    { x: 0, y: 0 },
    { x: 0, y: 0 },
  ];
  for (let t = 0; t + 5 < triangles.length; t += 6) {
    let ok = true;
    for (let k = 0; k < 3 && ok; k += 1) {
      px[k].x = triangles[t + 2 * k];
      px[k].y = triangles[t + 2 * k + 1];
      ok = !Number.isNaN(px[k].x);
    }
    if (!ok) continue;
    if (inside(px[0], r) || inside(px[1], r) || inside(px[2], r)) return true;
    if (crossesRect(px[0], px[1], r) || crossesRect(px[1], px[2], r) || crossesRect(px[2], px[0], r))
      return true;
  }
  return false;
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
  mesh.updateWorldMatrix(true, false);
  return projectedTrianglesTouchRect(projectMeshTriangles(mesh, camera, width, height), corner1, corner2);
}

function orientationAt(ax: number, ay: number, bx: number, by: number, cx: number, cy: number): number {
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

function onSegmentAt(ax: number, ay: number, bx: number, by: number, px: number, py: number): boolean {
  return px >= Math.min(ax, bx) && px <= Math.max(ax, bx) && py >= Math.min(ay, by) && py <= Math.max(ay, by);
}

/** `segmentsIntersect` on plain numbers, the same arithmetic in the same order. */
function segmentsMeetAt(
  ax: number,
  ay: number,
  bx: number,
  by: number,
  cx: number,
  cy: number,
  dx: number,
  dy: number,
): boolean {
  const o1 = orientationAt(ax, ay, bx, by, cx, cy);
  const o2 = orientationAt(ax, ay, bx, by, dx, dy);
  const o3 = orientationAt(cx, cy, dx, dy, ax, ay);
  const o4 = orientationAt(cx, cy, dx, dy, bx, by);
  if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0))) return true;
  if (o1 === 0 && onSegmentAt(ax, ay, bx, by, cx, cy)) return true;
  if (o2 === 0 && onSegmentAt(ax, ay, bx, by, dx, dy)) return true;
  if (o3 === 0 && onSegmentAt(cx, cy, dx, dy, ax, ay)) return true;
  if (o4 === 0 && onSegmentAt(cx, cy, dx, dy, bx, by)) return true;
  return false;
}

function crossesBorderAt(ax: number, ay: number, bx: number, by: number, r: Rect): boolean {
  return (
    segmentsMeetAt(ax, ay, bx, by, r.minX, r.minY, r.maxX, r.minY) ||
    segmentsMeetAt(ax, ay, bx, by, r.maxX, r.minY, r.maxX, r.maxY) ||
    segmentsMeetAt(ax, ay, bx, by, r.maxX, r.maxY, r.minX, r.maxY) ||
    segmentsMeetAt(ax, ay, bx, by, r.minX, r.maxY, r.minX, r.minY)
  );
}

/**
 * Beyond this many pixels from the rectangle a triangle's box can touch it neither exactly nor
 * by the rounding of the orientation tests, for coordinates under `NEAR_PX`.
 */
const BOX_SLACK_PX = 0.5;
const NEAR_PX = 1e9;

/**
 * Whether `projectedTrianglesTouchRect` may answer for these triangles by the quicker form:
 * every corner is either skipped (NaN) or finite and nearer than `NEAR_PX`.
 */
export function trianglesNearEnough(triangles: ProjectedTriangles): boolean {
  for (let i = 0; i + 1 < triangles.length; i += 2) {
    const x = triangles[i];
    if (Number.isNaN(x)) continue;
    if (!(Math.abs(x) < NEAR_PX && Math.abs(triangles[i + 1]) < NEAR_PX)) return false;
  }
  return true;
}

/**
 * `projectedTrianglesTouchRect` for triangles that `trianglesNearEnough` passed, with the
 * rectangle already ordered: no corner objects are made, and a triangle whose box lies clear of
 * the rectangle is passed over without its edge tests (which could not have met it).
 */
export function nearTrianglesTouchRect(triangles: ProjectedTriangles, r: Readonly<Rect>): boolean {
  const left = r.minX - BOX_SLACK_PX;
  const right = r.maxX + BOX_SLACK_PX;
  const top = r.minY - BOX_SLACK_PX;
  const bottom = r.maxY + BOX_SLACK_PX;
  for (let t = 0; t + 5 < triangles.length; t += 6) {
    const ax = triangles[t];
    const bx = triangles[t + 2];
    const cx = triangles[t + 4];
    if (Number.isNaN(ax) || Number.isNaN(bx) || Number.isNaN(cx)) continue;
    if (ax < left && bx < left && cx < left) continue;
    if (ax > right && bx > right && cx > right) continue;
    const ay = triangles[t + 1];
    const by = triangles[t + 3];
    const cy = triangles[t + 5];
    if (ay < top && by < top && cy < top) continue;
    if (ay > bottom && by > bottom && cy > bottom) continue;
    if (ax >= r.minX && ax <= r.maxX && ay >= r.minY && ay <= r.maxY) return true;
    if (bx >= r.minX && bx <= r.maxX && by >= r.minY && by <= r.maxY) return true;
    if (cx >= r.minX && cx <= r.maxX && cy >= r.minY && cy <= r.maxY) return true;
    if (
      crossesBorderAt(ax, ay, bx, by, r) ||
      crossesBorderAt(bx, by, cx, cy, r) ||
      crossesBorderAt(cx, cy, ax, ay, r)
    )
      return true;
  }
  return false;
}
