// The part a panel offers before it is added: floating and turning at the orbit target, or shown in
// place of the parts it would replace. It lives in a scene of its own, drawn over the main one.
import * as THREE from 'three';
import { applyStandard, createRecordForStandardTarget, replacementSize } from '../document/records';
import { disposeObject } from '../document/meshLinks';
import { modelFromPlain } from '../document/modelFromPlain';
import type { ModelPlain, Quat, Vec3 } from '../document/recordTypes';
import type { SceneModel } from '../document/SceneModel';
import type { Standard } from '../materials/standardTypes';
import { buildPolygonPreviewSet } from './polygonPreview';

export { buildPolygonPreviewSet } from './polygonPreview';

export type PreviewMode = 'idle' | 'add' | 'replace';

export const PREVIEW_LIFT_M = 0.3;
export const PREVIEW_SPIN_STEP_RAD = THREE.MathUtils.degToRad(1);
const UP = new THREE.Vector3(0, 1, 0);

export const REPLACEABLE_PREVIEW_KINDS: ReadonlySet<string> = new Set([
  'lumber',
  'board',
  'cylinder',
  'roundBoard',
  'tube',
  'waveBoard',
  'wireMesh',
  'steelProfile',
  'boolean',
]);

/** What the preview needs to know of a part it stands in for. */
export interface PreviewReplaceTarget {
  id: string;
  type: string;
  position: Vec3;
  quaternion: Quat;
  size: Vec3;
}

export interface PreviewAcceptAdd {
  mesh: THREE.Mesh;
  currentY: number;
  floorY: number;
  standard: Standard;
  setId: string;
}

export interface PreviewAcceptAddPolygon {
  mesh: THREE.Mesh;
  subMeshes: THREE.Mesh[];
  currentY: number;
  floorY: number;
  modelName: string;
}

/** How the panel asks the main view about the parts it hides and the camera it moves. */
export interface PreviewViewLinks {
  meshOf: (id: string) => THREE.Object3D | undefined;
  ensureVisible: (meshes: readonly THREE.Object3D[]) => void;
  environment: () => { map: THREE.Texture | null; intensity: number };
}

interface ReplaceEntry extends PreviewReplaceTarget {
  meshOriginalVisible: boolean | null;
}

/** Height of the part's centre when it rests on the floor. */
export function standardFloorY(standard: Pick<Standard, 'targetType' | 'size' | 'extrudeShape'>): number {
  const { size } = standard;
  if (standard.targetType === 'extrude') {
    const shape = standard.extrudeShape;
    return shape === undefined || shape === 'panel' || shape === 'text' ? size.y / 2 : size.z / 2;
  }
  if (standard.targetType === 'roundBoard') return Math.min(size.x, size.z) / 2;
  return size.y / 2;
}

/** The object a standard makes, at the origin, with its mesh attached; null when it cannot be built. */
export function createPreviewMeshForStandard(standard: Standard, setId: string, size?: Vec3): THREE.Mesh | null {
  try {
    const base = applyStandard(createRecordForStandardTarget(standard.targetType), standard, setId) as ModelPlain;
    const plain: ModelPlain = { ...base, position: { x: 0, y: 0, z: 0 }, ...(size ? { size: { ...size } } : {}) };
    const object = modelFromPlain(plain);
    if (!object) throw new Error(`no object for ${standard.targetType}`);
    const mesh = object.createMesh();
    object.attachMesh(mesh);
    // A text takes the width its letters need once they are laid out.
    const text = object as SceneModel & { syncTextSizeWithAspect?: () => boolean };
    if (text.syncTextSizeWithAspect?.()) object.rebuildMeshInPlace(mesh, object.size, object.position);
    return mesh;
  } catch (error) {
    console.warn('PreviewSpace: failed to build mesh for standard', standard.id, error);
    return null;
  }
}

export class PreviewSpace {
  private static _instance: PreviewSpace | null = null;

  static getInstance(): PreviewSpace {
    PreviewSpace._instance ??= new PreviewSpace();
    return PreviewSpace._instance;
  }

  static resetInstance(): void {
    PreviewSpace._instance?.dispose();
    PreviewSpace._instance = null;
  }

