// The property panel's one road from a field change to the stores and the viewport.
import { Color, Vector3, type Material, type Mesh, type Object3D, type Texture } from 'three';
import type { ModelPatch, ObjectType, Rgb, Vec3 } from '../document/recordTypes';
import { copyVec, isEdgeLine, type SceneModel } from '../document/SceneModel';
import { materialsOf } from '../geometry/meshes/common';
import { getBitmapTexture, isSharedTexture } from '../geometry/textures';
import { useEditorStore } from '../state/editorStore';
import { useObjectStore } from '../state/objectStore';
import { commitPendingSnapshot, saveSnapshot } from '../state/snapshot';
import { EditorViewport } from '../viewport/EditorViewport';
import { carriesOpacity, SHARED_EDITABLE_KEYS } from './propertyValues';

const has = (change: ModelPatch, ...keys: string[]): boolean => keys.some((k) => k in change);

/** Kinds whose colour or texture is part of their built look: a change rebuilds their mesh. */
const REBUILT_LOOK: ReadonlySet<ObjectType> = new Set<ObjectType>([
  'lumber',
  'board',
  'cylinder',
  'roundBoard',
  'tube',
  'waveBoard',
  'wireMesh',
  'steelProfile',
  'polygon',
]);

/** Kinds whose walls, corrugation or cells are built for their size: a new size is built, not stretched. */
const PROFILE_KINDS: ReadonlySet<ObjectType> = new Set<ObjectType>(['tube', 'waveBoard', 'wireMesh', 'steelProfile']);

function objectById(id: string): SceneModel | undefined {
  return useObjectStore.getState().objects.find((o) => o.id === id);
}

/** The objects by id as the store holds them now: a loop over a selection looks each up instead of scanning. */
function objectsById(): Map<string, SceneModel> {
  return new Map(useObjectStore.getState().objects.map((o) => [o.id, o]));
}

/** The viewport's handle refresh, when the viewport offers one. */
function refreshManipulator(): void {
  const viewport = EditorViewport.getInstance() as EditorViewport & { refreshManipulatorPosition?: () => void };
  viewport.refreshManipulatorPosition?.();
}

function rebuildInPlace(id: string, change: ModelPatch): void {
  const viewport = EditorViewport.getInstance();
  const mesh = viewport.getMesh(id) as Mesh | undefined;
  const object = objectById(id);
  if (!mesh || !object) return;
  const position = (change.position as Vec3 | undefined) ?? { x: mesh.position.x, y: mesh.position.y, z: mesh.position.z };
  object.rebuildMeshInPlace(mesh, copyVec(object.size), copyVec(position));
  viewport.refreshOutlineFor(id);
  refreshManipulator();
}

function lookMaterials(mesh: Object3D): Material[] {
  const list = [...materialsOf(mesh)];
  for (const child of mesh.children) if (!isEdgeLine(child)) list.push(...materialsOf(child));
  return list;
}

function setColorInPlace(mesh: Object3D, color: Rgb): void {
  // A shown tint keeps the base colour aside; the store's update has already changed that copy.
  if (mesh.userData.baseColor || mesh.userData.folderBaseColor) return;
  const c = new Color(color.r, color.g, color.b);
  for (const m of lookMaterials(mesh)) (m as Material & { color?: Color }).color?.copy(c);
}

function setTextureInPlace(mesh: Object3D, textureId: number, size: Vec3): void {
  for (const m of lookMaterials(mesh)) {
    const slot = m as Material & { map?: Texture | null };
    if (!('map' in slot)) continue;
    if (slot.map && !isSharedTexture(slot.map)) slot.map.dispose();
    slot.map = getBitmapTexture(textureId, size.x, size.z);
    m.needsUpdate = true;
  }
}

function moveTo(mesh: Object3D, change: ModelPatch): Vec3 | undefined {
  const position = change.position as Vec3 | undefined;
  if (position) mesh.position.set(position.x, position.y, position.z);
  return position;
}

