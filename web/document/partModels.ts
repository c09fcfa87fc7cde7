// Lumber, boards, cylinders and round bars: the wooden stock kinds.
import { Quaternion, Vector3, type Material, type Mesh, type Object3D } from 'three';
import { lookupStandard } from './links';
import {
  buildLatheSolidGeometry,
  buildPlaneSolidGeometry,
  collectSolidPlanes,
  createCylinderMaterials,
  createCylinderMesh,
  createLumberBoardMesh,
  createLumberMaterials,
  createRoundBoardMesh,
  disposeMaterials,
  lumberTextureGroups,
  normalizeCutAngles,
  radialSegmentsForRadius,
} from './meshLinks';
import {
  ZERO_CUT_ANGLES,
  type BoardPlain,
  type CylinderPlain,
  type EdgeCut,
  type LumberPlain,
  type MaterialFields,
  type RoundBoardPlain,
  type StandardRef,
  type Vec3,
} from './recordTypes';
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

export const copyEdgeCut = (c: EdgeCut): EdgeCut => ({
  edgeIndex: c.edgeIndex,
  mode: c.mode,
  faceADist: c.faceADist,
  faceBDist: c.faceBDist,
});

export const copyStandardRef = (r: StandardRef): StandardRef => ({
  setId: r.setId,
  standardId: r.standardId,
  name: r.name,
  snapshotAt: r.snapshotAt,
});

/** Writes `opacity` under the rule of the kinds that drop an opaque value. */
export function writeOpacityBelowOne(out: object, opacity: number | undefined): void {
  if (opacity !== undefined && opacity < 1) writeDefined(out, 'opacity', opacity);
}

/** Copies the material fields of a record onto an object. */
export function copyMaterialFields(target: MaterialFields, plain: MaterialFields): void {
  if (plain.standardRef) target.standardRef = copyStandardRef(plain.standardRef);
  target.unitPrice = plain.unitPrice;
  target.specificGravity = plain.specificGravity;
  target.brandName = plain.brandName;
  target.remarks = plain.remarks;
  target.opacity = plain.opacity;
}

/** `standardRef` to `remarks`, each when defined, in field order (opacity follows per kind). */
export function writeMaterialFields(out: object, src: MaterialFields): void {
  if (src.standardRef) writeDefined(out, 'standardRef', copyStandardRef(src.standardRef));
  writeDefined(out, 'unitPrice', src.unitPrice);
  writeDefined(out, 'specificGravity', src.specificGravity);
  writeDefined(out, 'brandName', src.brandName);
  writeDefined(out, 'remarks', src.remarks);
}

function disposeMeshMaterials(mesh: Mesh): void {
  const old = mesh.material;
  disposeMaterials(Array.isArray(old) ? old : [old]);
}

abstract class PlanePartModel extends SceneModel {
  declare cutAngles: number[];
  declare edgeCuts: EdgeCut[];
  declare standardRef?: StandardRef;
  declare unitPrice?: number;
  declare specificGravity?: number;
  declare brandName?: string;
  declare remarks?: string;
  declare legacyStandardSize?: Vec3;
  declare opacity?: number;

  constructor(plain: LumberPlain | BoardPlain) {
    super(plain);
    this.cutAngles = normalizeCutAngles(plain.cutAngles);
    this.edgeCuts = (plain.edgeCuts ?? []).map(copyEdgeCut);
    copyMaterialFields(this, plain);
    if (plain.legacyStandardSize) this.legacyStandardSize = copyVec(plain.legacyStandardSize);
  }

  /** The fields after `type`, in field order. */
  protected writeOwnFields(out: LumberPlain | BoardPlain): void {
    out.cutAngles = [...this.cutAngles];
    if (this.edgeCuts.length > 0) out.edgeCuts = this.edgeCuts.map(copyEdgeCut);
    writeMaterialFields(out, this);
    if (this.legacyStandardSize) out.legacyStandardSize = copyVec(this.legacyStandardSize);
    writeOpacityBelowOne(out, this.opacity);
  }

