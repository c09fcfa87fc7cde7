// Text boards and protractors placed at the pointer, on a face or on the floor.
import type * as THREE from 'three';
import { modelFromPlain } from '../../document/modelFromPlain';
import { createProtractor, createTextBoard } from '../../document/records';
import type { FaceKey, Quat, Vec3 } from '../../document/recordTypes';
import { annotationTextScale, useAnnotationTextSizeStore } from '../../state/annotationTextSizeStore';
import { t } from '../../state/links';
import { useObjectStore } from '../../state/objectStore';
import { displayPatternQuaternion, nextDisplayPattern } from '../../tools/displayPatterns';
import {
  computeTextBoardFacePose,
  computeTextBoardFloorPose,
  type TextBoardPose,
} from '../../tools/facePlacement';
import { scaleMeasureMesh, type UpkeepContext } from '../annotationUpkeep';
import { FACE_KEYS, objectById, type PlacementContext } from './placementContext';
import { addPreview, applyPreviewLook, removePreview } from './previewLook';

const TEXT_BOARD_OPACITY = 0.5;

export const vec3 = (v: THREE.Vector3): Vec3 => ({ x: v.x, y: v.y, z: v.z });
export const quat = (q: THREE.Quaternion): Quat => ({ x: q.x, y: q.y, z: q.z, w: q.w });

export type SurfaceKey =
  | { kind: 'face'; objectId: string; faceKey: FaceKey; rotationStep: number }
  | { kind: 'floor'; rotationStep: number };

export function sameSurfaceKey(a: SurfaceKey | null, b: SurfaceKey): boolean {
  if (!a || a.kind !== b.kind || a.rotationStep !== b.rotationStep) return false;
  return a.kind === 'floor' || (b.kind === 'face' && a.objectId === b.objectId && a.faceKey === b.faceKey);
}

export class TextBoardTool {
  _textBoardPreviewMesh: THREE.Object3D | null = null;
  _textBoardPreviewKey: SurfaceKey | null = null;
  _textBoardPlacementRotationStep = 0;

  constructor(private readonly ctx: PlacementContext) {}

  /** The face pose over any hovered face (its key `+Y` when the hit has no face), else the floor's. */
  private resolve(): { key: SurfaceKey; pose: TextBoardPose } | null {
    const step = this._textBoardPlacementRotationStep;
    const target = this.ctx.hover;
    if (target?.kind === 'face' && !target.isAnnotationHandle && objectById(target.objectId)) {
      const index = target.materialIndex;
      const faceKey = Number.isInteger(index) && index >= 0 && index <= 5 ? FACE_KEYS[index] : '+Y';
      return {
        key: { kind: 'face', objectId: target.objectId, faceKey, rotationStep: step },
        pose: computeTextBoardFacePose(target.point, target.normal, step),
      };
    }
    const floor = this.ctx.raycastFloorPoint();
    if (!floor) return null;
    return { key: { kind: 'floor', rotationStep: step }, pose: computeTextBoardFloorPose(floor, step) };
  }

  updateTextBoardPreview(): void {
    const found = this.resolve();
    if (!found) {
      this.clearTextBoardPreview();
      return;
    }
    if (!this._textBoardPreviewMesh || !sameSurfaceKey(this._textBoardPreviewKey, found.key)) {
      this.removeMesh();
      const instance = modelFromPlain(createTextBoard(t('objects.defaultText')));
      if (!instance) return;
      const mesh = instance.createMesh() as THREE.Object3D;
      applyPreviewLook(mesh, 'isTextBoardPreview', TEXT_BOARD_OPACITY);
      addPreview(this.ctx.host.scene, mesh);
      this._textBoardPreviewMesh = mesh;
      this._textBoardPreviewKey = found.key;
    }
    this._textBoardPreviewMesh.position.copy(found.pose.position);
    this._textBoardPreviewMesh.quaternion.copy(found.pose.quaternion);
  }

  private removeMesh(): void {
    removePreview(this._textBoardPreviewMesh);
    this._textBoardPreviewMesh = null;
    this._textBoardPreviewKey = null;
  }

  clearTextBoardPreview(): void {
    this.removeMesh();
  }

  handleTextBoardPlacementClick(): void {
    const found = this.resolve();
    if (!found) return;
    this.clearTextBoardPreview();
    this._textBoardPlacementRotationStep = 0;
    const id = useObjectStore
      .getState()
      .addTextBoardAt({ position: vec3(found.pose.position), quaternion: quat(found.pose.quaternion) });
    this.ctx.finish([id]);
  }

  cycle(): void {
    this._textBoardPlacementRotationStep = (this._textBoardPlacementRotationStep + 1) % 4;
    this.updateTextBoardPreview();
  }
}

export class ProtractorTool {
  _protractorPreviewMesh: THREE.Object3D | null = null;
  _protractorDispPattern = 1;

  constructor(private readonly ctx: PlacementContext) {}

  updateProtractorPlacementPreview(): void {
    const point = this.ctx.getHoverPlacementPoint();
    if (!point) {
      if (this._protractorPreviewMesh) this._protractorPreviewMesh.visible = false;
      return;
    }
    if (!this._protractorPreviewMesh) {
      const instance = modelFromPlain(createProtractor());
      if (!instance) return;
      const mesh = instance.createMesh() as THREE.Object3D;
      mesh.traverse((node) => {
        if (node.userData.isProtractorSelectionDecor) node.visible = true;
      });
      applyPreviewLook(mesh, 'isProtractorPreview', null);
      addPreview(this.ctx.host.scene, mesh);
      this._protractorPreviewMesh = mesh;
    }
    const mesh = this._protractorPreviewMesh;
    mesh.visible = true;
    mesh.position.copy(point);
    mesh.quaternion.copy(displayPatternQuaternion(this._protractorDispPattern));
  }

  clearProtractorPlacement(): void {
    removePreview(this._protractorPreviewMesh);
    this._protractorPreviewMesh = null;
  }

  handleProtractorPlacementClick(): void {
    const point = this.ctx.getHoverPlacementPoint();
    if (!point) return;
    const q = displayPatternQuaternion(this._protractorDispPattern);
    this.clearProtractorPlacement();
    const id = useObjectStore.getState().addProtractorAt(vec3(point), quat(q));
    this.ctx.finish([id]);
  }

  cycleProtractorDispPattern(): void {
    this._protractorDispPattern = nextDisplayPattern(this._protractorDispPattern);
    this.updateProtractorPlacementPreview();
  }

  updateFrame(context: UpkeepContext): void {
    const mesh = this._protractorPreviewMesh;
    if (!mesh?.visible) return;
    const scale = annotationTextScale(useAnnotationTextSizeStore.getState().textSize);
    mesh.traverse((node) => {
      if (node.userData.isProtractor) scaleMeasureMesh(node, context, scale, false);
    });
  }
}
