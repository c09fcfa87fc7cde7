// The rectangle dragged over the view, and the objects it takes.
import * as THREE from 'three';
import type { Layer } from '../document/layers';
import type { SceneModel } from '../document/SceneModel';
import { useEditorStore } from '../state/editorStore';
import { useLayerStore } from '../state/layerStore';
import { useObjectStore } from '../state/objectStore';
import {
  nearTrianglesTouchRect,
  projectMeshTriangles,
  projectedTrianglesTouchRect,
  trianglesNearEnough,
  type PixelPoint,
  type ProjectedTriangles,
} from '../tools/screenRect';
import { expandWithGroupMembers, isObjectSelectable, objectOf, unionSelectionIds } from './selection';

export interface AreaHost {
  registryEntries(): Iterable<[string, THREE.Object3D]>;
  /** Changes whenever a mesh is added or removed. */
  readonly registryRevision: number;
  getActiveCamera(): THREE.Camera;
}

const centreRay = new THREE.Raycaster();
const centreNdc = new THREE.Vector2();
const centreHits: THREE.Intersection[] = [];
/** The rectangle of the move being asked, in canvas pixels. */
const areaRect: Bounds = { minX: 0, minY: 0, maxX: 0, maxY: 0 };
const corner = new THREE.Vector3();

type Bounds = { minX: number; minY: number; maxX: number; maxY: number };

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

/** How a mesh's box projects under the view it was taken for. */
const enum Box {
  /** Not taken yet, or the view, the mesh or its geometry changed since. */
  Stale,
  /** Within the depth range: `minX`..`maxY` hold the canvas rectangle it covers. */
  Within,
  /** A corner leaves the depth range: only the triangles tell. */
  Beyond,
  /** No geometry with positions: never taken. */
  Empty,
}

/**
 * What an area asks of one registered mesh on every move, kept while the view, the mesh's world
 * matrix and its geometry stay: an area drag asks the same of every mesh on each move.
 */
interface Entry {
  readonly id: string;
  readonly mesh: THREE.Object3D;
  /** Its object exists and may be taken (shown, not locked, its folders too), as the store stood. */
  allowed: boolean;
  box: Box;
  view: number;
  readonly matrix: Float64Array;
  geometry: THREE.BufferGeometry | undefined;
  /** Whether it has a whole triangle to take when its box lies inside the rectangle. */
  faces: boolean;
  minX: number;
  minY: number;
  maxX: number;
  maxY: number;
  /** Its triangles in pixels, once a rectangle's border has met its box. */
  triangles: ProjectedTriangles | null;
  /** Whether the triangles may be tested by the quicker form. */
  near: boolean;
}

/** The mesh's box under the view, or `Box.Beyond` when a corner lies outside the depth range. */
function projectBox(
  entry: Entry,
  mesh: THREE.Mesh,
  camera: THREE.Camera,
  width: number,
  height: number,
): Box {
  const geometry = mesh.geometry;
  if (!geometry.boundingBox) geometry.computeBoundingBox();
  const box = geometry.boundingBox!;
  let minX = Infinity;
  let minY = Infinity;
  let maxX = -Infinity;
  let maxY = -Infinity;
  for (let i = 0; i < 8; i++) {
    corner
      .set(i & 1 ? box.max.x : box.min.x, i & 2 ? box.max.y : box.min.y, i & 4 ? box.max.z : box.min.z)
      .applyMatrix4(mesh.matrixWorld)
      .project(camera);
    if (corner.z < -1 || corner.z > 1) return Box.Beyond;
    const x = (width / 2) * (corner.x + 1);
    const y = (height / 2) * (1 - corner.y);
    minX = Math.min(minX, x);
    maxX = Math.max(maxX, x);
    minY = Math.min(minY, y);
    maxY = Math.max(maxY, y);
  }
  entry.minX = minX;
  entry.minY = minY;
  entry.maxX = maxX;
  entry.maxY = maxY;
  return Box.Within;
}

/** Whether the entry still describes the mesh as it stands under the view. */
function isCurrent(entry: Entry, mesh: THREE.Mesh, view: number): boolean {
  if (entry.box === Box.Stale || entry.view !== view) return false;
  const geometry = mesh.geometry as THREE.BufferGeometry | undefined;
  if (geometry !== entry.geometry) return false;
  const e = mesh.matrixWorld.elements;
  const m = entry.matrix;
  for (let i = 0; i < 16; i += 1) if (e[i] !== m[i]) return false;
  return true;
}

function take(
  entry: Entry,
  mesh: THREE.Mesh,
  view: number,
  camera: THREE.Camera,
  width: number,
  height: number,
): void {
  const geometry = mesh.geometry as THREE.BufferGeometry | undefined;
  const position = geometry?.getAttribute('position');
  entry.view = view;
  entry.geometry = geometry;
  entry.matrix.set(mesh.matrixWorld.elements);
  entry.triangles = null;
  if (!geometry || !position) {
    entry.box = Box.Empty;
    return;
  }
  entry.faces = (geometry.getIndex()?.count ?? position.count) >= 3;
  entry.box = projectBox(entry, mesh, camera, width, height);
}

