// Pieces the edge cut, round edge and slant cut tools share: value cones, screen-width marks,
// hit tests against their own handles, and the screen arithmetic of a cone drag.
import * as THREE from 'three';
import type { LineMaterial } from 'three/addons/lines/LineMaterial.js';
import type { LineSegments2 } from 'three/addons/lines/LineSegments2.js';
import { createFatLineSegments } from '../geometry/annotations/fatLines';
import { disposeTree, GIZMO_PICK_LAYER, gizmoScreenScale, HANDLE_HIGHLIGHT_COLOR, isShown, type GizmoCamera } from './gizmoCommon';

/** Render layer of everything a handle ray may hit. */
export const HANDLE_LAYER = GIZMO_PICK_LAYER;
/** Cut distances are kept on a 0.5 mm grid whatever the length unit. */
export const EDGE_DIST_GRID = 0.0005;
export const CONE_A_COLOR = 0xff4444;
export const CONE_B_COLOR = 0x4488ff;
export const EDGE_MARK_COLOR = 0xff2020;

export type ConeId = 'A' | 'B';
export type ToolCamera = GizmoCamera;

export interface ViewSize {
  width: number;
  height: number;
}

export function windowViewSize(): ViewSize {
  if (typeof window === 'undefined') return { width: 1, height: 1 };
  return { width: Math.max(1, window.innerWidth), height: Math.max(1, window.innerHeight) };
}

export const roundToGrid = (value: number, grid = EDGE_DIST_GRID): number => Math.round(value / grid) * grid;

export const clamp = (value: number, lo: number, hi: number): number => Math.min(hi, Math.max(lo, value));

const _worldPos = new THREE.Vector3();

/** World size of one screen pixel at a distance from the camera. */
export function pixelWorldSize(camera: ToolCamera, distance: number, viewHeight: number): number {
  if ((camera as THREE.OrthographicCamera).isOrthographicCamera) {
    const ortho = camera as THREE.OrthographicCamera;
    return (ortho.top - ortho.bottom) / (ortho.zoom || 1) / viewHeight;
  }
  const persp = camera as THREE.PerspectiveCamera;
  return (distance * Math.tan(THREE.MathUtils.degToRad(persp.fov) / 2) * 2) / viewHeight;
}

const _a = new THREE.Vector3();
const _b = new THREE.Vector3();

/** Screen pixels of a world point (y down). */
export function projectToPixels(point: THREE.Vector3, camera: ToolCamera, view: ViewSize, out: THREE.Vector2): THREE.Vector2 {
  _a.copy(point).project(camera);
  return out.set(((_a.x + 1) / 2) * view.width, ((1 - _a.y) / 2) * view.height);
}

const _pa = new THREE.Vector2();
const _pb = new THREE.Vector2();

/**
 * Metres a cone moved: the pointer's travel since the press along the screen image of the drag
 * direction, times the world size of a pixel at the part.
 */
export function coneDragMetres(
  origin: THREE.Vector3,
  worldDir: THREE.Vector3,
  startPx: THREE.Vector2,
  pointerPx: THREE.Vector2,
  camera: ToolCamera,
  view: ViewSize,
): number {
  projectToPixels(origin, camera, view, _pa);
  _b.copy(origin).addScaledVector(worldDir, 0.1);
  projectToPixels(_b, camera, view, _pb);
  _pb.sub(_pa);
  const len = _pb.length();
  if (len < 1e-9) return 0;
  _pb.divideScalar(len);
  const pixels = (pointerPx.x - startPx.x) * _pb.x + (pointerPx.y - startPx.y) * _pb.y;
  return pixels * pixelWorldSize(camera, camera.position.distanceTo(origin), view.height);
}

const _hits: THREE.Intersection[] = [];

/**
 * The nearest hit on the objects of the list that are shown and on the ray's layers, as the
 * gizmos pick, or null; of equal distances the earlier object wins.
 */
export function nearestShownHit(
  raycaster: THREE.Raycaster,
  objects: readonly THREE.Object3D[],
): THREE.Intersection | null {
  _hits.length = 0;
  for (const object of objects) if (object.layers.test(raycaster.layers) && isShown(object)) object.raycast(raycaster, _hits);
  let best: THREE.Intersection | null = null;
  for (const hit of _hits) if (best === null || hit.distance < best.distance) best = hit;
  _hits.length = 0;
  return best;
}