  private readonly _scene = new THREE.Scene();
  private _mode: PreviewMode = 'idle';
  private _currentStandard: Standard | null = null;
  private _currentSetId: string | null = null;
  private _currentPolygonModelName: string | null = null;
  /** The main preview first, then the sub-parts of a part model. */
  private _previewMeshes: THREE.Mesh[] = [];
  private _previewSubMeshes: THREE.Mesh[] = [];
  private _previewSubLocalOffsets: THREE.Vector3[] = [];
  private _floorY = 0;
  private _spinRotation = 0;
  private readonly _addPosition = new THREE.Vector3();
  private _acceptingFreeze = false;
  private _replaceTargets: ReplaceEntry[] = [];
  private _links: PreviewViewLinks | null = null;

  private constructor() {
    this._scene.add(new THREE.AmbientLight(0xffffff, 0.75));
    const sun = new THREE.DirectionalLight(0xffffff, 2);
    sun.position.set(10, 10, -10);
    this._scene.add(sun);
  }

  /** The viewport hands in its questions once it exists. */
  setViewLinks(links: PreviewViewLinks | null): void {
    this._links = links;
  }

  get scene(): THREE.Scene {
    const env = this._links?.environment();
    this._scene.environment = env?.map ?? null;
    this._scene.environmentIntensity = env?.intensity ?? 1;
    return this._scene;
  }

  get mode(): PreviewMode {
    return this._mode;
  }

  get visible(): boolean {
    return this._mode !== 'idle' && this._previewMeshes.length > 0;
  }

  get currentStandard(): Standard | null {
    return this._currentStandard;
  }

  get currentPolygonModelName(): string | null {
    return this._currentPolygonModelName;
  }

  get previewMeshes(): readonly THREE.Mesh[] {
    return this._previewMeshes;
  }

  setStandard(standard: Standard, setId: string): void {
    this.restoreTargets();
    this._mode = 'add';
    this._currentStandard = standard;
    this._currentSetId = setId;
    this._currentPolygonModelName = null;
    this._acceptingFreeze = false;
    this.showSpinningPreview();
  }

  /** A part model (and its sub-parts) floating and turning at the orbit target. */
  setPolygon(modelName: string): void {
    this.restoreTargets();
    this._mode = 'add';
    this._currentPolygonModelName = modelName;
    this._currentStandard = null;
    this._currentSetId = null;
    this._acceptingFreeze = false;
    this.releasePreviews();
    const set = buildPolygonPreviewSet(modelName);
    if (!set) return;
    this._floorY = set.floorY;
    this._addPosition.y = set.floorY + PREVIEW_LIFT_M;
    this.adopt(set.main);
    for (const sub of set.subs) {
      this.adopt(sub.mesh);
      this._previewSubMeshes.push(sub.mesh);
      this._previewSubLocalOffsets.push(sub.offset);
    }
    this.placeSpinning(set.main);
    this._links?.ensureVisible(this._previewMeshes);
  }

  /** Freezes a part model's preview unturned, its sub-parts at their offsets, for the drop. */
  prepareAcceptAddPolygon(): PreviewAcceptAddPolygon | null {
    const mesh = this._previewMeshes[0];
    const modelName = this._currentPolygonModelName;
    if (this._mode !== 'add' || !mesh || modelName === null) return null;
    this._spinRotation = 0;
    const initial = mesh.userData.initialPreviewQuaternion as THREE.Quaternion | undefined;
    if (initial) mesh.quaternion.copy(initial);
    this._previewSubMeshes.forEach((sub, i) => {
      sub.position.copy(mesh.position).add(this._previewSubLocalOffsets[i]);
      sub.quaternion.copy(sub.userData.initialPreviewQuaternion as THREE.Quaternion);
    });
    this._acceptingFreeze = true;
    return { mesh, subMeshes: [...this._previewSubMeshes], currentY: mesh.position.y, floorY: this._floorY, modelName };
  }

  setReplaceMode(targets: readonly PreviewReplaceTarget[]): void {
    const standard = this._currentStandard;
    const setId = this._currentSetId;
    if (!standard || setId === null) return;
    this.releasePreviews();
    this.restoreTargets();
    const usable = targets.filter((t) => REPLACEABLE_PREVIEW_KINDS.has(t.type));
    if (usable.length === 0) {
      this._mode = 'add';
      this._acceptingFreeze = false;
      this.showSpinningPreview();
      return;
    }
    this._mode = 'replace';
    for (const target of usable) {
      const original = this._links?.meshOf(target.id);
      this._replaceTargets.push({ ...target, meshOriginalVisible: original ? original.visible : null });
      if (original) original.visible = false;
      const size = replacementSize(standard.size, target.size, standard.targetType, target.type);
      const mesh = createPreviewMeshForStandard(standard, setId, size);
      if (!mesh) continue;
      mesh.position.set(target.position.x, target.position.y, target.position.z);
      mesh.quaternion.set(target.quaternion.x, target.quaternion.y, target.quaternion.z, target.quaternion.w);
      this.adopt(mesh);
    }
  }

