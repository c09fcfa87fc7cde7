import * as THREE from 'three';
import { annotationTextScale, useAnnotationTextSizeStore } from '../state/annotationTextSizeStore';
import { useEditorStore } from '../state/editorStore';
import { isEffectivelyVisible, useLayerStore } from '../state/layerStore';
import { useObjectStore } from '../state/objectStore';

/** Per-frame inputs of the annotation upkeep. */
export interface UpkeepContext {
  camera: THREE.PerspectiveCamera | THREE.OrthographicCamera;
  /** Canvas size in CSS pixels. */
  width: number;
  height: number;
  hideHandles: boolean;
  hideSelectionRect: boolean;
}

/** The meshes that need the upkeep, by object id; only annotation meshes are listed. */
export interface AnnotationSource {
  annotationMeshes(): Iterable<[string, THREE.Object3D]>;
}

interface AnnotationFields {
  id: string;
  layerId: number;
  visible: boolean;
  billboard?: boolean;
  position?: THREE.Vector3Like;
  arrowPoint?: THREE.Vector3Like;
}

const EDGE_ON_COS = 0.01;
const INSIDE_ARROW_MIN_PX = 12 * 4;
const UP = new THREE.Vector3(0, 1, 0);
const FRONT = new THREE.Vector3(0, 0, 1);

const scratch = {
  world: new THREE.Vector3(),
  normal: new THREE.Vector3(),
  view: new THREE.Vector3(),
  quaternion: new THREE.Quaternion(),
  inverse: new THREE.Quaternion(),
  look: new THREE.Matrix4(),
  lookQuaternion: new THREE.Quaternion(),
  resolution: new THREE.Vector2(),
};

/** World size of one screen pixel at `at`. */
export function worldPerPixel(camera: UpkeepContext['camera'], at: THREE.Vector3, height: number): number {
  const h = Math.max(1, height);
  if ((camera as THREE.OrthographicCamera).isOrthographicCamera) {
    const ortho = camera as THREE.OrthographicCamera;
    return (ortho.top - ortho.bottom) / ortho.zoom / h;
  }
  const perspective = camera as THREE.PerspectiveCamera;
  const distance = at.distanceTo(perspective.position);
  return (2 * distance * Math.tan(THREE.MathUtils.degToRad(perspective.fov) / 2)) / h;
}

/** True when the mesh's turned local normal is perpendicular to the view. */
export function isEdgeOn(
  mesh: THREE.Object3D,
  localNormal: THREE.Vector3,
  camera: UpkeepContext['camera'],
): boolean {
  mesh.getWorldPosition(scratch.world);
  mesh.getWorldQuaternion(scratch.quaternion);
  const normal = scratch.normal.copy(localNormal).applyQuaternion(scratch.quaternion);
  if ((camera as THREE.OrthographicCamera).isOrthographicCamera) camera.getWorldDirection(scratch.view);
  else scratch.view.subVectors(scratch.world, camera.position);
  if (scratch.view.lengthSq() === 0) return false;
  scratch.view.normalize();
  return Math.abs(normal.dot(scratch.view)) <= EDGE_ON_COS;
}

interface FrameLookup {
  byId: Map<string, AnnotationFields>;
  selected: Set<string>;
  effectivelyVisible: (object: AnnotationFields) => boolean;
  textScale: number;
}

function frameLookup(): FrameLookup {
  const byId = new Map<string, AnnotationFields>();
  for (const object of useObjectStore.getState().objects)
    byId.set(object.id, object as unknown as AnnotationFields);
  const layers = useLayerStore.getState().layers;
  return {
    byId,
    selected: new Set(useEditorStore.getState().selectedObjectIds),
    effectivelyVisible: (o) => isEffectivelyVisible(layers, o.layerId, o.visible),
    textScale: annotationTextScale(useAnnotationTextSizeStore.getState().textSize),
  };
}

function setFatLineResolution(root: THREE.Object3D, width: number, height: number): void {
  scratch.resolution.set(Math.max(1, width), Math.max(1, height));
  root.traverse((node) => {
    const material = (node as THREE.Mesh).material as { resolution?: THREE.Vector2 } | undefined;
    if (material?.resolution instanceof THREE.Vector2) material.resolution.copy(scratch.resolution);
  });
}

function holdsText(group: THREE.Object3D): boolean {
  return group.children.some((c) => c.userData.isDimensionText || c.userData.isProtractorText);
}

function faceCamera(group: THREE.Object3D, mesh: THREE.Object3D, camera: THREE.Camera): void {
  group.getWorldPosition(scratch.world);
  scratch.look.lookAt(camera.position, scratch.world, UP);
  scratch.lookQuaternion.setFromRotationMatrix(scratch.look);
  mesh.getWorldQuaternion(scratch.inverse).invert();
  group.quaternion.copy(scratch.inverse.multiply(scratch.lookQuaternion));
  for (const child of group.children)
    if (child.userData.isDimensionText || child.userData.isProtractorText) child.rotation.set(0, 0, 0);
}