function handleMaterial(color: number, opacity: number): THREE.MeshBasicMaterial {
  return new THREE.MeshBasicMaterial({
    color,
    transparent: true,
    opacity,
    depthTest: false,
    depthWrite: false,
  });
}

const CONE_RADIUS = 0.0267;
const CONE_HEIGHT = 0.08;
const CONE_CENTRE = 0.0933;
const CONE_STEM = 0.0533;
const _up = new THREE.Vector3(0, 1, 0);

/**
 * One draggable cone: its origin sits at the cut line and it points along the direction in which
 * its value grows. It keeps its screen size through `setScale`.
 */
export class ValueCone {
  readonly group = new THREE.Group();
  readonly mesh: THREE.Mesh;
  private readonly stem: THREE.Line | null;
  private baseColor: number;
  private highlighted = false;

  constructor(
    readonly id: ConeId,
    color: number,
    withStem: boolean,
    renderOrder = 1000,
  ) {
    this.baseColor = color;
    this.mesh = new THREE.Mesh(new THREE.ConeGeometry(CONE_RADIUS, CONE_HEIGHT, 16), handleMaterial(color, 0.8));
    this.mesh.position.y = CONE_CENTRE;
    this.mesh.renderOrder = renderOrder;
    this.mesh.layers.enable(HANDLE_LAYER);
    this.mesh.userData.cone = id;
    this.group.add(this.mesh);
    if (withStem) {
      const geometry = new THREE.BufferGeometry().setFromPoints([
        new THREE.Vector3(0, 0, 0),
        new THREE.Vector3(0, CONE_STEM, 0),
      ]);
      const material = new THREE.LineBasicMaterial({
        color,
        transparent: true,
        opacity: 0.5,
        depthTest: false,
        depthWrite: false,
      });
      this.stem = new THREE.Line(geometry, material);
      this.stem.renderOrder = renderOrder;
      this.group.add(this.stem);
    } else {
      this.stem = null;
    }
  }

  /** Origin and direction in the parent's frame. */
  place(origin: THREE.Vector3, direction: THREE.Vector3): void {
    this.group.position.copy(origin);
    _a.copy(direction);
    if (_a.lengthSq() < 1e-18) _a.copy(_up);
    this.group.quaternion.setFromUnitVectors(_up, _a.normalize());
  }

  setScale(scale: number): void {
    this.group.scale.setScalar(scale);
  }

  updateScreenScale(camera: ToolCamera): void {
    this.group.getWorldPosition(_worldPos);
    this.setScale(gizmoScreenScale(camera, _worldPos));
  }

  setColor(color: number): void {
    this.baseColor = color;
    this.applyColor();
  }

  setHighlighted(on: boolean): void {
    if (this.highlighted === on) return;
    this.highlighted = on;
    this.applyColor();
  }

  private applyColor(): void {
    const color = this.highlighted ? HANDLE_HIGHLIGHT_COLOR : this.baseColor;
    (this.mesh.material as THREE.MeshBasicMaterial).color.setHex(color);
  }

  dispose(): void {
    this.group.removeFromParent();
    disposeObjectTree(this.group);
  }
}

/** Segments (point pairs) as a screen-width line drawn over the model, never hit by rays. */
export function createMarkLine(
  points: readonly THREE.Vector3[],
  color: number,
  widthPx: number,
  opacity: number,
): LineSegments2 {
  const line = createFatLineSegments(points, color, widthPx);
  const material = line.material as LineMaterial;
  material.transparent = opacity < 1;
  material.opacity = opacity;
  material.depthTest = false;
  material.depthWrite = false;
  line.renderOrder = 1000;
  line.raycast = () => {};
  return line;
}

export function setLineResolution(line: LineSegments2, view: ViewSize): void {
  (line.material as LineMaterial).resolution.set(view.width, view.height);
}

/** Frees the geometry and materials of a tree and takes it out of its parent. */
export const disposeObjectTree = disposeTree;

/** Removes and frees every child of the group. */
export function clearGroup(group: THREE.Object3D): void {
  for (const child of [...group.children]) disposeTree(child);
}

