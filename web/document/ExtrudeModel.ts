// 3D printer parts: extruded shapes and extruded text.
import { Vector3, type Mesh, type Object3D } from 'three';
import {
  buildExtrudeGeometry,
  buildExtrudeTextGeometry,
  createExtrudeMesh,
  japaneseTypefaceFont,
} from './meshLinks';
import { copyStandardRef } from './partModels';
import type { ExtrudePlain, ExtrudeShape, StandardRef, Vec3 } from './recordTypes';
import { isHoleShape } from './records';
import {
  SceneModel,
  withoutFaceOverrides,
  circleSnapEdges,
  copyVec,
  refreshEdgeLines,
  writeDefined,
  type RebuildOptions,
  type ResizeHandleConfig,
} from './SceneModel';

const MIN_EXTENT = 0.001;
const DEFAULT_HOLE_DIAMETER = 0.02;
const HOLE_WALL = 0.002;
const ROUND_SHAPES: ReadonlySet<ExtrudeShape> = new Set(['circle', 'cone', 'frustum', 'pipe', 'sphere']);

export class ExtrudeModel extends SceneModel {
  readonly type = 'extrude';
  extrudeShape: ExtrudeShape;
  standardRef?: StandardRef;
  unitPrice?: number;
  specificGravity?: number;
  holeDiameter?: number;
  topDiameter?: number;
  text?: string;
  textAspectRatio?: number;

  constructor(plain: ExtrudePlain) {
    super(plain);
    this.extrudeShape = plain.extrudeShape;
    if (plain.standardRef) this.standardRef = copyStandardRef(plain.standardRef);
    this.unitPrice = plain.unitPrice;
    this.specificGravity = plain.specificGravity;
    this.holeDiameter = plain.holeDiameter;
    this.topDiameter = plain.topDiameter;
    this.text = plain.text;
    this.textAspectRatio = plain.textAspectRatio;
  }

  static fromPlain(plain: ExtrudePlain): ExtrudeModel {
    return new ExtrudeModel(withoutFaceOverrides(plain));
  }

  toPlain(): ExtrudePlain {
    const out = this.plainOfType<ExtrudePlain>('extrude');
    writeDefined(out, 'extrudeShape', this.extrudeShape);
    if (this.standardRef) out.standardRef = copyStandardRef(this.standardRef);
    writeDefined(out, 'unitPrice', this.unitPrice);
    writeDefined(out, 'specificGravity', this.specificGravity);
    writeDefined(out, 'holeDiameter', this.holeDiameter);
    writeDefined(out, 'topDiameter', this.topDiameter);
    writeDefined(out, 'text', this.text);
    writeDefined(out, 'textAspectRatio', this.textAspectRatio);
    return out;
  }

  createMesh(): Mesh {
    return createExtrudeMesh(this.toPlain());
  }

  /** A text whose proportions are not known yet takes them from its first mesh. */
  override attachMesh(mesh: Mesh): void {
    const reported = mesh.userData.textAspectRatio;
    if (
      this.extrudeShape === 'text' &&
      this.textAspectRatio === undefined &&
      typeof reported === 'number' &&
      reported > 0
    ) {
      this.textAspectRatio = reported;
    }
    super.attachMesh(mesh);
  }

  /** Brings a text's width into line with its height and proportions; true when the size changed. */
  syncTextSizeWithAspect(): boolean {
    const ratio = this.textAspectRatio;
    if (this.extrudeShape !== 'text' || ratio === undefined || !(ratio > 0)) return false;
    const width = this.size.y * ratio;
    if (Math.abs(this.size.x - width) < 1e-6) return false;
    this.size = { ...this.size, x: width };
    return true;
  }

  override getResizeHandleConfig(): ResizeHandleConfig {
    return {
      visibleHandles: { xPlus: true, xMinus: true, zPlus: true, zMinus: true },
      symmetricAxes: { x: ROUND_SHAPES.has(this.extrudeShape), z: false },
    };
  }

