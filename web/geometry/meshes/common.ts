// The finishing step every object mesh ends with, and the edge drawings the builders share.
import {
  BoxGeometry,
  Color,
  EdgesGeometry,
  LineBasicMaterial,
  LineSegments,
  Mesh,
  MeshBasicMaterial,
  SRGBColorSpace,
  Vector3,
  type BufferGeometry,
  type Material,
  type Object3D,
} from 'three';
import type { ModelPlain, Rgb, Vec3 } from '../../document/recordTypes';

export const EDGE_CREASE_DEG = 35;

const NOT_OUTLINED: ReadonlySet<string> = new Set([
  'screw',
  'picture',
  'dimension',
  'protractor',
  'textBoard',
  'tube',
]);
const BOX_ROOTED: ReadonlySet<string> = new Set(['waveBoard', 'wireMesh', 'steelProfile']);
const NO_SHADOW: ReadonlySet<string> = new Set(['picture', 'textBoard']);

/** Part colour darkened by a factor that falls with its luminance (white gives grey 0.32). */
export function edgeLineMaterial(color: Rgb): LineBasicMaterial {
  const L = 0.2126 * color.r + 0.7152 * color.g + 0.0722 * color.b;
  const f = 0.55 + (0.32 - 0.55) * L;
  return new LineBasicMaterial({
    color: new Color().setRGB(color.r * f, color.g * f, color.b * f, SRGBColorSpace),
  });
}

export function materialsOf(object: Object3D): Material[] {
  const m = (object as Mesh).material;
  if (!m) return [];
  return Array.isArray(m) ? m : [m];
}

/** Crease edges of a geometry as a child line object tagged as an edge drawing. */
export function createEdgeLines(
  geometry: BufferGeometry,
  color: Rgb,
  thresholdDeg = EDGE_CREASE_DEG,
): LineSegments {
  const lines = new LineSegments(new EdgesGeometry(geometry, thresholdDeg), edgeLineMaterial(color));
  lines.userData.isEdgeLine = true;
  return lines;
}

/**
 * Crease edges of the visible geometry of a steel profile or wire mesh, whose own edge lines are
 * the hidden box edges. Hidden at first and not tagged as an edge line, so the draw modes leave
 * them alone: they are shown only where faces are not drawn (the edge-only draw mode and
 * reference parts), where the part would otherwise vanish.
 */
export function addFacelessEdges(root: Object3D, geometry: BufferGeometry, color: Rgb): LineSegments {
  const lines = new LineSegments(new EdgesGeometry(geometry, EDGE_CREASE_DEG), edgeLineMaterial(color));
  lines.userData.isFacelessEdge = true;
  lines.visible = false;
  root.add(lines);
  return lines;
}

/** Shows the faceless edges of a box-rooted part exactly when its faces are not drawn. */
export function syncFacelessEdges(root: Object3D, facesShown: boolean): void {
  for (const child of root.children) if (child.userData.isFacelessEdge) child.visible = !facesShown;
}

/** The invisible box that roots sheets, tubes and profiles: picking and bounds use it. */
export function createAabbContainer(size: Vec3): Mesh {
  const box = new Mesh(new BoxGeometry(size.x, size.y, size.z), new MeshBasicMaterial({ visible: false }));
  box.userData.isAabbContainer = true;
  return box;
}

export function expectType<T extends ModelPlain['type']>(
  builder: string,
  plain: ModelPlain,
  type: T,
): asserts plain is Extract<ModelPlain, { type: T }> {
  if (plain.type !== type) throw new Error(`${builder}: expected type='${type}', got '${plain.type}'`);
}

/** Opacity of records of any kind (only the stock kinds store one). */
export const opacityOf = (plain: ModelPlain): number | undefined => (plain as { opacity?: number }).opacity;

/** Opacity below 1 makes a material see-through without depth writing. */
export function withOpacity<M extends Material>(material: M, opacity: number | undefined): M {
  if (opacity !== undefined && Number.isFinite(opacity) && opacity < 1) {
    material.opacity = Math.max(0, opacity);
    material.transparent = true;
    material.depthWrite = false;
  }
  return material;
}

export function finishObjectMesh<T extends Mesh>(mesh: T, plain: ModelPlain): T {
  mesh.position.set(plain.position.x, plain.position.y, plain.position.z);
  mesh.quaternion.set(plain.quaternion.x, plain.quaternion.y, plain.quaternion.z, plain.quaternion.w);
  const shadows = !NO_SHADOW.has(plain.type);
  mesh.castShadow = shadows;
  mesh.receiveShadow = shadows;
  mesh.userData.objectId = plain.id;
  mesh.userData.objectSize = new Vector3(plain.size.x, plain.size.y, plain.size.z);
  const noOutline = (plain as { noOutline?: boolean }).noOutline === true;
  if (!noOutline && !NOT_OUTLINED.has(plain.type)) {
    for (const m of materialsOf(mesh)) {
      m.polygonOffset = true;
      m.polygonOffsetFactor = 1;
      m.polygonOffsetUnits = 1;
    }
    const lines = createEdgeLines(mesh.geometry, plain.color);
    if (BOX_ROOTED.has(plain.type)) {
      lines.visible = false;
      lines.userData.isAabbEdge = true;
    }
    mesh.add(lines);
  }
  return mesh;
}
