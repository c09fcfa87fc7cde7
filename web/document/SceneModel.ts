// Base class of every design object: the common fields, the geometric questions the tools ask,
// and the on-screen looks (selected, primary, hovered, folder tint) applied to the linked mesh.
import {
  BoxGeometry,
  Color,
  EdgesGeometry,
  Mesh,
  Quaternion,
  Vector3,
  type BufferGeometry,
  type Material,
  type Object3D,
  type Texture,
} from 'three';
import {
  HOVER_EMISSIVE_COLOR,
  HOVER_EMISSIVE_INTENSITY,
  PRIMARY_SELECTION_OPACITY,
  PRIMARY_SELECTION_TINT,
  SELECTION_HIGHLIGHT_COLOR,
  SELECTION_OPACITY,
  SELECTION_TINT,
  isSelectionTintSuppressed,
} from '../geometry/finishes';
import { EDGE_CREASE_DEG, materialsOf } from '../geometry/meshes/common';
import {
  claimMaterialsOf,
  forgetPristine,
  rememberPristine,
  updatePristineColor,
  type TintableMaterial,
} from './appearance';
import { bitmapTexture } from './meshLinks';
import type { FaceOverrides, ModelBase, ModelPlain, ObjectType, Quat, Rgb, Vec3 } from './recordTypes';

export interface ResizeHandleConfig {
  visibleHandles: { xPlus: boolean; xMinus: boolean; zPlus: boolean; zMinus: boolean };
  symmetricAxes: { x: boolean; z: boolean };
  /** The resize tool never makes the part larger than its stock; each axis is capped when given. */
  maxSize?: MaxSize;
}

export interface MaxSize {
  x?: number;
  y?: number;
  z?: number;
}

export interface HoverRect {
  center: Vector3;
  quaternion: Quaternion;
  width: number;
  height: number;
}

export interface ManipulatorContext {
  toolMode: string;
  activeCommentHandle?: string | null;
}

export interface RebuildOptions {
  /** Set during drags: slow steps may be left out. */
  skipExpensive?: boolean;
}

export const copyVec = (v: Vec3): Vec3 => ({ x: v.x, y: v.y, z: v.z });
export const copyQuat = (q: Quat): Quat => ({ x: q.x, y: q.y, z: q.z, w: q.w });
export const copyRgb = (c: Rgb): Rgb => ({ r: c.r, g: c.g, b: c.b });

/** Per-face paints stay only with lumber and boards: every other kind drops them. */
export function withoutFaceOverrides<P extends ModelBase>(plain: P): P {
  const { faceOverrides: _dropped, ...kept } = plain;
  return kept as P;
}

/** Sets `key` on `out` only when `value` is defined: the "written when defined" rule. */
export function writeDefined<T extends object>(out: T, key: string, value: unknown): void {
  if (value !== undefined) (out as Record<string, unknown>)[key] = value;
}

/** Corners, edge midpoints and face centres of a unit box centred at the origin. */
export const SNAP_FRACTIONS: readonly (readonly [number, number, number])[] = [
  [0.5, 0.5, 0.5],
  [-0.5, 0.5, 0.5],
  [-0.5, -0.5, 0.5],
  [0.5, -0.5, 0.5],
  [0.5, 0.5, -0.5],
  [-0.5, 0.5, -0.5],
  [-0.5, -0.5, -0.5],
  [0.5, -0.5, -0.5],
  [0, 0.5, 0.5],
  [-0.5, 0.5, 0],
  [0, 0.5, -0.5],
  [0.5, 0.5, 0],
  [0.5, 0, 0.5],
  [-0.5, 0, 0.5],
  [0.5, 0, -0.5],
  [-0.5, 0, -0.5],
  [0, -0.5, 0.5],
  [-0.5, -0.5, 0],
  [0, -0.5, -0.5],
  [0.5, -0.5, 0],
  [0, 0, 0.5],
  [0, 0, -0.5],
  [0, 0.5, 0],
  [0, -0.5, 0],
  [0.5, 0, 0],
  [-0.5, 0, 0],
];

