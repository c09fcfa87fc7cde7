// Three plates between the move arrows: a drag on one moves the selection in that plane.
import { EdgesGeometry, Group, LineSegments, Mesh, PlaneGeometry, Quaternion, Vector3, type Raycaster } from 'three';
import {
  AXIS_COLORS,
  HANDLE_AXES,
  HANDLE_HIGHLIGHT_COLOR,
  HANDLE_RENDER_ORDER,
  asOverlay,
  disposeTree,
  gizmoScreenScale,
  isPerspective,
  lengthDragStep,
  PickParts,
  overlayLineMaterial,
  overlayMeshMaterial,
  roundToStep,
  setColourHex,
  unprojectDelta,
  type GizmoCamera,
} from './gizmoCommon';
import type { NdcPoint } from './MoveGizmo';

export const MovePlane = { none: -1, xy: 0, yz: 1, xz: 2 } as const;
export type MovePlane = (typeof MovePlane)[keyof typeof MovePlane];

/** The two handle axes (indices into the move arrows) each plate spans. */
export const PLANE_AXES: readonly (readonly [number, number])[] = [
  [0, 1],
  [1, 2],
  [0, 2],
];

const PLATE_SIZE = 0.1;
const PLATE_OFFSET = 0.09;
const OUTLINE_COLOR = 0x222222;

function meanColour(a: number, b: number): number {
  const channel = (shift: number) => Math.round((((a >> shift) & 0xff) + ((b >> shift) & 0xff)) / 2) << shift;
  return channel(16) | channel(8) | channel(0);
}

interface Plate {
  mesh: Mesh;
  colour: number;
  material: ReturnType<typeof overlayMeshMaterial>;
}

export class PlaneMoveHandles {
  readonly group = new Group();
  private readonly plates: Plate[];
  private readonly meshes: Mesh[];
  /** The plates a ray may pick. */
  readonly pick: PickParts;
  private _active: MovePlane = MovePlane.none;
  private _hovered: MovePlane = MovePlane.none;
  private readonly previousPointer = { x: 0, y: 0 };
  private readonly startPosition = new Vector3();
  private readonly currentPosition = new Vector3();
  private readonly _spaceQuaternion = new Quaternion();
  private readonly scratch = new Vector3();

  constructor() {
    this.group.name = 'PlaneMoveHandles';
    this.plates = PLANE_AXES.map(([i, j]) => {
      const colour = meanColour(AXIS_COLORS[i], AXIS_COLORS[j]);
      const material = overlayMeshMaterial(colour, 0.25, true);
      const geometry = new PlaneGeometry(PLATE_SIZE, PLATE_SIZE);
      // Lay the plate in the plane of its two axes.
      const normal = new Vector3().crossVectors(HANDLE_AXES[i], HANDLE_AXES[j]).normalize();
      geometry.applyQuaternion(new Quaternion().setFromUnitVectors(new Vector3(0, 0, 1), normal));
      const mesh = asOverlay(new Mesh(geometry, material), HANDLE_RENDER_ORDER, true);
      mesh.position.copy(HANDLE_AXES[i]).add(HANDLE_AXES[j]).multiplyScalar(PLATE_OFFSET);
      mesh.add(asOverlay(new LineSegments(new EdgesGeometry(geometry), overlayLineMaterial(OUTLINE_COLOR, 1)), HANDLE_RENDER_ORDER + 1));
      this.group.add(mesh);
      return { mesh, colour, material };
    });
    this.meshes = this.plates.map((p) => p.mesh);
    this.pick = new PickParts(this.group, this.meshes);
    this.group.visible = false;
  }

  show(position: Vector3): void {
    this.syncPosition(position);
    this.group.visible = true;
  }

  hide(): void {
    this.group.visible = false;
    this._active = MovePlane.none;
    this._hovered = MovePlane.none;
    this.applyColours();
  }

  get visible(): boolean {
    return this.group.visible;
  }

  syncPosition(position: Vector3): void {
    this.group.position.copy(position);
    this.currentPosition.copy(position);
  }

  setSpaceQuaternion(q: Quaternion): void {
    this._spaceQuaternion.copy(q);
    this.group.quaternion.copy(q);
  }

  get spaceQuaternion(): Quaternion {
    return this._spaceQuaternion.clone();
  }

  updateScale(camera: GizmoCamera, eye?: Vector3): void {
    this.group.scale.setScalar(gizmoScreenScale(camera, this.group.position, 1, eye));
  }

  get hoveredPlane(): MovePlane {
    return this._hovered;
  }

  get activePlane(): MovePlane {
    return this._active;
  }

  get isDragging(): boolean {
    return this._active !== MovePlane.none;
  }

  /** World directions of a plate's two axes. */
  planeAxes(plane: number): [Vector3, Vector3] {
    const [i, j] = PLANE_AXES[plane] ?? PLANE_AXES[0];
    return [
      HANDLE_AXES[i].clone().applyQuaternion(this._spaceQuaternion),
      HANDLE_AXES[j].clone().applyQuaternion(this._spaceQuaternion),
    ];
  }

  hitTest(raycaster: Raycaster): boolean {
    if (!this.group.visible) return false;
    const hit = this.pick.nearest(raycaster);
    const hovered = hit ? (this.meshes.indexOf(hit.object as Mesh) as MovePlane) : MovePlane.none;
    if (hovered !== this._hovered) {
      this._hovered = hovered;
      this.applyColours();
    }
    return this._hovered !== MovePlane.none;
  }

  startDrag(pointer: NdcPoint, objectPosition: Vector3): boolean {
    if (this._hovered === MovePlane.none) return false;
    this._active = this._hovered;
    this.previousPointer.x = pointer.x;
    this.previousPointer.y = pointer.y;
    this.startPosition.copy(objectPosition);
    this.currentPosition.copy(objectPosition);
    this.applyColours();
    return true;
  }

  /** The new position; each axis's share is rounded to the step on its own. */
  drag(pointer: NdcPoint, camera: GizmoCamera, fine: boolean, coarse: boolean): Vector3 | null {
    if (this._active === MovePlane.none) return null;
    const delta = unprojectDelta(this.previousPointer, pointer, camera, this.scratch);
    const step = lengthDragStep(fine, coarse);
    const factor = isPerspective(camera) ? 50 * camera.getWorldPosition(new Vector3()).distanceTo(this.currentPosition) : 1;
    for (const axis of this.planeAxes(this._active)) {
      this.currentPosition.addScaledVector(axis, roundToStep(delta.dot(axis) * factor, step));
    }
    this.previousPointer.x = pointer.x;
    this.previousPointer.y = pointer.y;
    this.group.position.copy(this.currentPosition);
    return this.currentPosition.clone();
  }

  get dragStartPosition(): Vector3 {
    return this.startPosition.clone();
  }

  endDrag(): void {
    this._active = MovePlane.none;
    this.applyColours();
  }

  private applyColours(): void {
    this.plates.forEach((p, i) => {
      const lit = i === this._hovered || i === this._active;
      setColourHex(p.material.color, lit ? HANDLE_HIGHLIGHT_COLOR : p.colour);
    });
  }

  dispose(): void {
    disposeTree(this.group);
  }
}
