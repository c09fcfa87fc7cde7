// Where the handles sit on the selection, in which space, and which cut lists they edit.
import * as THREE from 'three';
import type { EdgeCut, SlantCut } from '../document/recordTypes';
import type { SceneModel } from '../document/SceneModel';
import { useAppModeStore } from '../state/appModeStore';
import { selectPrimaryObjectId, useEditorStore } from '../state/editorStore';
import { useMovableStore } from '../state/movableStore';
import { useObjectStore } from '../state/objectStore';
import type { TransformManipulator } from '../tools/TransformManipulator';

/** A part at least this long may carry its handles at either end. */
const END_ANCHOR_MIN_LENGTH = 0.3;
const DEFAULT_SIZE = new THREE.Vector3(0.1, 0.1, 0.1);

const ROUND_KINDS: ReadonlySet<string> = new Set(['cylinder', 'roundBoard']);
const SLANT_SECTIONS: Readonly<Record<string, 'circle' | 'rect' | 'sheet'>> = {
  tube: 'circle',
  steelProfile: 'rect',
  waveBoard: 'sheet',
  wireMesh: 'sheet',
};
/** Kinds whose handles never move to an end. */
const NO_REF_KINDS: ReadonlySet<string> = new Set(['protractor', 'picture', 'textBoard']);

/** What the handles ask of movable groups: hidden while groups play; the chosen group's marker. */
export interface MovableAttachFacts {
  readonly suppressedByAnim: boolean;
  readonly markers: { readonly selectedMarker: THREE.Object3D | null };
}

export interface AttachHost {
  readonly manipulator: TransformManipulator | null;
  readonly movable?: MovableAttachFacts;
  readonly selectedMesh: THREE.Object3D | null;
  readonly manipulatorVisible: boolean;
  activeCommentHandle: string | null;
  getMesh(id: string): THREE.Object3D | undefined;
}

function objectOf(id: string | null): SceneModel | undefined {
  if (!id) return undefined;
  return useObjectStore.getState().objects.find((o) => o.id === id);
}

export function primaryObject(): SceneModel | undefined {
  return objectOf(selectPrimaryObjectId(useEditorStore.getState()));
}

export function objectSizeOf(mesh: THREE.Object3D): THREE.Vector3 {
  const size = mesh.userData.objectSize as THREE.Vector3Like | undefined;
  return size ? new THREE.Vector3(size.x, size.y, size.z) : DEFAULT_SIZE.clone();
}

/** The identity in world space; the primary part's orientation in local space. */
export function computeSpaceQuaternion(host: AttachHost): THREE.Quaternion {
  if (useEditorStore.getState().coordSpace !== 'local') return new THREE.Quaternion();
  const id = selectPrimaryObjectId(useEditorStore.getState());
  const mesh = id ? host.getMesh(id) : undefined;
  return mesh ? mesh.quaternion.clone() : new THREE.Quaternion();
}

/** The centre of the selection's box: each object's own box points, else its mesh's box. */
export function computeSelectionCenter(host: AttachHost, ids: readonly string[]): THREE.Vector3 {
  const box = new THREE.Box3();
  for (const id of ids) {
    const mesh = host.getMesh(id);
    if (!mesh) continue;
    const points = objectOf(id)?.getSelectionBboxPoints(mesh);
    if (points && points.length > 0) for (const p of points) box.expandByPoint(p);
    else box.union(new THREE.Box3().setFromObject(mesh));
  }
  return box.isEmpty() ? new THREE.Vector3() : box.getCenter(new THREE.Vector3());
}

/** Half a long part's length along its own z, towards the end the reference cubes chose. */
export function computeManiLocateOffset(mesh: THREE.Object3D): THREE.Vector3 {
  const locate = useEditorStore.getState().maniLocate;
  const length = objectSizeOf(mesh).z;
  if (locate === 1 || length < END_ANCHOR_MIN_LENGTH) return new THREE.Vector3();
  const sign = locate === 2 ? 1 : -1;
  return new THREE.Vector3(0, 0, (sign * length) / 2).applyQuaternion(mesh.quaternion);
}

export function computeModelAnchor(host: AttachHost, tool: string): THREE.Vector3 | null {
  const { selectedObjectIds } = useEditorStore.getState();
  if (selectedObjectIds.length !== 1 || !['move', 'rotate', 'scale'].includes(tool)) return null;
  return (
    objectOf(selectedObjectIds[0])?.getManipulatorAnchor({
      toolMode: tool,
      activeCommentHandle: host.activeCommentHandle,
    }) ?? null
  );
}

/** Where moves and turns are measured from: an object's own anchor, the primary or the centre. */
export function computeManipulatorAnchor(host: AttachHost): THREE.Vector3 {
  const { toolMode, coordSpace, selectedObjectIds } = useEditorStore.getState();
  const own = computeModelAnchor(host, toolMode);
  if (own) return own;
  const mesh = host.selectedMesh;
  if (toolMode === 'scale' && mesh) return mesh.position.clone();
  const turning = toolMode === 'move' || toolMode === 'rotate';
  if (coordSpace === 'local' && selectedObjectIds.length > 1 && mesh && turning) return mesh.position.clone();
  const centre = computeSelectionCenter(host, selectedObjectIds);
  if (turning && selectedObjectIds.length === 1) {
    const only = host.getMesh(selectedObjectIds[0]);
    if (only) centre.add(computeManiLocateOffset(only));
  }
  return centre;
}

