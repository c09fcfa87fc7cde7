// Grouping, floor placement, dropping, alignment, distribution and one length for the selection.
import * as THREE from 'three';
import type { FaceKey, ModelPatch, Vec3 } from '../document/recordTypes';
import type { SceneModel } from '../document/SceneModel';
import { useEditorStore } from './editorStore';
import { useLayerStore } from './layerStore';
import { type Animation, confirmDialog, engine, notify, playSfx, t } from './links';
import { useObjectStore } from './objectStore';
import { applyPaintToFace, applyPaintToObject, applyPaintToSelected, type PaintChoice } from './paintActions';
import {
  commitPendingSnapshot,
  holdPendingSnapshot,
  releaseHeldStep,
  saveSnapshot,
  type HeldStep,
} from './snapshot';

export type Axis = 'x' | 'y' | 'z';
export type AlignMode = 'min' | 'max' | 'center';

const ARRANGE_ANIMATION_MS = 300;
const SHORT_NOTICE_MS = 1500;

function selectedObjects(): SceneModel[] {
  const wanted = new Set(useEditorStore.getState().selectedObjectIds);
  return useObjectStore.getState().objects.filter((o) => wanted.has(o.id));
}

/** A length cap of the resize handle configuration on one axis, when it gives one. */
export function maxSizeOnAxis(object: SceneModel, axis: Axis): number | undefined {
  const max = object.getResizeHandleConfig().maxSize as Partial<Record<Axis, number>> | undefined;
  const value = max?.[axis];
  return typeof value === 'number' && Number.isFinite(value) && value > 0 ? value : undefined;
}

/**
 * The world box of what is drawn of a mesh: invisible nodes, invisible materials (pick planes,
 * the hidden frames that root sheets and profiles) and their subtrees do not count.
 */
export function drawnBox(mesh: THREE.Object3D, into = new THREE.Box3()): THREE.Box3 {
  const part = new THREE.Box3();
  const visit = (node: THREE.Object3D): void => {
    if (!node.visible) return;
    const geometry = (node as THREE.Mesh).geometry as THREE.BufferGeometry | undefined;
    const material = (node as THREE.Mesh).material as THREE.Material | THREE.Material[] | undefined;
    const shown = Array.isArray(material) ? material.some((m) => m.visible) : material?.visible !== false;
    if (geometry?.attributes?.position && shown) {
      if (!geometry.boundingBox) geometry.computeBoundingBox();
      if (geometry.boundingBox && !geometry.boundingBox.isEmpty()) {
        part.copy(geometry.boundingBox).applyMatrix4(node.matrixWorld);
        into.union(part);
      }
    }
    for (const child of node.children) visit(child);
  };
  mesh.updateWorldMatrix(true, true);
  visit(mesh);
  return into;
}

interface Unit {
  members: SceneModel[];
  box: THREE.Box3;
}

/** Ungrouped objects are units of their own; selected members of one group form one unit. */
export function arrangementUnits(objects: readonly SceneModel[]): Unit[] {
  const units: Unit[] = [];
  const byGroup = new Map<number, Unit>();
  for (const object of objects) {
    let unit = object.groupId !== 0 ? byGroup.get(object.groupId) : undefined;
    if (!unit) {
      unit = { members: [], box: new THREE.Box3() };
      units.push(unit);
      if (object.groupId !== 0) byGroup.set(object.groupId, unit);
    }
    unit.members.push(object);
    const mesh = engine().getMesh(object.id);
    if (mesh) drawnBox(mesh, unit.box);
    else unit.box.expandByPoint(new THREE.Vector3(object.position.x, object.position.y, object.position.z));
  }
  return units.filter((u) => !u.box.isEmpty());
}

function shifted(v: Vec3, axis: Axis, by: number): Vec3 {
  return { ...v, [axis]: v[axis] + by };
}

/** Moves one object along an axis, mesh and record; a comment's arrow point comes along. */
function shiftObject(object: SceneModel, axis: Axis, by: number): void {
  if (by === 0) return;
  const patch: ModelPatch = { position: shifted(object.position, axis, by) };
  const arrow = (object as SceneModel & { arrowPoint?: Vec3 }).arrowPoint;
  if (arrow) patch.arrowPoint = shifted(arrow, axis, by);
  const mesh = engine().getMesh(object.id);
  if (mesh) mesh.position[axis] += by;
  useObjectStore.getState().updateObject(object.id, patch);
}

