import type { Mesh } from 'three';
import {
  Color,
  Group,
  Matrix4,
  MeshStandardMaterial,
  Quaternion,
  Vector2,
  Vector3,
  type Material,
  type Object3D,
} from 'three';
import { modelFromPlain } from '../document/modelFromPlain';
import type { SceneModel } from '../document/SceneModel';
import type { ModelPlain, Rgb } from '../document/recordTypes';
import { formatLength, resolveLengthUnit } from '../document/units';
import { DrawingDimension, type DrawingDimensionType } from '../geometry/drawing/DrawingDimension';
import { DrawingText, SIZE_RANGE_CUTLIST, type DrawingFont } from '../geometry/drawing/DrawingText';
import { nameLabelText } from '../geometry/partsLabels';
import { i18n } from '../i18n/index';
import { annotationTextScale, useAnnotationTextSizeStore } from '../state/annotationTextSizeStore';
import { useEditorStore } from '../state/editorStore';
import { useLayerStore } from '../state/layerStore';
import {
  cutListGroupKey,
  cutListStandardSize,
  cutListStockModel,
  isOneDimensionalPart,
} from './classification';
import { cutListDiagramMesh } from './cutListDiagramMesh';
import {
  acquireDiagramShape,
  copyMaterial,
  diagramMeshKey,
  diagramSolidPoints,
  drawDiagramShape,
  lumberSolidPoints,
  releaseDiagramShape,
  sharedDiagramMaterials,
  solidNodes,
  type DiagramShape,
} from './cutListMeshCache';
import {
  ACCEPT_TOLERANCE,
  REMAIN_TOLERANCE,
  barOfferZ,
  barRemain,
  cutCount,
  sheetFitLocation,
  sheetOverflow,
  type SheetOverflow,
} from './cutListMeasures';
import { convexHull, hullBounds, restHeight, type HullPoint } from './hull';
import { hullPackItem, packHullsAlongLength, PACK_TOLERANCE } from './packers';

export const CutListConstants = { MM_MUTUAL_THREEJS_UNITS_COEF: 1000 } as const;
const MM = CutListConstants.MM_MUTUAL_THREEJS_UNITS_COEF;

export type CutListItemType = 'TitleLine' | 'CutDiagram';

const TEXT_COLOR = 0x222222;
const REMAIN_COLOR = 0x333333;
const SHORTAGE_COLOR = 0xff3333;
const SELECTED_COLOR = 0xffbbbb;
const DIMENSION_OFFSET = 0.25;
const MIRRORED_DIMENSION_OFFSET = 0.375;

// The item groups sit in a list group turned -90 degrees about the vertical, so along the list
// is item +x (screen down) and along a stock is item -z (screen right). These turn flat text to
// read left to right, or bottom to top, on screen.
const READ_RIGHT = new Quaternion().setFromRotationMatrix(
  new Matrix4().makeBasis(new Vector3(0, 0, -1), new Vector3(-1, 0, 0), new Vector3(0, 1, 0)),
);
const READ_UP = new Quaternion().setFromRotationMatrix(
  new Matrix4().makeBasis(new Vector3(-1, 0, 0), new Vector3(0, 0, 1), new Vector3(0, 1, 0)),
);

/** A copy of a design object at the origin without rotation, sharing nothing with it. */
export function cloneAtIdentityPose(object: SceneModel): SceneModel {
  return modelAtIdentityPose(object).copy;
}

function modelAtIdentityPose(object: SceneModel): { copy: SceneModel; plain: ModelPlain } {
  const plain: ModelPlain = {
    ...object.toPlain(),
    position: { x: 0, y: 0, z: 0 },
    quaternion: { x: 0, y: 0, z: 0, w: 1 },
  };
  const copy = modelFromPlain(plain);
  if (!copy) throw new Error(`cloneAtIdentityPose: cannot copy a ${object.type}`);
  return { copy, plain };
}

function lengthText(metres: number): string {
  return formatLength(metres, { withUnit: resolveLengthUnit() === 'imperial' });
}

function textFactor(scale: number): number {
  return scale / SIZE_RANGE_CUTLIST;
}

function materialList(mesh: Object3D): Material[] {
  const m = (mesh as Mesh).material;
  if (!m) return [];
  return Array.isArray(m) ? m : [m];
}

const solidMeshes = solidNodes;

/** Dimension laid flat along `direction` (item frame), its extension lines toward up x direction. */
function orientDimension(dim: DrawingDimension, direction: Vector3): void {
  const up = new Vector3(0, 1, 0);
  const side = new Vector3().crossVectors(up, direction);
  dim.Quaternion = new Quaternion().setFromRotationMatrix(new Matrix4().makeBasis(side, up, direction));
}

