// Screws fitted to a lumber or board face (and the part behind it), and pictures on any face or
// on the floor.
import * as THREE from 'three';
import { modelFromPlain } from '../../document/modelFromPlain';
import { createScrew } from '../../document/records';
import type { FaceKey } from '../../document/recordTypes';
import type { SceneModel } from '../../document/SceneModel';
import { pictureSourceUrl } from '../../geometry/annotations/pictureMesh';
import { useEditorStore, type PictureImageData } from '../../state/editorStore';
import { isEffectivelyLocked, useLayerStore } from '../../state/layerStore';
import { useObjectStore } from '../../state/objectStore';
import {
  computePictureFacePose,
  computePictureFloorPose,
  computeScrewFacePlacement,
  createScrewContactOutline,
  faceContactCenter,
  probeScrewMate,
  type MateCandidate,
  type ScrewPlacement,
} from '../../tools/facePlacement';
import { isLumberOrBoard, type PlacementContext } from './placementContext';
import { quat, sameSurfaceKey, vec3, type SurfaceKey } from './fittingTools';
import { addPreview, applyPreviewLook, removePreview } from './previewLook';

const SCREW_OPACITY = 0.5;
const PICTURE_OPACITY = 0.6;
const MATE_THICKNESS_EPS = 1e-6;

interface ScrewKey {
  objectId: string;
  faceKey: FaceKey;
  mateObjectId: string | null;
  mateThickness: number | null;
}

export class ScrewTool {
  _screwPreviewGroup: THREE.Group | null = null;
  _screwPreviewKey: ScrewKey | null = null;
  readonly _screwMatingRaycaster = new THREE.Raycaster();

  constructor(private readonly ctx: PlacementContext) {
    // Edge lines and points would answer within a metre; only surfaces count as a mate.
    this._screwMatingRaycaster.params.Line.threshold = 0;
    this._screwMatingRaycaster.params.Points.threshold = 0;
  }

  /** Parts a screw may bite into: not screws, not locked, with a shown mesh. */
  private mateCandidates(except: string): MateCandidate[] {
    const layers = useLayerStore.getState().layers;
    const list: MateCandidate[] = [];
    for (const object of useObjectStore.getState().objects) {
      if (object.id === except || object.type === 'screw') continue;
      if (isEffectivelyLocked(layers, object.layerId, object.locked)) continue;
      const mesh = this.ctx.host.getMesh(object.id);
      if (!mesh?.visible) continue;
      list.push({ objectId: object.id, obj: object, mesh });
    }
    return list;
  }

  /** The placement on the hovered face, with the mate behind it when there is one. */
  resolve(): ScrewPlacement | null {
    const hit = this.ctx.hoveredBoxFace();
    if (!hit || !isLumberOrBoard(hit.object)) return null;
    const { object, mesh, faceKey, face } = hit;
    const first = computeScrewFacePlacement(object, mesh, faceKey);
    const candidates = this.mateCandidates(object.id);
    const probe = probeScrewMate(
      face.point,
      face.normal,
      first.thickness,
      candidates,
      this._screwMatingRaycaster,
    );
    if (!probe) return first;
    const mate = candidates.find((c) => c.objectId === probe.mateObjectId)!;
    const contactCenter =
      faceContactCenter(object, mesh, faceKey, face.normal, mate.obj, mate.mesh) ?? undefined;
    return computeScrewFacePlacement(object, mesh, faceKey, { ...probe, contactCenter });
  }

  /** The thickness of the mate behind a hovered face, or null when nothing is behind it. */
  computeMateThicknessForHover(
    hover: { point: THREE.Vector3; normal: THREE.Vector3 },
    object: SceneModel,
    _mesh: THREE.Object3D,
    _faceKey: FaceKey,
    thickness: number,
  ): number | null {
    const probe = probeScrewMate(
      hover.point,
      hover.normal,
      thickness,
      this.mateCandidates(object.id),
      this._screwMatingRaycaster,
    );
    return probe?.thickness ?? null;
  }

