import type * as THREE from 'three';
import type { Layer } from '../document/layers';
import type { Rgb } from '../document/recordTypes';
import { disposeObjectMesh } from '../geometry/meshes/disposeMesh';
import { syncFacelessEdges } from '../geometry/meshes/common';
import type { DrawMode } from '../state/editorStore';
import { useEditorStore } from '../state/editorStore';
import type { RegisteredModel } from '../state/links';
import { isEffectivelyVisible, useLayerStore } from '../state/layerStore';
import { useObjectStore } from '../state/objectStore';

export type { RegisteredModel };

/** The name labels of the parts; plugged in by the label layer. */
export interface PartsLabelHost {
  attachLabel(id: string, mesh: THREE.Object3D, model: RegisteredModel): void;
  detachLabel(id: string): void;
  replaceModelRef(id: string, model: RegisteredModel): void;
  refreshLabel(id: string): void;
}

/** The outline pass as the registry feeds it. */
export interface OutlineHost {
  add(mesh: THREE.Object3D, kind: string): void;
  remove(mesh: THREE.Object3D): void;
  refresh(mesh: THREE.Object3D, kind: string): void;
}

export const OUTLINED_KINDS: ReadonlySet<string> = new Set([
  'lumber',
  'board',
  'cylinder',
  'roundBoard',
  'tube',
  'waveBoard',
  'wireMesh',
  'steelProfile',
  'polygon',
  'boolean',
  'merged',
  'extrude',
]);

/** Render order of what x-ray draws through faces. */
export const XRAY_RENDER_ORDER = 10;

interface DrawFlags {
  faces: boolean;
  edges: boolean;
  xray: boolean;
}

function drawFlags(mode: DrawMode): DrawFlags {
  return { faces: mode !== 'edgeOnly', edges: mode !== 'faceOnly', xray: mode === 'faceAndEdgeAll' };
}

function materialsOf(object: THREE.Object3D): THREE.Material[] {
  const material = (object as THREE.Mesh).material as THREE.Material | THREE.Material[] | undefined;
  if (!material) return [];
  return Array.isArray(material) ? material : [material];
}

function overlayChildrenOf(mesh: THREE.Object3D): THREE.Object3D[] {
  const list = mesh.userData.overlayChildren as THREE.Object3D[] | undefined;
  return Array.isArray(list) ? list : [];
}

function setLineDepth(line: THREE.Object3D, xray: boolean, visible: boolean): void {
  line.visible = visible;
  if (line.userData.baseEdgeColor !== undefined) return;
  line.renderOrder = xray ? XRAY_RENDER_ORDER : 0;
  for (const material of materialsOf(line)) {
    material.depthTest = !xray;
    material.needsUpdate = true;
  }
}

function applyOutlinedDrawMode(mesh: THREE.Object3D, flags: DrawFlags): void {
  const container = mesh.userData.isAabbContainer === true;
  const faceHolders: THREE.Object3D[] = container
    ? mesh.children.filter((c) => (c as THREE.Mesh).isMesh)
    : [mesh];
  for (const holder of faceHolders)
    for (const material of materialsOf(holder)) material.visible = flags.faces;
  // Profiles and wire mesh outline only their box; with the faces hidden they would vanish, so
  // their own crease edges stand in.
  if (container) syncFacelessEdges(mesh, flags.faces);
  const lineParents = container ? [mesh, ...faceHolders] : [mesh];
  for (const parent of lineParents) {
    for (const child of parent.children) {
      if (child.userData.isAabbEdge) continue;
      if (child.userData.isEdgeLine) setLineDepth(child, flags.xray, flags.edges);
    }
  }
}

function applyScrewDrawMode(mesh: THREE.Object3D, xray: boolean): void {
  mesh.traverse((node) => {
    if (node === mesh) return;
    node.renderOrder = xray ? XRAY_RENDER_ORDER : 0;
    for (const material of materialsOf(node)) {
      material.depthTest = !xray;
      material.needsUpdate = true;
    }
  });
}