function layoutDimension(
  dim: DrawingDimension,
  type: DrawingDimensionType,
  length: number,
  offset: number,
  textTurn: Quaternion,
  color: number,
): void {
  dim.Size = new Vector3(offset, 0, length);
  dim.BaseColor = new Color(color);
  dim.UpdateLayout(null, type, lengthText(length));
  // The text reads across the sheet's plane the way a drawing is read, whatever the line's turn.
  dim.TextObject.mesh.quaternion.copy(dim.Quaternion.invert().multiply(textTurn));
}

/** One flat text in an item's frame. */
class FlatText {
  /** Made with the first text shown: most parts' labels are never laid out off screen. */
  private drawing: DrawingText | null = null;
  private shown = '';
  private colour = -1;

  constructor(private readonly parent: () => Group) {}

  get Text(): string {
    return this.drawing?.Text ?? '';
  }

  set(
    text: string,
    color: number,
    font: DrawingFont,
    scale: number,
    turn: Quaternion,
    at: Vector3,
    leftAligned: boolean,
  ): void {
    const drawing = (this.drawing ??= new DrawingText());
    if (text !== this.shown || color !== this.colour || !drawing.mesh.parent) {
      this.shown = text;
      this.colour = color;
      this.parent().add(drawing.CreateText(text, color, font));
    }
    drawing.Location.copy(at);
    drawing.Update(null, null, textFactor(scale));
    drawing.mesh.quaternion.copy(turn);
    if (leftAligned) {
      const along = new Vector3(1, 0, 0).applyQuaternion(turn);
      drawing.mesh.position.addScaledVector(along, drawing.CurrentSize.x / 2);
    }
  }

  hide(): void {
    this.drawing?.mesh.removeFromParent();
    this.shown = '';
  }

  dispose(): void {
    this.drawing?.Dispose();
  }
}

abstract class CutListItem {
  readonly Objects = new Group();
  abstract readonly Type: CutListItemType;
  BaseID = -1;
  protected itemSize = new Vector2();

  /** The size the list layout gives the item: along the list and across it. */
  get ItemSize(): Vector2 {
    return this.itemSize.clone();
  }

  get Location(): Vector3 {
    return this.Objects.position.clone();
  }
  set Location(p: Vector3) {
    this.Objects.position.copy(p);
  }

  abstract Dispose(): void;
}

/** A heading line above the stock pieces of one standard. */
export class CutListTitle extends CutListItem {
  readonly Type = 'TitleLine';
  private readonly label: FlatText;

  constructor(public ID: string) {
    super();
    this.itemSize.set(0, 0.06);
    this.label = new FlatText(() => this.Objects);
  }

  get Text(): string {
    return this.label.Text;
  }

  SetText(text: string): void {
    this.label.set(text, TEXT_COLOR, 'JP', 0.0075, READ_RIGHT, new Vector3(0.03, 0.001, 0), true);
  }

  Dispose(): void {
    this.label.dispose();
    this.Objects.removeFromParent();
  }
}

/** One part on a stock piece. */
export class CutListParts {
  ID: string;
  partName = '';
  displayId: number | undefined;
  folderId = 0;
  thickness = 0;
  RelativeLocation = new Vector2();
  ReverseTB = false;
  ReverseLR = false;
  BaseWidth = 0;
  IsSelected = false;
  private partsObject: SceneModel | null = null;
  private objects: Group | null = null;
  private holder: Object3D | null = null;
  /** Where the group stands (or will) in its stock piece's group. */
  private readonly place = new Vector3();
  /** Holds the mesh, mirrored; made with the mesh. */
  private pose: Group | null = null;
  private shape: DiagramShape | null = null;
  private mesh: Mesh | null = null;
  /** Materials of this part alone (selected or folder-coloured); otherwise the shape's shared ones. */
  private ownMaterials: Material[] = [];
  private folderColor: Rgb | null = null;
  private standardId = '';
  private readonly label: FlatText;
  private lengthDim: DrawingDimension | null = null;
  private widthDim: DrawingDimension | null = null;
  private oneDimensional = false;

  constructor(object: SceneModel) {
    this.ID = object.id;
    this.label = new FlatText(() => this.Objects);
    this.setObject(object);
  }

  /** The part's group, made when first asked: parts out of view never need one. */
  get Objects(): Group {
    if (!this.objects) {
      this.objects = new Group();
      this.objects.position.copy(this.place);
      this.holder?.add(this.objects);
    }
    return this.objects;
  }