const BOX_CORNER_SIGNS: readonly (readonly [number, number, number])[] = [
  [-1, -1, -1],
  [1, -1, -1],
  [1, 1, -1],
  [-1, 1, -1],
  [-1, -1, 1],
  [1, -1, 1],
  [1, 1, 1],
  [-1, 1, 1],
];

const BOX_EDGE_CORNERS: readonly (readonly [number, number])[] = [
  [0, 1],
  [1, 2],
  [2, 3],
  [3, 0],
  [4, 5],
  [5, 6],
  [6, 7],
  [7, 4],
  [0, 4],
  [1, 5],
  [2, 6],
  [3, 7],
];

export function worldMatrixOf(mesh: Object3D): Object3D['matrixWorld'] {
  mesh.updateWorldMatrix(true, false);
  return mesh.matrixWorld;
}

/** Local points carried to world space by the mesh's world matrix. */
export function toWorld(mesh: Object3D, points: Vector3[]): Vector3[] {
  const m = worldMatrixOf(mesh);
  return points.map((p) => p.applyMatrix4(m));
}

/** Circles of the given radius in the local xy plane at each z, as 32 segments, in world space. */
export function circleSnapEdges(
  mesh: Object3D,
  radius: number,
  zs: number[],
  segments = 32,
): [Vector3, Vector3][] {
  const m = worldMatrixOf(mesh);
  const edges: [Vector3, Vector3][] = [];
  for (const z of zs) {
    for (let k = 0; k < segments; k += 1) {
      const a0 = (k * 2 * Math.PI) / segments;
      const a1 = ((k + 1) * 2 * Math.PI) / segments;
      edges.push([
        new Vector3(radius * Math.cos(a0), radius * Math.sin(a0), z).applyMatrix4(m),
        new Vector3(radius * Math.cos(a1), radius * Math.sin(a1), z).applyMatrix4(m),
      ]);
    }
  }
  return edges;
}

export function isEdgeLine(o: Object3D): boolean {
  return o.userData.isEdgeLine === true;
}

/** Direct children that are edge drawings. */
export function edgeLinesOf(mesh: Object3D): (Object3D & { material: Material | Material[] })[] {
  return mesh.children.filter((c) => isEdgeLine(c) && 'material' in c) as (Object3D & {
    material: Material | Material[];
  })[];
}

/** Gives every edge line of the mesh the crease edges of a new geometry. */
export function refreshEdgeLines(mesh: Object3D, geometry: BufferGeometry, lines = edgeLinesOf(mesh)): void {
  for (const line of lines) {
    const holder = line as unknown as { geometry: BufferGeometry };
    holder.geometry.dispose();
    holder.geometry = new EdgesGeometry(geometry, EDGE_CREASE_DEG);
  }
}

function isStandardMaterial(m: Material): boolean {
  return (m as { isMeshStandardMaterial?: boolean }).isMeshStandardMaterial === true;
}

function colorFrom(value: unknown, fallback: number): Color {
  if (value instanceof Color) return value.clone();
  if (typeof value === 'number') return new Color(value);
  if (value && typeof value === 'object' && 'r' in value) {
    const c = value as Rgb;
    return new Color(c.r, c.g, c.b);
  }
  return new Color(fallback);
}

export abstract class SceneModel {
  abstract readonly type: ObjectType;

  // Set by the constructor alone: declared only, so no field initialiser runs before it (a design
  // file makes thousands of these at once).
  declare id: string;
  declare name: string;
  declare partName?: string;
  declare displayId?: number;
  declare position: Vec3;
  declare quaternion: Quat;
  declare size: Vec3;
  declare visible: boolean;
  declare locked: boolean;
  declare groupId: number;
  declare defaultPaintId?: string;
  declare faceOverrides?: FaceOverrides;
  declare layerId: number;
  declare color: Rgb;
  declare textureId: number;
  declare noAggregated: boolean;
  declare dummy: boolean;