  /** Back to a plain box. */
  clearShapeMods(): void {
    this.cutAngles = [...ZERO_CUT_ANGLES];
    this.edgeCuts = [];
  }

  override getResizeHandleConfig(): ResizeHandleConfig {
    const config = super.getResizeHandleConfig();
    const standard = this.standardRef && lookupStandard(this.standardRef.setId, this.standardRef.standardId);
    if (standard) config.maxSize = { x: standard.size.x, y: standard.size.y };
    return config;
  }

  override rebuildMeshInPlace(mesh: Mesh, size: Vec3, position: Vec3, options: RebuildOptions = {}): void {
    const geometry = buildPlaneSolidGeometry(collectSolidPlanes(size, this.edgeCuts, this.cutAngles), {
      smoothAngleDeg: 30,
      textureGroups: lumberTextureGroups(this.type),
    });
    mesh.geometry.dispose();
    mesh.geometry = geometry;
    mesh.position.set(position.x, position.y, position.z);
    mesh.userData.objectSize = new Vector3(size.x, size.y, size.z);
    refreshEdgeLines(mesh, geometry);
    if (options.skipExpensive) return;
    const plain = { ...this.toPlain(), size: copyVec(size) } as LumberPlain | BoardPlain;
    this.rebuildWithLooksLifted(mesh, () => {
      disposeMeshMaterials(mesh);
      mesh.material = createLumberMaterials(plain);
    });
  }
}

export class LumberModel extends PlanePartModel {
  readonly type = 'lumber';

  static fromPlain(plain: LumberPlain): LumberModel {
    return new LumberModel(plain);
  }

  toPlain(): LumberPlain {
    const out = this.plainOfType<LumberPlain>('lumber');
    this.writeOwnFields(out);
    return out;
  }

  createMesh(): Mesh {
    return createLumberBoardMesh(this.toPlain());
  }
}

/** Old edge index → edge index after a quarter turn about the part's up axis. */
export const XZ_ROTATED_EDGE_INDEX: readonly number[] = [10, 8, 11, 9, 6, 4, 7, 5, 0, 2, 1, 3];

/**
 * Cut angles after the quarter turn: the +z end becomes the -x side, the +x side the +z end and so
 * on; signs follow so that the same faces are cut the same way.
 */
export function xzRotatedCutAngles(a: readonly number[]): number[] {
  const n = normalizeCutAngles(a);
  const turned = [-n[4], -n[5], -n[6], n[7], n[2], n[3], n[0], -n[1]];
  return turned.map((v) => (v === 0 ? 0 : v));
}

export class BoardModel extends PlanePartModel {
  readonly type = 'board';

  static fromPlain(plain: BoardPlain): BoardModel {
    return new BoardModel(plain);
  }

  /** The record turned a quarter turn about its own up axis: the same solid, width and length exchanged. */
  static computeXZRotated(plain: BoardPlain): BoardPlain {
    const q = new Quaternion(plain.quaternion.x, plain.quaternion.y, plain.quaternion.z, plain.quaternion.w);
    const up = new Vector3(0, 1, 0).applyQuaternion(q).normalize();
    const turned = new Quaternion().setFromAxisAngle(up, Math.PI / 2).multiply(q);
    const edgeCuts = (plain.edgeCuts ?? []).flatMap((c) => {
      const to = Number.isInteger(c.edgeIndex) ? XZ_ROTATED_EDGE_INDEX[c.edgeIndex] : undefined;
      return to === undefined
        ? []
        : [{ edgeIndex: to, mode: c.mode, faceADist: c.faceBDist, faceBDist: c.faceADist }];
    });
    const out: BoardPlain = {
      ...plain,
      size: { x: plain.size.z, y: plain.size.y, z: plain.size.x },
      quaternion: { x: turned.x, y: turned.y, z: turned.z, w: turned.w },
      cutAngles: xzRotatedCutAngles(plain.cutAngles),
    };
    if (plain.edgeCuts !== undefined) out.edgeCuts = edgeCuts;
    return out;
  }

