// The engine as the pointer, selection and paint modules see it.
import type * as THREE from 'three';
import type { SceneModel } from '../document/SceneModel';
import type { ToolMode } from '../state/editorStore';
import type { MovableClicks } from './clickSelection';
import type { ContainerHit } from './rayHits';
import type { PointerHost } from './pointerInput';

/** What the engine itself offers these modules. */
export interface EngineForPointer {
  readonly renderer: THREE.WebGLRenderer | null;
  readonly selectedMesh: THREE.Object3D | null;
  readonly movable?: { readonly markers: MovableClicks };
  activeCommentHandle: string | null;
  getMesh(id: string): THREE.Object3D | undefined;
  registryEntries(): Iterable<[string, THREE.Object3D]>;
  readonly registryRevision: number;
  getActiveCamera(): THREE.PerspectiveCamera | THREE.OrthographicCamera;
  setSelectedMesh(mesh: THREE.Object3D | null): void;
  reattachManipulatorToSelection(): void;
  detachManipulator(): void;
  prepareManipulatorFor(object: SceneModel, mesh: THREE.Object3D): void;
  isManipulatorDragging(): boolean;
  isRotationAnimating(): boolean;
  commitWheelHistory(): void;
  consumeCubeClickHandled(): boolean;
  consumeEdgeClickHandled(): boolean;
  cubeClickHandledPeek(): boolean;
  sortRayHits(hits: ContainerHit[]): ContainerHit[];
  handlePlacementClick(tool: ToolMode, hits: readonly ContainerHit[], event: MouseEvent): void;
}

export function pointerHostOf(engine: EngineForPointer): PointerHost {
  return {
    get canvas() {
      return engine.renderer?.domElement ?? null;
    },
    get selectedMesh() {
      return engine.selectedMesh;
    },
    get movableClicks() {
      return engine.movable?.markers ?? null;
    },
    get activeCommentHandle() {
      return engine.activeCommentHandle;
    },
    set activeCommentHandle(handle: string | null) {
      engine.activeCommentHandle = handle;
    },
    get registryRevision() {
      return engine.registryRevision;
    },
    getMesh: (id) => engine.getMesh(id),
    registryEntries: () => engine.registryEntries(),
    getActiveCamera: () => engine.getActiveCamera(),
    setSelectedMesh: (mesh) => engine.setSelectedMesh(mesh),
    reattachManipulatorToSelection: () => engine.reattachManipulatorToSelection(),
    detachManipulator: () => engine.detachManipulator(),
    prepareManipulatorFor: (object, mesh) => engine.prepareManipulatorFor(object, mesh),
    isManipulatorDragging: () => engine.isManipulatorDragging(),
    isRotationAnimating: () => engine.isRotationAnimating(),
    sortHits: (hits) => engine.sortRayHits(hits),
    handlePlacementClick: (tool, hits, event) => engine.handlePlacementClick(tool, hits, event),
    commitWheelHistory: () => engine.commitWheelHistory(),
    consumeCubeClickHandled: () => engine.consumeCubeClickHandled(),
    consumeEdgeClickHandled: () => engine.consumeEdgeClickHandled(),
    cubeClickHandledPeek: () => engine.cubeClickHandledPeek(),
  };
}