  declare protected selected: boolean;
  declare protected primary: boolean;
  declare protected hovered: boolean;
  declare protected folderTint: Rgb | null;
  declare protected mesh: Mesh | null;

  constructor(plain: ModelBase) {
    this.selected = false;
    this.primary = true;
    this.hovered = false;
    this.folderTint = null;
    this.mesh = null;
    this.id = plain.id;
    this.name = plain.name;
    this.partName = plain.partName;
    this.displayId = plain.displayId;
    this.position = copyVec(plain.position);
    this.quaternion = copyQuat(plain.quaternion);
    this.size = copyVec(plain.size);
    this.visible = plain.visible;
    this.locked = plain.locked;
    this.groupId = plain.groupId;
    this.defaultPaintId = plain.defaultPaintId;
    if (plain.faceOverrides) this.faceOverrides = { ...plain.faceOverrides };
    this.layerId = plain.layerId;
    this.color = copyRgb(plain.color);
    this.textureId = plain.textureId;
    this.noAggregated = plain.noAggregated ?? false;
    this.dummy = plain.dummy ?? false;
  }

  /** The common part of the record, in field order. */
  baseToPlain(): ModelBase {
    const out: ModelBase = {
      id: this.id,
      name: this.name,
      position: copyVec(this.position),
      quaternion: copyQuat(this.quaternion),
      size: copyVec(this.size),
      visible: this.visible,
      locked: this.locked,
      groupId: this.groupId,
    } as ModelBase;
    writeDefined(out, 'defaultPaintId', this.defaultPaintId);
    if (this.faceOverrides) out.faceOverrides = { ...this.faceOverrides };
    out.layerId = this.layerId;
    out.color = copyRgb(this.color);
    out.textureId = this.textureId;
    if (this.noAggregated) out.noAggregated = true;
    if (this.dummy) out.dummy = true;
    writeDefined(out, 'displayId', this.displayId);
    writeDefined(out, 'partName', this.partName);
    return out;
  }

  /** The common part of the record followed by `type`, for a kind to add its own fields to. */
  protected plainOfType<P extends ModelPlain>(type: P['type']): P {
    const out = this.baseToPlain() as P;
    out.type = type;
    return out;
  }

  abstract toPlain(): ModelPlain;

  /** Builds the viewport mesh from the record with the kind's builder. */
  abstract createMesh(): Mesh;

  // Geometry questions ------------------------------------------------------------------------

  rebuildMeshInPlace(mesh: Mesh, size: Vec3, position: Vec3, _options: RebuildOptions = {}): void {
    const geometry = new BoxGeometry(size.x, size.y, size.z);
    mesh.geometry.dispose();
    mesh.geometry = geometry;
    mesh.position.set(position.x, position.y, position.z);
    mesh.userData.objectSize = new Vector3(size.x, size.y, size.z);
    refreshEdgeLines(mesh, geometry);
    for (const material of materialsOf(mesh)) {
      const slot = material as Material & { map?: Texture | null };
      if (!('map' in slot)) continue;
      slot.map?.dispose();
      slot.map = bitmapTexture(this.textureId, size.x, size.z);
      material.needsUpdate = true;
    }
  }

  getSnapEdges(mesh: Object3D): [Vector3, Vector3][] | null {
    const m = worldMatrixOf(mesh);
    const h = new Vector3(this.size.x / 2, this.size.y / 2, this.size.z / 2);
    const corners = BOX_CORNER_SIGNS.map(([sx, sy, sz]) =>
      new Vector3(sx * h.x, sy * h.y, sz * h.z).applyMatrix4(m),
    );
    return BOX_EDGE_CORNERS.map(([a, b]) => [corners[a].clone(), corners[b].clone()]);
  }

  getResizeSnapSources(_mesh: Object3D, _direction: number): Vector3[] | null {
    return null;
  }