  updateScrewPreview(): void {
    const placement = this.resolve();
    const hit = this.ctx.hoveredBoxFace();
    if (!placement || !hit) {
      this.hideScrewPreview();
      return;
    }
    const key: ScrewKey = {
      objectId: hit.object.id,
      faceKey: placement.faceKey,
      mateObjectId: placement.mateObjectId ?? null,
      mateThickness: placement.mateObjectId ? placement.depth : null,
    };
    const old = this._screwPreviewKey;
    const same =
      old !== null &&
      old.objectId === key.objectId &&
      old.faceKey === key.faceKey &&
      old.mateObjectId === key.mateObjectId &&
      (old.mateThickness === key.mateThickness ||
        (old.mateThickness !== null &&
          key.mateThickness !== null &&
          Math.abs(old.mateThickness - key.mateThickness) <= MATE_THICKNESS_EPS));
    if (!same || !this._screwPreviewGroup) {
      this.disposeScrewPreview();
      this._screwPreviewGroup = this.buildPreview(placement);
      this._screwPreviewKey = key;
      addPreview(this.ctx.host.scene, this._screwPreviewGroup);
    }
    const group = this._screwPreviewGroup;
    group.visible = true;
    group.position.copy(placement.faceCenter);
    group.quaternion.copy(placement.quaternion);
  }

  private buildPreview(placement: ScrewPlacement): THREE.Group {
    const group = new THREE.Group();
    const outline = createScrewContactOutline(placement);
    outline.position.set(0, 0, 0);
    outline.quaternion.identity();
    const material = outline.material as THREE.LineBasicMaterial;
    material.color.setHex(0x000000);
    material.opacity = SCREW_OPACITY;
    group.add(outline);
    const screw = modelFromPlain(
      createScrew({
        size: { x: placement.width, y: 2 * placement.thickness, z: placement.depth },
        screwLength: placement.suggestedLengthM,
      }),
    );
    if (screw) {
      const body = screw.createMesh() as THREE.Object3D;
      applyPreviewLook(body, 'isScrewPreview', SCREW_OPACITY, 1001);
      group.add(body);
    }
    applyPreviewLook(outline, 'isScrewPreview', SCREW_OPACITY);
    group.userData.isScrewPreview = true;
    return group;
  }

  hideScrewPreview(): void {
    if (this._screwPreviewGroup) this._screwPreviewGroup.visible = false;
  }

  disposeScrewPreview(): void {
    removePreview(this._screwPreviewGroup);
    this._screwPreviewGroup = null;
    this._screwPreviewKey = null;
  }

  handleScrewPlacementClick(): void {
    const placement = this.resolve();
    if (!placement) return;
    this.disposeScrewPreview();
    const id = useObjectStore
      .getState()
      .addScrewAt(
        vec3(placement.faceCenter),
        quat(placement.quaternion),
        { x: placement.width, y: 2 * placement.thickness, z: placement.depth },
        placement.suggestedLengthM,
      );
    this.ctx.finish([id]);
  }
}

interface PicturePlacementPose {
  key: SurfaceKey;
  position: THREE.Vector3;
  quaternion: THREE.Quaternion;
  size: { x: number; z: number };
}

export class PictureTool {
  _picturePreviewMesh: THREE.Mesh | null = null;
  _picturePreviewKey: SurfaceKey | null = null;
  private texture: { data: PictureImageData; texture: THREE.Texture | null } | null = null;
  private shownSize: { x: number; z: number } | null = null;

  constructor(private readonly ctx: PlacementContext) {}

  private resolve(data: PictureImageData): PicturePlacementPose | null {
    const step = useEditorStore.getState().picturePlacementRotationStep;
    const hit = this.ctx.hoveredBoxFace();
    if (hit) {
      const pose = computePictureFacePose(hit.object, hit.mesh, hit.faceKey, data.aspectRatio, true, step);
      return {
        key: { kind: 'face', objectId: hit.object.id, faceKey: hit.faceKey, rotationStep: step },
        position: pose.position,
        quaternion: pose.quaternion,
        size: { x: pose.size.x, z: pose.size.z },
      };
    }
    const floor = this.ctx.raycastFloorPoint();
    if (!floor) return null;
    const pose = computePictureFloorPose(floor, data.aspectRatio, step);
    return {
      key: { kind: 'floor', rotationStep: step },
      position: pose.position,
      quaternion: pose.quaternion,
      size: { x: pose.size.x, z: pose.size.z },
    };
  }

