// How far parts can fall straight down before they rest on other parts or the floor.
import * as THREE from 'three';
import type { Manifold } from 'manifold-3d';
import { loadManifold } from '../geometry/csg/manifoldLoader';
import { releaseSolids, threeGeometryToManifold } from '../geometry/csg/solidBridge';
import { meshOrientedBox, type OrientedBox } from './orientedBox';

const ON_FLOOR_M = 1e-4;
const COARSE_STEP_M = 0.001;
const FINE_STEP_M = 0.0001;
const BISECTION_STOP_M = 1e-4;
const BISECTION_STEPS = 40;
/** Boxes that overlap by no more than this only touch: a snug part still falls. */
const TOUCH_M = 1e-6;
/** An overlap of the solids counts only above this volume (m³): faces that touch give none. */
const OVERLAP_VOLUME_M3 = 1e-9;

// Every solid made here, until it is released, so a test can tell that none was left behind.
const made = new Set<Manifold>();

function keep(solid: Manifold): Manifold {
  made.add(solid);
  return solid;
}

function release(solids: Iterable<Manifold | null | undefined>): void {
  const list = [...solids].filter((s): s is Manifold => !!s);
  releaseSolids(list);
  for (const s of list) made.delete(s);
}

/** Solids made by the drop test and not yet released (conversions included). */
export function liveDropSolidCount(): number {
  return made.size;
}

function lowestVertexY(meshes: readonly THREE.Object3D[]): number {
  let lowest = Infinity;
  const v = new THREE.Vector3();
  for (const mesh of meshes) {
    mesh.updateWorldMatrix(true, true);
    mesh.traverse((node) => {
      const position = (node as THREE.Mesh).geometry?.getAttribute?.('position');
      if (!position) return;
      for (let i = 0; i < position.count; i++) {
        v.fromBufferAttribute(position, i).applyMatrix4(node.matrixWorld);
        if (v.y < lowest) lowest = v.y;
      }
    });
  }
  return lowest;
}

/** A box shrunk so that boxes which only touch test apart. */
function strictBox(mesh: THREE.Object3D): OrientedBox {
  const box = meshOrientedBox(mesh);
  box.halfSize.subScalar(TOUCH_M / 2).max(new THREE.Vector3());
  return box;
}

function worldBounds(box: OrientedBox): THREE.Box3 {
  const out = new THREE.Box3();
  const corner = new THREE.Vector3();
  for (const sx of [-1, 1])
    for (const sy of [-1, 1])
      for (const sz of [-1, 1]) {
        corner.set(sx * box.halfSize.x, sy * box.halfSize.y, sz * box.halfSize.z).applyMatrix3(box.rotation);
        out.expandByPoint(corner.add(box.center));
      }
  return out;
}

/** The drop of one source box: coarse steps to the first contact, then fine steps back up to it. */
function boxDrop(source: OrientedBox, supports: readonly OrientedBox[], largest: number): number {
  const column = worldBounds(source);
  column.min.y -= largest;
  const near = supports.filter((s) => worldBounds(s).intersectsBox(column));
  const moved = source.clone();
  const hitsAt = (d: number): boolean => {
    moved.center.copy(source.center);
    moved.center.y -= d;
    return near.some((s) => moved.intersectsOBB(s, 0));
  };
  if (hitsAt(0)) return 0;
  // Whole step counts, so the positions do not drift by added rounding.
  let free = 0;
  const coarseSteps = Math.floor(largest / COARSE_STEP_M + 1e-9);
  for (let k = 1; k <= coarseSteps; k++) {
    const d = k * COARSE_STEP_M;
    if (!hitsAt(d)) {
      free = d;
      continue;
    }
    const base = free;
    for (let j = 1; j * FINE_STEP_M < COARSE_STEP_M - 1e-12; j++) {
      const f = base + j * FINE_STEP_M;
      if (hitsAt(f)) return free;
      free = f;
    }
    return free;
  }
  return largest;
}

/** The smallest fall of the source boxes onto the support boxes, at most the largest drop. */
export function boxDropDistance(
  sources: readonly THREE.Object3D[],
  supports: readonly THREE.Object3D[],
  largest: number,
): number {
  const supportBoxes = supports.map(strictBox);
  let best = largest;
  for (const source of sources) best = Math.min(best, boxDrop(strictBox(source), supportBoxes, largest));
  return Math.max(0, best);
}