  getSnapVertices(mesh: Object3D): Vector3[] {
    const s = this.size;
    return toWorld(
      mesh,
      SNAP_FRACTIONS.map(([fx, fy, fz]) => new Vector3(fx * s.x, fy * s.y, fz * s.z)),
    );
  }

  getSelectionBboxPoints(_mesh: Object3D): Vector3[] | null {
    return null;
  }

  /** Local points turned by the record's orientation and moved by its position. */
  protected recordToWorld(points: Vector3[]): Vector3[] {
    const q = new Quaternion(this.quaternion.x, this.quaternion.y, this.quaternion.z, this.quaternion.w);
    const p = new Vector3(this.position.x, this.position.y, this.position.z);
    return points.map((v) => v.applyQuaternion(q).add(p));
  }

  getFloorPlacementVertices(): Vector3[] {
    const h = { x: this.size.x / 2, y: this.size.y / 2, z: this.size.z / 2 };
    return this.recordToWorld(
      BOX_CORNER_SIGNS.map(([sx, sy, sz]) => new Vector3(sx * h.x, sy * h.y, sz * h.z)),
    );
  }

  applyVerticalOffset(dy: number): Partial<ModelPlain> {
    return { position: { ...this.position, y: this.position.y + dy } };
  }

  getResizeHandleConfig(): ResizeHandleConfig {
    return {
      visibleHandles: { xPlus: true, xMinus: true, zPlus: true, zMinus: true },
      symmetricAxes: { x: false, z: false },
    };
  }

  isShapeEditable(): boolean {
    return true;
  }

  isEdgeCutEditable(): boolean {
    return true;
  }

  getManipulatorAnchor(_context: ManipulatorContext): Vector3 | null {
    return null;
  }

  // Mesh link and appearance --------------------------------------------------------------

  attachMesh(mesh: Mesh): void {
    this.mesh = mesh;
    this.refreshAppearance();
  }

  detachMesh(): void {
    this.mesh = null;
  }

  getMesh(): Mesh | null {
    return this.mesh;
  }

  setSelected(on: boolean): void {
    if (this.selected === on) return;
    this.selected = on;
    this.refreshAppearance();
  }

  isSelected(): boolean {
    return this.selected;
  }

  setPrimary(on: boolean): void {
    if (this.primary === on) return;
    this.primary = on;
    if (this.selected) this.refreshAppearance();
  }

  isPrimary(): boolean {
    return this.primary;
  }

  setHovered(on: boolean): void {
    if (this.hovered === on) return;
    this.hovered = on;
    this.refreshAppearance();
  }

  isHovered(): boolean {
    return this.hovered;
  }

  setFolderTint(tint: Rgb | null): void {
    const old = this.folderTint;
    const same =
      old === null || tint === null ? old === tint : old.r === tint.r && old.g === tint.g && old.b === tint.b;
    if (same) return;
    this.folderTint = tint ? copyRgb(tint) : null;
    this.refreshAppearance();
  }

  getFolderTint(): Rgb | null {
    return this.folderTint ? copyRgb(this.folderTint) : null;
  }

  isFolderColorTarget(): boolean {
    return true;
  }

  inheritAppearanceState(other: SceneModel): void {
    this.selected = other.selected;
    this.primary = other.primary;
    this.hovered = other.hovered;
    this.folderTint = other.folderTint ? copyRgb(other.folderTint) : null;
  }

  /** The materials the looks act on: the mesh's own and the standard materials of its child meshes. */
  protected gatherMaterials(mesh: Mesh): TintableMaterial[] {
    const list: TintableMaterial[] = [...materialsOf(mesh)];
    for (const child of mesh.children) {
      if (!(child instanceof Mesh) || isEdgeLine(child)) continue;
      for (const m of materialsOf(child)) if (isStandardMaterial(m)) list.push(m);
    }
    return list;
  }