/** Each folder's effective visibility and tint, worked out once per folder for a pass over many objects. */
class FolderLooks {
  private readonly layers: readonly Layer[] = useLayerStore.getState().layers;
  private readonly shown = new Map<number, boolean>();

  visible(layerId: number): boolean {
    let visible = this.shown.get(layerId);
    if (visible === undefined) {
      visible = isEffectivelyVisible(this.layers, layerId, true);
      this.shown.set(layerId, visible);
    }
    return visible;
  }

  tint(layerId: number): Rgb | null {
    const folder = this.layers.find((l) => l.id === layerId);
    return folder?.colorMode ? folder.color : null;
  }
}

const ANNOTATION_TAGS = ['isDimension', 'isProtractor', 'isComment', 'isPicture', 'isTextBoard'];

function holdsAnnotation(mesh: THREE.Object3D): boolean {
  let found = false;
  mesh.traverse((node) => {
    if (!found && ANNOTATION_TAGS.some((tag) => node.userData[tag] === true)) found = true;
  });
  return found;
}

/**
 * One mesh per design object, keyed by its id. Every mesh in the registry is in the scene; the
 * object store is its only normal writer.
 */
/** Revisions are counted over all registries, so a list kept for one is never taken for another's. */
let revisions = 0;

export class MeshRegistry {
  private readonly _scene: THREE.Scene;
  private readonly _meshes = new Map<string, THREE.Object3D>();
  private _labels: PartsLabelHost | null = null;
  private _outline: OutlineHost | null = null;
  private _onRemoved: ((id: string, mesh: THREE.Object3D) => void) | null = null;
  /** Ids whose meshes hold annotations, so the per-frame upkeep walks only those. */
  private readonly _annotationIds = new Set<string>();
  private _revision = 0;

  constructor(scene: THREE.Scene) {
    this._scene = scene;
  }

  /** Changes whenever a mesh is added or removed, so holders of per-mesh lists know to make them again. */
  get revision(): number {
    return this._revision;
  }

  get size(): number {
    return this._meshes.size;
  }

  ids(): IterableIterator<string> {
    return this._meshes.keys();
  }

  meshes(): IterableIterator<THREE.Object3D> {
    return this._meshes.values();
  }

  entries(): IterableIterator<[string, THREE.Object3D]> {
    return this._meshes.entries();
  }

  meshMap(): ReadonlyMap<string, THREE.Object3D> {
    return this._meshes;
  }

  *annotationMeshes(): IterableIterator<[string, THREE.Object3D]> {
    for (const id of this._annotationIds) {
      const mesh = this._meshes.get(id);
      if (mesh) yield [id, mesh];
    }
  }

  /** Told after a mesh left the registry, so holders of it (selection, hover) can let go. */
  setRemovalListener(listener: ((id: string, mesh: THREE.Object3D) => void) | null): void {
    this._onRemoved = listener;
  }

  setPartsLabelHost(host: PartsLabelHost | null): void {
    this._labels = host;
  }

  setOutlineHost(host: OutlineHost | null): void {
    this._outline = host;
  }

  private findModel(id: string): RegisteredModel | undefined {
    return useObjectStore.getState().objects.find((o) => o.id === id) as RegisteredModel | undefined;
  }

  getMesh(id: string): THREE.Object3D | undefined {
    return this._meshes.get(id);
  }

  addMesh(id: string, mesh: THREE.Object3D, model?: RegisteredModel): void {
    // A second mesh for the same id replaces the first instead of leaving it in the scene.
    if (this._meshes.has(id)) this.removeMesh(id);
    this._meshes.set(id, mesh);
    this._revision = ++revisions;
    if (holdsAnnotation(mesh)) this._annotationIds.add(id);
    this._scene.add(mesh);
    for (const child of overlayChildrenOf(mesh)) this._scene.add(child);
    const known = model ?? this.findModel(id);
    this.applyVisibility(id, known);
    if (!known) return;
    known.attachMesh(mesh);
    this.syncDrawModeForMesh(id, known);
    this._outline?.add(mesh, known.type);
    this._labels?.attachLabel(id, mesh, known);
  }