  /** Puts the part in a stock piece's group, or (null) takes it out. */
  attachTo(holder: Object3D | null): void {
    this.holder = holder;
    if (!this.objects) return;
    if (holder) holder.add(this.objects);
    else this.objects.removeFromParent();
  }

  /** The part's mesh, made when first asked: the sheet draws only the stock in view. */
  get PartsMesh(): Mesh {
    return this.draw();
  }

  private draw(): Mesh {
    if (!this.mesh) {
      if (!this.shape) throw new Error('CutListParts.PartsMesh: not initialized');
      const mesh = drawDiagramShape(this.shape);
      mesh.userData.cutListPart = this;
      if (!this.pose) {
        this.pose = new Group();
        this.pose.scale.copy(this.poseScale());
        this.Objects.add(this.pose);
      }
      this.pose.add(mesh);
      this.mesh = mesh;
      this.applyLooks();
    }
    return this.mesh;
  }

  /** The mesh when it has been made, else null. */
  get BuiltMesh(): Mesh | null {
    return this.mesh;
  }

  get PartsObject(): SceneModel {
    if (!this.partsObject) throw new Error('CutListParts.PartsObject: not initialized');
    return this.partsObject;
  }

  get Length(): number {
    return this.PartsObject.size.z;
  }

  get Width(): number {
    return this.PartsObject.size.x;
  }

  /** Takes a (new) design object: the mesh is rebuilt in place, pose and selection kept. */
  setObject(object: SceneModel): void {
    const { copy, plain } = modelAtIdentityPose(object);
    this.partsObject = copy;
    this.standardId = cutListGroupKey(copy);
    this.partName = object.partName ?? '';
    this.displayId = object.displayId;
    this.folderId = object.layerId;
    this.thickness = object.size.y;
    const drawn = this.mesh !== null;
    this.releaseShape();
    this.shape = acquireDiagramShape(
      `part|${diagramMeshKey(plain)}`,
      () => cutListDiagramMesh(copy),
      lumberSolidPoints(copy),
    );
    if (drawn) this.draw();
    this.RefreshFolderColor();
  }

  private releaseShape(): void {
    for (const m of this.ownMaterials) m.dispose();
    this.ownMaterials = [];
    this.mesh?.removeFromParent();
    this.mesh = null;
    if (this.shape) releaseDiagramShape(this.shape);
    this.shape = null;
  }

  GetStandardID(): string {
    return this.standardId;
  }

  ToggleReverseTB(): void {
    this.ReverseTB = !this.ReverseTB;
    this.applyMirror();
  }

  ToggleReverseLR(): void {
    this.ReverseLR = !this.ReverseLR;
    this.applyMirror();
  }

  setReverse(tb: boolean, lr: boolean): void {
    this.ReverseTB = tb;
    this.ReverseLR = lr;
    this.applyMirror();
  }

  private applyMirror(): void {
    this.pose?.scale.copy(this.poseScale());
    this.applyLooks();
  }

  SetSelected(on: boolean): void {
    this.IsSelected = on;
    this.applyLooks();
  }

  RefreshFolderColor(): void {
    const folder = useLayerStore.getState().layers.find((l) => l.id === this.folderId);
    this.folderColor = folder?.colorMode ? { ...folder.color } : null;
    this.applyLooks();
  }

  /** Mirrored parts are drawn from both sides; a selected or folder-coloured part gets its own copies. */
  private applyLooks(): void {
    if (!this.mesh || !this.shape) return;
    for (const m of this.ownMaterials) m.dispose();
    this.ownMaterials = [];
    const shared = sharedDiagramMaterials(this.shape, this.ReverseTB !== this.ReverseLR);
    const own = this.IsSelected || this.folderColor !== null;
    solidMeshes(this.mesh).forEach((mesh, i) => {
      if (!own) {
        mesh.material = shared[i];
        return;
      }
      const copies = materialList({ material: shared[i] } as Mesh).map((m) => this.ownLook(copyMaterial(m)));
      this.ownMaterials.push(...copies);
      mesh.material = Array.isArray(shared[i]) ? copies : copies[0];
    });
  }

  private ownLook(m: Material): Material {
    if (!('color' in m)) return m;
    const look = m as MeshStandardMaterial;
    if (this.IsSelected) {
      look.color.set(SELECTED_COLOR);
      look.opacity = 0.5;
      look.transparent = true;
      look.depthWrite = false;
    } else if (this.folderColor)
      look.color.setRGB(this.folderColor.r, this.folderColor.g, this.folderColor.b);
    return look;
  }