  /** Every material a look may change, each taken private to this mesh first. */
  protected claimLookMaterials(mesh: Mesh): Material[] {
    claimMaterialsOf(mesh, mesh);
    for (const child of mesh.children) {
      if (child instanceof Mesh || isEdgeLine(child)) claimMaterialsOf(child as Mesh, mesh);
    }
    return [...this.gatherMaterials(mesh), ...edgeLinesOf(mesh).flatMap((l) => materialsOf(l))];
  }

  protected selectionLookOn(): boolean {
    return this.selected && !isSelectionTintSuppressed();
  }

  refreshAppearance(): void {
    const mesh = this.mesh;
    if (!mesh) return;
    const touched = this.claimLookMaterials(mesh);
    const hoverGlow = this.hovered && !this.selected;
    const on = this.selectionLookOn();
    const anyLook = hoverGlow || on || this.folderTint !== null;
    if (anyLook) for (const m of touched) rememberPristine(m);

    const materials = this.gatherMaterials(mesh);
    const baseEmissive = colorFrom(mesh.userData.baseEmissive, 0x000000);
    const baseIntensity =
      typeof mesh.userData.baseEmissiveIntensity === 'number' ? mesh.userData.baseEmissiveIntensity : 0;
    for (const m of materials) {
      if (!(m.emissive instanceof Color)) continue;
      if (hoverGlow) {
        m.emissive.setHex(HOVER_EMISSIVE_COLOR);
        m.emissiveIntensity = HOVER_EMISSIVE_INTENSITY;
      } else {
        m.emissive.copy(baseEmissive);
        m.emissiveIntensity = baseIntensity;
      }
    }
    this.applyFolderTint(materials);
    this.applySelectionTint(materials, on);
    this.refreshEdgeHighlight(mesh, on);
    this.applySelectionVisual(mesh, on);

    if (!anyLook) for (const m of touched) forgetPristine(m);
  }

  applyFolderTint(materials: TintableMaterial[]): void {
    const ud = this.mesh?.userData;
    if (!ud) return;
    const selectionBase = ud.baseColor as (Color | null)[] | undefined;
    if (this.folderTint) {
      const tint = new Color(this.folderTint.r, this.folderTint.g, this.folderTint.b);
      if (!ud.folderBaseColor) {
        ud.folderBaseColor = selectionBase
          ? selectionBase.map((c) => (c ? c.clone() : new Color(0xffffff)))
          : materials.map((m) => (m.color ? m.color.clone() : new Color(0xffffff)));
      }
      if (selectionBase) selectionBase.forEach((c) => c?.copy(tint));
      else for (const m of materials) m.color?.copy(tint);
      return;
    }
    const remembered = ud.folderBaseColor as Color[] | undefined;
    if (!remembered) return;
    if (selectionBase) selectionBase.forEach((c, i) => c && remembered[i] && c.copy(remembered[i]));
    else materials.forEach((m, i) => remembered[i] && m.color?.copy(remembered[i]));
    delete ud.folderBaseColor;
  }

  applySelectionTint(materials: TintableMaterial[], on: boolean): void {
    const ud = this.mesh?.userData;
    if (!ud) return;
    if (on) {
      if (!ud.baseColor) {
        ud.baseColor = materials.map((m) => (m.color ? m.color.clone() : null));
        ud.baseTransparent = materials.map((m) => m.transparent);
        ud.baseOpacity = materials.map((m) => m.opacity);
      }
      const tint = this.primary ? PRIMARY_SELECTION_TINT : SELECTION_TINT;
      const opacity = this.primary ? PRIMARY_SELECTION_OPACITY : SELECTION_OPACITY;
      for (const m of materials) {
        m.color?.setHex(tint);
        m.opacity = opacity;
        if (!m.transparent) m.needsUpdate = true;
        m.transparent = true;
      }
      return;
    }
    if (!ud.baseColor) return;
    const colors = ud.baseColor as (Color | null)[];
    const transparent = (ud.baseTransparent ?? []) as boolean[];
    const opacity = (ud.baseOpacity ?? []) as number[];
    materials.forEach((m, i) => {
      const c = colors[i];
      if (c && m.color) m.color.copy(c);
      const wasTransparent = transparent[i] ?? false;
      if (m.transparent !== wasTransparent) m.needsUpdate = true;
      m.transparent = wasTransparent;
      m.opacity = opacity[i] ?? 1;
    });
    delete ud.baseColor;
    delete ud.baseTransparent;
    delete ud.baseOpacity;
  }

