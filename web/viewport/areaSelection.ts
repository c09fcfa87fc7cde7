// The rectangle dragged over the view, and the objects it takes.
import * as THREE from 'three';
import { useEditorStore } from '../state/editorStore';
import {
  projectMeshTriangles,
  projectedTrianglesTouchRect,
  type PixelPoint,
  type ProjectedTriangles,
} from '../tools/screenRect';
import { expandWithGroupMembers, isObjectSelectable, objectOf, unionSelectionIds } from './selection';

export interface AreaHost {
  registryEntries(): Iterable<[string, THREE.Object3D]>;
  getActiveCamera(): THREE.Camera;
}

const centreRay = new THREE.Raycaster();
const centreNdc = new THREE.Vector2();
const corner = new THREE.Vector3();

type Bounds = { minX: number; minY: number; maxX: number; maxY: number };

/**
 * What an area needs of a mesh under one view, kept while the view, the mesh's world matrix and
 * its geometry stay: an area drag asks the same of every mesh on each move.
 */
interface Projection {
  view: number;
  matrix: Float64Array;
  geometry: THREE.BufferGeometry;
  /** The canvas rectangle its box covers; null when a corner leaves the depth range. */
  bounds: Bounds | null;
  /** Its triangles in pixels, once a rectangle's border has met its box. */
  triangles: ProjectedTriangles | null;
}

const projections = new WeakMap<THREE.Object3D, Projection>();
const lastView = { elements: new Float64Array(33), number: 0 };

/** A number for the camera's view and the canvas size, changed whenever either changes. */
function viewNumber(camera: THREE.Camera, width: number, height: number): number {
  const e = lastView.elements;
  const p = camera.projectionMatrix.elements;
  const v = camera.matrixWorldInverse.elements;
  let same = e[32] === width * 100003 + height;
  for (let i = 0; i < 16 && same; i += 1) same = e[i] === p[i] && e[16 + i] === v[i];
  if (same) return lastView.number;
  e.set(p, 0);
  e.set(v, 16);
  e[32] = width * 100003 + height;
  lastView.number += 1;
  return lastView.number;
}

/** The canvas rectangle that the mesh's box covers, or null when a corner lies outside the depth range. */
function projectBox(mesh: THREE.Mesh, camera: THREE.Camera, width: number, height: number): Bounds | null {
  const geometry = mesh.geometry;
  if (!geometry.boundingBox) geometry.computeBoundingBox();
  const box = geometry.boundingBox!;
  const out: Bounds = { minX: Infinity, minY: Infinity, maxX: -Infinity, maxY: -Infinity };
  for (let i = 0; i < 8; i++) {
    corner
      .set(i & 1 ? box.max.x : box.min.x, i & 2 ? box.max.y : box.min.y, i & 4 ? box.max.z : box.min.z)
      .applyMatrix4(mesh.matrixWorld)
      .project(camera);
    if (corner.z < -1 || corner.z > 1) return null;
    const x = (width / 2) * (corner.x + 1);
    const y = (height / 2) * (1 - corner.y);
    out.minX = Math.min(out.minX, x);
    out.maxX = Math.max(out.maxX, x);
    out.minY = Math.min(out.minY, y);
    out.maxY = Math.max(out.maxY, y);
  }
  return out;
}

/** The mesh's projection under the view, made again when the view or the mesh changed. */
function projectionOf(
  mesh: THREE.Mesh,
  view: number,
  camera: THREE.Camera,
  width: number,
  height: number,
): Projection {
  const elements = mesh.matrixWorld.elements;
  const kept = projections.get(mesh);
  if (kept && kept.view === view && kept.geometry === mesh.geometry) {
    let same = true;
    for (let i = 0; i < 16 && same; i += 1) same = kept.matrix[i] === elements[i];
    if (same) return kept;
  }
  const fresh: Projection = {
    view,
    matrix: Float64Array.from(elements),
    geometry: mesh.geometry,
    bounds: projectBox(mesh, camera, width, height),
    triangles: null,
  };
  projections.set(mesh, fresh);
  return fresh;
}

/**
 * Whether the area takes the mesh: decided by the mesh's projected box when it lies wholly
 * outside or inside the rectangle, else by its triangles and the ray through the rectangle's
 * centre (a rectangle drawn inside one face touches no edge or corner of it).
 */
