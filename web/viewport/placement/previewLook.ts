// The look every placement preview shares: see-through over everything, never picked, never culled.
import type * as THREE from 'three';
import { disposeObjectMesh } from '../../geometry/meshes/disposeMesh';

export type PreviewTag =
  | 'isDimensionPreview'
  | 'isCommentPreview'
  | 'isTextBoardPreview'
  | 'isProtractorPreview'
  | 'isPicturePreview'
  | 'isScrewPreview';

export const PREVIEW_RENDER_ORDER = 1000;

function materialsOf(node: THREE.Object3D): THREE.Material[] {
  const material = (node as THREE.Mesh).material as THREE.Material | THREE.Material[] | undefined;
  if (!material) return [];
  return Array.isArray(material) ? material : [material];
}

/**
 * Makes a built mesh a preview: its own materials transparent without depth test or writes (at
 * the given opacity when one is given), render order 1000, no object id so no pick finds it.
 * Overlay pieces (a comment's leader and markers) get the same look.
 */
export function applyPreviewLook(
  root: THREE.Object3D,
  tag: PreviewTag,
  opacity: number | null,
  order = PREVIEW_RENDER_ORDER,
): void {
  const overlays = (root.userData.overlayChildren as THREE.Object3D[] | undefined) ?? [];
  for (const piece of [root, ...overlays]) {
    piece.traverse((node) => {
      delete node.userData.objectId;
      node.renderOrder = order;
      node.frustumCulled = false;
      for (const material of materialsOf(node)) {
        material.transparent = true;
        material.depthTest = false;
        material.depthWrite = false;
        if (opacity !== null) material.opacity = Math.min(material.opacity, opacity);
        material.needsUpdate = true;
      }
    });
  }
  root.userData[tag] = true;
}

/** Takes a preview out of the scene (its overlay pieces too) and frees what it owns. */
export function removePreview(root: THREE.Object3D | null): void {
  if (!root) return;
  const overlays = (root.userData.overlayChildren as THREE.Object3D[] | undefined) ?? [];
  for (const piece of overlays) piece.removeFromParent();
  root.removeFromParent();
  disposeObjectMesh(root);
}

/** Adds a preview and its overlay pieces to the scene. */
export function addPreview(scene: THREE.Scene, root: THREE.Object3D): void {
  scene.add(root);
  for (const piece of (root.userData.overlayChildren as THREE.Object3D[] | undefined) ?? []) scene.add(piece);
}
