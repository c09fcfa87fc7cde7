// Merged objects: the result of a union, subtraction or intersection of parts. The operands are kept
// as records, so the operation can be undone at any time and they follow the result when it moves.
import { Box3, Quaternion, Vector3, type BufferGeometry, type Mesh, type Object3D } from 'three';
import type { Manifold } from 'manifold-3d';
import { loadManifold } from '../geometry/csg/manifoldLoader';
import {
  CSG_EPSILON,
  applyBooleanOp,
  findTouchingBoxPairs,
  inflateGeometry,
  manifoldToThreeGeometry,
  pushBoxFace,
  releaseSolids,
  threeGeometryToManifold,
  type TouchingFace,
  type TouchingPair,
} from '../geometry/csg/solidBridge';
import { t } from './links';
import { createMergedMesh } from './meshLinks';
import { featureSnapVertices } from './meshModels';
import { worldGeometryOfPlain } from './modelFromPlain';
import { newObjectId } from './records';
import type { MergeOperation, MergedPlain, ModelPlain, Quat, Vec3 } from './recordTypes';
import { SceneModel, withoutFaceOverrides } from './SceneModel';

const NAME_SUFFIX_KEYS: Record<MergeOperation, string> = {
  union: 'objects.mergedSuffixUnion',
  difference: 'objects.mergedSuffixDifference',
  intersection: 'objects.mergedSuffixIntersection',
};
const TOUCH_TOLERANCE = 4 * CSG_EPSILON;
const TURN_EPSILON = 1e-9;
const AXES = ['x', 'y', 'z'] as const;

/** The record whose material, colour and name a merged result takes. */
function materialSourceOf(plain: ModelPlain): ModelPlain {
  if (plain.type !== 'merged') return plain;
  return plain.originalModels[plain.baseMaterialIndex] ?? plain.originalModels[0] ?? plain;
}

/** Whether box a's face on the axis lies within box b's extent on the two other axes. */
function faceWithin(a: Box3, b: Box3, axis: number): boolean {
  return AXES.every(
    (k, n) =>
      n === axis || (a.min[k] >= b.min[k] - TOUCH_TOLERANCE && a.max[k] <= b.max[k] + TOUCH_TOLERANCE),
  );
}

/**
 * One face per touching pair is pushed into its neighbour: the first box's, unless only the
 * second box's face lies wholly on the first box. A face pushed past the part of it that touches
 * nothing would leave a raised sliver; pushing the covered face keeps the outside where it was.
 */
export function facesToPush(boxes: readonly Box3[], pairs: readonly TouchingPair[]): TouchingFace[] {
  const seen = new Set<string>();
  const faces: TouchingFace[] = [];
  for (const { upper, lower, axis } of pairs) {
    const upperFace: TouchingFace = { unit: upper, axis, dir: 1 };
    const lowerFace: TouchingFace = { unit: lower, axis, dir: -1 };
    const [first, second] = upper < lower ? [upperFace, lowerFace] : [lowerFace, upperFace];
    const firstCovered = faceWithin(boxes[first.unit], boxes[second.unit], axis);
    const secondCovered = faceWithin(boxes[second.unit], boxes[first.unit], axis);
    const face = !firstCovered && secondCovered ? second : first;
    const key = `${face.unit}:${face.axis}:${face.dir}`;
    if (seen.has(key)) continue;
    seen.add(key);
    faces.push(face);
  }
  return faces;
}

const toVector = (v: Vec3): Vector3 => new Vector3(v.x, v.y, v.z);
const toQuaternion = (q: Quat): Quaternion => new Quaternion(q.x, q.y, q.z, q.w);
const vecOf = (v: Vector3): Vec3 => ({ x: v.x, y: v.y, z: v.z });
const quatOf = (q: Quaternion): Quat => ({ x: q.x, y: q.y, z: q.z, w: q.w });

function boundsOf(geometry: BufferGeometry): Box3 {
  geometry.computeBoundingBox();
  return (geometry.boundingBox ?? new Box3()).clone();
}

export class MergedModel extends SceneModel {
  readonly type = 'merged';
  operation: MergeOperation;
  originalModels: ModelPlain[];
  baseMaterialIndex: number;
  mergedGeometry: { meshGeometry?: unknown };

  constructor(plain: MergedPlain) {
    super(plain);
    this.operation = plain.operation;
    this.originalModels = plain.originalModels;
    this.baseMaterialIndex = plain.baseMaterialIndex;
    this.mergedGeometry = plain.mergedGeometry;
  }

  static fromPlain(plain: MergedPlain): MergedModel {
    return new MergedModel(withoutFaceOverrides(plain));
  }

  toPlain(): MergedPlain {
    return {
      ...this.baseToPlain(),
      type: 'merged',
      operation: this.operation,
      originalModels: this.originalModels,
      baseMaterialIndex: this.baseMaterialIndex,
      mergedGeometry: this.mergedGeometry,
    };
  }

  createMesh(): Mesh {
    return createMergedMesh(this.toPlain());
  }

  override getSnapVertices(mesh: Object3D): Vector3[] {
    return featureSnapVertices(mesh as Mesh);
  }

  override isShapeEditable(): boolean {
    return false;
  }

  getBaseModel(): ModelPlain | undefined {
    const i = this.baseMaterialIndex;
    return Number.isInteger(i) && i >= 0 && i < this.originalModels.length
      ? this.originalModels[i]
      : undefined;
  }

