// The axis markers of movable groups in the motion mode: built from the groups of the open page,
// posed through their ancestors, kept about 70 pixels large, and picked before the parts.
import * as THREE from 'three';
import {
  MOVABLE_MARKER_COLOR,
  MOVABLE_MARKER_EDGE_COLOR,
  MOVABLE_MARKER_SELECTED_COLOR,
  MOVABLE_MARKER_SELECTED_EDGE_COLOR,
  MOVABLE_MARKER_SIZE,
  createMovableGroupMarker,
} from '../geometry/meshes/movableMarker';
import { useAppModeStore } from '../state/appModeStore';
import { useEditorStore } from '../state/editorStore';
import { composedAxisPose, groupIdsForSnap, isRootGroup, type MovableGroup } from '../state/movableGroups';
import { useMovableStore } from '../state/movableStore';
import { useObjectStore } from '../state/objectStore';
import { useSnapAlbumStore } from '../state/snapAlbumStore';
import type { ContainerHit } from './rayHits';
import { isObjectSelectable } from './selection';

const MARKER_SCREEN_PX = 70;
/** Annotations drawn from several pieces give no axis. */
const NO_AXIS_KINDS: ReadonlySet<string> = new Set(['dimension', 'protractor', 'comment']);

export interface MarkerHost {
  readonly scene: THREE.Scene;
  readonly canvas: HTMLCanvasElement | null;
  getActiveCamera(): THREE.PerspectiveCamera | THREE.OrthographicCamera;
  registryEntries(): Iterable<[string, THREE.Object3D]>;
  isManipulatorDragging(): boolean;
  reattachManipulatorToSelection(): void;
}

function disposeTree(root: THREE.Object3D): void {
  root.traverse((node) => {
    (node as THREE.Mesh).geometry?.dispose();
    const material = (node as THREE.Mesh).material as THREE.Material | THREE.Material[] | undefined;
    for (const m of Array.isArray(material) ? material : material ? [material] : []) m.dispose();
  });
  root.removeFromParent();
}

function shownUpTo(node: THREE.Object3D | null, top: THREE.Object3D): boolean {
  for (let n = node; n; n = n.parent) {
    if (!n.visible) return false;
    if (n === top) return true;
  }
  return true;
}

export class MovableMarkers {
  private readonly meshes = new Map<string, THREE.Object3D>();
  private selected: THREE.Object3D | null = null;
  private readonly raycaster = new THREE.Raycaster();
  private readonly scratch = new THREE.Vector3();

  constructor(
    private readonly host: MarkerHost,
    private readonly displayOverrides: () => ReadonlyMap<string, number> | null,
  ) {}

  /** The selected group's marker, which the handles attach to. */
  get selectedMarker(): THREE.Object3D | null {
    return this.selected;
  }

  get markerCount(): number {
    return this.meshes.size;
  }

  markerOf(groupId: string): THREE.Object3D | undefined {
    return this.meshes.get(groupId);
  }

  private shownGroups(): MovableGroup[] {
    const { groups, openPageKey } = useMovableStore.getState();
    const nonRoot = groups.filter((g) => !isRootGroup(g));
    if (useSnapAlbumStore.getState().snaps.length === 0 || openPageKey === null) return nonRoot;
    const onPage = new Set(groupIdsForSnap(groups, openPageKey));
    return nonRoot.filter((g) => onPage.has(g.id));
  }

  rebuildMovableGroupMeshes(): void {
    const listed = useAppModeStore.getState().appMode === 'movable' ? this.shownGroups() : [];
    const wanted = new Map(listed.map((g) => [g.id, g]));
    for (const [id, marker] of this.meshes) {
      const g = wanted.get(id);
      const stale =
        !g || marker.userData.movableKind !== g.kind || marker.userData.movableRotateMax !== g.rotateMax;
      if (stale) this.disposeMovableGroupMesh(marker);
    }
    for (const g of listed) {
      if (this.meshes.has(g.id)) continue;
      const marker = createMovableGroupMarker(g);
      marker.userData.movableKind = g.kind;
      marker.userData.movableRotateMax = g.rotateMax;
      this.meshes.set(g.id, marker);
      this.host.scene.add(marker);
    }
    this.updateMovableGroupMarkerPoses();
    this.applyMovableGroupSelectionHighlight();
  }

  disposeMovableGroupMesh(marker: THREE.Object3D): void {
    const id = marker.userData.movableGroupId as string;
    if (this.meshes.get(id) === marker) this.meshes.delete(id);
    if (this.selected === marker) this.selected = null;
    disposeTree(marker);
  }

  disposeAll(): void {
    for (const marker of [...this.meshes.values()]) this.disposeMovableGroupMesh(marker);
  }

  updateMovableGroupMarkerPoses(): void {
    if (this.meshes.size === 0) return;
    const { groups, selectedGroupId } = useMovableStore.getState();
    const overrides = this.displayOverrides() ?? undefined;
    for (const g of groups) {
      const marker = this.meshes.get(g.id);
      if (!marker) continue;
      // The selected marker sits at its own axis, where a handle drag moves it.
      const pose =
        g.id === selectedGroupId
          ? { position: g.axisPosition, quaternion: g.axisQuaternion }
          : composedAxisPose(groups, g.id, overrides);
      if (!pose) continue;
      marker.position.set(pose.position.x, pose.position.y, pose.position.z);
      marker.quaternion.set(pose.quaternion.x, pose.quaternion.y, pose.quaternion.z, pose.quaternion.w);
    }
  }

