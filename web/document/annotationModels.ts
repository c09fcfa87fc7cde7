// Dimensions, protractors, comments, pictures and text boards: objects that explain a design.
import { BufferAttribute, Quaternion, Vector3, type BufferGeometry, type Mesh, type Object3D } from 'three';
import { contentRotationDeg } from '../geometry/annotations/contentQuad';
import { textBoardFramePoints } from '../geometry/annotations/textBoardMesh';
import { SELECTION_HIGHLIGHT_COLOR } from '../geometry/finishes';
import { materialsOf } from '../geometry/meshes/common';
import { type TintableMaterial } from './appearance';
import {
  createCommentMesh,
  createContentQuadGeometry,
  createDimensionMesh,
  createPictureMesh,
  createProtractorMesh,
  createTextBoardMesh,
  disposeObject,
  updatePictureSelectionFrame,
} from './meshLinks';
import type {
  ArrowType,
  CommentPlain,
  DimensionPlain,
  PicturePlain,
  ProtractorPlain,
  Rgba,
  TextBoardPlain,
  ValuePosition,
  Vec3,
} from './recordTypes';
import {
  SceneModel,
  withoutFaceOverrides,
  copyVec,
  toWorld,
  type HoverRect,
  type ManipulatorContext,
  type RebuildOptions,
  type ResizeHandleConfig,
} from './SceneModel';

const copyRgba = (c: Rgba): Rgba => ({ r: c.r, g: c.g, b: c.b, a: c.a });
const v3 = (v: Vec3): Vector3 => new Vector3(v.x, v.y, v.z);

function worldPositionOf(mesh: Object3D): Vector3 {
  return mesh.getWorldPosition(new Vector3());
}

function worldQuaternionOf(mesh: Object3D): Quaternion {
  return mesh.getWorldQuaternion(new Quaternion());
}

interface TaggedRebuild {
  partTag: string;
  textKey: string;
  arrowKey: string;
  decorKey: string;
  textAnchor: Vector3;
  skipExpensive: boolean;
}

/**
 * Moves the tagged parts of a freshly built annotation onto the linked mesh, freeing the old ones.
 * While dragging the old value text stays and only moves; the selection decoration keeps its
 * visibility.
 */
function takeOverAnnotationParts(mesh: Mesh, fresh: Mesh, o: TaggedRebuild): void {
  const oldText = mesh.userData[o.textKey] as Object3D | undefined;
  const oldDecor = mesh.userData[o.decorKey] as Object3D | undefined;
  const keepText = o.skipExpensive && oldText !== undefined;
  for (const child of [...mesh.children]) {
    if (!child.userData[o.partTag] || (keepText && child === oldText)) continue;
    mesh.remove(child);
    disposeObject(child as Mesh);
  }
  const freshText = fresh.userData[o.textKey] as Object3D | undefined;
  for (const child of [...fresh.children]) {
    if (!child.userData[o.partTag]) continue;
    fresh.remove(child);
    if (keepText && child === freshText) disposeObject(child as Mesh);
    else mesh.add(child);
  }
  mesh.geometry.dispose();
  mesh.geometry = fresh.geometry;
  for (const m of materialsOf(fresh)) m.dispose();
  const decor = fresh.userData[o.decorKey] as Object3D | undefined;
  if (decor) decor.visible = oldDecor?.visible ?? decor.visible;
  mesh.userData[o.arrowKey] = fresh.userData[o.arrowKey];
  mesh.userData[o.decorKey] = decor;
  if (keepText) {
    oldText.position.copy(o.textAnchor);
    mesh.userData[o.textKey] = oldText;
  } else {
    mesh.userData[o.textKey] = freshText;
  }
}

export class DimensionModel extends SceneModel {
  readonly type = 'dimension';
  linePattern: number;
  auxLinePattern: number;
  lineWidth: number;
  arrowType: ArrowType;
  textVisible: boolean;
  valuePosition: ValuePosition;
  symbol: string;
  fontSize: number;
  billboard: boolean;