/** The registered meshes in the registry's order, kept while no mesh comes or goes. */
const scan = {
  revision: NaN,
  objects: null as readonly SceneModel[] | null,
  layers: null as readonly Layer[] | null,
  entries: [] as Entry[],
  /** The last move's ids before group expansion, and what they expanded to. */
  taken: [] as string[],
  expanded: [] as readonly string[],
  /** The list the next move fills, swapped with `taken` when the ids changed. */
  spare: [] as string[],
  expandedFor: null as readonly SceneModel[] | null,
};

/** Lets go of the kept meshes when an area ends, so removed ones are not held until the next. */
export function releaseAreaScan(): void {
  scan.revision = NaN;
  scan.objects = null;
  scan.layers = null;
  scan.entries = [];
  scan.taken = [];
  scan.expanded = [];
  scan.expandedFor = null;
}

function syncScan(host: AreaHost): Entry[] {
  if (host.registryRevision !== scan.revision) {
    scan.revision = host.registryRevision;
    scan.entries = [];
    for (const [id, mesh] of host.registryEntries())
      scan.entries.push({
        id,
        mesh,
        allowed: false,
        box: Box.Stale,
        view: -1,
        matrix: new Float64Array(16),
        geometry: undefined,
        faces: false,
        minX: 0,
        minY: 0,
        maxX: 0,
        maxY: 0,
        triangles: null,
        near: false,
      });
    scan.objects = null;
  }
  const objects = useObjectStore.getState().objects;
  const layers = useLayerStore.getState().layers;
  if (objects !== scan.objects || layers !== scan.layers) {
    scan.objects = objects;
    scan.layers = layers;
    for (const entry of scan.entries) {
      const object = objectOf(entry.id);
      entry.allowed = object !== undefined && isObjectSelectable(object);
    }
  }
  return scan.entries;
}

/**
 * Whether the area takes the mesh: decided by the mesh's projected box when it lies wholly
 * outside or inside the rectangle, else by its triangles and the ray through the rectangle's
 * centre (a rectangle drawn inside one face touches no edge or corner of it).
 */
function areaTakes(
  entry: Entry,
  mesh: THREE.Mesh,
  rect: Bounds,
  view: number,
  camera: THREE.Camera,
  width: number,
  height: number,
): boolean {
  if (!isCurrent(entry, mesh, view)) take(entry, mesh, view, camera, width, height);
  if (entry.box === Box.Empty) return false;
  if (entry.box === Box.Within) {
    if (entry.maxX < rect.minX || entry.minX > rect.maxX || entry.maxY < rect.minY || entry.minY > rect.maxY)
      return false;
    // The whole box lies within the depth range and the rectangle: so does every triangle.
    if (
      entry.minX >= rect.minX &&
      entry.maxX <= rect.maxX &&
      entry.minY >= rect.minY &&
      entry.maxY <= rect.maxY
    )
      return entry.faces;
  }
  if (!entry.triangles) {
    entry.triangles = projectMeshTriangles(mesh, camera, width, height);
    entry.near = trianglesNearEnough(entry.triangles);
  }
  const touches = entry.near
    ? nearTrianglesTouchRect(entry.triangles, rect)
    : projectedTrianglesTouchRect(
        entry.triangles,
        { x: rect.minX, y: rect.minY },
        { x: rect.maxX, y: rect.maxY },
      );
  if (touches) return true;
  centreHits.length = 0;
  return centreRay.intersectObject(mesh, false, centreHits).length > 0;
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
): readonly string[] {
  const camera = host.getActiveCamera();
  // A rectangle drawn inside one face touches no edge or corner of it: the ray through its centre
  // tells that case.
  centreRay.setFromCamera(centreNdc.set((a.x + b.x) / width - 1, 1 - (a.y + b.y) / height), camera);
  const rect = areaRect;
  rect.minX = Math.min(a.x, b.x);
  rect.minY = Math.min(a.y, b.y);
  rect.maxX = Math.max(a.x, b.x);
  rect.maxY = Math.max(a.y, b.y);
  const view = viewNumber(camera, width, height);
  const entries = syncScan(host);
  const before = scan.taken;
  const taken = scan.spare;
  taken.length = 0;
  let same = true;
  for (let i = 0; i < entries.length; i += 1) {
    const entry = entries[i];
    if (!entry.allowed || !entry.mesh.visible) continue;
    if (!areaTakes(entry, entry.mesh as THREE.Mesh, rect, view, camera, width, height)) continue;
    same &&= before[taken.length] === entry.id;
    taken.push(entry.id);
  }
  // Group expansion is asked again only when the ids or the objects changed.
  if (!same || taken.length !== before.length || scan.expandedFor !== scan.objects) {
    scan.taken = taken;
    scan.spare = before;
    scan.expanded = expandWithGroupMembers(taken);
    scan.expandedFor = scan.objects;
  }
  return shift ? unionSelectionIds(baseIds, scan.expanded) : scan.expanded;
}

function sameIds(x: readonly string[], y: readonly string[]): boolean {
  if (x === y) return true;
  if (x.length !== y.length) return false;
  for (let i = 0; i < x.length; i += 1) if (x[i] !== y[i]) return false;
  return true;
}

/** Selects the area's ids unless the store already holds exactly them. */
export function applyAreaSelection(ids: readonly string[]): boolean {
  const editor = useEditorStore.getState();
  if (sameIds(editor.selectedObjectIds, ids)) return false;
  editor.selectObjects([...ids]);
  return true;
}
