// What the edge tool's pointer designates, worked out from numbers alone: the box edge nearest to
// a hovered segment, the slant end under a ray in the part's own frame, and the box edges that an
// area rectangle touches.
import * as THREE from 'three';
import type { SlantCut, Vec3 } from '../document/recordTypes';
import { boxEdgeEndpoints } from '../geometry/planeSolid';
import {
  clampSlantCuts,
  findSlantCut,
  slantCutBandWidth,
  slantCutPlaneZ,
  slantCutSideFunction,
} from '../geometry/slantCuts';
import type { SlantCrossSection } from '../tools/slantCutMath';
import { segmentIntersectsScreenRect, type PixelPoint } from '../tools/screenRect';

const EDGE_CAPABLE_KINDS: ReadonlySet<string> = new Set(['lumber', 'board', 'cylinder', 'roundBoard']);
const BOX_EDGE_KINDS: ReadonlySet<string> = new Set(['lumber', 'board']);
const SLANT_SECTIONS: ReadonlyMap<string, SlantCrossSection> = new Map([
  ['tube', 'circle'],
  ['steelProfile', 'rect'],
  ['waveBoard', 'sheet'],
  ['wireMesh', 'sheet'],
]);

/** A point this far outside a part's outline still counts as on it. */
export const SLANT_END_MARGIN_M = 0.003;
const PARALLEL_EPSILON = 1e-9;

export const isEdgeCapableType = (kind: string): boolean => EDGE_CAPABLE_KINDS.has(kind);
export const isBoxEdgeType = (kind: string): boolean => BOX_EDGE_KINDS.has(kind);
export const isSlantCutType = (kind: string): boolean => SLANT_SECTIONS.has(kind);
export const slantCrossSectionForType = (kind: string): SlantCrossSection | null =>
  SLANT_SECTIONS.get(kind) ?? null;

const distance = (a: THREE.Vector3Like, b: THREE.Vector3Like): number =>
  Math.hypot(a.x - b.x, a.y - b.y, a.z - b.z);

/**
 * The index of the box edge whose end points lie nearest to the segment's, both in the part's
 * own frame (the better of the two pairings, summed); −1 for a size that has no edges.
 */