  override getSnapEdges(mesh: Object3D) {
    const r = this.size.x / 2;
    const h = this.size.z / 2;
    switch (this.extrudeShape) {
      case 'circle':
      case 'frustum':
      case 'pipe':
        return circleSnapEdges(mesh, r, [h, -h]);
      case 'cone':
        return circleSnapEdges(mesh, r, [-h]);
      default:
        return super.getSnapEdges(mesh);
    }
  }

  override isEdgeCutEditable(): boolean {
    return false;
  }

  override rebuildMeshInPlace(mesh: Mesh, size: Vec3, position: Vec3, _options: RebuildOptions = {}): void {
    if (this.extrudeShape === 'text') this.rebuildTextInPlace(mesh, size, position);
    else this.rebuildNonTextInPlace(mesh, size, position);
  }

  private finishRebuild(mesh: Mesh, position: Vec3): void {
    mesh.position.set(position.x, position.y, position.z);
    mesh.userData.objectSize = new Vector3(this.size.x, this.size.y, this.size.z);
    refreshEdgeLines(mesh, mesh.geometry);
  }

  rebuildTextInPlace(mesh: Mesh, size: Vec3, position: Vec3): void {
    const old = this.size;
    let next: Vec3;
    if (Math.abs(size.z - old.z) > Math.abs(size.x - old.x)) {
      next = { ...old, z: Math.max(size.z, MIN_EXTENT) };
    } else {
      const ratio =
        this.textAspectRatio && this.textAspectRatio > 0
          ? this.textAspectRatio
          : old.x / Math.max(old.y, MIN_EXTENT);
      const x = Math.max(size.x, MIN_EXTENT);
      next = { x, y: Math.max(x / Math.max(ratio, MIN_EXTENT), MIN_EXTENT), z: old.z };
    }
    this.size = next;
    this.position = copyVec(position);
    const result = buildExtrudeTextGeometry(this.text || 'Text', next, japaneseTypefaceFont());
    if (this.textAspectRatio === undefined && result.aspectRatio !== null)
      this.textAspectRatio = result.aspectRatio;
    if (result.aspectRatio !== null) mesh.userData.textAspectRatio = result.aspectRatio;
    if (result.isFallback) mesh.userData.isExtrudeTextFallback = true;
    else delete mesh.userData.isExtrudeTextFallback;
    mesh.geometry.dispose();
    mesh.geometry = result.geometry;
    this.finishRebuild(mesh, position);
  }

  rebuildNonTextInPlace(mesh: Mesh, size: Vec3, position: Vec3): void {
    const old = this.size;
    const shape = this.extrudeShape;
    let next: Vec3;
    if (shape === 'sphere') {
      const s = Math.max(Math.abs(size.z - old.z) > Math.abs(size.x - old.x) ? size.z : size.x, MIN_EXTENT);
      next = { x: s, y: s, z: s };
    } else if (shape === 'panel') {
      next = {
        x: Math.max(size.x, MIN_EXTENT),
        y: Math.max(old.y, MIN_EXTENT),
        z: Math.max(size.z, MIN_EXTENT),
      };
    } else {
      let s = Math.abs(size.y - old.y) > Math.abs(size.x - old.x) ? size.y : size.x;
      if (isHoleShape(shape)) s = Math.max(s, (this.holeDiameter ?? DEFAULT_HOLE_DIAMETER) + HOLE_WALL);
      s = Math.max(s, MIN_EXTENT);
      next = { x: s, y: s, z: Math.max(size.z, MIN_EXTENT) };
    }
    this.size = next;
    this.position = copyVec(position);
    mesh.geometry.dispose();
    mesh.geometry = buildExtrudeGeometry(shape, next, this.holeDiameter, this.topDiameter);
    this.finishRebuild(mesh, position);
  }
}