  removeMesh(id: string): void {
    const mesh = this._meshes.get(id);
    if (!mesh) return;
    this._labels?.detachLabel(id);
    this._outline?.remove(mesh);
    this.findModel(id)?.detachMesh();
    for (const child of overlayChildrenOf(mesh)) {
      disposeObjectMesh(child);
    }
    disposeObjectMesh(mesh);
    this._meshes.delete(id);
    this._revision = ++revisions;
    this._annotationIds.delete(id);
    this._onRemoved?.(id, mesh);
  }

  /** Builds the object's mesh anew from its current fields. */
  rebuildMesh(id: string): THREE.Object3D | undefined {
    const model = this.findModel(id);
    if (!model) return undefined;
    this.removeMesh(id);
    const mesh = model.createMesh();
    this.addMesh(id, mesh, model);
    return mesh;
  }

  rebuildAllMeshes(): void {
    for (const object of useObjectStore.getState().objects) this.rebuildMesh(object.id);
  }

  refreshOutlineFor(id: string): void {
    const mesh = this._meshes.get(id);
    const model = this.findModel(id);
    if (mesh && model) this._outline?.refresh(mesh, model.type);
  }

  removeAll(): void {
    for (const id of [...this._meshes.keys()]) this.removeMesh(id);
  }

  private applyVisibility(id: string, model: RegisteredModel | undefined, looks = new FolderLooks()): void {
    const mesh = this._meshes.get(id);
    if (!mesh || !model) return;
    const visible = model.visible && looks.visible(model.layerId);
    mesh.visible = visible;
    for (const child of overlayChildrenOf(mesh)) child.visible = visible;
    if (model.isFolderColorTarget()) model.setFolderTint(looks.tint(model.layerId));
  }

  applyObjectVisibility(id: string): void {
    this.applyVisibility(id, this.findModel(id));
  }

  applyAllObjectVisibilities(): void {
    const looks = new FolderLooks();
    for (const object of useObjectStore.getState().objects)
      this.applyVisibility(object.id, object as RegisteredModel, looks);
  }

  /** The looks of the objects in these folders only (a folder write that left the others as they were). */
  applyObjectVisibilitiesIn(layerIds: ReadonlySet<number>): void {
    if (layerIds.size === 0) return;
    const looks = new FolderLooks();
    for (const object of useObjectStore.getState().objects)
      if (layerIds.has(object.layerId)) this.applyVisibility(object.id, object as RegisteredModel, looks);
  }

  /** Only the object's own folder tints it, and only while that folder's colour mode is on. */
  syncFolderTintForModel(model: RegisteredModel): void {
    if (model.isFolderColorTarget()) model.setFolderTint(new FolderLooks().tint(model.layerId));
  }

  setDrawMode(mode: DrawMode): void {
    const flags = drawFlags(mode);
    const byId = new Map(useObjectStore.getState().objects.map((o) => [o.id, o as RegisteredModel]));
    for (const [id, mesh] of this._meshes) {
      const model = byId.get(id);
      if (!model) continue;
      if (model.type === 'screw') applyScrewDrawMode(mesh, flags.xray);
      else if (OUTLINED_KINDS.has(model.type) && !model.dummy) applyOutlinedDrawMode(mesh, flags);
    }
  }

  /** The store's draw mode on one mesh; a reference part always shows its edges only. */
  syncDrawModeForMesh(id: string, model?: RegisteredModel): void {
    const mesh = this._meshes.get(id);
    const known = model ?? this.findModel(id);
    if (!mesh || !known) return;
    const mode = useEditorStore.getState().drawMode;
    if (known.type === 'screw') applyScrewDrawMode(mesh, drawFlags(mode).xray);
    else if (OUTLINED_KINDS.has(known.type)) {
      applyOutlinedDrawMode(mesh, known.dummy ? { faces: false, edges: true, xray: false } : drawFlags(mode));
    }
  }

  notifyModelReplaced(id: string, model: RegisteredModel): void {
    this._labels?.replaceModelRef(id, model);
  }

  refreshPartsLabel(id: string): void {
    this._labels?.refreshLabel(id);
  }
}