  constructor(plain: DimensionPlain) {
    super(plain);
    this.linePattern = plain.linePattern;
    this.auxLinePattern = plain.auxLinePattern;
    this.lineWidth = plain.lineWidth;
    this.arrowType = plain.arrowType;
    this.textVisible = plain.textVisible;
    this.valuePosition = plain.valuePosition;
    this.symbol = plain.symbol;
    this.fontSize = plain.fontSize;
    this.billboard = plain.billboard;
  }

  static fromPlain(plain: DimensionPlain): DimensionModel {
    return new DimensionModel(withoutFaceOverrides(plain));
  }

  toPlain(): DimensionPlain {
    return {
      ...this.baseToPlain(),
      type: 'dimension',
      linePattern: this.linePattern,
      auxLinePattern: this.auxLinePattern,
      lineWidth: this.lineWidth,
      arrowType: this.arrowType,
      textVisible: this.textVisible,
      valuePosition: this.valuePosition,
      symbol: this.symbol,
      fontSize: this.fontSize,
      billboard: this.billboard,
    };
  }

  createMesh(): Mesh {
    return createDimensionMesh(this.toPlain());
  }

  /** A local point turned by the record's orientation and moved by its position. */
  localToWorld(point: Vec3): Vector3 {
    return this.recordToWorld([v3(point)])[0];
  }

  getStartPoint(): Vector3 {
    return this.localToWorld({ x: 0, y: 0, z: -this.size.z / 2 });
  }

  getEndPoint(): Vector3 {
    return this.localToWorld({ x: 0, y: 0, z: this.size.z / 2 });
  }

  getDistance(): number {
    return this.size.z;
  }

  getTextAnchorLocal(): Vector3 {
    const p = this.valuePosition;
    const x0 = this.size.x / 2 - (p === 'top' ? 0.005 : 0.0025);
    let x = x0;
    if (p === 'top' || p === 'topCenter') x = x0 + 0.004;
    else if (p === 'bottom' || p === 'bottomCenter') x = x0 - 0.004;
    return new Vector3(x, 0.0006, 0);
  }

  private measuredPoints(): Vector3[] {
    const h = this.size.z / 2;
    const w = this.size.x / 2;
    return [new Vector3(0, 0, -h), new Vector3(0, 0, h), new Vector3(w, 0, -h), new Vector3(w, 0, h)];
  }

  override getManipulatorAnchor(): Vector3 {
    return v3(this.position);
  }

  override getSnapEdges(): null {
    return null;
  }

  override getSelectionBboxPoints(mesh: Object3D): Vector3[] {
    return [worldPositionOf(mesh)];
  }

  override getSnapVertices(mesh: Object3D): Vector3[] {
    return toWorld(mesh, this.measuredPoints());
  }

  override getFloorPlacementVertices(): Vector3[] {
    return this.recordToWorld(this.measuredPoints());
  }

  override getResizeSnapSources(mesh: Object3D, direction: number): Vector3[] | null {
    if (direction === 0) return toWorld(mesh, [new Vector3(this.size.x / 2, 0, 0)]);
    if (direction === 1) return toWorld(mesh, [new Vector3(0, 0, this.size.z / 2)]);
    if (direction === 2) return toWorld(mesh, [new Vector3(0, 0, -this.size.z / 2)]);
    return null;
  }

  override getResizeHandleConfig(): ResizeHandleConfig {
    return {
      visibleHandles: { xPlus: true, xMinus: false, zPlus: true, zMinus: true },
      symmetricAxes: { x: true, z: false },
    };
  }

  override isFolderColorTarget(): boolean {
    return false;
  }

  override applySelectionVisual(mesh: Object3D, on: boolean): void {
    const plane = mesh.userData.dimensionSelectionPlane as Object3D | undefined;
    if (plane) plane.visible = on;
  }

