// How far the selection can fall before it rests on other parts or the floor.
import type * as THREE from 'three';
import type { SceneModel } from '../document/SceneModel';
import { useEditorStore } from '../state/editorStore';
import { isEffectivelyVisible, useLayerStore } from '../state/layerStore';
import { useObjectStore } from '../state/objectStore';
import { dropDistance, rayDropDistance } from '../tools/drop';

/** Annotations and fittings fall by their floor-placement points, not as solids. */
const POINT_KINDS: ReadonlySet<string> = new Set(['dimension', 'comment', 'screw', 'protractor', 'picture']);

export async function computeDropDistanceForSelection(
  getMesh: (id: string) => THREE.Object3D | undefined,
): Promise<number> {
  const selected = new Set(useEditorStore.getState().selectedObjectIds);
  if (selected.size === 0) return 0;
  const layers = useLayerStore.getState().layers;
  const shown = (o: SceneModel): boolean => isEffectivelyVisible(layers, o.layerId, o.visible);
  const solids: THREE.Object3D[] = [];
  const pointSources: SceneModel[] = [];
  const supports: THREE.Object3D[] = [];
  for (const object of useObjectStore.getState().objects) {
    if (!shown(object)) continue;
    const mesh = getMesh(object.id);
    const solid = !POINT_KINDS.has(object.type);
    if (selected.has(object.id)) {
      if (solid && mesh) solids.push(mesh);
      else if (!solid) pointSources.push(object);
    } else if (solid && mesh) {
      supports.push(mesh);
    }
  }
  const distances: number[] = [];
  if (solids.length > 0) distances.push(await dropDistance(solids, supports));
  for (const object of pointSources) {
    const points = object.getFloorPlacementVertices();
    const lowest = Math.min(...points.map((p) => p.y));
    if (!(lowest > 0)) continue;
    distances.push(Math.max(0, rayDropDistance(points, supports, lowest)));
  }
  const finite = distances.filter((d) => Number.isFinite(d));
  return finite.length > 0 ? Math.max(0, Math.min(...finite)) : 0;
}
