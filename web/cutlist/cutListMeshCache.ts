// Diagram meshes of equal shapes share one geometry, one set of edge lines and one set of
// materials; each part drawn gets its own objects over them. A shape is built when it is first
// drawn (or measured) and freed with its last user.
import { DoubleSide, LineSegments, Matrix4, Mesh, type Material, type Object3D } from 'three';
import type { SceneModel } from '../document/SceneModel';
import type { BoardPlain, LumberPlain, ModelPlain } from '../document/recordTypes';
import { disposeObjectMesh } from '../geometry/meshes/disposeMesh';
import { lumberBoardSolid } from '../geometry/meshes/lumberMesh';

type Materials = Material | Material[];

/** The vertices of one solid mesh of a shape and its matrices from the mesh root down to it. */
export interface SolidPoints {
  positions: ArrayLike<number>;
  /** Vertex numbers to read, or every vertex when absent. */
  index: ArrayLike<number> | null;
  chain: Matrix4[];
}

interface Entry {
  key: string;
  build: () => Mesh;
  measure: (() => SolidPoints[]) | null;
  template: Mesh | null;
  points: SolidPoints[] | null;
  users: number;
  /** The template's solid materials drawn from both sides (mirrored parts), made when first asked. */
  doubleSided: Materials[] | null;
}

/** A user's hold on a shape: measure it, draw it, let it go. */
export interface DiagramShape {
  readonly key: string;
}

const entries = new Map<string, Entry>();
let sharing = true;
let unshared = 0;

/** Off: every user builds its own shape, as without the cache (to compare layouts in tests). */
export function setDiagramSharing(on: boolean): void {
  sharing = on;
}

// Record fields that name, number, file or place a part but do not shape or colour its mesh.
const NOT_SHAPING = [
  'id',
  'displayId',
  'partName',
  'position',
  'quaternion',
  'layerId',
  'groupId',
  'unitPrice',
];

/** Equal keys draw equal meshes: the record less what only names or places it. */
export function diagramMeshKey(object: SceneModel | ModelPlain): string {
  const record = 'toPlain' in object ? object.toPlain() : object;
  const plain = { ...(record as unknown as Record<string, unknown>) };
  for (const field of NOT_SHAPING) delete plain[field];
  return JSON.stringify(plain);
}

/** Solid meshes in tree order: edge lines keep their own looks. */
export function solidNodes(root: Object3D): Mesh[] {
  const out: Mesh[] = [];
  root.traverse((o) => {
    if ((o as Mesh).isMesh && !o.userData.isEdgeLine) out.push(o as Mesh);
  });
  return out;
}

/**
 * The solid of a lumber or board diagram without building its mesh: the mesh is that solid at
 * the root, unturned, so its vertices are these very numbers.
 */
export function lumberSolidPoints(object: SceneModel): (() => SolidPoints[]) | null {
  if (object.type !== 'lumber' && object.type !== 'board') return null;
  return () => {
    const solid = lumberBoardSolid(object.toPlain() as LumberPlain | BoardPlain);
    // Each drawn vertex once: the outline of a point set does not depend on repeats.
    const index = Uint32Array.from(new Set(solid.index)).sort();
    return [{ positions: solid.positions, index, chain: [new Matrix4()] }];
  };
}

/** A copy that also keeps the shader changes a paint makes (three.js's own copy drops them). */
export function copyMaterial<M extends Material>(material: M): M {
  const copy = material.clone() as M;
  if (Object.hasOwn(material, 'onBeforeCompile')) copy.onBeforeCompile = material.onBeforeCompile;
  if (Object.hasOwn(material, 'customProgramCacheKey'))
    copy.customProgramCacheKey = material.customProgramCacheKey;
  return copy;
}