  override getHoverRect(mesh: Object3D): HoverRect {
    return {
      center: toWorld(mesh, [new Vector3(this.size.x / 4, 0, 0)])[0],
      quaternion: worldQuaternionOf(mesh),
      width: this.size.x / 2,
      height: this.size.z,
    };
  }

  override needsRecursiveRaycast(): boolean {
    return true;
  }

  override rebuildMeshInPlace(mesh: Mesh, size: Vec3, position: Vec3, options: RebuildOptions = {}): void {
    this.size = copyVec(size);
    this.position = copyVec(position);
    const fresh = createDimensionMesh(this.toPlain());
    this.rebuildWithLooksLifted(mesh, () =>
      takeOverAnnotationParts(mesh, fresh, {
        partTag: 'isDimensionPart',
        textKey: 'dimensionTextGroup',
        arrowKey: 'dimensionArrowGroups',
        decorKey: 'dimensionSelectionPlane',
        textAnchor: this.getTextAnchorLocal(),
        skipExpensive: options.skipExpensive ?? false,
      }),
    );
    mesh.position.set(position.x, position.y, position.z);
    mesh.userData.objectSize = v3(size);
  }
}

export class ProtractorModel extends SceneModel {
  readonly type = 'protractor';
  angle: number;
  linePattern: number;
  auxLinePattern: number;
  lineWidth: number;
  arrowType: ArrowType;
  textVisible: boolean;
  fontSize: number;
  billboard: boolean;

  constructor(plain: ProtractorPlain) {
    super(plain);
    this.angle = plain.angle;
    this.linePattern = plain.linePattern;
    this.auxLinePattern = plain.auxLinePattern;
    this.lineWidth = plain.lineWidth;
    this.arrowType = plain.arrowType;
    this.textVisible = plain.textVisible;
    this.fontSize = plain.fontSize;
    this.billboard = plain.billboard;
  }

  static fromPlain(plain: ProtractorPlain): ProtractorModel {
    return new ProtractorModel(withoutFaceOverrides(plain));
  }

  toPlain(): ProtractorPlain {
    return {
      ...this.baseToPlain(),
      type: 'protractor',
      angle: this.angle,
      linePattern: this.linePattern,
      auxLinePattern: this.auxLinePattern,
      lineWidth: this.lineWidth,
      arrowType: this.arrowType,
      textVisible: this.textVisible,
      fontSize: this.fontSize,
      billboard: this.billboard,
    };
  }

  createMesh(): Mesh {
    return createProtractorMesh(this.toPlain());
  }

  private radius(): number {
    return this.size.x / 2;
  }

  override getSnapVertices(mesh: Object3D): Vector3[] {
    const r = this.radius();
    const a = (this.angle * Math.PI) / 180;
    return toWorld(mesh, [
      new Vector3(0, 0, 0),
      new Vector3(r, 0, 0),
      new Vector3(r * Math.cos(a), 0, r * Math.sin(a)),
    ]);
  }

  getTextAnchorLocal(): Vector3 {
    const r = this.radius();
    const h = (this.angle / 2) * (Math.PI / 180);
    const n = r + Math.max(0.1 * r, 0.01);
    return new Vector3(n * Math.cos(h), 0.0001, n * Math.sin(h));
  }

  override getSnapEdges(): null {
    return null;
  }

  override getSelectionBboxPoints(mesh: Object3D): Vector3[] {
    return [worldPositionOf(mesh)];
  }

  override getResizeHandleConfig(): ResizeHandleConfig {
    return {
      visibleHandles: { xPlus: true, xMinus: false, zPlus: false, zMinus: false },
      symmetricAxes: { x: true, z: false },
    };
  }

  override isFolderColorTarget(): boolean {
    return false;
  }

