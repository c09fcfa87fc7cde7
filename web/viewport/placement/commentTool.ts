// Comments: a see-through preview at the pointer, and a click that opens the in-place text editor.
import * as THREE from 'three';
import type { CommentModel } from '../../document/annotationModels';
import { modelFromPlain } from '../../document/modelFromPlain';
import { createComment } from '../../document/records';
import type { Quat } from '../../document/recordTypes';
import { useEditorStore } from '../../state/editorStore';
import { t } from '../../state/links';
import { worldPerPixel, type UpkeepContext } from '../annotationUpkeep';
import type { ContainerHit } from '../rayHits';
import type { PlacementContext } from './placementContext';
import { addPreview, applyPreviewLook, removePreview } from './previewLook';

const COMMENT_OPACITY = 0.4;
const TEXT_OFFSET = new THREE.Vector3(0.08, 0.06, 0);
const MARKER_PX = 5;
const X = new THREE.Vector3(1, 0, 0);
const Y = new THREE.Vector3(0, 1, 0);
const Z = new THREE.Vector3(0, 0, 1);

/** 1 upright facing +z; 2..4 turned about Y; 5 laid flat; 6..8 laid flat, then turned about own z. */
export function quaternionFromCommentDispPattern(pattern: number): THREE.Quaternion {
  const p = Math.min(8, Math.max(1, Math.trunc(pattern) || 1));
  if (p <= 4) return new THREE.Quaternion().setFromAxisAngle(Y, ((p - 1) * Math.PI) / 2);
  return new THREE.Quaternion()
    .setFromAxisAngle(X, -Math.PI / 2)
    .multiply(new THREE.Quaternion().setFromAxisAngle(Z, ((p - 5) * Math.PI) / 2));
}

const quat = (q: THREE.Quaternion): Quat => ({ x: q.x, y: q.y, z: q.z, w: q.w });

export class CommentTool {
  _commentPreviewMesh: THREE.Object3D | null = null;
  _commentPreviewInstance: CommentModel | null = null;
  _commentPreviewOverlay: THREE.Object3D[] = [];
  _commentPreviewKey: { x: number; y: number; z: number; pattern: number } | null = null;
  _commentDispPattern = 1;
  private readonly scratch = new THREE.Vector3();

  constructor(private readonly ctx: PlacementContext) {}

  updateCommentPreview(): void {
    if (useEditorStore.getState().pendingCommentPlacement) {
      this.clearCommentPreview();
      return;
    }
    const point = this.ctx.getHoverPlacementPoint();
    if (!point) {
      this.clearCommentPreview();
      return;
    }
    const key = {
      x: Math.round(point.x * 1000),
      y: Math.round(point.y * 1000),
      z: Math.round(point.z * 1000),
      pattern: this._commentDispPattern,
    };
    const old = this._commentPreviewKey;
    if (old && old.x === key.x && old.y === key.y && old.z === key.z && old.pattern === key.pattern) return;
    this.clearCommentPreview();
    const record = createComment(t('objects.defaultComment'), point, {
      position: { x: point.x + TEXT_OFFSET.x, y: point.y + TEXT_OFFSET.y, z: point.z + TEXT_OFFSET.z },
      quaternion: quat(quaternionFromCommentDispPattern(this._commentDispPattern)),
    });
    const instance = modelFromPlain(record) as CommentModel | null;
    if (!instance) return;
    const mesh = instance.createMesh() as THREE.Object3D;
    applyPreviewLook(mesh, 'isCommentPreview', COMMENT_OPACITY);
    addPreview(this.ctx.host.scene, mesh);
    this._commentPreviewMesh = mesh;
    this._commentPreviewInstance = instance;
    this._commentPreviewOverlay = (mesh.userData.overlayChildren as THREE.Object3D[] | undefined) ?? [];
    this._commentPreviewKey = key;
  }

  clearCommentPreview(): void {
    removePreview(this._commentPreviewMesh);
    this._commentPreviewMesh = null;
    this._commentPreviewInstance = null;
    this._commentPreviewOverlay = [];
    this._commentPreviewKey = null;
  }

  /** Leader from the text to the arrow point, the marker at 5 pixels, the text at screen size. */
  applyCommentPreviewOverlay(instance: CommentModel, mesh: THREE.Object3D, context: UpkeepContext): void {
    mesh.updateMatrixWorld(true);
    const data = mesh.userData;
    const start = this.scratch.set(instance.position.x, instance.position.y, instance.position.z);
    const arrow = new THREE.Vector3(instance.arrowPoint.x, instance.arrowPoint.y, instance.arrowPoint.z);
    const w = worldPerPixel(context.camera, start, context.height);
    (data.commentTextGroup as THREE.Object3D | undefined)?.scale.setScalar(1000 * w);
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
    for (const marker of markers) marker.scale.setScalar(MARKER_PX * w);
  }

  updateFrame(context: UpkeepContext): void {
    if (this._commentPreviewMesh && this._commentPreviewInstance)
      this.applyCommentPreviewOverlay(this._commentPreviewInstance, this._commentPreviewMesh, context);
  }

  /** A click on an object opens the text editor there; a click on empty space does nothing. */
  beginCommentPlacementFromIntersection(hit: ContainerHit | undefined, event: MouseEvent): void {
    if (!hit) return;
    const q = quaternionFromCommentDispPattern(this._commentDispPattern);
    const arrow = hit.point;
    this.clearCommentPreview();
    useEditorStore.getState().beginCommentPlacement({
      position: { x: arrow.x + TEXT_OFFSET.x, y: arrow.y + TEXT_OFFSET.y, z: arrow.z + TEXT_OFFSET.z },
      arrowPoint: { x: arrow.x, y: arrow.y, z: arrow.z },
      quaternion: quat(q),
      screen: this.ctx.canvasPoint(event),
    });
  }

  cycle(): void {
    this._commentDispPattern = (this._commentDispPattern % 8) + 1;
    this.updateCommentPreview();
  }
}