  /** The operands; the instance keeps a new, empty list (snapshots may still hold the old one). */
  unmerge(): ModelPlain[] {
    const operands = this.originalModels;
    this.originalModels = [];
    return operands;
  }

  static applyMoveToOriginalModels(
    records: ModelPlain[],
    oldPosition: Vec3,
    newPosition: Vec3,
  ): ModelPlain[] {
    const dx = newPosition.x - oldPosition.x,
      dy = newPosition.y - oldPosition.y,
      dz = newPosition.z - oldPosition.z;
    if (dx === 0 && dy === 0 && dz === 0) return records;
    return records.map((r) => ({
      ...r,
      position: { x: r.position.x + dx, y: r.position.y + dy, z: r.position.z + dz },
    }));
  }

  static applyRotationToOriginalModels(
    records: ModelPlain[],
    centre: Vec3,
    oldQuaternion: Quat,
    newQuaternion: Quat,
  ): ModelPlain[] {
    const unchanged = (['x', 'y', 'z', 'w'] as const).every(
      (k) => Math.abs(newQuaternion[k] - oldQuaternion[k]) < TURN_EPSILON,
    );
    if (unchanged) return records;
    const turn = toQuaternion(newQuaternion).multiply(toQuaternion(oldQuaternion).invert());
    const c = toVector(centre);
    return records.map((r) => ({
      ...r,
      position: vecOf(toVector(r.position).sub(c).applyQuaternion(turn).add(c)),
      quaternion: quatOf(turn.clone().multiply(toQuaternion(r.quaternion))),
    }));
  }

  /** Runs the operation on the records, the base first, and answers the merged object. */
  static async mergeFromPlains(
    records: readonly ModelPlain[],
    baseIndex: number,
    operation: MergeOperation,
  ): Promise<MergedModel> {
    if (records.length < 2) throw new Error('MergedModel.mergeFromPlains: at least 2 models required');
    const module = await loadManifold();
    // The base leads the fold: it is what the others are subtracted from, and it is not inflated.
    const at = Number.isInteger(baseIndex) && baseIndex >= 0 && baseIndex < records.length ? baseIndex : 0;
    const ordered = [records[at], ...records.filter((_, i) => i !== at)];
    const base = ordered[0];
    const source = materialSourceOf(base);

    let geometries = ordered.map(worldGeometryOfPlain);
    const worldBox = new Box3();
    for (const g of geometries) worldBox.union(boundsOf(g));
    const u = worldBox.getCenter(new Vector3());
    const q = toQuaternion(base.quaternion);
    const inverse = q.clone().invert();
    for (const g of geometries) g.translate(-u.x, -u.y, -u.z).applyQuaternion(inverse);
    const boxes = geometries.map(boundsOf);
    const h = new Box3();
    for (const b of boxes) h.union(b);

    if (operation === 'union') {
      for (const f of facesToPush(boxes, findTouchingBoxPairs(boxes, TOUCH_TOLERANCE)))
        pushBoxFace(geometries[f.unit], f.axis, f.dir, CSG_EPSILON);
    } else if (operation === 'difference') {
      geometries = geometries.map((g, i) => {
        if (i === 0) return g;
        const inflated = inflateGeometry(g, CSG_EPSILON);
        g.dispose();
        return inflated;
      });
    }

    const solids: Manifold[] = [];
    let result: Manifold | null = null;
    let geometry: BufferGeometry;
    try {
      for (const g of geometries) solids.push(threeGeometryToManifold(g, module));
      result = solids[0];
      for (const next of solids.slice(1)) {
        const folded = applyBooleanOp(result, next, operation);
        if (!folded) throw new Error(`MergedModel.mergeFromPlains: unknown operation "${operation}"`);
        if (result !== solids[0]) releaseSolids([result]);
        result = folded;
      }
      geometry = manifoldToThreeGeometry(result);
    } finally {
      releaseSolids([...solids, result]);
      for (const g of geometries) g.dispose();
    }

    const originalModels: ModelPlain[] = [];
    let baseMaterialIndex = 0;
    ordered.forEach((r, i) => {
      if (i === 0 && r.type === 'merged') baseMaterialIndex = originalModels.length + r.baseMaterialIndex;
      if (r.type === 'merged') originalModels.push(...r.originalModels);
      else originalModels.push(r);
    });
    const material = originalModels[baseMaterialIndex] ?? source;

    const resultBox = boundsOf(geometry);
    const frame = operation === 'union' ? h : resultBox;
    const size = frame.getSize(new Vector3());
    const centre = frame.getCenter(new Vector3());
    geometry.translate(-centre.x, -centre.y, -centre.z);
    const position = u.clone().add(centre.clone().applyQuaternion(q));
    const meshGeometry = geometry.toJSON();
    geometry.dispose();

    const plain: MergedPlain = {
      id: newObjectId(),
      name: t('objects.mergedNameTpl', { base: material.name, op: t(NAME_SUFFIX_KEYS[operation]) }),
      position: vecOf(position),
      quaternion: quatOf(q),
      size: vecOf(size),
      visible: true,
      locked: false,
      groupId: 0,
      layerId: material.layerId ?? 0,
      color: material.color ? { ...material.color } : { r: 0.5, g: 0.5, b: 0.5 },
      textureId: material.textureId ?? 0,
      type: 'merged',
      operation,
      originalModels,
      baseMaterialIndex,
      mergedGeometry: { meshGeometry },
    };
    if (material.defaultPaintId !== undefined) plain.defaultPaintId = material.defaultPaintId;
    return new MergedModel(plain);
  }
}
