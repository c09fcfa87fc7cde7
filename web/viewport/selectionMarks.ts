// A render that shows the design as it is, without what the user is pointing at or has picked:
// the selection and hover looks, the handles, the hover and snap marks, the comment handles.
import type * as THREE from 'three';
import type { SceneModel } from '../document/SceneModel';
import { useObjectStore } from '../state/objectStore';
import type { EditorViewport } from './EditorViewport';

function hideShown(objects: readonly THREE.Object3D[]): () => void {
  const shown = objects.filter((o) => o.visible);
  for (const object of shown) object.visible = false;
  return () => {
    for (const object of shown) object.visible = true;
  };
}

function liftLooks(objects: readonly SceneModel[]): () => void {
  const lifted = objects
    .filter((o) => o.isSelected() || o.isHovered())
    .map((object) => ({ object, selected: object.isSelected(), hovered: object.isHovered() }));
  for (const { object } of lifted) {
    object.setHovered(false);
    object.setSelected(false);
  }
  return () => {
    for (const { object, selected, hovered } of lifted) {
      object.setSelected(selected);
      object.setHovered(hovered);
    }
  };
}

function commentMarks(viewport: EditorViewport): THREE.Object3D[] {
  const marks: THREE.Object3D[] = [];
  for (const [, mesh] of viewport.registryEntries()) {
    const data = mesh.userData;
    const handles = data.commentHandles as Record<string, THREE.Object3D | undefined> | undefined;
    for (const handle of Object.values(handles ?? {})) if (handle) marks.push(handle);
    if (data.commentSelectionRect) marks.push(data.commentSelectionRect as THREE.Object3D);
  }
  return marks;
}

/**
 * Takes every selection and hover mark off the scene and answers the undo, which puts each back
 * as it was. Nothing in the stores changes: the selection stays what it is.
 */
export function liftSelectionMarks(viewport: EditorViewport): () => void {
  const hover = viewport.hoverRenderer;
  const undo = [
    liftLooks(useObjectStore.getState().objects),
    hideShown([
      ...(viewport.manipulator?.sceneGroups() ?? []),
      hover.dot,
      hover.line,
      hover.rect,
      viewport.snapRenderer.points,
      ...commentMarks(viewport),
    ]),
  ];
  return () => {
    while (undo.length) undo.pop()!();
  };
}
