// One arrow: a cone at the end of a stem, with the outline of the cone's base.
import {
  BufferGeometry,
  ConeGeometry,
  EllipseCurve,
  Group,
  Line,
  LineLoop,
  Mesh,
  Vector3,
  type Color,
  type LineBasicMaterial,
  type MeshBasicMaterial,
  type Object3D,
} from 'three';
import {
  HANDLE_HIGHLIGHT_COLOR,
  HANDLE_RENDER_ORDER,
  asOverlay,
  disposeTree,
  overlayLineMaterial,
  overlayMeshMaterial,
  setColourHex,
} from './gizmoCommon';

export const CONE_RADIUS = 0.0333;
export const CONE_HEIGHT = 0.1;
export const DEFAULT_HANDLE_LENGTH = 0.225;
export const SHORT_HANDLE_LENGTH = 0.1;

export class GizmoHandle {
  readonly group = new Group();
  readonly cone: Mesh;
  isHit = false;
  isSelected = false;
  private readonly baseColor: number;
  private readonly coneMaterial: MeshBasicMaterial;
  private readonly lineMaterials: LineBasicMaterial[];

  constructor(
    color: number,
    readonly length = DEFAULT_HANDLE_LENGTH,
  ) {
    this.baseColor = color;
    this.coneMaterial = overlayMeshMaterial(color, 0.8);
    const coneGeometry = new ConeGeometry(CONE_RADIUS, CONE_HEIGHT, 32);
    // The cone's base sits at `length` along +Y.
    coneGeometry.translate(0, length + CONE_HEIGHT / 2, 0);
    this.cone = asOverlay(new Mesh(coneGeometry, this.coneMaterial), HANDLE_RENDER_ORDER + 2, true);
    this.cone.name = 'GizmoHandleCone';

    const ring = new EllipseCurve(0, 0, CONE_RADIUS, CONE_RADIUS, 0, Math.PI * 2).getPoints(32);
    const outlineMaterial = overlayLineMaterial(color, 1);
    const outline = asOverlay(
      new LineLoop(
        new BufferGeometry().setFromPoints(ring.map((p) => new Vector3(p.x, length, p.y))),
        outlineMaterial,
      ),
      HANDLE_RENDER_ORDER + 1,
    );
    const stemMaterial = overlayLineMaterial(color, 0.5);
    const stem = asOverlay(
      new Line(new BufferGeometry().setFromPoints([new Vector3(), new Vector3(0, length, 0)]), stemMaterial),
    );
    this.lineMaterials = [outlineMaterial, stemMaterial];
    this.group.add(stem, outline, this.cone);
  }

  /** Whether the object is one of this handle's pickable parts. */
  owns(object: Object3D): boolean {
    return object === this.cone;
  }

  hitTest(objectId: number | null): boolean {
    const hit = objectId !== null && objectId === this.cone.id;
    // Colours change only with the state: a hover test runs on every pointer move.
    if (hit !== this.isHit) {
      this.isHit = hit;
      this.refreshColor();
    }
    return this.isHit;
  }

  select(): void {
    this.isSelected = true;
    this.refreshColor();
  }

  reset(): void {
    this.isHit = false;
    this.isSelected = false;
    this.refreshColor();
  }

  get color(): Color {
    return this.coneMaterial.color;
  }

  private refreshColor(): void {
    const hex = this.isHit || this.isSelected ? HANDLE_HIGHLIGHT_COLOR : this.baseColor;
    setColourHex(this.coneMaterial.color, hex);
    for (const m of this.lineMaterials) setColourHex(m.color, hex);
  }

  dispose(): void {
    disposeTree(this.group);
  }
}