  override applySelectionVisual(mesh: Object3D, on: boolean): void {
    const decor = mesh.userData.protractorSelectionDecor as Object3D | undefined;
    if (!decor) return;
    decor.visible = on;
    decor.traverse((o) => {
      const base = o.userData.baseProtractorLineColor as number | undefined;
      if (base === undefined) return;
      for (const m of materialsOf(o as Mesh) as TintableMaterial[])
        m.color?.setHex(on ? SELECTION_HIGHLIGHT_COLOR : base);
    });
  }

  override getHoverRect(mesh: Object3D): HoverRect {
    const r = this.radius();
    let minX = Infinity;
    let maxX = -Infinity;
    let minZ = Infinity;
    let maxZ = -Infinity;
    const take = (deg: number) => {
      const a = (deg * Math.PI) / 180;
      const x = r * Math.cos(a);
      const z = r * Math.sin(a);
      minX = Math.min(minX, x);
      maxX = Math.max(maxX, x);
      minZ = Math.min(minZ, z);
      maxZ = Math.max(maxZ, z);
    };
    for (let deg = 0; deg < this.angle; deg += 2) take(deg);
    take(this.angle);
    return {
      center: toWorld(mesh, [new Vector3((minX + maxX) / 2, 0, (minZ + maxZ) / 2)])[0],
      quaternion: worldQuaternionOf(mesh),
      width: maxX - minX,
      height: maxZ - minZ,
    };
  }

  override needsRecursiveRaycast(): boolean {
    return true;
  }

  override rebuildMeshInPlace(mesh: Mesh, size: Vec3, position: Vec3, options: RebuildOptions = {}): void {
    const d = Math.max(size.x, 0.001);
    this.size = { x: d, y: size.y, z: d };
    this.position = copyVec(position);
    const fresh = createProtractorMesh(this.toPlain());
    this.rebuildWithLooksLifted(mesh, () =>
      takeOverAnnotationParts(mesh, fresh, {
        partTag: 'isProtractorPart',
        textKey: 'protractorTextGroup',
        arrowKey: 'protractorArrowGroups',
        decorKey: 'protractorSelectionDecor',
        textAnchor: this.getTextAnchorLocal(),
        skipExpensive: options.skipExpensive ?? false,
      }),
    );
    mesh.position.set(position.x, position.y, position.z);
    mesh.userData.objectSize = v3(this.size);
  }
}

export type CommentHandle = 'arrow' | 'middle' | 'text';

export class CommentModel extends SceneModel {
  readonly type = 'comment';
  text: string;
  arrowPoint: Vec3;
  fontSize: number;
  backgroundColor: Rgba;
  billboard: boolean;

  constructor(plain: CommentPlain) {
    super(plain);
    this.text = plain.text;
    this.arrowPoint = copyVec(plain.arrowPoint);
    this.fontSize = plain.fontSize;
    this.backgroundColor = copyRgba(plain.backgroundColor);
    this.billboard = plain.billboard;
  }

  static fromPlain(plain: CommentPlain): CommentModel {
    return new CommentModel(withoutFaceOverrides(plain));
  }

  toPlain(): CommentPlain {
    return {
      ...this.baseToPlain(),
      type: 'comment',
      text: this.text,
      arrowPoint: copyVec(this.arrowPoint),
      fontSize: this.fontSize,
      backgroundColor: copyRgba(this.backgroundColor),
      billboard: this.billboard,
    };
  }

  createMesh(): Mesh {
    return createCommentMesh(this.toPlain());
  }

  getMiddlePoint(): Vector3 {
    return v3(this.position).add(v3(this.arrowPoint)).multiplyScalar(0.5);
  }

  computeHandlePoints(): Record<CommentHandle, Vector3> {
    return { arrow: v3(this.arrowPoint), middle: this.getMiddlePoint(), text: v3(this.position) };
  }

  override getManipulatorAnchor(context: ManipulatorContext): Vector3 {
    if (context.toolMode === 'rotate' || context.toolMode === 'scale') return v3(this.position);
    if (context.activeCommentHandle === 'arrow') return v3(this.arrowPoint);
    if (context.activeCommentHandle === 'text') return v3(this.position);
    return this.getMiddlePoint();
  }