function areaTakes(
  mesh: THREE.Mesh,
  a: PixelPoint,
  b: PixelPoint,
  rect: Bounds,
  view: number,
  camera: THREE.Camera,
  width: number,
  height: number,
): boolean {
  const geometry = mesh.geometry;
  const position = geometry?.getAttribute('position');
  if (!position) return false;
  const projection = projectionOf(mesh, view, camera, width, height);
  const p = projection.bounds;
  if (p) {
    if (p.maxX < rect.minX || p.minX > rect.maxX || p.maxY < rect.minY || p.minY > rect.maxY) return false;
    // The whole box lies within the depth range and the rectangle: so does every triangle.
    if (p.minX >= rect.minX && p.maxX <= rect.maxX && p.minY >= rect.minY && p.maxY <= rect.maxY)
      return (geometry.getIndex()?.count ?? position.count) >= 3;
  }
  projection.triangles ??= projectMeshTriangles(mesh, camera, width, height);
  return (
    projectedTrianglesTouchRect(projection.triangles, a, b) ||
    centreRay.intersectObject(mesh, false).length > 0
  );
}

/** The page element of the rectangle: fixed on the body, it never takes the pointer. */
export function createSelectionBox(): HTMLDivElement {
  const box = document.createElement('div');
  Object.assign(box.style, {
    position: 'fixed',
    border: '1px solid #0078d4',
    background: 'rgba(0, 120, 212, 0.15)',
    pointerEvents: 'none',
    zIndex: '9999',
    left: '0px',
    top: '0px',
    width: '0px',
    height: '0px',
  });
  box.dataset.testid = 'viewport.selectionBox';
  document.body.appendChild(box);
  return box;
}

/** Spans the rectangle between two client points; style is written only when it changes. */
export function placeSelectionBox(box: HTMLElement, a: PixelPoint, b: PixelPoint): void {
  const set = (key: 'left' | 'top' | 'width' | 'height', value: number): void => {
    const text = `${value}px`;
    if (box.style[key] !== text) box.style[key] = text;
  };
  set('left', Math.min(a.x, b.x));
  set('top', Math.min(a.y, b.y));
  set('width', Math.abs(a.x - b.x));
  set('height', Math.abs(a.y - b.y));
}

export function removeSelectionBox(box: HTMLElement | null): void {
  box?.remove();
}

/** Whether an object's mesh may be taken by an area: shown, existing, not hidden or locked. */
export function isMeshSelectableByArea(id: string, mesh: THREE.Object3D): boolean {
  if (!mesh.visible) return false;
  const object = objectOf(id);
  return object !== undefined && isObjectSelectable(object);
}

/**
 * The ids an area between two canvas points takes, group members added; with Shift the
 * selection held at the press comes first.
 */
export function areaSelectionIds(
  host: AreaHost,
  a: PixelPoint,
  b: PixelPoint,
  width: number,
  height: number,
  shift: boolean,
  baseIds: readonly string[],
): string[] {
  const camera = host.getActiveCamera();
  // A rectangle drawn inside one face touches no edge or corner of it: the ray through its centre
  // tells that case.
  centreRay.setFromCamera(centreNdc.set((a.x + b.x) / width - 1, 1 - (a.y + b.y) / height), camera);
  const rect: Bounds = {
    minX: Math.min(a.x, b.x),
    minY: Math.min(a.y, b.y),
    maxX: Math.max(a.x, b.x),
    maxY: Math.max(a.y, b.y),
  };
  const view = viewNumber(camera, width, height);
  const taken: string[] = [];
  for (const [id, mesh] of host.registryEntries()) {
    if (!isMeshSelectableByArea(id, mesh)) continue;
    if (areaTakes(mesh as THREE.Mesh, a, b, rect, view, camera, width, height)) taken.push(id);
  }
  const expanded = expandWithGroupMembers(taken);
  return shift ? unionSelectionIds(baseIds, expanded) : expanded;
}

const sameIds = (x: readonly string[], y: readonly string[]): boolean =>
  x.length === y.length && x.every((id, i) => id === y[i]);

/** Selects the area's ids unless the store already holds exactly them. */
export function applyAreaSelection(ids: string[]): boolean {
  const editor = useEditorStore.getState();
  if (sameIds(editor.selectedObjectIds, ids)) return false;
  editor.selectObjects(ids);
  return true;
}