/** Scales a dimension's or protractor's text and marks for the screen and picks its arrow heads. */
export function scaleMeasureMesh(
  mesh: THREE.Object3D,
  context: UpkeepContext,
  textScale: number,
  billboard: boolean,
): void {
  setFatLineResolution(mesh, context.width, context.height);
  mesh.getWorldPosition(scratch.world);
  const w = worldPerPixel(context.camera, scratch.world, context.height);
  for (const child of mesh.children) {
    if (child.type !== 'Group' || child.userData.isProtractorSelectionDecor) continue;
    if (holdsText(child)) {
      child.scale.setScalar(1000 * w * textScale);
      if (billboard) faceCamera(child, mesh, context.camera);
    } else child.scale.setScalar(4 * w);
  }
  if (!mesh.userData.isDimension) return;
  const length = (mesh.userData.objectSize as THREE.Vector3Like | undefined)?.z ?? 0;
  const inside = length > INSIDE_ARROW_MIN_PX * w;
  mesh.traverse((node) => {
    const variant = node.userData.arrowVariant as string | undefined;
    if (variant === 'inside') node.visible = inside;
    else if (variant === 'outside') node.visible = !inside;
  });
}

function measureMeshesOf(root: THREE.Object3D): THREE.Object3D[] {
  const found: THREE.Object3D[] = [];
  root.traverse((node) => {
    if (node.userData.isDimension || node.userData.isProtractor) found.push(node);
  });
  return found;
}

export function updateDimensionMeshes(source: AnnotationSource, context: UpkeepContext): void {
  let lookup: FrameLookup | null = null;
  for (const [, root] of source.annotationMeshes()) {
    for (const mesh of measureMeshesOf(root)) {
      lookup ??= frameLookup();
      const id = mesh.userData.objectId as string | undefined;
      const object = id ? lookup.byId.get(id) : undefined;
      if (object) mesh.visible = lookup.effectivelyVisible(object);
      if (mesh.visible && object && !lookup.selected.has(object.id) && isEdgeOn(mesh, UP, context.camera))
        mesh.visible = false;
      if (!mesh.visible) continue;
      scaleMeasureMesh(mesh, context, lookup.textScale, object?.billboard === true);
    }
  }
}

interface CommentHandles {
  arrow?: THREE.Object3D;
  middle?: THREE.Object3D;
  text?: THREE.Object3D;
}

export function updateCommentMeshes(source: AnnotationSource, context: UpkeepContext): void {
  let lookup: FrameLookup | null = null;
  for (const [id, mesh] of source.annotationMeshes()) {
    const data = mesh.userData;
    if (!data.isComment) continue;
    lookup ??= frameLookup();
    const object = lookup.byId.get(id);
    const selected = lookup.selected.has(id);
    const billboard = data.commentBillboard === true;
    let visible = object ? lookup.effectivelyVisible(object) : mesh.visible;
    if (visible && !billboard && !selected && isEdgeOn(mesh, FRONT, context.camera)) visible = false;
    mesh.visible = visible;
    const overlays = (data.overlayChildren as THREE.Object3D[] | undefined) ?? [];
    for (const overlay of overlays) overlay.visible = visible;
    if (!visible) continue;

    mesh.getWorldPosition(scratch.world);
    const w = worldPerPixel(context.camera, scratch.world, context.height);
    (data.commentTextGroup as THREE.Object3D | undefined)?.scale.setScalar(1000 * w * lookup.textScale);

    // A dragged comment's arrow, or where a movable group draws it.
    const drag = (data._dragArrowPoint ?? data.movableArrowPoint) as THREE.Vector3Like | undefined;
    const start = new THREE.Vector3();
    const arrow = new THREE.Vector3();
    if (drag) {
      mesh.getWorldPosition(start);
      arrow.copy(drag);
    } else if (object?.position && object.arrowPoint) {
      start.copy(object.position);
      arrow.copy(object.arrowPoint);
    } else {
      mesh.getWorldPosition(start);
      arrow.copy(start);
    }
    const leader = data.commentLeader as THREE.Line | undefined;
    const positions = leader?.geometry.getAttribute('position') as THREE.BufferAttribute | undefined;
    if (positions && positions.count >= 2) {
      positions.setXYZ(0, start.x, start.y, start.z);
      positions.setXYZ(1, arrow.x, arrow.y, arrow.z);
      positions.needsUpdate = true;
      leader!.geometry.computeBoundingSphere();
    }
    const markers = (data.commentMarkers as THREE.Object3D[] | undefined) ?? [];
    markers[0]?.position.copy(arrow);
    for (const marker of markers) marker.scale.setScalar(6 * w);
    const handles = (data.commentHandles as CommentHandles | undefined) ?? {};
    handles.arrow?.position.copy(arrow);
    handles.middle?.position.copy(start).lerp(arrow, 0.5);
    const tool = useEditorStore.getState().toolMode;
    for (const [name, handle] of Object.entries(handles) as [keyof CommentHandles, THREE.Object3D][]) {
      handle.scale.setScalar(12 * w);
      handle.visible = !context.hideHandles && selected && (name === 'text' || tool === 'move');
    }
    const rect = data.commentSelectionRect as THREE.Object3D | undefined;
    if (rect) rect.visible = !context.hideSelectionRect && selected;
    if (billboard) mesh.lookAt(context.camera.position);
  }
}

export function updatePictureMeshes(source: AnnotationSource, context: UpkeepContext): void {
  let lookup: FrameLookup | null = null;
  for (const [id, mesh] of source.annotationMeshes()) {
    if (!mesh.userData.isPicture && !mesh.userData.isTextBoard) continue;
    lookup ??= frameLookup();
    const object = lookup.byId.get(id);
    if (!object) continue;
    mesh.visible =
      lookup.effectivelyVisible(object) && (lookup.selected.has(id) || !isEdgeOn(mesh, UP, context.camera));
  }
}
