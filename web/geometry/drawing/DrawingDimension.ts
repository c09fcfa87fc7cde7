import {
  BufferAttribute,
  BufferGeometry,
  Color,
  Group,
  Line,
  LineBasicMaterial,
  Points,
  PointsMaterial,
  Quaternion,
  Vector3,
  type Object3D,
} from 'three';
import { formatLength, resolveLengthUnit } from '../../document/units';
import { DrawingText } from './DrawingText';

export type DrawingDimensionType = 'CutList_outer' | 'CutList_inner';
export type DrawingDimensionPosition = 'Top' | 'Bottom';

const SCALE = 0.04;
const X_AXIS = new Vector3(1, 0, 0);
const Y_AXIS = new Vector3(0, 1, 0);
const Z_AXIS = new Vector3(0, 0, 1);

const UNIT_SHAPES = {
  auxLine1: [0.01, 0, -0.5, 0.5, 0, -0.5],
  auxLine2: [0.01, 0, 0.5, 0.5, 0, 0.5],
  lineSegment: [0, 0, -0.5, 0, 0, 0.5],
  arrow1: [0.1, 0, -0.4, 0, 0, 0, -0.1, 0, -0.4],
  arrow2: [0.1, 0, 0.4, 0, 0, 0, -0.1, 0, 0.4],
  point: [0, 0, -0.5, 0, 0, 0.5],
} as const;
type UnitShape = keyof typeof UNIT_SHAPES;

// The lines of every dimension are the same unit shapes, scaled and moved per dimension: one
// geometry each for all of them, freed with the last dimension.
let unitGeometries: Record<UnitShape, BufferGeometry> | null = null;
let unitUsers = 0;

function acquireUnitGeometries(): Record<UnitShape, BufferGeometry> {
  if (!unitGeometries) {
    const made = {} as Record<UnitShape, BufferGeometry>;
    for (const [name, points] of Object.entries(UNIT_SHAPES)) {
      const g = new BufferGeometry();
      g.setAttribute('position', new BufferAttribute(new Float32Array(points), 3));
      made[name as UnitShape] = g;
    }
    unitGeometries = made;
  }
  unitUsers++;
  return unitGeometries;
}

function releaseUnitGeometries(): void {
  if (--unitUsers > 0 || !unitGeometries) return;
  for (const g of Object.values(unitGeometries)) g.dispose();
  unitGeometries = null;
}

function polyline(geometry: BufferGeometry, material: LineBasicMaterial, name: string): Line {
  const line = new Line(geometry, material);
  line.name = name;
  return line;
}

/** Caption of a measured length: whole millimetres without decimals, else one decimal; no unit. */
export function dimensionCaption(metres: number): string {
  const metric = resolveLengthUnit() === 'metric';
  const mm = metres * 1000;
  const whole = Math.abs(mm - Math.round(mm)) < 1e-6;
  return formatLength(metres, { withUnit: false, decimals: metric && whole ? 0 : 1 });
}

/** A dimension of the cut-list drawings: extension lines, dimension line, arrows or dots, text. */
export class DrawingDimension {
  readonly Objects = new Group();
  Size = new Vector3(1, 0, 1);
  private quaternion = new Quaternion();
  private posDimension: DrawingDimensionPosition = 'Top';
  private baseColor = new Color(0x000000);
  private caption = '';
  private readonly text = new DrawingText();
  private readonly lineMaterial = new LineBasicMaterial({ color: this.baseColor });
  private readonly arrowMaterial = new LineBasicMaterial({ color: this.baseColor, transparent: true });
  private readonly pointMaterial = new PointsMaterial({
    color: this.baseColor,
    size: 4,
    sizeAttenuation: false,
    transparent: true,
  });
  private readonly auxLine1: Line;
  private readonly auxLine2: Line;
  private readonly lineSegment: Line;
  private readonly arrow1: Line;
  private readonly arrow2: Line;
  private readonly point: Points;
  private disposed = false;

