// Dimensions placed by two points, or a whole face of a lumber or board at once.
import * as THREE from 'three';
import { CSS2DObject } from 'three/examples/jsm/renderers/CSS2DRenderer.js';
import type { DimensionModel } from '../../document/annotationModels';
import { modelFromPlain } from '../../document/modelFromPlain';
import { createDimension } from '../../document/records';
import type { Quat, Vec3 } from '../../document/recordTypes';
import { formatLength } from '../../document/units';
import { annotationTextScale, useAnnotationTextSizeStore } from '../../state/annotationTextSizeStore';
import { addCopies } from '../../state/clipboardActions';
import { useLayerStore } from '../../state/layerStore';
import { useObjectStore } from '../../state/objectStore';
import { commitPendingSnapshot, saveSnapshot } from '../../state/snapshot';
import {
  computeDimensionQuaternion,
  computeFaceDimensions,
  nextDimensionPattern,
  type DimensionFace,
  type DimensionPattern,
} from '../../tools/dimensionPlacement';
import { scaleMeasureMesh, type UpkeepContext } from '../annotationUpkeep';
import { DRAG_LABEL_STYLE } from '../dragLabels';
import { SAME_POINT_M, type PlacementContext } from './placementContext';
import { addPreview, applyPreviewLook, removePreview } from './previewLook';

const FACE_PREVIEW_OPACITY = 0.4;
const Z = new THREE.Vector3(0, 0, 1);

const vec = (v: THREE.Vector3): Vec3 => ({ x: v.x, y: v.y, z: v.z });
const quat = (q: THREE.Quaternion): Quat => ({ x: q.x, y: q.y, z: q.z, w: q.w });

function dimensionLabel(): CSS2DObject {
  const element = document.createElement('div');
  element.className = 'dimension-drag-label';
  Object.assign(element.style, DRAG_LABEL_STYLE);
  return new CSS2DObject(element);
}

function buildDimensionMesh(
  start: Vec3,
  end: Vec3,
  quaternion: Quat,
): { mesh: THREE.Object3D; instance: DimensionModel } | null {
  const instance = modelFromPlain(createDimension(start, end, { quaternion })) as DimensionModel | null;
  if (!instance) return null;
  return { mesh: instance.createMesh() as THREE.Object3D, instance };
}

export class DimensionTool {
  _dimensionPlacementFirstPoint: THREE.Vector3 | null = null;
  _dimensionPreviewMesh: THREE.Object3D | null = null;
  _dimensionPreviewInstance: DimensionModel | null = null;
  _dimensionPreviewLabel: CSS2DObject | null = null;
  _dimensionPlacementRotationStep = 0;
  _dimensionFacePreviewMeshes: THREE.Object3D[] = [];
  _dimensionFacePreviewKey: { objectId: string; faceAxis: DimensionFace; pattern: DimensionPattern } | null =
    null;
  _dimensionFacePattern: DimensionPattern = 'default';

  constructor(private readonly ctx: PlacementContext) {}

  get firstPoint(): THREE.Vector3 | null {
    return this._dimensionPlacementFirstPoint;
  }

  updatePreview(): void {
    this.updateDimensionFacePreview();
    if (this._dimensionPlacementFirstPoint) this.updateDimensionPlacementPreview();
  }

  /** The whole-face pair while a lumber or board face is hovered and no first point is set. */
  updateDimensionFacePreview(): void {
    const input = this._dimensionPlacementFirstPoint ? null : this.ctx.resolveFaceDimensionInput();
    if (!input) {
      this.clearDimensionFacePreview();
      return;
    }
    const key = this._dimensionFacePreviewKey;
    const pattern = this._dimensionFacePattern;
    if (key && key.objectId === input.objectId && key.faceAxis === input.faceAxis && key.pattern === pattern)
      return;
    this.clearDimensionFacePreview();
    const { dim1, dim2 } = computeFaceDimensions(input.instance, input.faceAxis, pattern);
    for (const line of [dim1, dim2]) {
      const built = buildDimensionMesh(vec(line.start), vec(line.end), quat(line.quaternion));
      if (!built) continue;
      applyPreviewLook(built.mesh, 'isDimensionPreview', FACE_PREVIEW_OPACITY);
      addPreview(this.ctx.host.scene, built.mesh);
      this._dimensionFacePreviewMeshes.push(built.mesh);
    }
    this._dimensionFacePreviewKey = { objectId: input.objectId, faceAxis: input.faceAxis, pattern };
  }

  clearDimensionFacePreview(): void {
    for (const mesh of this._dimensionFacePreviewMeshes) removePreview(mesh);
    this._dimensionFacePreviewMeshes = [];
    this._dimensionFacePreviewKey = null;
  }

  /** The second end: the placement point, else the floor below a first point above the floor. */
  private endPoint(): THREE.Vector3 | null {
    const first = this._dimensionPlacementFirstPoint;
    if (!first) return null;
    const point = this.ctx.getHoverPlacementPoint();
    if (point && point.distanceTo(first) > SAME_POINT_M) return point;
    return first.y > SAME_POINT_M ? new THREE.Vector3(first.x, 0, first.z) : null;
  }