  /**
   * Runs a rebuild that replaces materials or children with every look taken off first and put
   * back after, so that no tinted colour is ever taken for a base colour.
   */
  protected rebuildWithLooksLifted(mesh: Mesh, rebuild: () => void): void {
    if (mesh !== this.mesh) {
      rebuild();
      return;
    }
    const { selected, hovered, folderTint } = this;
    this.selected = false;
    this.hovered = false;
    this.folderTint = null;
    this.refreshAppearance();
    try {
      rebuild();
    } finally {
      this.selected = selected;
      this.hovered = hovered;
      this.folderTint = folderTint;
      this.refreshAppearance();
    }
  }

  reapplyAppearanceAfterMaterialRebuild(): void {
    const ud = this.mesh?.userData;
    if (ud) {
      delete ud.baseColor;
      delete ud.baseTransparent;
      delete ud.baseOpacity;
      delete ud.folderBaseColor;
    }
    this.refreshAppearance();
  }

  /** A colour edit while a tint is shown: the new colour shows once the tint ends. */
  updateSelectionBaseColor(color: Rgb): void {
    const mesh = this.mesh;
    if (!mesh) return;
    const c = new Color(color.r, color.g, color.b);
    const ud = mesh.userData;
    const list = (ud.folderBaseColor ?? ud.baseColor) as (Color | null)[] | undefined;
    list?.forEach((entry) => entry?.copy(c));
    for (const m of this.gatherMaterials(mesh)) updatePristineColor(m, c);
  }

  refreshEdgeHighlight(mesh: Object3D, on: boolean): void {
    for (const line of edgeLinesOf(mesh)) {
      const ud = line.userData;
      const m = materialsOf(line)[0] as TintableMaterial | undefined;
      if (!m) continue;
      if (on) {
        if (ud.baseEdgeColor === undefined) {
          ud.baseEdgeColor = m.color?.clone() ?? null;
          ud.baseEdgeLinewidth = m.linewidth;
          ud.baseEdgeDepthTest = m.depthTest;
          ud.baseEdgeDepthWrite = m.depthWrite;
          ud.baseEdgeRenderOrder = line.renderOrder;
        }
        m.color?.setHex(SELECTION_HIGHLIGHT_COLOR);
        m.linewidth = 2;
        m.depthTest = false;
        m.depthWrite = false;
        line.renderOrder = 100;
        continue;
      }
      if (ud.baseEdgeColor === undefined) continue;
      if (ud.baseEdgeColor && m.color) m.color.copy(ud.baseEdgeColor as Color);
      if (ud.baseEdgeLinewidth !== undefined) m.linewidth = ud.baseEdgeLinewidth as number;
      m.depthTest = ud.baseEdgeDepthTest as boolean;
      m.depthWrite = ud.baseEdgeDepthWrite as boolean;
      line.renderOrder = ud.baseEdgeRenderOrder as number;
      for (const key of [
        'baseEdgeColor',
        'baseEdgeLinewidth',
        'baseEdgeDepthTest',
        'baseEdgeDepthWrite',
        'baseEdgeRenderOrder',
      ]) {
        delete ud[key];
      }
    }
  }

  applySelectionVisual(_mesh: Object3D, _on: boolean): void {}

  getHoverRect(_mesh: Object3D): HoverRect | null {
    return null;
  }

  needsRecursiveRaycast(): boolean {
    return false;
  }
}