/**
 * The smallest vertical distance from a point down to the top of a support's box. A point inside
 * or on top of a box rests on it (a ray from inside meets the box's bottom on its way out).
 */
export function rayDropDistance(
  points: readonly THREE.Vector3[],
  supports: readonly THREE.Object3D[],
  largest: number,
): number {
  if (points.length === 0 || supports.length === 0) return Math.max(0, largest);
  const boxes = supports.map((s) => new THREE.Box3().setFromObject(s));
  const ray = new THREE.Ray(new THREE.Vector3(), new THREE.Vector3(0, -1, 0));
  const hit = new THREE.Vector3();
  let best = largest;
  for (const p of points) {
    for (const box of boxes) {
      if (box.isEmpty()) continue;
      const within = p.x >= box.min.x && p.x <= box.max.x && p.z >= box.min.z && p.z <= box.max.z;
      if (within && p.y >= box.min.y && p.y <= box.max.y + TOUCH_M) {
        best = 0;
        continue;
      }
      ray.origin.copy(p);
      if (ray.intersectBox(box, hit)) best = Math.min(best, p.y - hit.y);
    }
  }
  return Math.max(0, best);
}

function toSolid(
  mesh: THREE.Object3D,
  module: Awaited<ReturnType<typeof loadManifold>>,
  side: 'src' | 'dst',
): Manifold | null {
  const geometry = (mesh as THREE.Mesh).geometry as THREE.BufferGeometry | undefined;
  let world: THREE.BufferGeometry | null = null;
  try {
    const position = geometry?.getAttribute('position');
    if (!geometry || !position) throw new Error('no geometry');
    mesh.updateWorldMatrix(true, false);
    // The solid needs the corners alone: normals and texture coordinates are neither copied nor turned.
    world = new THREE.BufferGeometry().setAttribute(
      'position',
      position.clone().applyMatrix4(mesh.matrixWorld),
    );
    const index = geometry.getIndex();
    if (index) world.setIndex(index);
    return keep(threeGeometryToManifold(world, module));
  } catch {
    console.warn(`dropDistance: ${side} manifold convert failed, AABB-only for this mesh`);
    return null;
  } finally {
    world?.dispose();
  }
}

/**
 * How far the sources can move straight down (metres, at least 0): the solids' first contact,
 * found by bisection, never beyond the box test, never below the floor.
 */
export async function dropDistance(
  sources: readonly THREE.Object3D[],
  supports: readonly THREE.Object3D[],
): Promise<number> {
  if (sources.length === 0) return 0;
  const n = lowestVertexY(sources);
  if (!Number.isFinite(n) || n <= ON_FLOOR_M) return 0;
  if (supports.length === 0) return n;
  const module = await loadManifold();
  const owned: Manifold[] = [];
  try {
    const src = sources.map((m) => toSolid(m, module, 'src')).filter((s): s is Manifold => s !== null);
    const dst = supports.map((m) => toSolid(m, module, 'dst')).filter((s): s is Manifold => s !== null);
    owned.push(...src, ...dst);
    const r = boxDropDistance(sources, supports, n);
    let c = n;
    if (src.length > 0 && dst.length > 0) {
      const falling = keep(module.Manifold.union(src));
      const resting = keep(module.Manifold.union(dst));
      owned.push(falling, resting);
      const overlaps = (d: number): boolean => {
        const moved = keep(falling.translate([0, -d, 0]));
        const common = keep(moved.intersect(resting));
        try {
          return common.volume() > OVERLAP_VOLUME_M3;
        } finally {
          release([common, moved]);
        }
      };
      if (overlaps(0)) c = 0;
      else if (!overlaps(n)) c = n;
      else {
        let lo = 0;
        let hi = n;
        for (let i = 0; i < BISECTION_STEPS && hi - lo > BISECTION_STOP_M; i++) {
          const mid = (lo + hi) / 2;
          if (overlaps(mid)) hi = mid;
          else lo = mid;
        }
        c = lo;
      }
    }
    return Math.max(0, Math.min(c, r, n));
  } finally {
    release(owned);
  }
}