  /** The part's x on its stock once mirroring across the width is taken into account. */
  placedX(): number {
    return this.ReverseTB && this.BaseWidth > 0
      ? this.BaseWidth - this.RelativeLocation.x - this.Width
      : this.RelativeLocation.x;
  }

  /** Corners 0 (x, z), 1 (x, z + length), 2 (x + width, z + length), 3 (x + width, z). */
  getCornerVertex(n: number): Vector2 {
    const x = this.RelativeLocation.x;
    const z = this.RelativeLocation.y;
    const w = this.Width;
    const l = this.Length;
    return [new Vector2(x, z), new Vector2(x, z + l), new Vector2(x + w, z + l), new Vector2(x + w, z)][
      n & 3
    ];
  }

  private poseScale(): Vector3 {
    return new Vector3(this.ReverseTB ? -1 : 1, 1, this.ReverseLR ? -1 : 1);
  }

  /** Outline of the part as drawn, in the (x, z) plane of `frame`, as a convex hull. */
  getFootprint(frame: Object3D): HullPoint[] {
    frame.updateWorldMatrix(true, false);
    return this.footprintIn(frame.matrixWorld);
  }

  /** The outline in a frame given by its world matrix; the part need not be drawn. */
  footprintIn(frameWorld: Matrix4): HullPoint[] {
    if (!this.shape) throw new Error('CutListParts.getFootprint: not initialized');
    // The group's matrices as three.js makes them, whether the group is made yet or not.
    const local = new Matrix4().compose(this.place, new Quaternion(), ONES);
    let objectsWorld = local;
    if (this.holder) {
      this.holder.updateWorldMatrix(true, false);
      objectsWorld = new Matrix4().multiplyMatrices(this.holder.matrixWorld, local);
    }
    const toFrame = frameWorld.clone().invert();
    const v = new Vector3();
    const points: HullPoint[] = [];
    // The pose's matrices as three.js makes them for the drawn mesh, so the numbers are the same.
    const pose = new Matrix4().compose(new Vector3(), new Quaternion(), this.poseScale());
    const poseWorld = new Matrix4().multiplyMatrices(objectsWorld, pose);
    for (const solid of diagramSolidPoints(this.shape)) {
      const world = poseWorld.clone();
      for (const m of solid.chain) world.multiplyMatrices(world, m);
      const m = new Matrix4().multiplyMatrices(toFrame, world);
      const p = solid.positions;
      const count = solid.index ? solid.index.length : p.length / 3;
      for (let i = 0; i < count; i++) {
        const j = solid.index ? solid.index[i] : i;
        v.set(p[j * 3], p[j * 3 + 1], p[j * 3 + 2]).applyMatrix4(m);
        points.push({ x: v.x, z: v.z });
      }
    }
    return convexHull(points);
  }

  /** Where the part's centre lies in its stock piece's group. */
  placeOnStock(): void {
    this.place.set(
      this.placedX() + this.Width / 2,
      this.thickness / 2 + 0.001,
      -this.RelativeLocation.y - this.Length / 2,
    );
    this.objects?.position.copy(this.place);
  }

  updateLabelText(): void {
    const mode = useEditorStore.getState().partsLabelDisplayMode;
    const text = nameLabelText(this.partName, this.displayId, mode);
    if (!text) {
      this.label.hide();
      return;
    }
    const factor = annotationTextScale(useAnnotationTextSizeStore.getState().textSize);
    this.label.set(
      text,
      TEXT_COLOR,
      'JP',
      0.008 * factor,
      READ_RIGHT,
      new Vector3(0, this.thickness / 2 + 0.005, 0),
      false,
    );
  }

  UpdateLayout(_view: unknown, oneDimensional = this.oneDimensional): void {
    this.oneDimensional = oneDimensional;
    this.draw();
    this.updateLabelText();
    const w = this.Width;
    const l = this.Length;
    const top = this.thickness / 2 + 0.002;
    this.lengthDim ??= this.addDim(oneDimensional ? 'CutList_outer' : 'CutList_inner');
    if (oneDimensional) {
      this.widthDim?.Dispose();
      this.widthDim = null;
      const mirrored = this.ReverseTB;
      // Along the part (item -z), extension lines toward the screen's top, or its bottom when mirrored.
      orientDimension(this.lengthDim, new Vector3(0, 0, mirrored ? 1 : -1));
      this.lengthDim.Position = new Vector3(mirrored ? w / 2 : -w / 2, top, 0);
      layoutDimension(
        this.lengthDim,
        'CutList_outer',
        l,
        mirrored ? MIRRORED_DIMENSION_OFFSET : DIMENSION_OFFSET,
        READ_RIGHT,
        TEXT_COLOR,
      );
      return;
    }
    this.widthDim ??= this.addDim('CutList_inner');
    const color = this.isLight() ? TEXT_COLOR : 0xffffff;
    orientDimension(this.lengthDim, new Vector3(0, 0, -1));
    this.lengthDim.Position = new Vector3(-w / 2 + Math.min(0.06, w / 4), top, 0);
    layoutDimension(this.lengthDim, 'CutList_inner', l, DIMENSION_OFFSET, READ_RIGHT, color);
    orientDimension(this.widthDim, new Vector3(-1, 0, 0));
    this.widthDim.Position = new Vector3(0, top, l / 2 - Math.min(0.06, l / 4));
    layoutDimension(this.widthDim, 'CutList_inner', w, DIMENSION_OFFSET, READ_UP, color);
  }

