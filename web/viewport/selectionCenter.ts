// The centre of the selection's bounding box: each object's own selection box points when it
// gives them, else its mesh's bounds.
import { Box3, Vector3, type Object3D } from 'three';

export interface CenterSource {
  getSelectionBboxPoints(mesh: Object3D): Vector3[] | null;
}

/** The origin when nothing of the selection can be measured. */
export function computeSelectionCenter(
  ids: readonly string[],
  meshOf: (id: string) => Object3D | undefined,
  modelOf: (id: string) => CenterSource | undefined,
): Vector3 {
  const box = new Box3();
  for (const id of ids) {
    const mesh = meshOf(id);
    if (!mesh) continue;
    mesh.updateWorldMatrix(true, true);
    const points = modelOf(id)?.getSelectionBboxPoints(mesh);
    if (points && points.length > 0) for (const p of points) box.expandByPoint(p);
    else box.union(new Box3().setFromObject(mesh));
  }
  return box.isEmpty() ? new Vector3() : box.getCenter(new Vector3());
}
