// Pipes, corrugated sheets, wire mesh and steel profiles: an invisible box of the part's size
// carries the visible profile as its children.
import { BoxGeometry, Vector3, type Mesh, type Object3D } from 'three';
import { SELECTION_HIGHLIGHT_COLOR } from '../geometry/finishes';
import { materialsOf } from '../geometry/meshes/common';
import { type TintableMaterial } from './appearance';
import {
  createSteelProfileMesh,
  createTubeMesh,
  createWaveBoardMesh,
  createWireMeshMesh,
  disposeObject,
} from './meshLinks';
import { copyMaterialFields, writeMaterialFields } from './partModels';
import type {
  ModelPlain,
  SlantCut,
  SteelMaterial,
  SteelProfilePlain,
  SteelShape,
  StandardRef,
  TubePlain,
  TubeSubType,
  Vec3,
  WaveBoardPlain,
  WaveSubType,
  WireMeshPlain,
  WireMeshSubType,
} from './recordTypes';
import {
  SceneModel,
  withoutFaceOverrides,
  copyVec,
  edgeLinesOf,
  refreshEdgeLines,
  writeDefined,
  type RebuildOptions,
  type ResizeHandleConfig,
} from './SceneModel';

const copySlantCut = (c: SlantCut): SlantCut => ({ end: c.end, axis: c.axis, angleDeg: c.angleDeg });

/** An edge line of the carrier box itself; the crease edges drawn for hidden faces follow the profile. */
function isCarrierBoxEdge(line: Object3D): boolean {
  return line.userData.isEdgeLine === true && line.userData.isFacelessEdge !== true;
}

type ProfilePlain = TubePlain | WaveBoardPlain | WireMeshPlain | SteelProfilePlain;

abstract class ProfileModel extends SceneModel {
  standardRef?: StandardRef;
  unitPrice?: number;
  specificGravity?: number;
  brandName?: string;
  remarks?: string;
  opacity?: number;
  slantCuts?: SlantCut[];

  constructor(plain: ProfilePlain) {
    super(plain);
    copyMaterialFields(this, plain);
    if (plain.slantCuts) this.slantCuts = plain.slantCuts.map(copySlantCut);
  }

  /** The material fields, opacity (an opaque 1 included) and the slant cuts, in field order. */
  protected writeTail(out: object): void {
    writeMaterialFields(out, this);
    writeDefined(out, 'opacity', this.opacity);
    if (this.slantCuts && this.slantCuts.length > 0)
      writeDefined(out, 'slantCuts', this.slantCuts.map(copySlantCut));
  }

  protected abstract buildFresh(plain: ModelPlain): Mesh;

  /** Whether a line of the carrier is one of its own box edges, kept and refitted on a rebuild. */
  protected abstract isBoxEdgeLine(line: Object3D): boolean;

  protected lengthOnlyHandles(): ResizeHandleConfig {
    return {
      visibleHandles: { xPlus: false, xMinus: false, zPlus: true, zMinus: true },
      symmetricAxes: { x: false, z: false },
    };
  }

  override getResizeHandleConfig(): ResizeHandleConfig {
    return {
      visibleHandles: { xPlus: true, xMinus: true, zPlus: true, zMinus: true },
      symmetricAxes: { x: false, z: false },
    };
  }

  override rebuildMeshInPlace(mesh: Mesh, size: Vec3, position: Vec3, _options: RebuildOptions = {}): void {
    this.size = copyVec(size);
    this.position = copyVec(position);
    const fresh = this.buildFresh({ ...this.toPlain(), position: copyVec(position) });
    this.rebuildWithLooksLifted(mesh, () => {
      const box = new BoxGeometry(size.x, size.y, size.z);
      mesh.geometry.dispose();
      mesh.geometry = box;
      const boxEdges = edgeLinesOf(mesh).filter((l) => this.isBoxEdgeLine(l));
      refreshEdgeLines(mesh, box, boxEdges);
      const kept = new Set<Object3D>(boxEdges);
      for (const child of [...mesh.children]) {
        if (kept.has(child)) continue;
        mesh.remove(child);
        disposeObject(child as Mesh);
      }
      for (const child of [...fresh.children]) {
        fresh.remove(child);
        if (kept.size > 0 && child.userData.isEdgeLine && this.isBoxEdgeLine(child))
          disposeObject(child as Mesh);
        else mesh.add(child);
      }
      mesh.userData.outlineGeometry = fresh.userData.outlineGeometry;
      fresh.geometry.dispose();
      for (const m of materialsOf(fresh)) m.dispose();
      mesh.position.set(position.x, position.y, position.z);
      mesh.userData.objectSize = new Vector3(size.x, size.y, size.z);
    });
  }

  /**
   * Edge lines show while selected (the profile lines of sheets always), in the highlight colour;
   * once deselected each goes back to the visibility it had, which the draw mode may have changed.
   */
  override refreshEdgeHighlight(mesh: Object3D, on: boolean): void {
    for (const line of edgeLinesOf(mesh)) {
      const ud = line.userData;
      const m = materialsOf(line)[0] as TintableMaterial | undefined;
      if (on) {
        if (ud.baseEdgeColor === undefined) {
          ud.baseEdgeColor = m?.color?.clone() ?? null;
          ud.baseEdgeLinewidth = m?.linewidth;
          ud.baseEdgeVisible = line.visible;
        }
        line.visible = true;
        m?.color?.setHex(SELECTION_HIGHLIGHT_COLOR);
        if (m) m.linewidth = 2;
        continue;
      }
      if (ud.baseEdgeColor === undefined) {
        if (ud.isWaveProfileEdge) line.visible = true;
        continue;
      }
      if (ud.baseEdgeColor && m?.color) m.color.copy(ud.baseEdgeColor);
      if (m && ud.baseEdgeLinewidth !== undefined) m.linewidth = ud.baseEdgeLinewidth as number;
      line.visible = ud.isWaveProfileEdge === true || ud.baseEdgeVisible === true;
      delete ud.baseEdgeColor;
      delete ud.baseEdgeLinewidth;
      delete ud.baseEdgeVisible;
    }
  }
}