  private addDim(type: DrawingDimensionType): DrawingDimension {
    const dim = new DrawingDimension(type);
    this.Objects.add(dim.Objects);
    return dim;
  }

  private isLight(): boolean {
    const c = this.folderColor ?? this.PartsObject.color;
    return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b > 0.5;
  }

  Dispose(): void {
    this.label.dispose();
    this.lengthDim?.Dispose();
    this.widthDim?.Dispose();
    this.releaseShape();
    this.objects?.removeFromParent();
    this.holder = null;
  }
}

export interface AddCheck {
  readonly added: boolean;
  readonly location: Vector2 | null;
}

const ONES = new Vector3(1, 1, 1);
const REFUSED: AddCheck = Object.freeze({ added: false, location: null });

/** One piece of stock with the parts cut from it. */
export class CutListBase extends CutListItem {
  readonly Type = 'CutDiagram';
  readonly CutOffset: number;
  readonly PartsList: CutListParts[] = [];
  CustomBaseLengthMm: number | null = null;
  Remain = 0;
  /** How far bar parts run past the end. */
  OverLength = 0;
  /** How far sheet parts stand out of the sheet. */
  SheetShortage: SheetOverflow = { overWidth: 0, overLength: 0 };
  RemainTextSize = 8;
  private baseObject: SceneModel | null = null;
  private standardId = '';
  private oneDimensional = true;
  private layoutVersion = 0;
  private offer = { version: -1, count: 0, z: 0 };
  private refusals: { version: number; count: number; sizes: { width: number; length: number }[] } = {
    version: -1,
    count: 0,
    sizes: [],
  };
  private standardSize = new Vector3();
  private stockMesh: Mesh | null = null;
  private stockShape: DiagramShape | null = null;
  private readonly remainText: FlatText;
  private widthDim: DrawingDimension | null = null;
  private lengthDim: DrawingDimension | null = null;

  constructor(partObject: SceneModel | null, cutOffset: number) {
    super();
    this.CutOffset = cutOffset;
    this.remainText = new FlatText(() => this.Objects);
    if (partObject) this.setBaseObject(partObject);
  }

  private setBaseObject(partObject: SceneModel): void {
    const stock = cloneAtIdentityPose(cutListStockModel(partObject) ?? partObject);
    if (stock.type === 'lumber' || stock.type === 'board')
      (stock as SceneModel & { clearShapeMods(): void }).clearShapeMods();
    this.baseObject = stock;
    this.standardId = cutListGroupKey(stock);
    this.oneDimensional = isOneDimensionalPart(stock);
    const s = cutListStandardSize(stock);
    this.standardSize.set(s.x, s.y, s.z);
    this.rebuildStockMesh();
    this.recalcRemain();
  }

  get BaseObject(): SceneModel {
    if (!this.baseObject) throw new Error('CutListBase.BaseObject: not initialized');
    return this.baseObject;
  }

  get HasBaseObject(): boolean {
    return this.baseObject !== null;
  }

  get StandardSize(): Vector3 {
    return this.standardSize.clone();
  }

  get BaseWidth(): number {
    return this.standardSize.x;
  }

  get StandardBaseLength(): number {
    return this.standardSize.z;
  }

  get BaseLength(): number {
    return this.effectiveLengthZ();
  }

  effectiveLengthZ(): number {
    return this.CustomBaseLengthMm !== null ? this.CustomBaseLengthMm / MM : this.standardSize.z;
  }

  get HasParts(): boolean {
    return this.PartsList.length > 0;
  }

  get isOneDimensional(): boolean {
    return this.oneDimensional;
  }

  /** The stock's mesh, made when first asked (null without a stock object). */
  get StockMesh(): Mesh | null {
    return this.drawStock();
  }

  /** The stock's mesh when it has been made, else null. */
  get BuiltStockMesh(): Mesh | null {
    return this.stockMesh;
  }