export async function groupSelected(): Promise<void> {
  const chosen = selectedObjects();
  if (chosen.length < 2) {
    notify(t('notify.groupNeedsTwo'), { severity: 'warning', duration: SHORT_NOTICE_MS });
    return;
  }
  const { layers, activeLayerId } = useLayerStore.getState();
  if (chosen.some((o) => o.layerId !== activeLayerId)) {
    const folder = layers.find((l) => l.id === activeLayerId)?.name ?? '';
    const yes = await confirmDialog({
      title: t('confirm.groupingFolderMoveTitle'),
      message: t('confirm.groupingFolderMoveMessage', { folder }),
    });
    if (!yes) return;
  }
  // The question let other actions run: group what still exists, into the folder active now.
  const present = new Set(useObjectStore.getState().objects.map((o) => o.id));
  const members = chosen.filter((o) => present.has(o.id));
  if (members.length < 2) return;
  const target = useLayerStore.getState().activeLayerId;
  saveSnapshot();
  const store = useObjectStore.getState();
  const groupId = Math.max(0, ...store.objects.map((o) => o.groupId)) + 1;
  for (const object of members) store.updateObject(object.id, { groupId, layerId: target });
  commitPendingSnapshot();
  notify(t('notify.groupedCount', { count: members.length }), {
    severity: 'success',
    duration: SHORT_NOTICE_MS,
  });
}

export function ungroupSelected(): void {
  const chosen = selectedObjects();
  if (chosen.length === 0) {
    notify(t('notify.noSelection'), { severity: 'warning', duration: SHORT_NOTICE_MS });
    return;
  }
  const grouped = chosen.filter((o) => o.groupId !== 0);
  if (grouped.length === 0) {
    notify(t('notify.notInGroup'), { severity: 'warning', duration: SHORT_NOTICE_MS });
    return;
  }
  saveSnapshot();
  const store = useObjectStore.getState();
  for (const object of grouped) store.updateObject(object.id, { groupId: 0 });
  commitPendingSnapshot();
  notify(t('notify.ungroupedCount', { count: grouped.length }), {
    severity: 'success',
    duration: SHORT_NOTICE_MS,
  });
}

/**
 * Moves the listed objects vertically over 300 ms inside one step that stays open until the
 * animation ends; anything that opens, closes or undoes a step meanwhile ends it at once.
 */
function animateVerticallyInStep(ids: readonly string[], delta: number): Promise<void> {
  const startY = new Map<string, number>();
  for (const id of ids) {
    const mesh = engine().getMesh(id);
    if (mesh) startY.set(id, mesh.position.y);
  }
  saveSnapshot();
  let forced = false;
  let animation: Animation | null = null;
  const step: HeldStep = {
    finish: () => {
      forced = true;
      animation?.finish();
    },
    cancel: () => animation?.cancel(),
  };
  const end = (): void => {
    releaseHeldStep(step);
    if (!forced && delta < 0) {
      playSfx('zushin');
      void engine().playCameraShake();
    }
    commitPendingSnapshot();
  };
  holdPendingSnapshot(step);
  animation = engine().animateSelectionVerticalOffset(startY, delta, ARRANGE_ANIMATION_MS, end);
  return animation;
}

export function placeOnFloor(): Promise<void> {
  const chosen = selectedObjects();
  if (chosen.length === 0) return Promise.resolve();
  let lowest = Infinity;
  for (const object of chosen)
    for (const p of object.getFloorPlacementVertices()) lowest = Math.min(lowest, p.y);
  if (!Number.isFinite(lowest)) return Promise.resolve();
  const offset = -lowest;
  if (Math.abs(offset) < 1e-6) return Promise.resolve();
  return animateVerticallyInStep(
    chosen.map((o) => o.id),
    offset,
  );
}

export async function dropOnFloor(): Promise<void> {
  const ids = selectedObjects().map((o) => o.id);
  if (ids.length === 0) return;
  const distance = await engine().computeDropDistanceForSelection();
  if (!(distance > 1e-6)) return;
  const present = new Set(useObjectStore.getState().objects.map((o) => o.id));
  const still = ids.filter((id) => present.has(id));
  if (still.length === 0) return;
  await animateVerticallyInStep(still, -distance);
}

export function alignSelected(axis: Axis, mode: AlignMode): void {
  const chosen = selectedObjects();
  if (chosen.length < 2) return;
  const units = arrangementUnits(chosen);
  if (units.length < 2) return;
  const lowest = Math.min(...units.map((u) => u.box.min[axis]));
  const highest = Math.max(...units.map((u) => u.box.max[axis]));
  const target = mode === 'min' ? lowest : mode === 'max' ? highest : (lowest + highest) / 2;
  saveSnapshot();
  for (const unit of units) {
    const { min, max } = unit.box;
    const from = mode === 'min' ? min[axis] : mode === 'max' ? max[axis] : (min[axis] + max[axis]) / 2;
    for (const member of unit.members) shiftObject(member, axis, target - from);
  }
  engine().refreshManipulatorPosition();
  commitPendingSnapshot();
}