/** The reference cubes' context: one moved or turned part of some length without an anchor of its own. */
export function computeRefPositionContext(
  host: AttachHost,
): { meshCenter: THREE.Vector3; maniLocate: number } | null {
  const { toolMode, selectedObjectIds, maniLocate } = useEditorStore.getState();
  if ((toolMode !== 'move' && toolMode !== 'rotate') || selectedObjectIds.length !== 1) return null;
  const mesh = host.selectedMesh;
  const object = objectOf(selectedObjectIds[0]);
  if (!mesh || !object || NO_REF_KINDS.has(object.type)) return null;
  if (!(objectSizeOf(mesh).z > 0) || computeModelAnchor(host, toolMode)) return null;
  return { meshCenter: mesh.position.clone(), maniLocate };
}

/** Tells the manipulator which edge tool serves the object and hands it the object's cut list. */
export function configureEdgeTools(manipulator: TransformManipulator, object: SceneModel): void {
  const fields = object as SceneModel & {
    edgeCuts?: EdgeCut[];
    roundEdgeCuts?: EdgeCut[];
    slantCuts?: SlantCut[];
  };
  const round = ROUND_KINDS.has(object.type);
  const section = SLANT_SECTIONS[object.type];
  manipulator.setUseRoundEdge(round);
  manipulator.setUseSlantCut(section !== undefined);
  if (round) manipulator.setRoundEdgeCutsRef(fields.roundEdgeCuts ?? []);
  else if (section) {
    manipulator.setSlantCutsRef(fields.slantCuts ?? []);
    manipulator.setSlantCrossSection(section);
  } else if (fields.edgeCuts) manipulator.setEdgeCutsRef(fields.edgeCuts);
}

/** The primary's resize handles and, in the resize tool on a protractor, its angle handle. */
export function applyResizeHandleConfigForPrimary(host: AttachHost): void {
  const manipulator = host.manipulator;
  const object = primaryObject();
  if (!manipulator || !object) return;
  manipulator.setResizeHandleConfig(object.getResizeHandleConfig());
  const mesh = host.getMesh(object.id);
  const angle = (object as SceneModel & { angle?: number }).angle;
  if (
    useEditorStore.getState().toolMode === 'scale' &&
    object.type === 'protractor' &&
    mesh &&
    angle !== undefined
  )
    manipulator.showProtractorAngleHandle(mesh.position, mesh.quaternion, object.size.x / 2, angle);
  else manipulator.hideProtractorAngleHandle();
}

/** Attaches unless the handles are suppressed; answers whether they were attached. */
export function tryAttachManipulator(
  host: AttachHost,
  position: THREE.Vector3Like,
  orientation: THREE.QuaternionLike,
  size: THREE.Vector3Like,
  space: THREE.QuaternionLike,
): boolean {
  const manipulator = host.manipulator;
  if (!manipulator) return false;
  if (!host.manipulatorVisible || host.movable?.suppressedByAnim) {
    manipulator.detach();
    return false;
  }
  manipulator.attach(position, orientation, size, space, computeRefPositionContext(host));
  return true;
}

const isTurnOrMoveTool = () => {
  const tool = useEditorStore.getState().toolMode;
  return tool === 'move' || tool === 'rotate';
};

function isMovableTarget(id: string): boolean {
  return useMovableStore.getState().groups.some((g) => g.targetObjectIds.includes(id));
}

/** In the motion mode the chosen group's marker takes the move and turn handles, even while groups play. */
function attachToSelectedGroupMarker(host: AttachHost): boolean {
  const marker = host.movable?.markers.selectedMarker;
  const manipulator = host.manipulator;
  if (!marker || !manipulator) return false;
  if (!host.manipulatorVisible || !isTurnOrMoveTool()) {
    manipulator.detach();
    return true;
  }
  manipulator.setUseRoundEdge(false);
  manipulator.setUseSlantCut(false);
  manipulator.attach(marker.position, marker.quaternion, DEFAULT_SIZE, computeSpaceQuaternion(host), null);
  return true;
}

export function reattachManipulatorToSelection(host: AttachHost): void {
  const manipulator = host.manipulator;
  if (!manipulator) return;
  const mesh = host.selectedMesh;
  const object = primaryObject();
  const { selectedObjectIds } = useEditorStore.getState();
  const movableMode = useAppModeStore.getState().appMode === 'movable';
  if (movableMode && attachToSelectedGroupMarker(host)) return;
  const blocked =
    host.movable?.suppressedByAnim === true ||
    (movableMode && !(isTurnOrMoveTool() && selectedObjectIds.every(isMovableTarget)));
  if (!host.manipulatorVisible || selectedObjectIds.length === 0 || !mesh || !object || blocked) {
    manipulator.detach();
    return;
  }
  configureEdgeTools(manipulator, object);
  const attached = tryAttachManipulator(
    host,
    computeManipulatorAnchor(host),
    mesh.quaternion,
    objectSizeOf(mesh),
    computeSpaceQuaternion(host),
  );
  if (attached) applyResizeHandleConfigForPrimary(host);
}

/** The handles on a part just chosen with the pointer. */
export function prepareManipulatorFor(host: AttachHost, object: SceneModel, mesh: THREE.Object3D): void {
  const manipulator = host.manipulator;
  if (!manipulator) return;
  configureEdgeTools(manipulator, object);
  const middle =
    object.type === 'comment'
      ? object.getManipulatorAnchor({ toolMode: 'move', activeCommentHandle: null })
      : null;
  const position = middle ?? mesh.position;
  if (tryAttachManipulator(host, position, mesh.quaternion, objectSizeOf(mesh), computeSpaceQuaternion(host)))
    applyResizeHandleConfigForPrimary(host);
}
