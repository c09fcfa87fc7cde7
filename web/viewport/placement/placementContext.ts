// What every placement tool reads: the engine's scene and camera, the hover target, the pointer's
// last position, and the points and faces derived from them.
import * as THREE from 'three';
import type { FaceKey } from '../../document/recordTypes';
import type { SceneModel } from '../../document/SceneModel';
import { useEditorStore, type ToolMode } from '../../state/editorStore';
import { useObjectStore } from '../../state/objectStore';
import type { DimensionFace } from '../../tools/dimensionPlacement';
import type { HoverTarget } from '../../tools/screenSnap';

export interface PlacementHost {
  readonly scene: THREE.Scene;
  readonly canvas: HTMLCanvasElement | null;
  readonly hoverTarget: HoverTarget | null;
  getActiveCamera(): THREE.PerspectiveCamera | THREE.OrthographicCamera;
  getMesh(id: string): THREE.Object3D | undefined;
  registryEntries(): Iterable<[string, THREE.Object3D]>;
  updateTransformMode(): void;
}

export const FACE_KEYS: readonly FaceKey[] = ['+X', '-X', '+Y', '-Y', '+Z', '-Z'];
export const FACE_AXES: readonly DimensionFace[] = ['xPlus', 'xMinus', 'yPlus', 'yMinus', 'zPlus', 'zMinus'];

/** Ends within this distance count as one point. */
export const SAME_POINT_M = 0.0001;

export type HoveredFace = Extract<HoverTarget, { kind: 'face' }>;

export class PlacementContext {
  /** The last hover position in normalised device coordinates, or null before the first move. */
  lastMouseNdc: THREE.Vector2 | null = null;
  private readonly floorRay = new THREE.Raycaster();
  private readonly floorPlane = new THREE.Plane(new THREE.Vector3(0, 1, 0), 0);

  constructor(readonly host: PlacementHost) {}

  get hover(): HoverTarget | null {
    return this.host.hoverTarget;
  }

  /** The hovered vertex, or the hovered face's or edge's point, else null. */
  getHoverPlacementPoint(): THREE.Vector3 | null {
    const target = this.hover;
    if (!target) return null;
    if (target.kind === 'vertex') return target.position.clone();
    return target.point.clone();
  }

  /** Where the ray through the last pointer position meets the floor plane, or null. */
  raycastFloorPoint(): THREE.Vector3 | null {
    if (!this.lastMouseNdc) return null;
    this.floorRay.setFromCamera(this.lastMouseNdc, this.host.getActiveCamera());
    const point = this.floorRay.ray.intersectPlane(this.floorPlane, new THREE.Vector3());
    if (!point) return null;
    point.y = 0;
    return point;
  }

  /** The hovered face with a box face index (0..5), or null. */
  hoveredBoxFace(): { face: HoveredFace; faceKey: FaceKey; object: SceneModel; mesh: THREE.Object3D } | null {
    const target = this.hover;
    if (target?.kind !== 'face' || target.isAnnotationHandle) return null;
    const index = target.materialIndex;
    if (!Number.isInteger(index) || index < 0 || index > 5) return null;
    const object = objectById(target.objectId);
    const mesh = this.host.getMesh(target.objectId);
    if (!object || !mesh) return null;
    return { face: target, faceKey: FACE_KEYS[index], object, mesh };
  }

  /** {objectId, instance, faceAxis} for a hovered face of a lumber or board, else null. */
  resolveFaceDimensionInput(): { objectId: string; instance: SceneModel; faceAxis: DimensionFace } | null {
    const hit = this.hoveredBoxFace();
    if (!hit || !isLumberOrBoard(hit.object)) return null;
    return {
      objectId: hit.object.id,
      instance: hit.object,
      faceAxis: FACE_AXES[FACE_KEYS.indexOf(hit.faceKey)],
    };
  }

  /** The canvas-pixel position of a client point. */
  canvasPoint(event: { clientX: number; clientY: number }): { x: number; y: number } {
    const rect = this.host.canvas?.getBoundingClientRect();
    return rect ? { x: event.clientX - rect.left, y: event.clientY - rect.top } : { x: 0, y: 0 };
  }

  /** The placement is done: back to the move tool with the new objects selected. */
  finish(ids: readonly (string | null)[]): void {
    const editor = useEditorStore.getState();
    editor.setToolMode('move');
    const made = ids.filter((id): id is string => typeof id === 'string');
    if (made.length > 0) editor.selectObjects(made);
    this.host.updateTransformMode();
  }
}

export function objectById(id: string): SceneModel | undefined {
  return useObjectStore.getState().objects.find((o) => o.id === id);
}

export function isLumberOrBoard(object: { type: string }): boolean {
  return object.type === 'lumber' || object.type === 'board';
}

export function currentTool(): ToolMode {
  return useEditorStore.getState().toolMode;
}