  /** The picture's texture, made once for each picture waiting to be placed. */
  private textureFor(data: PictureImageData): THREE.Texture | null {
    if (this.texture?.data === data) return this.texture.texture;
    this.texture?.texture?.dispose();
    const url = pictureSourceUrl({ imageBase64: data.imageBase64, imageMimeType: data.imageMimeType });
    let texture: THREE.Texture | null = null;
    if (url && typeof document !== 'undefined') {
      texture = new THREE.TextureLoader().load(url);
      texture.colorSpace = THREE.SRGBColorSpace;
    }
    this.texture = { data, texture };
    return texture;
  }

  get textureMadeFor(): PictureImageData | null {
    return this.texture?.data ?? null;
  }

  updatePicturePreview(): void {
    const data = useEditorStore.getState().pendingPictureData;
    const pose = data ? this.resolve(data) : null;
    if (!data || !pose) {
      this.hidePicturePreview();
      return;
    }
    if (!this._picturePreviewMesh || !sameSurfaceKey(this._picturePreviewKey, pose.key)) {
      this.removeMesh();
      const material = new THREE.MeshBasicMaterial({
        map: this.textureFor(data),
        side: THREE.DoubleSide,
        transparent: true,
        opacity: PICTURE_OPACITY,
      });
      const mesh = new THREE.Mesh(this.rectangle(pose.size), material);
      applyPreviewLook(mesh, 'isPicturePreview', PICTURE_OPACITY);
      addPreview(this.ctx.host.scene, mesh);
      this._picturePreviewMesh = mesh;
      this._picturePreviewKey = pose.key;
      this.shownSize = pose.size;
    } else if (this.shownSize?.x !== pose.size.x || this.shownSize?.z !== pose.size.z) {
      this._picturePreviewMesh.geometry.dispose();
      this._picturePreviewMesh.geometry = this.rectangle(pose.size);
      this.shownSize = pose.size;
    }
    const mesh = this._picturePreviewMesh;
    mesh.visible = true;
    mesh.position.copy(pose.position);
    mesh.quaternion.copy(pose.quaternion);
  }

  private rectangle(size: { x: number; z: number }): THREE.PlaneGeometry {
    const geometry = new THREE.PlaneGeometry(Math.max(size.x, 1e-6), Math.max(size.z, 1e-6));
    geometry.rotateX(-Math.PI / 2);
    return geometry;
  }

  private removeMesh(): void {
    const mesh = this._picturePreviewMesh;
    if (mesh) {
      mesh.removeFromParent();
      mesh.geometry.dispose();
      (mesh.material as THREE.Material).dispose();
    }
    this._picturePreviewMesh = null;
    this._picturePreviewKey = null;
    this.shownSize = null;
  }

  hidePicturePreview(): void {
    if (this._picturePreviewMesh) this._picturePreviewMesh.visible = false;
  }

  disposePicturePreview(): void {
    this.removeMesh();
    this.texture?.texture?.dispose();
    this.texture = null;
  }

  handlePicturePlacementClick(): void {
    const editor = useEditorStore.getState();
    const data = editor.pendingPictureData;
    if (!data) {
      editor.setToolMode('move');
      return;
    }
    const pose = this.resolve(data);
    if (!pose) return;
    const id = useObjectStore.getState().addPicture(data, {
      position: vec3(pose.position),
      quaternion: quat(pose.quaternion),
      size: { x: pose.size.x, y: 0, z: pose.size.z },
    });
    editor.endPicturePlacement();
    this.ctx.finish([id]);
  }
}