export class TubeModel extends ProfileModel {
  readonly type = 'tube';
  thickness: number;
  subType: TubeSubType;

  constructor(plain: TubePlain) {
    super(plain);
    this.thickness = plain.thickness;
    this.subType = plain.subType;
  }

  static fromPlain(plain: TubePlain): TubeModel {
    return new TubeModel(withoutFaceOverrides(plain));
  }

  toPlain(): TubePlain {
    const out = this.plainOfType<TubePlain>('tube');
    writeDefined(out, 'thickness', this.thickness);
    writeDefined(out, 'subType', this.subType);
    this.writeTail(out);
    return out;
  }

  createMesh(): Mesh {
    return createTubeMesh(this.toPlain());
  }

  protected buildFresh(plain: ModelPlain): Mesh {
    return createTubeMesh(plain);
  }

  protected isBoxEdgeLine(): boolean {
    return false;
  }

  override getResizeHandleConfig(): ResizeHandleConfig {
    return this.lengthOnlyHandles();
  }

  /** The diameter comes from the stock: a new width sets both x and y. */
  override rebuildMeshInPlace(mesh: Mesh, size: Vec3, position: Vec3, options: RebuildOptions = {}): void {
    super.rebuildMeshInPlace(mesh, { x: size.x, y: size.x, z: size.z }, position, options);
  }
}

export class WaveBoardModel extends ProfileModel {
  readonly type = 'waveBoard';
  thickness: number;
  subType: WaveSubType;

  constructor(plain: WaveBoardPlain) {
    super(plain);
    this.thickness = plain.thickness;
    this.subType = plain.subType;
  }

  static fromPlain(plain: WaveBoardPlain): WaveBoardModel {
    return new WaveBoardModel(withoutFaceOverrides(plain));
  }

  toPlain(): WaveBoardPlain {
    const out = this.plainOfType<WaveBoardPlain>('waveBoard');
    writeDefined(out, 'thickness', this.thickness);
    writeDefined(out, 'subType', this.subType);
    this.writeTail(out);
    return out;
  }

  createMesh(): Mesh {
    return createWaveBoardMesh(this.toPlain());
  }

  protected buildFresh(plain: ModelPlain): Mesh {
    return createWaveBoardMesh(plain);
  }

  protected isBoxEdgeLine(line: Object3D): boolean {
    return isCarrierBoxEdge(line) && line.userData.isWaveProfileEdge !== true;
  }
}

export class WireMeshModel extends ProfileModel {
  readonly type = 'wireMesh';
  subType: WireMeshSubType;
  cellSize?: number;

  constructor(plain: WireMeshPlain) {
    super(plain);
    this.subType = plain.subType;
    this.cellSize = plain.cellSize;
  }

  static fromPlain(plain: WireMeshPlain): WireMeshModel {
    return new WireMeshModel(withoutFaceOverrides(plain));
  }

  toPlain(): WireMeshPlain {
    const out = this.plainOfType<WireMeshPlain>('wireMesh');
    writeDefined(out, 'subType', this.subType);
    writeDefined(out, 'cellSize', this.cellSize);
    this.writeTail(out);
    return out;
  }

  createMesh(): Mesh {
    return createWireMeshMesh(this.toPlain());
  }

  protected buildFresh(plain: ModelPlain): Mesh {
    return createWireMeshMesh(plain);
  }

  protected isBoxEdgeLine(line: Object3D): boolean {
    return isCarrierBoxEdge(line);
  }
}

export class SteelProfileModel extends ProfileModel {
  readonly type = 'steelProfile';
  shape: SteelShape;
  material: SteelMaterial;
  thickness: number;

  constructor(plain: SteelProfilePlain) {
    super(plain);
    this.shape = plain.shape;
    this.material = plain.material;
    this.thickness = plain.thickness;
  }

  static fromPlain(plain: SteelProfilePlain): SteelProfileModel {
    return new SteelProfileModel(withoutFaceOverrides(plain));
  }

  toPlain(): SteelProfilePlain {
    const out = this.plainOfType<SteelProfilePlain>('steelProfile');
    writeDefined(out, 'shape', this.shape);
    writeDefined(out, 'material', this.material);
    writeDefined(out, 'thickness', this.thickness);
    this.writeTail(out);
    return out;
  }

  createMesh(): Mesh {
    return createSteelProfileMesh(this.toPlain());
  }

  protected buildFresh(plain: ModelPlain): Mesh {
    return createSteelProfileMesh(plain);
  }

  protected isBoxEdgeLine(line: Object3D): boolean {
    return isCarrierBoxEdge(line);
  }

  override getResizeHandleConfig(): ResizeHandleConfig {
    return this.lengthOnlyHandles();
  }
}
