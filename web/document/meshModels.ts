// Part models and processed solids: objects drawn from stored triangle meshes.
import { Vector3, type BufferGeometry, type Mesh, type Object3D } from 'three';
import { createBooleanMesh, createPolygonMesh } from './meshLinks';
import { writeOpacityBelowOne } from './partModels';
import type {
  BooleanPlain,
  MeshFace,
  MeshMaterialRecord,
  PolygonPlain,
  SourceMaterial,
  Vec3,
} from './recordTypes';
import { SceneModel, withoutFaceOverrides, toWorld, worldMatrixOf, writeDefined } from './SceneModel';

/** Part-model snap points are stored in centimetres. */
const CM_TO_M = 0.01;
const FEATURE_GRID = 0.0001;
const FEATURE_COS = Math.cos((35 * Math.PI) / 180);

/**
 * Corners where faces meet at more than 35 degrees, carried to world space: a cube gives its eight
 * corners and nothing on its flat faces.
 */
export function featureSnapVertices(mesh: Object3D & { geometry?: BufferGeometry }): Vector3[] {
  const geometry = mesh.geometry;
  const positions = geometry?.getAttribute('position');
  if (!geometry || !positions || positions.count < 3) return [];
  const index = geometry.getIndex();
  const triangleCount = index ? Math.floor(index.count / 3) : Math.floor(positions.count / 3);
  const vertexAt = (i: number) => (index ? index.getX(i) : i);
  const keys = new Map<string, { first: Vector3; normals: Vector3[] }>();
  const a = new Vector3();
  const b = new Vector3();
  const c = new Vector3();
  for (let t = 0; t < triangleCount; t += 1) {
    const corners = [vertexAt(3 * t), vertexAt(3 * t + 1), vertexAt(3 * t + 2)];
    a.fromBufferAttribute(positions, corners[0]);
    b.fromBufferAttribute(positions, corners[1]);
    c.fromBufferAttribute(positions, corners[2]);
    const normal = new Vector3().subVectors(b, a).cross(new Vector3().subVectors(c, a));
    if (normal.lengthSq() < 1e-20) continue;
    normal.normalize();
    for (const p of [a, b, c]) {
      const key = `${Math.round(p.x / FEATURE_GRID)},${Math.round(p.y / FEATURE_GRID)},${Math.round(p.z / FEATURE_GRID)}`;
      let entry = keys.get(key);
      if (!entry) {
        entry = { first: p.clone(), normals: [] };
        keys.set(key, entry);
      }
      entry.normals.push(normal);
    }
  }
  const features: Vector3[] = [];
  for (const { first, normals } of keys.values()) {
    let sharp = false;
    for (let i = 0; i < normals.length && !sharp; i += 1) {
      for (let j = i + 1; j < normals.length; j += 1) {
        if (normals[i].dot(normals[j]) < FEATURE_COS) {
          sharp = true;
          break;
        }
      }
    }
    if (sharp) features.push(first);
  }
  const m = worldMatrixOf(mesh);
  return features.map((p) => p.applyMatrix4(m));
}

export class PolygonModel extends SceneModel {
  readonly type = 'polygon';
  modelName: string;
  vertices: Vec3[];
  faces: MeshFace[];
  materials?: MeshMaterialRecord[];
  weightG?: number;
  unitPrice?: number;
  snapVertices?: Vec3[];
  noOutline?: boolean;

  constructor(plain: PolygonPlain) {
    super(plain);
    // Mesh lists are large and never changed in place: shared, not copied.
    this.modelName = plain.modelName;
    this.vertices = plain.vertices;
    this.faces = plain.faces;
    this.materials = plain.materials;
    this.weightG = plain.weightG;
    this.unitPrice = plain.unitPrice;
    this.snapVertices = plain.snapVertices;
    this.noOutline = plain.noOutline;
  }

  static fromPlain(plain: PolygonPlain): PolygonModel {
    return new PolygonModel(withoutFaceOverrides(plain));
  }

  toPlain(): PolygonPlain {
    const out = this.plainOfType<PolygonPlain>('polygon');
    writeDefined(out, 'modelName', this.modelName);
    writeDefined(out, 'vertices', this.vertices);
    writeDefined(out, 'faces', this.faces);
    writeDefined(out, 'materials', this.materials);
    writeDefined(out, 'weightG', this.weightG);
    writeDefined(out, 'unitPrice', this.unitPrice);
    writeDefined(out, 'snapVertices', this.snapVertices);
    writeDefined(out, 'noOutline', this.noOutline);
    return out;
  }

  createMesh(): Mesh {
    return createPolygonMesh(this.toPlain());
  }

  override getManipulatorAnchor(): Vector3 {
    return new Vector3(this.position.x, this.position.y, this.position.z);
  }

  override getSnapVertices(mesh: Object3D): Vector3[] {
    const extra = (this.snapVertices ?? []).map(
      (v) => new Vector3(v.x * CM_TO_M, v.y * CM_TO_M, v.z * CM_TO_M),
    );
    return [...super.getSnapVertices(mesh), ...toWorld(mesh, extra)];
  }

  override isShapeEditable(): boolean {
    return false;
  }
}

export class BooleanModel extends SceneModel {
  readonly type = 'boolean';
  vertices: Vec3[];
  faces: MeshFace[];
  sourceMaterials: SourceMaterial[];
  opacity?: number;

  constructor(plain: BooleanPlain) {
    super(plain);
    this.vertices = plain.vertices;
    this.faces = plain.faces;
    this.sourceMaterials = plain.sourceMaterials;
    this.opacity = plain.opacity;
  }

  static fromPlain(plain: BooleanPlain): BooleanModel {
    return new BooleanModel(withoutFaceOverrides(plain));
  }

  toPlain(): BooleanPlain {
    const out = this.plainOfType<BooleanPlain>('boolean');
    writeDefined(out, 'vertices', this.vertices);
    writeDefined(out, 'faces', this.faces);
    writeDefined(out, 'sourceMaterials', this.sourceMaterials);
    writeOpacityBelowOne(out, this.opacity);
    return out;
  }

  createMesh(): Mesh {
    return createBooleanMesh(this.toPlain());
  }

  override getSnapVertices(mesh: Object3D): Vector3[] {
    return featureSnapVertices(mesh as Mesh);
  }

  override isShapeEditable(): boolean {
    return false;
  }
}
