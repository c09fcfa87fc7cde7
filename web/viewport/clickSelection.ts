// What a click (a press and release within a few pixels) selects.
import * as THREE from 'three';
import { useEditorStore, type ToolMode } from '../state/editorStore';
import { tryHandlePaintModeClick } from './paintMode';
import { castContainers, type ContainerHit, type RayTarget } from './rayHits';
import { getGroupMemberIds, selectObject, updateHighlights, type SelectionHost } from './selection';

export const PLACEMENT_TOOLS: ReadonlySet<ToolMode> = new Set<ToolMode>([
  'addComment',
  'addDimension',
  'measureDistance',
  'addProtractor',
  'addScrew',
  'addPicture',
  'addTextBoard',
]);

/** The movable groups' clicks, offered before the parts' (the motion mode only). */
export interface MovableClicks {
  tryHandleMovableGroupAxisClick(ray: THREE.Ray): boolean;
  tryHandleMovableAxisCapture(hits: readonly ContainerHit[]): boolean;
}

export interface ClickHost extends SelectionHost {
  readonly movableClicks?: MovableClicks | null;
  registryEntries(): Iterable<[string, THREE.Object3D]>;
  getActiveCamera(): THREE.Camera;
  isManipulatorDragging(): boolean;
  isRotationAnimating(): boolean;
  /** Orders hits the way picking does (nearest, then flat and small parts first). */
  sortHits(hits: ContainerHit[]): ContainerHit[];
  /** The placement tools' click; they take every click, hit or not. */
  handlePlacementClick(tool: ToolMode, hits: readonly ContainerHit[], event: MouseEvent): void;
}

const targets = (host: ClickHost): Iterable<RayTarget> => {
  const list: RayTarget[] = [];
  for (const [id, mesh] of host.registryEntries()) list.push({ id, mesh });
  return list;
};

/** The ray through a canvas point, for the active camera. */
export function setRayFromEvent(
  raycaster: THREE.Raycaster,
  event: { clientX: number; clientY: number },
  rect: { left: number; top: number; width: number; height: number },
  camera: THREE.Camera,
  into = new THREE.Vector2(),
): THREE.Vector2 {
  into.set(
    ((event.clientX - rect.left) / rect.width) * 2 - 1,
    -((event.clientY - rect.top) / rect.height) * 2 + 1,
  );
  raycaster.setFromCamera(into, camera);
  return into;
}

/** A click on one of the selected comment's handles makes it the handle the manipulator follows. */
export function tryHandleCommentHandleClick(host: ClickHost, hits: readonly ContainerHit[]): boolean {
  const editor = useEditorStore.getState();
  if (editor.toolMode !== 'move' || editor.selectedObjectIds.length !== 1) return false;
  const mesh = host.getMesh(editor.selectedObjectIds[0]);
  if (!mesh?.userData.isComment) return false;
  const first = hits[0];
  if (!first || first.container !== mesh || !first.object.userData.isCommentHandle) return false;
  const handle = first.object.name;
  if (handle !== 'arrow' && handle !== 'middle' && handle !== 'text') return false;
  if (host.activeCommentHandle === handle) return true;
  host.activeCommentHandle = handle;
  host.reattachManipulatorToSelection();
  return true;
}

export function performClickSelection(host: ClickHost, raycaster: THREE.Raycaster, event: MouseEvent): void {
  if (host.isManipulatorDragging()) return;
  const editor = useEditorStore.getState();
  const tool = editor.toolMode;
  if (tool === 'edge') {
    const hits = host.sortHits(castContainers(raycaster, targets(host), false));
    if (tryHandlePaintModeClick(hits)) return;
    if (hits.length === 0) selectObject(host, null);
    return;
  }
  if (host.movableClicks?.tryHandleMovableGroupAxisClick(raycaster.ray)) return;
  const hits = host.sortHits(castContainers(raycaster, targets(host), true));
  if (host.movableClicks?.tryHandleMovableAxisCapture(hits)) return;
  if (tryHandlePaintModeClick(hits)) return;
  if (tryHandleCommentHandleClick(host, hits)) return;
  if (PLACEMENT_TOOLS.has(tool)) {
    host.handlePlacementClick(tool, hits, event);
    return;
  }
  const id = hits[0]?.objectId;
  if (!id) {
    if (!host.isRotationAnimating()) selectObject(host, null);
    return;
  }
  if (event.shiftKey || event.ctrlKey || event.metaKey) {
    const members = getGroupMemberIds(id);
    if (members.length > 1) {
      const selected = new Set(editor.selectedObjectIds);
      const all = members.every((m) => selected.has(m));
      editor.selectObjects(
        all
          ? editor.selectedObjectIds.filter((s) => !members.includes(s))
          : [...editor.selectedObjectIds, ...members.filter((m) => !selected.has(m))],
      );
    } else {
      editor.toggleSelectObject(id);
    }
    updateHighlights(host);
    return;
  }
  if (editor.selectedObjectIds.includes(id) && editor.selectedObjectIds.length > 1) {
    editor.setPrimarySelection(id);
    host.reattachManipulatorToSelection();
    return;
  }
  selectObject(host, id);
}