  releaseReplaceMode(): void {
    if (this._mode !== 'replace') return;
    this.restoreTargets();
    this.releasePreviews();
    if (this._currentStandard) {
      this._mode = 'add';
      this.showSpinningPreview();
    } else {
      this._mode = 'idle';
    }
  }

  acceptReplace(): Array<{ id: string; standard: Standard; setId: string }> {
    const standard = this._currentStandard;
    const setId = this._currentSetId;
    if (this._mode !== 'replace' || !standard || setId === null) return [];
    const answer = this._replaceTargets.map((t) => ({ id: t.id, standard, setId }));
    this.restoreTargets();
    this.releasePreviews();
    this._mode = 'idle';
    return answer;
  }

  prepareAcceptAdd(): PreviewAcceptAdd | null {
    const mesh = this._previewMeshes[0];
    const standard = this._currentStandard;
    const setId = this._currentSetId;
    if (this._mode !== 'add' || !mesh || !standard || setId === null) return null;
    this._spinRotation = 0;
    const initial = mesh.userData.initialPreviewQuaternion as THREE.Quaternion | undefined;
    if (initial) mesh.quaternion.copy(initial);
    this._acceptingFreeze = true;
    return { mesh, currentY: mesh.position.y, floorY: this._floorY, standard, setId };
  }

  clearStandard(): void {
    this.restoreTargets();
    this._mode = 'idle';
    this._currentStandard = null;
    this._currentSetId = null;
    this._currentPolygonModelName = null;
    this._acceptingFreeze = false;
    this.releasePreviews();
  }

  /** Once per frame: the floating preview follows the orbit target and turns a degree. */
  update(orbitTarget: THREE.Vector3): void {
    const mesh = this._previewMeshes[0];
    if (this._mode !== 'add' || !mesh || this._acceptingFreeze) return;
    this._addPosition.set(orbitTarget.x, this._floorY + PREVIEW_LIFT_M, orbitTarget.z);
    this._spinRotation += PREVIEW_SPIN_STEP_RAD;
    this.placeSpinning(mesh);
  }

  dispose(): void {
    this.clearStandard();
    this._links = null;
  }

  private showSpinningPreview(): void {
    this.releasePreviews();
    const standard = this._currentStandard;
    const setId = this._currentSetId;
    if (!standard || setId === null) return;
    const mesh = createPreviewMeshForStandard(standard, setId);
    if (!mesh) return;
    this._floorY = standardFloorY(standard);
    this._addPosition.y = this._floorY + PREVIEW_LIFT_M;
    this.adopt(mesh);
    this.placeSpinning(mesh);
    this._links?.ensureVisible(this._previewMeshes);
  }

  private placeSpinning(mesh: THREE.Mesh): void {
    mesh.position.copy(this._addPosition);
    const initial = mesh.userData.initialPreviewQuaternion as THREE.Quaternion;
    mesh.quaternion.setFromAxisAngle(UP, this._spinRotation).multiply(initial);
    this._previewSubMeshes.forEach((sub, i) => {
      sub.position.copy(this._previewSubLocalOffsets[i]).applyQuaternion(mesh.quaternion).add(mesh.position);
      sub.quaternion.copy(mesh.quaternion);
    });
  }

  private adopt(mesh: THREE.Mesh): void {
    mesh.userData.isPreviewMesh = true;
    mesh.userData.initialPreviewQuaternion = mesh.quaternion.clone();
    this._previewMeshes.push(mesh);
    this._scene.add(mesh);
  }

  private restoreTargets(): void {
    for (const target of this._replaceTargets) {
      const original = this._links?.meshOf(target.id);
      if (original && target.meshOriginalVisible !== null) original.visible = target.meshOriginalVisible;
    }
    this._replaceTargets = [];
  }

  private releasePreviews(): void {
    for (const child of [...this._scene.children]) {
      if (!child.userData.isPreviewMesh) continue;
      this._scene.remove(child);
      disposeObject(child);
    }
    this._previewMeshes = [];
    this._previewSubMeshes = [];
    this._previewSubLocalOffsets = [];
  }
}