  override get ItemSize(): Vector2 {
    return new Vector2(this.effectiveLengthZ(), this.BaseWidth);
  }

  SetCustomBaseLength(mm: number | null | undefined): void {
    this.CustomBaseLengthMm =
      mm === null || mm === undefined || !Number.isFinite(mm) || mm <= 0 ? null : Math.round(mm);
    this.rebuildStockMesh();
    this.recalcRemain();
  }

  /** Drops the stock mesh for one at the current length, made when next drawn or asked for. */
  private rebuildStockMesh(): void {
    const drawn = this.stockMesh !== null;
    this.releaseStockMesh();
    if (drawn) this.drawStock();
  }

  private drawStock(): Mesh | null {
    if (this.stockMesh || !this.baseObject) return this.stockMesh;
    const L = this.effectiveLengthZ();
    const base = this.baseObject;
    const plain = { ...base.toPlain(), size: { x: this.standardSize.x, y: this.standardSize.y, z: L } };
    // Every piece of one standard and length looks the same: one shape for all of them.
    this.stockShape = acquireDiagramShape(`stock|${diagramMeshKey(plain)}`, () => {
      const built = cutListDiagramMesh(modelFromPlain(plain) ?? base);
      for (const m of solidMeshes(built)) {
        for (const old of materialList(m)) old.dispose();
        m.material = new MeshStandardMaterial({
          color: 0xffffff,
          roughness: 1,
          metalness: 0,
          transparent: true,
          opacity: 0.3,
        });
      }
      return built;
    });
    const mesh = drawDiagramShape(this.stockShape);
    mesh.position.set(this.BaseWidth / 2, 0, -L / 2);
    mesh.userData.cutListBase = this;
    this.stockMesh = mesh;
    this.Objects.add(mesh);
    return mesh;
  }

  private releaseStockMesh(): void {
    this.stockMesh?.removeFromParent();
    this.stockMesh = null;
    if (this.stockShape) releaseDiagramShape(this.stockShape);
    this.stockShape = null;
  }

  GetBaseStandardID(): string {
    return this.standardId;
  }

  /** Corners 0 (0, 0), 1 (0, L), 2 (W, L), 3 (W, 0). */
  getCornerVertex(n: number): Vector2 {
    const W = this.BaseWidth;
    const L = this.effectiveLengthZ();
    return [new Vector2(0, 0), new Vector2(0, L), new Vector2(W, L), new Vector2(W, 0)][n & 3];
  }

  checkAddPart(part: CutListParts, fit: boolean): AddCheck {
    const refused = REFUSED;
    if (!this.baseObject || part.GetStandardID() !== this.GetBaseStandardID()) return refused;
    const L = this.effectiveLengthZ();
    const W = this.BaseWidth;
    const k = this.CutOffset;
    if (this.isOneDimensional) {
      const z = this.offerZ();
      if (fit && z + part.Length > L + ACCEPT_TOLERANCE) {
        return this.PartsList.length === 0 ? { added: true, location: new Vector2(0, 0) } : refused;
      }
      return { added: true, location: new Vector2(0, z) };
    }
    if (!fit) return { added: true, location: part.RelativeLocation.clone() };
    if (this.PartsList.length === 0) return { added: true, location: new Vector2(0, 0) };
    const size = { width: part.Width, length: part.Length };
    if (this.refusedBefore(size)) return refused;
    const spot = sheetFitLocation(this.placedRects(), size, W, L, k);
    if (!spot) {
      // Only the smallest refusals matter: one they cover says nothing more.
      const r = this.refusals;
      r.sizes = r.sizes.filter((s) => s.width < size.width || s.length < size.length);
      r.sizes.push(size);
    }
    return spot ? { added: true, location: new Vector2(spot.x, spot.z) } : refused;
  }

  /** Where a bar offers its next part, kept while the parts on it stay as they are. */
  private offerZ(): number {
    const o = this.offer;
    if (o.version !== this.layoutVersion || o.count !== this.PartsList.length) {
      this.offer = {
        version: this.layoutVersion,
        count: this.PartsList.length,
        z: barOfferZ(this.PartsList, this.CutOffset),
      };
    }
    return this.offer.z;
  }

  /**
   * Whether a part no smaller in either direction found no place on this sheet as it stands: a
   * larger part fails on every place a smaller one failed on, and first-fit offers a sheet part
   * after part to every sheet before it.
   */
  private refusedBefore(size: { width: number; length: number }): boolean {
    const r = this.refusals;
    if (r.version !== this.layoutVersion || r.count !== this.PartsList.length) {
      this.refusals = { version: this.layoutVersion, count: this.PartsList.length, sizes: [] };
      return false;
    }
    return r.sizes.some((s) => size.width >= s.width && size.length >= s.length);
  }