/** Brings the primary's mesh up to its new record, the lightest way that is still exact. */
export function refreshPrimaryMesh(id: string, type: ObjectType, change: ModelPatch, sizeBefore: Vec3): void {
  const viewport = EditorViewport.getInstance();
  const mesh = viewport.getMesh(id);
  if (!mesh) return;
  const rebuild = () => {
    viewport.rebuildMesh(id);
    return true;
  };
  const inPlace = () => {
    rebuildInPlace(id, change);
    return true;
  };
  // Annotation kinds: their own fields rebuild; anything else only moves the mesh.
  const annotation = (rebuilt: boolean) => {
    if (!rebuilt) moveTo(mesh, change);
  };
  if (has(change, 'opacity', 'noOutline')) return void rebuild();
  switch (type) {
    case 'comment':
      return annotation(has(change, 'text', 'fontSize', 'color') && rebuild());
    case 'dimension':
      return annotation(
        has(change, 'linePattern', 'auxLinePattern', 'lineWidth', 'arrowType', 'textVisible', 'fontSize', 'billboard', 'valuePosition', 'symbol', 'color', 'size') &&
          rebuild(),
      );
    case 'protractor':
      return annotation(
        has(change, 'angle', 'size', 'color', 'linePattern', 'auxLinePattern', 'lineWidth', 'arrowType', 'textVisible', 'fontSize', 'billboard') &&
          rebuild(),
      );
    case 'picture':
      return annotation((has(change, 'imageBase64') && rebuild()) || (has(change, 'size') && inPlace()));
    case 'textBoard':
      return annotation(
        (has(change, 'text', 'fontSize', 'fontFamily', 'bold', 'italic', 'color', 'backgroundColor', 'frameVisible') && rebuild()) ||
          (has(change, 'size') && inPlace()),
      );
    case 'screw':
      if (has(change, 'diameterIndex', 'screwLength', 'layout', 'orientation', 'screwType', 'showDimension', 'screwColor', 'lineColor', 'screwPosition'))
        return void rebuild();
      if (has(change, 'size')) return void inPlace();
      break;
    case 'lumber':
    case 'board':
      if (has(change, 'cutAngles', 'edgeCuts', 'size')) return void inPlace();
      break;
    case 'cylinder':
    case 'roundBoard':
      if (has(change, 'roundEdgeCuts', 'size')) return void inPlace();
      break;
    case 'extrude':
      if (has(change, 'extrudeShape', 'text', 'color')) return void rebuild();
      if (has(change, 'holeDiameter', 'topDiameter', 'size')) return void inPlace();
      break;
    default:
      break;
  }
  if (PROFILE_KINDS.has(type) && has(change, 'size')) {
    if (has(change, 'color', 'textureId')) rebuild();
    else inPlace();
    return;
  }
  const position = moveTo(mesh, change);
  const size = change.size as Vec3 | undefined;
  if (size) {
    const ratio = (next: number, before: number) => (before !== 0 ? next / before : 1);
    mesh.scale.multiply(new Vector3(ratio(size.x, sizeBefore.x), ratio(size.y, sizeBefore.y), ratio(size.z, sizeBefore.z)));
    mesh.userData.objectSize = new Vector3(size.x, size.y, size.z);
  }
  if (has(change, 'color', 'textureId')) {
    if (REBUILT_LOOK.has(type)) return void rebuild();
    const object = objectById(id);
    if (change.color) setColorInPlace(mesh, change.color as Rgb);
    if (typeof change.textureId === 'number' && object) setTextureInPlace(mesh, change.textureId, object.size);
  }
  if (position || size) {
    viewport.refreshOutlineFor(id);
    refreshManipulator();
  }
}

/** The part of a change the other selected objects take: colour, opacity where it applies, and style fields of the same class. */
export function sharedChangeFor(primary: SceneModel, other: SceneModel, change: ModelPatch): ModelPatch {
  const out: ModelPatch = {};
  if ('color' in change) out.color = change.color;
  if ('opacity' in change && carriesOpacity(other.type)) out.opacity = change.opacity;
  if (other.constructor === primary.constructor)
    for (const key of SHARED_EDITABLE_KEYS) if (key in change) (out as Record<string, unknown>)[key] = change[key];
  return out;
}

export interface PropertyEditOptions {
  /** False while a drag's own step is open (see `beginPropertyDrag`). */
  bracket?: boolean;
}

/** Applies a change to the primary object (and its shared part to the others) as one undo step. */
export function applyPropertyEdit(primaryId: string, change: ModelPatch, options: PropertyEditOptions = {}): void {
  const bracket = options.bracket ?? !dragOpen;
  const primary = objectById(primaryId);
  if (!primary) return;
  if (bracket) saveSnapshot();
  try {
    const sizeBefore = copyVec(primary.size);
    const store = useObjectStore.getState();
    store.updateObject(primaryId, change);
    const selected = useEditorStore.getState().selectedObjectIds;
    const viewport = EditorViewport.getInstance();
    if (selected.length > 1) {
      // Each other object is written once, after this lookup was taken: the entries it reads are current.
      const others = objectsById();
      for (const id of selected) {
        if (id === primaryId) continue;
        const other = others.get(id);
        if (!other) continue;
        const shared = sharedChangeFor(primary, other, change);
        if (Object.keys(shared).length === 0) continue;
        store.updateObject(id, shared);
        viewport.rebuildMesh(id);
      }
    }
    refreshPrimaryMesh(primaryId, primary.type, change, sizeBefore);
  } finally {
    if (bracket) commitPendingSnapshot();
  }
}

/** One change on each listed object, each mesh rebuilt when asked, as one undo step (flags over a selection). */
export function applyToEach(ids: readonly string[], change: ModelPatch, rebuild: boolean, bracket = !dragOpen): void {
  if (bracket) saveSnapshot();
  try {
    const store = useObjectStore.getState();
    const present = ids.length > 1 ? objectsById() : null;
    for (const id of ids) {
      if (!(present ? present.has(id) : objectById(id))) continue;
      store.updateObject(id, change);
      if (rebuild) EditorViewport.getInstance().rebuildMesh(id);
    }
  } finally {
    if (bracket) commitPendingSnapshot();
  }
}

let dragOpen = false;

/** A slider or picker drag: one step opened at the press, the live changes inside it. */
export function beginPropertyDrag(): void {
  if (dragOpen) return;
  saveSnapshot();
  dragOpen = true;
}

/** Closes the drag's step; nothing is recorded when the drag changed nothing. */
export function endPropertyDrag(): void {
  if (!dragOpen) return;
  dragOpen = false;
  commitPendingSnapshot();
}