export function nearestBoxEdgeIndex(start: THREE.Vector3Like, end: THREE.Vector3Like, size: Vec3): number {
  let best = -1;
  let bestDistance = Infinity;
  for (let i = 0; i < 12; i++) {
    const ends = boxEdgeEndpoints(i, size);
    if (!ends) continue;
    const [p, q] = ends;
    const d = Math.min(distance(start, p) + distance(end, q), distance(start, q) + distance(end, p));
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

export interface SlantEndHit {
  end: number;
  /** Along the ray, in the ray's own units. */
  distance: number;
  /** Where the ray meets the end, in the ray's frame. */
  point: THREE.Vector3;
}

/** A sheet's end: the edge band of the outline under the ray's meeting with the plane y = 0. */
function sheetEndUnderRay(ray: THREE.Ray, size: Vec3, cuts: readonly SlantCut[]): SlantEndHit | null {
  const { origin: o, direction: d } = ray;
  if (Math.abs(d.y) < PARALLEL_EPSILON) return null;
  const t = -o.y / d.y;
  if (t < 0) return null;
  const p = { x: o.x + t * d.x, z: o.z + t * d.z };
  let best = -1;
  let bestValue = -Infinity;
  for (let end = 0; end < 4; end++) {
    const value = slantCutSideFunction(size, cuts, end)(p);
    if (value > SLANT_END_MARGIN_M) return null;
    if (value > bestValue) {
      bestValue = value;
      best = end;
    }
  }
  if (bestValue < -2 * slantCutBandWidth(size, best)) return null;
  return { end: best, distance: t, point: new THREE.Vector3(p.x, 0, p.z) };
}

/** A pipe's or profile's end: its cut plane (or flat end) met inside the cross-section; the nearer end wins. */
function prismEndUnderRay(
  ray: THREE.Ray,
  section: 'circle' | 'rect',
  size: Vec3,
  cuts: readonly SlantCut[],
): SlantEndHit | null {
  const { origin: o, direction: d } = ray;
  let found: SlantEndHit | null = null;
  for (const end of [0, 1]) {
    const cut = findSlantCut(cuts, end);
    // The end face is the plane z = z0 + bx·x + by·y (the cut plane is linear in x and y).
    const z0 = cut ? slantCutPlaneZ(0, 0, size, cut) : end === 0 ? size.z / 2 : -size.z / 2;
    const bx = cut ? slantCutPlaneZ(1, 0, size, cut) - z0 : 0;
    const by = cut ? slantCutPlaneZ(0, 1, size, cut) - z0 : 0;
    const denominator = d.z - bx * d.x - by * d.y;
    if (Math.abs(denominator) < PARALLEL_EPSILON) continue;
    const t = (z0 + bx * o.x + by * o.y - o.z) / denominator;
    if (t < 0 || (found && t >= found.distance)) continue;
    const x = o.x + t * d.x;
    const y = o.y + t * d.y;
    const inside =
      section === 'circle'
        ? Math.hypot(x, y) <= size.x / 2 + SLANT_END_MARGIN_M
        : Math.abs(x) <= size.x / 2 + SLANT_END_MARGIN_M && Math.abs(y) <= size.y / 2 + SLANT_END_MARGIN_M;
    if (inside) found = { end, distance: t, point: new THREE.Vector3(x, y, o.z + t * d.z) };
  }
  return found;
}

/** The slant end under a ray given in the part's own frame, the cuts first kept within their limits. */
export function slantEndUnderRay(
  ray: THREE.Ray,
  section: SlantCrossSection,
  size: Vec3,
  cuts: readonly SlantCut[] | null | undefined,
): SlantEndHit | null {
  const clamped = clampSlantCuts(cuts, size);
  return section === 'sheet'
    ? sheetEndUnderRay(ray, size, clamped)
    : prismEndUnderRay(ray, section, size, clamped);
}

// ---- area rectangles -----------------------------------------------------------------------

export interface ScreenRect {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

export interface BoxEdgeSource {
  objectId: string;
  mesh: THREE.Object3D;
  size: Vec3;
}

export interface BoxEdgesInRect {
  objectId: string;
  mesh: THREE.Object3D;
  edgeIndices: number[];
  /** Two world points per edge, in the order of the indices. */
  worldSegments: THREE.Vector3[];
}

/** Corner number of a local point: bit 0 for +x, 1 for +y, 2 for +z. */
const cornerOf = (p: Vec3): number => (p.x > 0 ? 1 : 0) | (p.y > 0 ? 2 : 0) | (p.z > 0 ? 4 : 0);

/** Each box edge as the pair of its corner numbers. */
const EDGE_CORNERS: readonly (readonly [number, number])[] = Array.from({ length: 12 }, (_, i) => {
  const [a, b] = boxEdgeEndpoints(i, { x: 2, y: 2, z: 2 })!;
  return [cornerOf(a), cornerOf(b)] as const;
});

const viewProjection = new THREE.Matrix4();
const toClip = new THREE.Matrix4();
const corner = new THREE.Vector3();
const cornerPx: PixelPoint[] = Array.from({ length: 8 }, () => ({ x: 0, y: 0 }));
const cornerShown: boolean[] = new Array<boolean>(8).fill(false);

/**
 * Every box edge whose two ends both project inside the camera's depth range and whose screen
 * segment touches the rectangle (canvas pixels), per object in the order given; objects without
 * such an edge are left out.
 */
export function collectBoxEdgesInRect(
  sources: Iterable<BoxEdgeSource>,
  camera: THREE.Camera,
  rect: ScreenRect,
  width: number,
  height: number,
): BoxEdgesInRect[] {
  camera.updateMatrixWorld();
  viewProjection.multiplyMatrices(camera.projectionMatrix, camera.matrixWorldInverse);
  const a: PixelPoint = { x: rect.left, y: rect.top };
  const b: PixelPoint = { x: rect.right, y: rect.bottom };
  const out: BoxEdgesInRect[] = [];
  for (const source of sources) {
    const { mesh, size } = source;
    mesh.updateWorldMatrix(true, false);
    toClip.multiplyMatrices(viewProjection, mesh.matrixWorld);
    let minX = Infinity;
    let minY = Infinity;
    let maxX = -Infinity;
    let maxY = -Infinity;
    for (let k = 0; k < 8; k++) {
      corner
        .set(
          k & 1 ? size.x / 2 : -size.x / 2,
          k & 2 ? size.y / 2 : -size.y / 2,
          k & 4 ? size.z / 2 : -size.z / 2,
        )
        .applyMatrix4(toClip);
      const shown = corner.z >= -1 && corner.z <= 1;
      cornerShown[k] = shown;
      if (!shown) continue;
      const px = cornerPx[k];
      px.x = ((corner.x + 1) / 2) * width;
      px.y = ((1 - corner.y) / 2) * height;
      minX = Math.min(minX, px.x);
      maxX = Math.max(maxX, px.x);
      minY = Math.min(minY, px.y);
      maxY = Math.max(maxY, px.y);
    }
    // Every edge that can count lies within the box of its shown corners.
    if (maxX < rect.left || minX > rect.right || maxY < rect.top || minY > rect.bottom) continue;
    let found: BoxEdgesInRect | null = null;
    for (let i = 0; i < 12; i++) {
      const [p, q] = EDGE_CORNERS[i];
      if (!cornerShown[p] || !cornerShown[q]) continue;
      if (!segmentIntersectsScreenRect(cornerPx[p], cornerPx[q], a, b)) continue;
      found ??= { objectId: source.objectId, mesh, edgeIndices: [], worldSegments: [] };
      const [s, e] = boxEdgeEndpoints(i, size)!;
      found.edgeIndices.push(i);
      found.worldSegments.push(
        new THREE.Vector3(s.x, s.y, s.z).applyMatrix4(mesh.matrixWorld),
        new THREE.Vector3(e.x, e.y, e.z).applyMatrix4(mesh.matrixWorld),
      );
    }
    if (found) out.push(found);
  }
  return out;
}

/**
 * The object whose edges an area picks: the selected box when Shift is held or it has edges in
 * the rectangle, otherwise the first listed object; null when nothing was listed.
 */
export function areaEdgeTarget(
  listed: readonly { objectId: string }[],
  selectedId: string | null,
  selectedIsBox: boolean,
  shift: boolean,
): string | null {
  if (listed.length === 0) return null;
  if (selectedId && selectedIsBox && (shift || listed.some((l) => l.objectId === selectedId)))
    return selectedId;
  return listed[0].objectId;
}

/** The rectangle spanned by two canvas points. */
export function rectBetween(a: PixelPoint, b: PixelPoint): ScreenRect {
  return {
    left: Math.min(a.x, b.x),
    top: Math.min(a.y, b.y),
    right: Math.max(a.x, b.x),
    bottom: Math.max(a.y, b.y),
  };
}
