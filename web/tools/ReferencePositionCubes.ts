// Three small cubes on a long part's axis: its −Z end, its centre and its +Z end. The active one
// is the point moves and rotations are anchored to.
import type { Quaternion} from 'three';
import { BoxGeometry, EdgesGeometry, Group, LineSegments, Mesh, Vector3, type Raycaster } from 'three';
import {
  HANDLE_HIGHLIGHT_COLOR,
  HANDLE_RENDER_ORDER,
  asOverlay,
  disposeTree,
  gizmoScreenScale,
  PickParts,
  overlayLineMaterial,
  overlayMeshMaterial,
  setColourHex,
  type GizmoCamera,
} from './gizmoCommon';

const CUBE_EDGE = 0.035;
const CUBE_SCALE = 0.6;
const NORMAL_COLOR = 0x4477aa;
const ACTIVE_COLOR = 0xffaa22;
const OUTLINE_COLOR = 0x222222;
const MIN_HALF_LENGTH = 0.05;

/** The cubes appear only on parts at least this long. */
export const REFERENCE_CUBES_MIN_LENGTH = 0.3;

export class ReferencePositionCubes {
  readonly group = new Group();
  private readonly cubes: Mesh[];
  /** The cubes a ray may pick. */
  readonly pick: PickParts;
  private _active = 1;
  private _hovered = -1;
  private readonly scratch = new Vector3();

  constructor() {
    this.group.name = 'ReferencePositionCubes';
    const geometry = new BoxGeometry(CUBE_EDGE, CUBE_EDGE, CUBE_EDGE);
    const edges = new EdgesGeometry(geometry);
    this.cubes = [0, 1, 2].map((index) => {
      const cube = asOverlay(new Mesh(index === 0 ? geometry : geometry.clone(), overlayMeshMaterial(NORMAL_COLOR, 0.7)), HANDLE_RENDER_ORDER, true);
      cube.add(asOverlay(new LineSegments(index === 0 ? edges : edges.clone(), overlayLineMaterial(OUTLINE_COLOR, 1)), HANDLE_RENDER_ORDER + 1));
      cube.userData.referenceIndex = index;
      this.group.add(cube);
      return cube;
    });
    this.pick = new PickParts(this.group, this.cubes);
    this.group.visible = false;
  }

  /** At the centre in the part's orientation; `length` is the part's extent along its Z. */
  show(centre: Vector3, quaternion: Quaternion, length: number, activeIndex: number): void {
    this.place(centre, quaternion, length, activeIndex);
    this.group.visible = true;
  }

  /** Moves the shown cubes (a rotation drags them along). */
  refresh(centre: Vector3, quaternion: Quaternion, length: number, activeIndex: number): void {
    if (this.group.visible) this.place(centre, quaternion, length, activeIndex);
  }

  hide(): void {
    this.group.visible = false;
    this._hovered = -1;
    this.applyColours();
  }

  get visible(): boolean {
    return this.group.visible;
  }

  get activeIndex(): number {
    return this._active;
  }

  get hoveredIndex(): number {
    return this._hovered;
  }

  /** The world position of a cube. */
  cubePosition(index: number, out = new Vector3()): Vector3 {
    return this.cubes[index].getWorldPosition(out);
  }

  updateScale(camera: GizmoCamera, eye?: Vector3): void {
    if (!this.group.visible) return;
    // A cube's scale leaves its position alone: the group's matrix places all three. The cubes'
    // own matrices follow before the next ray (the manipulator marks its handles moved) or draw.
    this.group.updateWorldMatrix(false, false);
    for (const cube of this.cubes) {
      const at = this.scratch.copy(cube.position).applyMatrix4(this.group.matrixWorld);
      cube.scale.setScalar(gizmoScreenScale(camera, at, 1, eye) * CUBE_SCALE);
    }
  }

  hitTest(raycaster: Raycaster): boolean {
    if (!this.group.visible) {
      this._hovered = -1;
      return false;
    }
    const hit = this.pick.nearest(raycaster);
    const hovered = hit ? (hit.object.userData.referenceIndex as number) : -1;
    if (hovered !== this._hovered) {
      this._hovered = hovered;
      this.applyColours();
    }
    return this._hovered >= 0;
  }

  private place(centre: Vector3, quaternion: Quaternion, length: number, activeIndex: number): void {
    const h = Math.max(length / 2, MIN_HALF_LENGTH);
    this.group.position.copy(centre);
    this.group.quaternion.copy(quaternion);
    this.cubes.forEach((cube, i) => cube.position.set(0, 0, (i - 1) * h));
    this._active = activeIndex === 0 || activeIndex === 2 ? activeIndex : 1;
    this.applyColours();
    this.group.updateMatrixWorld(true);
  }

  private applyColours(): void {
    this.cubes.forEach((cube, i) => {
      const color = i === this._hovered ? HANDLE_HIGHLIGHT_COLOR : i === this._active ? ACTIVE_COLOR : NORMAL_COLOR;
      setColourHex((cube.material as ReturnType<typeof overlayMeshMaterial>).color, color);
    });
  }

  dispose(): void {
    disposeTree(this.group);
  }
}