  toPlain(): BoardPlain {
    const out = this.plainOfType<BoardPlain>('board');
    this.writeOwnFields(out);
    return out;
  }

  createMesh(): Mesh {
    return createLumberBoardMesh(this.toPlain());
  }
}

abstract class TurnedPartModel extends SceneModel {
  declare standardRef?: StandardRef;
  declare unitPrice?: number;
  declare specificGravity?: number;
  declare brandName?: string;
  declare remarks?: string;
  declare opacity?: number;
  declare roundEdgeCuts?: EdgeCut[];

  constructor(plain: CylinderPlain | RoundBoardPlain) {
    super(plain);
    copyMaterialFields(this, plain);
    if (plain.roundEdgeCuts) this.roundEdgeCuts = plain.roundEdgeCuts.map(copyEdgeCut);
  }

  /** Material fields, then (for cylinders) `legacyStandardSize`, opacity and the rim cuts. */
  protected writeOwnFields(out: object, legacyStandardSize?: Vec3): void {
    writeMaterialFields(out, this);
    if (legacyStandardSize) writeDefined(out, 'legacyStandardSize', copyVec(legacyStandardSize));
    writeOpacityBelowOne(out, this.opacity);
    if (this.roundEdgeCuts && this.roundEdgeCuts.length > 0) {
      writeDefined(out, 'roundEdgeCuts', this.roundEdgeCuts.map(copyEdgeCut));
    }
  }

  override getSnapEdges(mesh: Object3D) {
    return circleSnapEdges(mesh, this.size.x / 2, [this.size.z / 2, -this.size.z / 2]);
  }

  override getResizeHandleConfig(): ResizeHandleConfig {
    return {
      visibleHandles: { xPlus: true, xMinus: true, zPlus: true, zMinus: true },
      symmetricAxes: { x: true, z: false },
    };
  }

  override rebuildMeshInPlace(mesh: Mesh, size: Vec3, position: Vec3): void {
    const d = size.x;
    const length = size.z;
    this.size = { x: d, y: d, z: length };
    this.position = copyVec(position);
    const geometry = buildLatheSolidGeometry(
      d / 2,
      length,
      this.roundEdgeCuts,
      radialSegmentsForRadius(d / 2),
    );
    mesh.geometry.dispose();
    mesh.geometry = geometry;
    mesh.position.set(position.x, position.y, position.z);
    mesh.userData.objectSize = new Vector3(d, d, length);
    refreshEdgeLines(mesh, geometry);
    this.rebuildWithLooksLifted(mesh, () => {
      disposeMeshMaterials(mesh);
      mesh.material = createCylinderMaterials(
        this.toPlain() as CylinderPlain | RoundBoardPlain,
      ) as Material[];
    });
  }
}

export class CylinderModel extends TurnedPartModel {
  readonly type = 'cylinder';
  legacyStandardSize?: Vec3;

  constructor(plain: CylinderPlain) {
    super(plain);
    if (plain.legacyStandardSize) this.legacyStandardSize = copyVec(plain.legacyStandardSize);
  }

  static fromPlain(plain: CylinderPlain): CylinderModel {
    return new CylinderModel(withoutFaceOverrides(plain));
  }

  toPlain(): CylinderPlain {
    const out = this.plainOfType<CylinderPlain>('cylinder');
    this.writeOwnFields(out, this.legacyStandardSize);
    return out;
  }

  createMesh(): Mesh {
    return createCylinderMesh(this.toPlain());
  }
}

export class RoundBoardModel extends TurnedPartModel {
  readonly type = 'roundBoard';

  static fromPlain(plain: RoundBoardPlain): RoundBoardModel {
    return new RoundBoardModel(withoutFaceOverrides(plain));
  }

  toPlain(): RoundBoardPlain {
    const out = this.plainOfType<RoundBoardPlain>('roundBoard');
    this.writeOwnFields(out);
    return out;
  }

  createMesh(): Mesh {
    return createRoundBoardMesh(this.toPlain());
  }
}
