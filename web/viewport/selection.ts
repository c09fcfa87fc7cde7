// The viewport's side of the selection: groups, selected and primary looks, the selected mesh.
import type * as THREE from 'three';
import type { Layer } from '../document/layers';
import type { SceneModel } from '../document/SceneModel';
import { useAppModeStore } from '../state/appModeStore';
import { useEditorStore } from '../state/editorStore';
import { isEffectivelyLocked, isEffectivelyVisible, useLayerStore } from '../state/layerStore';
import { useObjectStore } from '../state/objectStore';

/** What the selection code reaches of the engine. */
export interface SelectionHost {
  getMesh(id: string): THREE.Object3D | undefined;
  readonly selectedMesh: THREE.Object3D | null;
  setSelectedMesh(mesh: THREE.Object3D | null): void;
  activeCommentHandle: string | null;
  detachManipulator(): void;
  /** Hands the object's cut lists to the manipulator and attaches it at the object. */
  prepareManipulatorFor(object: SceneModel, mesh: THREE.Object3D): void;
  reattachManipulatorToSelection(): void;
}

interface ObjectIndex {
  objects: readonly SceneModel[];
  byId: Map<string, SceneModel>;
  /** Member ids of each group in store order. */
  groups: Map<number, string[]>;
}

let objectIndex: ObjectIndex | null = null;

/** Ids and groups of the store's objects, built again only when the object list changes. */
function indexOfObjects(): ObjectIndex {
  const objects = useObjectStore.getState().objects;
  if (objectIndex?.objects === objects) return objectIndex;
  const byId = new Map<string, SceneModel>();
  const groups = new Map<number, string[]>();
  for (const o of objects) {
    byId.set(o.id, o);
    if (o.groupId === 0) continue;
    const members = groups.get(o.groupId);
    if (members) members.push(o.id);
    else groups.set(o.groupId, [o.id]);
  }
  objectIndex = { objects, byId, groups };
  return objectIndex;
}

export function objectOf(id: string): SceneModel | undefined {
  return indexOfObjects().byId.get(id);
}

let flagLayers: readonly Layer[] | null = null;
/** Per folder: whether its chain lets its objects be taken (shown, not locked). */
const folderAllows = new Map<number, boolean>();

/** An object that a click or an area may take: shown and not locked, its folders included. */
export function isObjectSelectable(object: SceneModel): boolean {
  if (!object.visible || object.locked) return false;
  const layers = useLayerStore.getState().layers;
  if (layers !== flagLayers) {
    folderAllows.clear();
    flagLayers = layers;
  }
  let allows = folderAllows.get(object.layerId);
  if (allows === undefined) {
    allows =
      isEffectivelyVisible(layers, object.layerId, true) &&
      !isEffectivelyLocked(layers, object.layerId, false);
    folderAllows.set(object.layerId, allows);
  }
  return allows;
}

/** The ids of the object's group in store order, or the id alone. */
export function getGroupMemberIds(id: string): string[] {
  const index = indexOfObjects();
  const groupId = index.byId.get(id)?.groupId ?? 0;
  if (groupId === 0) return [id];
  return [...(index.groups.get(groupId) ?? [id])];
}

/** Each id followed by the other members of its group, without repeats. */
export function expandWithGroupMembers(ids: readonly string[]): string[] {
  const out: string[] = [];
  const seen = new Set<string>();
  const add = (id: string): void => {
    if (seen.has(id)) return;
    seen.add(id);
    out.push(id);
  };
  for (const id of ids) {
    add(id);
    for (const member of getGroupMemberIds(id)) add(member);
  }
  return out;
}

/** The base first, then what was added and is not in it yet. */
export function unionSelectionIds(base: readonly string[], added: readonly string[]): string[] {
  const seen = new Set(base);
  const out = [...base];
  for (const id of added) {
    if (seen.has(id)) continue;
    seen.add(id);
    out.push(id);
  }
  return out;
}

export function deselectMesh(host: SelectionHost): void {
  const mesh = host.selectedMesh;
  const id = mesh?.userData.objectId as string | undefined;
  if (id) objectOf(id)?.setSelected(false);
  host.activeCommentHandle = null;
  host.detachManipulator();
}

/** Puts the store's selection on the objects, the selected mesh and the manipulator. */
export function updateHighlights(host: SelectionHost): void {
  const { selectedObjectIds, primarySelectionId } = useEditorStore.getState();
  const primary = primarySelectionId ?? selectedObjectIds[0] ?? null;
  const selected = new Set(selectedObjectIds);
  for (const object of useObjectStore.getState().objects) {
    if (!host.getMesh(object.id)) continue;
    object.setPrimary(object.id === primary);
    object.setSelected(selected.has(object.id));
  }
  const before = host.selectedMesh;
  const mesh = primary ? (host.getMesh(primary) ?? null) : null;
  host.setSelectedMesh(mesh);
  if (!(mesh && mesh === before && mesh.userData.isComment === true)) host.activeCommentHandle = null;
  host.reattachManipulatorToSelection();
}

/** Selects an object (a group as a whole) from the pointer; null clears the selection. */
export function selectObject(host: SelectionHost, id: string | null): void {
  deselectMesh(host);
  const editor = useEditorStore.getState();
  if (id === null) {
    editor.selectObject(null);
    updateHighlights(host);
    return;
  }
  const mesh = host.getMesh(id);
  const object = objectOf(id);
  if (!mesh || !object) return;
  host.setSelectedMesh(mesh);
  object.setSelected(true);
  if (useAppModeStore.getState().appMode !== 'movable') host.prepareManipulatorFor(object, mesh);
  const members = getGroupMemberIds(id);
  if (members.length > 1) {
    editor.selectObjects(members);
    updateHighlights(host);
    return;
  }
  editor.selectObject(id);
}