  constructor(readonly type: DrawingDimensionType) {
    const unit = acquireUnitGeometries();
    this.auxLine1 = polyline(unit.auxLine1, this.lineMaterial, 'Dim.auxLine1');
    this.auxLine2 = polyline(unit.auxLine2, this.lineMaterial, 'Dim.auxLine2');
    this.lineSegment = polyline(unit.lineSegment, this.lineMaterial, 'Dim.lineSegment');
    this.arrow1 = polyline(unit.arrow1, this.arrowMaterial, 'Dim.arrow1');
    this.arrow2 = polyline(unit.arrow2, this.arrowMaterial, 'Dim.arrow2');
    this.point = new Points(unit.point, this.pointMaterial);
    this.point.name = 'Dim.point';
    this.Objects.add(this.auxLine1, this.auxLine2, this.lineSegment, this.arrow1, this.arrow2, this.point);
  }

  get Quaternion(): Quaternion {
    return this.quaternion.clone();
  }
  set Quaternion(q: Quaternion) {
    this.quaternion.copy(q);
    this.Objects.quaternion.copy(q);
  }

  get Position(): Vector3 {
    return this.Objects.position;
  }
  set Position(p: Vector3) {
    this.Objects.position.copy(p);
  }

  get BaseColor(): Color {
    return this.baseColor.clone();
  }
  set BaseColor(color: Color) {
    this.baseColor.copy(color);
    for (const m of [this.lineMaterial, this.arrowMaterial, this.pointMaterial]) m.color.copy(color);
    this.text.ForeColor = color.clone();
    (this.text.mesh.material as LineBasicMaterial).color?.copy(color);
  }

  get PosDimension(): DrawingDimensionPosition {
    return this.posDimension;
  }
  set PosDimension(pos: DrawingDimensionPosition) {
    this.posDimension = pos;
    this.remakeText();
  }

  get TextObject(): DrawingText {
    return this.text;
  }

  /** The text mesh rebuilt in the Latin font and laid flat for the side it stands on. */
  private remakeText(): void {
    const mesh = this.text.CreateText(this.caption, this.baseColor, 'EN');
    if (!mesh.parent) this.Objects.add(mesh);
    const flat = new Quaternion()
      .setFromAxisAngle(Z_AXIS, -Math.PI / 2)
      .multiply(new Quaternion().setFromAxisAngle(X_AXIS, -Math.PI / 2));
    if (this.posDimension === 'Bottom') flat.multiply(new Quaternion().setFromAxisAngle(Y_AXIS, Math.PI));
    mesh.quaternion.copy(flat);
  }

  UpdateLayout(view?: unknown, type: DrawingDimensionType = this.type, text = ''): void {
    const caption = text !== '' ? text : dimensionCaption(this.Size.z);
    const a = SCALE;
    const o = this.Size.x * a * 5;
    let s = Math.max(o / 2 - 0.1 * a, o / 4);
    const showAux = type !== 'CutList_inner';
    for (const aux of [this.auxLine1, this.auxLine2]) {
      aux.visible = showAux;
      if (showAux) aux.scale.set(o, this.Size.y, this.Size.z);
    }
    for (const part of [this.lineSegment, this.point] as Object3D[]) {
      part.scale.set(o, this.Size.y, this.Size.z);
      part.position.set(s, 0, 0);
    }
    this.arrow1.scale.setScalar(0.8 * a);
    this.arrow2.scale.setScalar(0.8 * a);
    this.arrow1.position.set(s, 0, this.Size.z / 2);
    this.arrow2.position.set(s, 0, -this.Size.z / 2);
    if (caption !== this.caption || !this.text.mesh.parent) {
      this.caption = caption;
      this.remakeText();
    }
    const size = this.text.MeshSize(view, type);
    if (this.posDimension === 'Top') s += size.x > this.Size.z ? 1.1 * size.y : 0.75 * size.y;
    else s -= 0.75 * size.y;
    this.text.Location.set(s, 0, 0);
    this.text.Quaternion.copy(this.quaternion);
    this.text.Update(view, type);
    const arrows = !(2 * 0.4 * a + size.x > this.Size.z);
    this.arrow1.visible = this.arrow2.visible = arrows;
    this.point.visible = false;
  }

  Dispose(): void {
    this.text.Dispose();
    if (!this.disposed) releaseUnitGeometries();
    this.disposed = true;
    this.lineMaterial.dispose();
    this.arrowMaterial.dispose();
    this.pointMaterial.dispose();
    this.Objects.removeFromParent();
  }
}