  /** Text and arrow after a handle moved by delta: the middle handle moves both. */
  static computeHandleDragResult(
    handle: string,
    delta: Vec3,
    position: Vec3,
    arrowPoint: Vec3,
  ): { position: Vec3; arrowPoint: Vec3 } {
    const moved = (p: Vec3): Vec3 => ({ x: p.x + delta.x, y: p.y + delta.y, z: p.z + delta.z });
    return {
      position: handle === 'arrow' ? copyVec(position) : moved(position),
      arrowPoint: handle === 'text' ? copyVec(arrowPoint) : moved(arrowPoint),
    };
  }

  computeHandleDragResult(handle: string, delta: Vec3, position: Vec3, arrowPoint: Vec3) {
    return CommentModel.computeHandleDragResult(handle, delta, position, arrowPoint);
  }

  override getSelectionBboxPoints(): Vector3[] {
    return [this.getMiddlePoint()];
  }

  /** Placing a comment on the floor sets its arrow tip there. */
  override getFloorPlacementVertices(): Vector3[] {
    return [v3(this.arrowPoint)];
  }

  override applyVerticalOffset(dy: number): Partial<CommentPlain> {
    return {
      position: { ...this.position, y: this.position.y + dy },
      arrowPoint: { ...this.arrowPoint, y: this.arrowPoint.y + dy },
    };
  }

  override getHoverRect(mesh: Object3D): HoverRect | null {
    const group = mesh.userData.commentTextGroup as Object3D | undefined;
    const pick = group?.children.find((c) => c.userData.isCommentTextPick) as Mesh | undefined;
    if (!pick) return null;
    const params = (pick.geometry as BufferGeometry & { parameters?: { width?: number; height?: number } })
      .parameters;
    const scale = pick.getWorldScale(new Vector3());
    const quarterTurn = new Quaternion().setFromAxisAngle(new Vector3(1, 0, 0), Math.PI / 2);
    return {
      center: worldPositionOf(pick),
      quaternion: worldQuaternionOf(pick).multiply(quarterTurn),
      width: (params?.width ?? 0.01) * scale.x,
      height: (params?.height ?? 0.01) * scale.y,
    };
  }

  override isFolderColorTarget(): boolean {
    return false;
  }

  override isShapeEditable(): boolean {
    return false;
  }

  override needsRecursiveRaycast(): boolean {
    return true;
  }
}

/** Moves the frame's corners in place: same buffer, so nothing is left behind on the GPU. */
function setFramePoints(geometry: BufferGeometry, points: number[]): void {
  const current = geometry.getAttribute('position');
  if (current && current.array.length === points.length) {
    (current.array as Float32Array).set(points);
    current.needsUpdate = true;
  } else {
    geometry.setAttribute('position', new BufferAttribute(new Float32Array(points), 3));
  }
  geometry.computeBoundingSphere();
}

/** The content quad of a picture or text board at a new size, turned by its quarter turns. */
function replaceContentQuad(mesh: Mesh, size: Vec3, position: Vec3, contentRotation: number): void {
  mesh.geometry.dispose();
  mesh.geometry = createContentQuadGeometry(size.x, size.z, contentRotationDeg(contentRotation));
  mesh.position.set(position.x, position.y, position.z);
  mesh.userData.objectSize = v3(size);
}

export class PictureModel extends SceneModel {
  readonly type = 'picture';
  imageBase64: string;
  imageMimeType: string;
  aspectRatioFixed: boolean;
  aspectRatio: number;
  dispPattern: number;
  contentRotation: number;

  constructor(plain: PicturePlain) {
    super(plain);
    this.imageBase64 = plain.imageBase64;
    this.imageMimeType = plain.imageMimeType;
    this.aspectRatioFixed = plain.aspectRatioFixed;
    this.aspectRatio = plain.aspectRatio;
    this.dispPattern = plain.dispPattern;
    this.contentRotation = plain.contentRotation;
  }