  private previewQuaternion(first: THREE.Vector3, end: THREE.Vector3): THREE.Quaternion {
    const q = computeDimensionQuaternion(first, end);
    return new THREE.Quaternion(q.x, q.y, q.z, q.w).multiply(
      new THREE.Quaternion().setFromAxisAngle(Z, (this._dimensionPlacementRotationStep * Math.PI) / 2),
    );
  }

  updateDimensionPlacementPreview(): void {
    const first = this._dimensionPlacementFirstPoint;
    const end = this.endPoint();
    if (!first || !end) return;
    this.showPreview(first, end);
  }

  private showPreview(first: THREE.Vector3, end: THREE.Vector3): void {
    this.removePlacementPreview();
    const built = buildDimensionMesh(vec(first), vec(end), quat(this.previewQuaternion(first, end)));
    if (!built) return;
    const { mesh, instance } = built;
    mesh.traverse((node) => {
      if (node.userData.isDimensionText) node.visible = false;
    });
    applyPreviewLook(mesh, 'isDimensionPreview', null);
    const label = dimensionLabel();
    label.element.textContent = `${instance.symbol ?? ''}${formatLength(instance.getDistance())}`;
    label.position.copy(instance.getTextAnchorLocal());
    mesh.add(label);
    addPreview(this.ctx.host.scene, mesh);
    this._dimensionPreviewMesh = mesh;
    this._dimensionPreviewInstance = instance;
    this._dimensionPreviewLabel = label;
  }

  private removePlacementPreview(): void {
    this._dimensionPreviewLabel?.element.remove();
    this._dimensionPreviewLabel?.removeFromParent();
    this._dimensionPreviewLabel = null;
    removePreview(this._dimensionPreviewMesh);
    this._dimensionPreviewMesh = null;
    this._dimensionPreviewInstance = null;
  }

  clearDimensionPlacement(): void {
    this._dimensionPlacementFirstPoint = null;
    this._dimensionPlacementRotationStep = 0;
    this._dimensionFacePattern = 'default';
    this.removePlacementPreview();
    this.clearDimensionFacePreview();
  }

  /** A click over a dimensionable face adds its pair at once; answers whether it did. */
  tryConfirmFaceDimensionAtClick(): boolean {
    if (this._dimensionPlacementFirstPoint) return false;
    const input = this.ctx.resolveFaceDimensionInput();
    if (!input) return false;
    const { dim1, dim2 } = computeFaceDimensions(input.instance, input.faceAxis, this._dimensionFacePattern);
    this.clearDimensionPlacement();
    // Both dimensions of the face are one undo step.
    const layerId = useLayerStore.getState().activeLayerId;
    let ids: string[] = [];
    saveSnapshot();
    try {
      const records = [dim1, dim2].map((line) =>
        createDimension(vec(line.start), vec(line.end), { quaternion: quat(line.quaternion) }),
      );
      ids = addCopies(records, layerId).map((o) => o.id);
      useLayerStore.getState().requestExpand(layerId);
    } finally {
      commitPendingSnapshot();
    }
    this.ctx.finish(ids);
    return true;
  }

  handleDimensionPlacementClick(): void {
    if (this.tryConfirmFaceDimensionAtClick()) return;
    const first = this._dimensionPlacementFirstPoint;
    if (!first) {
      const point = this.ctx.getHoverPlacementPoint();
      if (!point) return;
      this._dimensionPlacementFirstPoint = point;
      this.clearDimensionFacePreview();
      this.showPreview(point, point.clone().add(new THREE.Vector3(0.001, 0, 0)));
      return;
    }
    const end = this.endPoint();
    if (!end || end.distanceTo(first) <= SAME_POINT_M) return;
    const quaternion =
      this._dimensionPlacementRotationStep !== 0 ? quat(this.previewQuaternion(first, end)) : undefined;
    const a = vec(first);
    this.clearDimensionPlacement();
    const id = useObjectStore
      .getState()
      .addDimensionByPoints(a, vec(end), quaternion ? { quaternion } : undefined);
    this.ctx.finish([id]);
  }

  /** The right button: the face pattern over a dimensionable face, else the rotation step. */
  cycle(): void {
    if (!this._dimensionPlacementFirstPoint && this.ctx.resolveFaceDimensionInput()) {
      this._dimensionFacePattern = nextDimensionPattern(this._dimensionFacePattern);
    } else {
      this._dimensionPlacementRotationStep = (this._dimensionPlacementRotationStep + 1) % 4;
    }
    this.updatePreview();
  }

  applyDimensionRotationStep(orientation: THREE.Quaternion): THREE.Quaternion {
    return orientation
      .clone()
      .multiply(
        new THREE.Quaternion().setFromAxisAngle(Z, (this._dimensionPlacementRotationStep * Math.PI) / 2),
      );
  }

  /** Text and marks keep their screen size, as the placed dimensions do. */
  updateFrame(context: UpkeepContext): void {
    const scale = annotationTextScale(useAnnotationTextSizeStore.getState().textSize);
    for (const mesh of [this._dimensionPreviewMesh, ...this._dimensionFacePreviewMeshes])
      if (mesh) scaleMeasureMesh(mesh, context, scale, false);
  }
}
