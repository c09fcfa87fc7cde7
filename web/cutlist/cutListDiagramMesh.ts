import {
  Box3,
  BoxGeometry,
  Color,
  CylinderGeometry,
  EdgesGeometry,
  LineBasicMaterial,
  LineSegments,
  Mesh,
  MeshStandardMaterial,
  SRGBColorSpace,
  Vector3,
  type Object3D,
} from 'three';
import type { SceneModel } from '../document/SceneModel';
import { tubeMaterialParams } from '../geometry/meshes/tubeMesh';

const DIAGRAM_CYLINDER_SEGMENTS = 32;
const BOXED_KINDS = new Set(['steelProfile', 'waveBoard', 'wireMesh']);

function noShadows(root: Object3D): void {
  root.traverse((o) => {
    o.castShadow = false;
    o.receiveShadow = false;
  });
}

/**
 * The mesh a part is drawn with on the cut-list sheet: tubes as plain cylinders, profiles, wave
 * boards and wire mesh as plain boxes (their outline matters here, not their section), every
 * other kind as its own mesh.
 */
export function cutListDiagramMesh(object: SceneModel): Mesh {
  const { size, color } = object;
  const rgb = new Color().setRGB(color.r, color.g, color.b, SRGBColorSpace);
  let mesh: Mesh;
  if (object.type === 'tube') {
    const geometry = new CylinderGeometry(size.x / 2, size.x / 2, size.z, DIAGRAM_CYLINDER_SEGMENTS);
    geometry.rotateX(Math.PI / 2);
    const subType = (object as SceneModel & { subType?: string }).subType ?? '';
    mesh = new Mesh(geometry, new MeshStandardMaterial({ color: rgb, ...tubeMaterialParams(subType) }));
  } else if (BOXED_KINDS.has(object.type)) {
    const geometry = new BoxGeometry(size.x, size.y, size.z);
    mesh = new Mesh(geometry, new MeshStandardMaterial({ color: rgb, roughness: 0.8, metalness: 0 }));
    const edges = new LineSegments(
      new EdgesGeometry(geometry),
      new LineBasicMaterial({ color: rgb.clone().multiplyScalar(0.5) }),
    );
    edges.userData.isEdgeLine = true;
    mesh.add(edges);
  } else {
    mesh = object.createMesh();
    if (object.type === 'merged') {
      const box = new Box3().setFromObject(mesh);
      const centre = box.getCenter(new Vector3());
      mesh.position.set(-centre.x, -centre.y, 0);
    }
  }
  mesh.position.set(
    object.type === 'merged' ? mesh.position.x : 0,
    object.type === 'merged' ? mesh.position.y : 0,
    0,
  );
  mesh.quaternion.identity();
  noShadows(mesh);
  return mesh;
}