  AddCutListPart(part: CutListParts, fit: boolean): boolean {
    const check = this.checkAddPart(part, fit);
    if (!check.added) return false;
    if (check.location) part.RelativeLocation.copy(check.location);
    part.BaseWidth = this.BaseWidth;
    this.PartsList.push(part);
    part.attachTo(this.Objects);
    this.recalcRemain();
    return true;
  }

  /** Takes the part off; the rest close up (bars). Returns whether parts remain. */
  RemoveCutListPart(part: CutListParts): boolean {
    const i = this.PartsList.indexOf(part);
    if (i >= 0) {
      this.PartsList.splice(i, 1);
      part.attachTo(null);
    }
    this.leftPackKeepingPose();
    this.recalcRemain();
    return this.HasParts;
  }

  ExchangeCutListPart(a: CutListParts, b: CutListParts): void {
    const ia = this.PartsList.indexOf(a);
    const ib = this.PartsList.indexOf(b);
    if (ia < 0 || ib < 0 || a === b) return;
    this.PartsList.splice(ia, 1);
    const jb = this.PartsList.indexOf(b);
    this.PartsList.splice(ia > ib ? jb : jb + 1, 0, a);
    this.leftPackKeepingPose();
    this.recalcRemain();
  }

  MoveCutListPartToEnd(part: CutListParts): void {
    const i = this.PartsList.indexOf(part);
    if (i < 0 || i === this.PartsList.length - 1) return;
    this.PartsList.splice(i, 1);
    this.PartsList.push(part);
    this.leftPackKeepingPose();
    this.recalcRemain();
  }

  private placedRects() {
    return this.PartsList.map((p) => ({
      x: p.RelativeLocation.x,
      z: p.RelativeLocation.y,
      width: p.Width,
      length: p.Length,
    }));
  }

  /** Footprint of a part along the bar: z runs from the bar's start. */
  private footprintAlong(part: CutListParts): HullPoint[] {
    if (!this.baseObject) return [];
    const L = this.effectiveLengthZ();
    // The stock mesh's frame, whether or not the mesh is made yet.
    this.Objects.updateWorldMatrix(true, false);
    const at = new Matrix4().compose(new Vector3(this.BaseWidth / 2, 0, -L / 2), new Quaternion(), ONES);
    const frame = new Matrix4().multiplyMatrices(this.Objects.matrixWorld, at);
    return part.footprintIn(frame).map((p) => ({ x: p.x + this.BaseWidth / 2, z: L / 2 - p.z }));
  }

  /** Closes the bar's parts up in list order, each resting on the ones before, poses kept. */
  leftPackKeepingPose(): void {
    if (!this.isOneDimensional || !this.HasParts) return;
    this.UpdatePartsLocations();
    const placed: HullPoint[][] = [];
    for (const part of this.PartsList) {
      const hull = this.footprintAlong(part);
      const b = hullBounds(hull);
      const atZero = hull.map((p) => ({ x: p.x, z: p.z - b.minZ }));
      const rest = restHeight(placed, atZero);
      const z = rest > PACK_TOLERANCE ? rest + this.CutOffset : 0;
      part.RelativeLocation.y = z;
      placed.push(atZero.map((p) => ({ x: p.x, z: p.z + z })));
    }
    this.UpdatePartsLocations();
    this.recalcRemain();
  }

  /** Nests the bar's parts afresh, mirror poses chosen by the packer. */
  Repack(): void {
    if (!this.isOneDimensional || !this.HasParts) return;
    for (const part of this.PartsList) part.setReverse(false, false);
    this.UpdatePartsLocations();
    const items = this.PartsList.map((part, i) => hullPackItem(String(i), this.footprintAlong(part)));
    const result = packHullsAlongLength(items, this.BaseWidth, this.effectiveLengthZ(), this.CutOffset);
    for (const placement of result.placements) {
      const part = this.PartsList[Number(placement.id)];
      const tb = placement.pose === 'tb' || placement.pose === 'tblr';
      const lr = placement.pose === 'lr' || placement.pose === 'tblr';
      part.setReverse(tb, lr);
      part.RelativeLocation.set(tb ? this.BaseWidth - placement.x - part.Width : placement.x, placement.z);
    }
    this.UpdatePartsLocations();
    this.recalcRemain();
  }

  /** Moves on with every change of the parts on the piece or of its length (the summary's cue). */
  get Revision(): number {
    return this.layoutVersion;
  }