export function distributeSelected(axis: Axis): void {
  const chosen = selectedObjects();
  if (chosen.length < 3) return;
  const units = arrangementUnits(chosen);
  if (units.length < 3) return;
  units.sort((a, b) => a.box.min[axis] - b.box.min[axis]);
  const extent = (u: Unit): number => u.box.max[axis] - u.box.min[axis];
  const first = units[0];
  const span = units[units.length - 1].box.max[axis] - first.box.min[axis];
  const gap = (span - units.reduce((sum, u) => sum + extent(u), 0)) / (units.length - 1);
  saveSnapshot();
  let previousMax = first.box.max[axis];
  for (const unit of units.slice(1)) {
    const shift = previousMax + gap - unit.box.min[axis];
    for (const member of unit.members) shiftObject(member, axis, shift);
    previousMax += gap + extent(unit);
  }
  engine().refreshManipulatorPosition();
  commitPendingSnapshot();
}

function lengthCandidates(): SceneModel[] {
  return selectedObjects().filter((o) => o.groupId === 0 && o.getResizeHandleConfig().visibleHandles.zPlus);
}

export function getAlignLengthCandidates(): number[] {
  return lengthCandidates().map((o) => o.size.z);
}

export function alignLengthSelected(length: number): void {
  const parts = lengthCandidates();
  if (parts.length === 0 || !Number.isFinite(length)) return;
  saveSnapshot();
  const store = useObjectStore.getState();
  for (const part of parts) {
    const cap = maxSizeOnAxis(part, 'z');
    const next = Math.min(Math.max(0.001, length), cap ?? Infinity);
    const grow = next - part.size.z;
    const q = new THREE.Quaternion(
      part.quaternion.x,
      part.quaternion.y,
      part.quaternion.z,
      part.quaternion.w,
    );
    const along = new THREE.Vector3(0, 0, grow / 2).applyQuaternion(q);
    const size = { ...part.size, z: next };
    const position = {
      x: part.position.x + along.x,
      y: part.position.y + along.y,
      z: part.position.z + along.z,
    };
    store.updateObject(part.id, { size, position });
    const object = useObjectStore.getState().objects.find((o) => o.id === part.id);
    const mesh = object?.getMesh();
    if (!object || !mesh) continue;
    object.rebuildMeshInPlace(mesh, size, position);
    engine().refreshOutlineFor(part.id);
    object.reapplyAppearanceAfterMaterialRebuild();
  }
  engine().refreshManipulatorPosition();
  commitPendingSnapshot();
}

export interface ArrangeAndPaintActions {
  groupSelected: () => Promise<void>;
  ungroupSelected: () => void;
  placeOnFloor: () => Promise<void>;
  dropOnFloor: () => Promise<void>;
  alignSelected: (axis: Axis, mode: AlignMode) => void;
  distributeSelected: (axis: Axis) => void;
  getAlignLengthCandidates: () => number[];
  alignLengthSelected: (length: number) => void;
  applyPaintToSelected: (paintId: PaintChoice) => void;
  applyPaintToObject: (id: string, paintId: PaintChoice) => void;
  applyPaintToFace: (id: string, faceKey: FaceKey, paintId: PaintChoice) => void;
}

/**
 * The actions as the object store carries them. Each is looked up when called, so the store can
 * be built while this module is still loading.
 */
export function arrangeAndPaintActions(): ArrangeAndPaintActions {
  return {
    groupSelected: () => groupSelected(),
    ungroupSelected: () => ungroupSelected(),
    placeOnFloor: () => placeOnFloor(),
    dropOnFloor: () => dropOnFloor(),
    alignSelected: (axis, mode) => alignSelected(axis, mode),
    distributeSelected: (axis) => distributeSelected(axis),
    getAlignLengthCandidates: () => getAlignLengthCandidates(),
    alignLengthSelected: (length) => alignLengthSelected(length),
    applyPaintToSelected: (paintId) => applyPaintToSelected(paintId),
    applyPaintToObject: (id, paintId) => applyPaintToObject(id, paintId),
    applyPaintToFace: (id, faceKey, paintId) => applyPaintToFace(id, faceKey, paintId),
  };
}
