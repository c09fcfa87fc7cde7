import * as THREE from 'three';
import { PartsLabelManager } from '../geometry/partsLabels';
import { useEditorStore, type DrawMode } from '../state/editorStore';
import { redoStep, undoStep } from '../state/snapshot';
import { MeshRegistry, type OutlineHost, type RegisteredModel } from './meshRegistry';

const BACKGROUND_COLOR = 0xe8e8e8;

/**
 * The one rendering engine of the editor. It owns the scene and the registry from object id to
 * mesh; the renderer, cameras and input attach to the same instance when it is mounted.
 */
export class EditorViewport {
  private static instance: EditorViewport | null = null;

  private readonly _scene: THREE.Scene;
  private readonly _registry: MeshRegistry;
  private readonly _partsLabelManager: PartsLabelManager;

  static getInstance(): EditorViewport {
    EditorViewport.instance ??= new EditorViewport();
    return EditorViewport.instance;
  }

  /** Disposes the instance; the next `getInstance` builds a new one. */
  static resetInstance(): void {
    EditorViewport.instance?.dispose();
    EditorViewport.instance = null;
  }

  private constructor() {
    this._scene = new THREE.Scene();
    this._scene.background = new THREE.Color(BACKGROUND_COLOR);
    this._registry = new MeshRegistry(this._scene);
    this._partsLabelManager = new PartsLabelManager({
      get: () => useEditorStore.getState().partsLabelDisplayMode,
      subscribe: (listener) => useEditorStore.subscribe((s) => s.partsLabelDisplayMode, listener),
    });
    this._partsLabelManager.init();
    this._registry.setPartsLabelHost(this._partsLabelManager);
  }

  get scene(): THREE.Scene {
    return this._scene;
  }

  getScene(): THREE.Scene {
    return this._scene;
  }

  /** The orbit target; the origin until the controls exist. */
  getCameraTarget(): THREE.Vector3 {
    return new THREE.Vector3(0, 0, 0);
  }

  /** Number of registered object meshes. */
  get meshCount(): number {
    return this._registry.size;
  }

  addMesh(id: string, mesh: THREE.Object3D, model?: RegisteredModel): void {
    this._registry.addMesh(id, mesh, model);
  }

  removeMesh(id: string): void {
    this._registry.removeMesh(id);
  }

  getMesh(id: string): THREE.Object3D | undefined {
    return this._registry.getMesh(id);
  }

  rebuildMesh(id: string): void {
    this._registry.rebuildMesh(id);
  }

  rebuildAllMeshes(): void {
    this._registry.rebuildAllMeshes();
  }

  refreshOutlineFor(id: string): void {
    this._registry.refreshOutlineFor(id);
  }

  applyObjectVisibility(id: string): void {
    this._registry.applyObjectVisibility(id);
  }

  applyAllObjectVisibilities(): void {
    this._registry.applyAllObjectVisibilities();
  }

  syncFolderTintForModel(model: RegisteredModel): void {
    this._registry.syncFolderTintForModel(model);
  }

  setDrawMode(mode: DrawMode): void {
    this._registry.setDrawMode(mode);
  }

  syncDrawModeForMesh(id: string, model?: RegisteredModel): void {
    this._registry.syncDrawModeForMesh(id, model);
  }

  notifyModelReplaced(id: string, model: RegisteredModel): void {
    this._registry.notifyModelReplaced(id, model);
  }

  refreshPartsLabel(id: string): void {
    this._registry.refreshPartsLabel(id);
  }

  setOutlineHost(host: OutlineHost | null): void {
    this._registry.setOutlineHost(host);
  }

  /** Undo from the menu, toolbar or keys: an open step is closed first, then undone. */
  performUndo(): void {
    undoStep();
  }

  performRedo(): void {
    redoStep();
  }

  dispose(): void {
    this._registry.removeAll();
    this._partsLabelManager.dispose();
  }
}