  static fromPlain(plain: PicturePlain): PictureModel {
    return new PictureModel(withoutFaceOverrides(plain));
  }

  toPlain(): PicturePlain {
    return {
      ...this.baseToPlain(),
      type: 'picture',
      imageBase64: this.imageBase64,
      imageMimeType: this.imageMimeType,
      aspectRatioFixed: this.aspectRatioFixed,
      aspectRatio: this.aspectRatio,
      dispPattern: this.dispPattern,
      contentRotation: this.contentRotation,
    };
  }

  createMesh(): Mesh {
    return createPictureMesh(this.toPlain());
  }

  override rebuildMeshInPlace(mesh: Mesh, size: Vec3, position: Vec3): void {
    replaceContentQuad(mesh, size, position, this.contentRotation);
    updatePictureSelectionFrame(mesh, size.x, size.z);
  }

  override applySelectionVisual(mesh: Object3D, on: boolean): void {
    const frame = mesh.userData.pictureSelectionFrame as Object3D | undefined;
    if (frame) frame.visible = on;
  }

  override isFolderColorTarget(): boolean {
    return false;
  }
}

export class TextBoardModel extends SceneModel {
  readonly type = 'textBoard';
  text: string;
  fontSize: number;
  fontFamily: string;
  bold: boolean;
  italic: boolean;
  backgroundColor: Rgba;
  frameVisible: boolean;
  contentRotation: number;

  constructor(plain: TextBoardPlain) {
    super(plain);
    this.text = plain.text;
    this.fontSize = plain.fontSize;
    this.fontFamily = plain.fontFamily;
    this.bold = plain.bold;
    this.italic = plain.italic;
    this.backgroundColor = copyRgba(plain.backgroundColor);
    this.frameVisible = plain.frameVisible;
    this.contentRotation = plain.contentRotation;
  }

  static fromPlain(plain: TextBoardPlain): TextBoardModel {
    return new TextBoardModel(withoutFaceOverrides(plain));
  }

  toPlain(): TextBoardPlain {
    return {
      ...this.baseToPlain(),
      type: 'textBoard',
      text: this.text,
      fontSize: this.fontSize,
      fontFamily: this.fontFamily,
      bold: this.bold,
      italic: this.italic,
      backgroundColor: copyRgba(this.backgroundColor),
      frameVisible: this.frameVisible,
      contentRotation: this.contentRotation,
    };
  }

  createMesh(): Mesh {
    return createTextBoardMesh(this.toPlain());
  }

  override rebuildMeshInPlace(mesh: Mesh, size: Vec3, position: Vec3, options: RebuildOptions = {}): void {
    replaceContentQuad(mesh, size, position, this.contentRotation);
    const frame = mesh.userData.textBoardFrame as (Object3D & { geometry?: BufferGeometry }) | undefined;
    if (frame?.geometry) setFramePoints(frame.geometry, textBoardFramePoints(size.x, size.z));
    if (options.skipExpensive) return;
    const fresh = createTextBoardMesh({
      ...this.toPlain(),
      size: copyVec(size),
      position: copyVec(position),
    });
    const oldText = mesh.userData.textBoardText as Object3D | undefined;
    const newText = fresh.userData.textBoardText as Object3D | undefined;
    if (newText) {
      newText.removeFromParent();
      if (oldText) {
        const parent = oldText.parent ?? mesh;
        parent.add(newText);
        oldText.removeFromParent();
        disposeObject(oldText as Mesh);
      } else {
        mesh.add(newText);
      }
      mesh.userData.textBoardText = newText;
    }
    disposeObject(fresh);
  }

  override getHoverRect(mesh: Object3D): HoverRect {
    return {
      center: worldPositionOf(mesh),
      quaternion: worldQuaternionOf(mesh),
      width: this.size.x,
      height: this.size.z,
    };
  }

  override isFolderColorTarget(): boolean {
    return false;
  }
}