/** A copy of the tree over the same geometries and materials (a lighter copy than three.js's clone). */
function twin(node: Object3D): Object3D {
  let copy: Object3D;
  const { geometry, material } = node as Mesh;
  const kind: unknown = node.constructor;
  if (kind === Mesh) copy = new Mesh(geometry, material);
  else if (kind === LineSegments) copy = new LineSegments(geometry, material);
  else return node.clone(true);
  copy.name = node.name;
  copy.position.copy(node.position);
  copy.quaternion.copy(node.quaternion);
  copy.scale.copy(node.scale);
  copy.visible = node.visible;
  copy.castShadow = node.castShadow;
  copy.receiveShadow = node.receiveShadow;
  copy.renderOrder = node.renderOrder;
  copy.frustumCulled = node.frustumCulled;
  copy.userData = { ...node.userData };
  for (const child of node.children) copy.add(twin(child));
  return copy;
}

function templateOf(entry: Entry): Mesh {
  entry.template ??= entry.build();
  return entry.template;
}

function entryOf(shape: DiagramShape): Entry {
  const entry = entries.get(shape.key);
  if (!entry) throw new Error('cut-list diagram shape used after its release');
  return entry;
}

/**
 * Holds the shape of `shapeKey`: `build` makes its mesh the first time one is drawn, `measure`
 * (when given) gives its solid's vertices without building the mesh.
 */
export function acquireDiagramShape(
  shapeKey: string,
  build: () => Mesh,
  measure: (() => SolidPoints[]) | null = null,
): DiagramShape {
  const key = sharing ? shapeKey : `${shapeKey}#${unshared++}`;
  let entry = entries.get(key);
  if (!entry) {
    entry = { key, build, measure, template: null, points: null, users: 0, doubleSided: null };
    entries.set(key, entry);
  }
  entry.users++;
  return { key };
}

/** A mesh of its own over the shape's shared geometry and materials; never dispose it. */
export function drawDiagramShape(shape: DiagramShape): Mesh {
  const mesh = twin(templateOf(entryOf(shape))) as Mesh;
  mesh.userData.diagramKey = shape.key;
  return mesh;
}

/** The vertices of the shape's solid meshes, each with its matrices below the mesh root. */
export function diagramSolidPoints(shape: DiagramShape): SolidPoints[] {
  const entry = entryOf(shape);
  if (entry.points) return entry.points;
  if (!entry.template && entry.measure) return (entry.points = entry.measure());
  const root = templateOf(entry);
  entry.points = solidNodes(root).map((mesh) => {
    const chain: Matrix4[] = [];
    for (let o: Object3D | null = mesh; o; o = o === root ? null : o.parent) {
      o.updateMatrix();
      chain.unshift(o.matrix.clone());
    }
    const position = mesh.geometry.getAttribute('position');
    return { positions: position ? position.array : [], index: null, chain };
  });
  return entry.points;
}

/** The shared materials of each solid mesh of the shape (in `solidNodes` order), one- or two-sided. */
export function sharedDiagramMaterials(shape: DiagramShape, doubleSided: boolean): Materials[] {
  const entry = entryOf(shape);
  const own = solidNodes(templateOf(entry)).map((m) => m.material);
  if (!doubleSided) return own;
  entry.doubleSided ??= own.map((m) => {
    const two = (one: Material) => {
      const copy = copyMaterial(one);
      copy.side = DoubleSide;
      return copy;
    };
    return Array.isArray(m) ? m.map(two) : two(m);
  });
  return entry.doubleSided;
}

/** Lets go of the shape; its last user frees it. Meshes drawn from it must be off the scene. */
export function releaseDiagramShape(shape: DiagramShape): void {
  const entry = entries.get(shape.key);
  if (!entry || --entry.users > 0) return;
  entries.delete(shape.key);
  // Two-sided copies share the template's textures, which go with the template.
  for (const m of entry.doubleSided ?? []) for (const one of Array.isArray(m) ? m : [m]) one.dispose();
  if (entry.template) disposeObjectMesh(entry.template);
}

/** Shapes held at the moment, and how many of them have built meshes (for tests and leak checks). */
export function sharedDiagramShapes(): { held: number; built: number } {
  let built = 0;
  for (const entry of entries.values()) if (entry.template) built++;
  return { held: entries.size, built };
}