  applyMovableGroupSelectionHighlight(): void {
    const selectedId = useMovableStore.getState().selectedGroupId;
    this.selected = selectedId ? (this.meshes.get(selectedId) ?? null) : null;
    for (const [id, marker] of this.meshes) {
      const on = id === selectedId;
      marker.traverse((node) => {
        if (node === marker || node.userData.isMovableStartBar) return;
        const material = (node as THREE.Mesh).material as THREE.Material | THREE.Material[] | undefined;
        if (!material || Array.isArray(material) || !('color' in material)) return;
        const edge = node.userData.isEdgeLine === true;
        const color = edge
          ? on
            ? MOVABLE_MARKER_SELECTED_EDGE_COLOR
            : MOVABLE_MARKER_EDGE_COLOR
          : on
            ? MOVABLE_MARKER_SELECTED_COLOR
            : MOVABLE_MARKER_COLOR;
        (material as THREE.MeshBasicMaterial).color.setHex(color);
      });
    }
    this.updateMovableGroupMarkerPoses();
  }

  /** Every frame: each marker about 70 pixels large on screen. */
  updateMovableMarkerMeshes(camera: THREE.PerspectiveCamera | THREE.OrthographicCamera): void {
    if (this.meshes.size === 0) return;
    const height = Math.max(1, this.host.canvas?.clientHeight ?? 1);
    for (const marker of this.meshes.values()) {
      if (!marker.visible) continue;
      let pixel: number;
      if ((camera as THREE.OrthographicCamera).isOrthographicCamera) {
        const o = camera as THREE.OrthographicCamera;
        pixel = (o.top - o.bottom) / (o.zoom || 1) / height;
      } else {
        const p = camera as THREE.PerspectiveCamera;
        const distance = camera.position.distanceTo(marker.getWorldPosition(this.scratch));
        pixel = (2 * distance * Math.tan((p.fov * Math.PI) / 360)) / height;
      }
      marker.scale.setScalar((MARKER_SCREEN_PX * pixel) / MOVABLE_MARKER_SIZE);
    }
  }

  /** The distance to the nearest shown, unlocked part along the ray; Infinity without one. */
  nearestMaterialHitDistance(ray: THREE.Ray): number {
    const objects = new Map(useObjectStore.getState().objects.map((o) => [o.id, o]));
    this.raycaster.ray.copy(ray);
    let nearest = Infinity;
    for (const [id, mesh] of this.host.registryEntries()) {
      const object = objects.get(id);
      if (!object || !mesh.visible || !isObjectSelectable(object)) continue;
      for (const hit of this.raycaster.intersectObject(mesh, true)) {
        if (hit.distance >= nearest) break;
        if ((hit.object as THREE.Line).isLine || hit.object.userData.isEdgeLine) continue;
        if (!shownUpTo(hit.object, mesh)) continue;
        nearest = hit.distance;
        break;
      }
    }
    return nearest;
  }

  /** A click on a marker selects its group, unless a part lies in front of it. */
  tryHandleMovableGroupAxisClick(ray: THREE.Ray): boolean {
    if (useAppModeStore.getState().appMode !== 'movable' || this.meshes.size === 0) return false;
    this.raycaster.ray.copy(ray);
    let found: { distance: number; groupId: string } | null = null;
    for (const marker of this.meshes.values()) {
      for (const hit of this.raycaster.intersectObject(marker, true)) {
        if (!shownUpTo(hit.object, marker) || !marker.visible) continue;
        let groupId: string | undefined;
        for (let n: THREE.Object3D | null = hit.object; n && !groupId; n = n.parent)
          groupId = n.userData.movableGroupId as string | undefined;
        if (groupId && (!found || hit.distance < found.distance)) found = { distance: hit.distance, groupId };
        break;
      }
    }
    if (!found || this.nearestMaterialHitDistance(ray) < found.distance) return false;
    useMovableStore.getState().setSelectedGroupId(found.groupId);
    useEditorStore.getState().selectObject(null);
    this.applyMovableGroupSelectionHighlight();
    if (!this.host.isManipulatorDragging()) this.host.reattachManipulatorToSelection();
    return true;
  }

  /** While the panel waits for an axis, the click ends the wait and a part gives its pose. */
  tryHandleMovableAxisCapture(hits: readonly ContainerHit[]): boolean {
    const store = useMovableStore.getState();
    const groupId = store.axisCaptureGroupId;
    if (useAppModeStore.getState().appMode !== 'movable' || groupId === null) return false;
    store.setAxisCaptureGroupId(null);
    const id = hits[0]?.objectId;
    const object = id ? useObjectStore.getState().objects.find((o) => o.id === id) : undefined;
    if (object && !NO_AXIS_KINDS.has(object.type)) {
      store.updateGroup(groupId, {
        axisPosition: { ...object.position },
        axisQuaternion: { ...object.quaternion },
      });
    }
    return true;
  }
}