  GetCutNum(): number {
    if (!this.baseObject) return 0;
    const parts = this.PartsList.map((p) => ({ width: p.Width, length: p.Length }));
    return cutCount(parts, this.BaseWidth, this.effectiveLengthZ(), this.isOneDimensional);
  }

  recalcRemain(): void {
    // Every change of the parts on the stock passes here.
    this.layoutVersion++;
    const L = this.effectiveLengthZ();
    this.SheetShortage = { overWidth: 0, overLength: 0 };
    if (!this.isOneDimensional) {
      this.Remain = 0;
      this.OverLength = 0;
      if (this.baseObject) this.SheetShortage = sheetOverflow(this.placedRects(), this.BaseWidth, L);
      return;
    }
    const r = barRemain(
      this.PartsList.map((p) => ({ z: p.RelativeLocation.y, length: p.Length })),
      L,
      this.CutOffset,
    );
    this.Remain = r.remain;
    this.OverLength = r.overLength;
  }

  /** The text shown past the stock's end, or null when there is nothing to say. */
  remainLabel(): { text: string; color: number } | null {
    const t = i18n.t.bind(i18n);
    if (this.isOneDimensional) {
      if (this.Remain >= 0) {
        const value = this.Remain < REMAIN_TOLERANCE ? 0 : this.Remain;
        return {
          text: t('cutlist.summary.remainLabel', { value: formatLength(value) }),
          color: REMAIN_COLOR,
        };
      }
      return {
        text: t('cutlist.summary.shortageLabel', { value: formatLength(-this.Remain) }),
        color: SHORTAGE_COLOR,
      };
    }
    const { overWidth, overLength } = this.SheetShortage;
    if (overWidth <= 0 && overLength <= 0) return null;
    const value =
      overWidth > 0 && overLength > 0
        ? `${formatLength(overWidth)} × ${formatLength(overLength)}`
        : formatLength(Math.max(overWidth, overLength));
    return { text: t('cutlist.summary.shortageLabel', { value }), color: SHORTAGE_COLOR };
  }

  UpdatePartsLocations(): void {
    for (const part of this.PartsList) {
      part.BaseWidth = this.BaseWidth;
      part.placeOnStock();
    }
    if (this.stockMesh) this.stockMesh.position.set(this.BaseWidth / 2, 0, -this.effectiveLengthZ() / 2);
  }

  UpdateLayout(view: unknown): void {
    const W = this.BaseWidth;
    const L = this.effectiveLengthZ();
    const top = this.standardSize.y / 2 + 0.002;
    const oneDimensional = this.isOneDimensional;
    this.drawStock();
    for (const part of this.PartsList) part.UpdateLayout(view, oneDimensional);
    this.widthDim ??= this.addDim();
    // The width at the stock's start, extension lines toward the left.
    orientDimension(this.widthDim, new Vector3(-1, 0, 0));
    this.widthDim.Position = new Vector3(W / 2, top, 0);
    layoutDimension(this.widthDim, 'CutList_outer', W, DIMENSION_OFFSET, READ_UP, TEXT_COLOR);
    if (!oneDimensional) {
      this.lengthDim ??= this.addDim();
      orientDimension(this.lengthDim, new Vector3(0, 0, -1));
      this.lengthDim.Position = new Vector3(0, top, -L / 2);
      layoutDimension(this.lengthDim, 'CutList_outer', L, DIMENSION_OFFSET, READ_RIGHT, TEXT_COLOR);
    } else {
      this.lengthDim?.Dispose();
      this.lengthDim = null;
    }
    const label = this.remainLabel();
    if (!label) {
      this.remainText.hide();
      return;
    }
    const over = oneDimensional ? this.OverLength : this.SheetShortage.overLength;
    this.remainText.set(
      label.text,
      label.color,
      'JP',
      SIZE_RANGE_CUTLIST * this.RemainTextSize,
      READ_RIGHT,
      new Vector3(W / 2, top, -(L + over + 0.05)),
      true,
    );
  }

  private addDim(): DrawingDimension {
    const dim = new DrawingDimension('CutList_outer');
    this.Objects.add(dim.Objects);
    return dim;
  }

  /** Frees the stock piece; its parts are freed with it unless they moved elsewhere. */
  Dispose(): void {
    for (const part of this.PartsList) part.Dispose();
    this.PartsList.length = 0;
    this.remainText.dispose();
    this.widthDim?.Dispose();
    this.lengthDim?.Dispose();
    this.releaseStockMesh();
    this.Objects.removeFromParent();
  }
}

export type CutListItemEntry = CutListTitle | CutListBase;
