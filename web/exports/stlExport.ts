// One STL mesh of the visible (or selected) parts, as they are drawn in the design pose.
import * as THREE from 'three';
import { STLExporter } from 'three/addons/exporters/STLExporter.js';
import { Text } from 'troika-three-text';
import { useEditorStore } from '../state/editorStore';
import { isEffectivelyVisible, useLayerStore } from '../state/layerStore';
import { useObjectStore } from '../state/objectStore';
import { EditorViewport } from '../viewport/EditorViewport';

export type StlScope = 'all' | 'selected';
export type StlFormat = 'binary' | 'ascii';
export type StlUpAxis = 'z' | 'y';

export interface StlExportRequest {
  scope: StlScope;
  format: StlFormat;
  /** File units per metre, after the model ratio. */
  scale: number;
  upAxis: StlUpAxis;
  centerOnOrigin: boolean;
}

export interface StlExportResult {
  data: string | Uint8Array;
  format: StlFormat;
  triangleCount: number;
  meshCount: number;
}

export const STL_UNIT_FACTORS = { mm: 1000, cm: 100, m: 1, inch: 1000 / 25.4 } as const;
export type StlUnit = keyof typeof STL_UNIT_FACTORS;

export const STL_RATIO_PRESETS: readonly { label: string; value: number }[] = [1, 2, 5, 10, 20, 50, 100].map(
  (value) => ({ label: `1/${value}`, value }),
);
export const STL_CUSTOM_RATIO_MAX = 10000;

export function effectiveStlScale(unit: StlUnit, ratio: number): number {
  return STL_UNIT_FACTORS[unit] / ratio;
}

/** The scale factor as the preview shows it. */
export function formatScaleFactor(factor: number): string {
  if (Number.isInteger(factor)) return String(factor);
  return factor >= 1 ? factor.toFixed(2) : factor.toFixed(4);
}

/** Export file names: the drawing title trimmed, `untitled` when empty, unsafe characters as `_`. */
export function exportBaseName(title: string): string {
  const trimmed = title.trim();
  return (trimmed === '' ? 'untitled' : trimmed).replace(/[\\/:*?"<>|]/g, '_');
}

/** Annotations are not parts: their quads, leaders and labels have no volume to print. */
const ANNOTATION_KINDS: ReadonlySet<string> = new Set([
  'dimension',
  'protractor',
  'comment',
  'picture',
  'textBoard',
]);

const hiddenMaterial = (material: THREE.Material | THREE.Material[]): boolean =>
  Array.isArray(material) ? material.length > 0 && material.every((m) => !m.visible) : !material.visible;

/** Drawn solid meshes below a display object; invisible branches, lines and flat text stay out. */
export function collectSolidMeshes(node: THREE.Object3D, found: THREE.Mesh[]): void {
  if (!node.visible) return;
  if (node instanceof THREE.Line || node instanceof THREE.Points || node instanceof THREE.Sprite) return;
  const fatLine = (node as { isLineSegments2?: boolean; isLine2?: boolean }).isLineSegments2 === true;
  if (fatLine || (node as { isLine2?: boolean }).isLine2 === true || node instanceof Text) return;
  if (node instanceof THREE.Mesh && !hiddenMaterial(node.material)) found.push(node);
  for (const child of node.children) collectSolidMeshes(child, found);
}

/** The matrix from a node to its display object's root, whatever the root's own placement. */
function matrixBelowRoot(node: THREE.Object3D, root: THREE.Object3D): THREE.Matrix4 {
  const matrix = new THREE.Matrix4();
  for (let current: THREE.Object3D | null = node; current && current !== root; current = current.parent) {
    current.updateMatrix();
    matrix.premultiply(current.matrix);
  }
  return matrix;
}

const drawnFromBack = (material: THREE.Material | THREE.Material[]): boolean =>
  (Array.isArray(material) ? material[0] : material)?.side === THREE.BackSide;

function reverseWinding(geometry: THREE.BufferGeometry): void {
  const index = geometry.index;
  if (index) {
    for (let i = 0; i + 2 < index.count; i += 3) {
      const b = index.getX(i + 1);
      index.setX(i + 1, index.getX(i + 2));
      index.setX(i + 2, b);
    }
    index.needsUpdate = true;
    return;
  }
  for (const attribute of Object.values(geometry.attributes)) {
    const size = attribute.itemSize;
    const array = attribute.array;
    for (let i = 0; i + 2 < attribute.count; i += 3) {
      for (let k = 0; k < size; k++) {
        const a = (i + 1) * size + k;
        const b = (i + 2) * size + k;
        const kept = array[a];
        array[a] = array[b];
        array[b] = kept;
      }
    }
    attribute.needsUpdate = true;
  }
}

const triangleCountOf = (geometry: THREE.BufferGeometry): number => {
  const count = geometry.index ? geometry.index.count : (geometry.getAttribute('position')?.count ?? 0);
  return Math.max(0, Math.floor(count / 3));
};

export function buildStlExport(request: StlExportRequest): StlExportResult {
  const objects = useObjectStore.getState().objects;
  const layers = useLayerStore.getState().layers;
  const byId = new Map(objects.map((o) => [o.id, o]));
  const ids =
    request.scope === 'selected' ? useEditorStore.getState().selectedObjectIds : objects.map((o) => o.id);
  const viewport = EditorViewport.getInstance();
  const material = new THREE.MeshBasicMaterial();
  const root = new THREE.Group();
  let meshCount = 0;
  let triangleCount = 0;
  const copies: THREE.BufferGeometry[] = [];

  for (const id of ids) {
    const object = byId.get(id);
    if (!object || !isEffectivelyVisible(layers, object.layerId, object.visible)) continue;
    if (ANNOTATION_KINDS.has(object.type)) continue;
    const display = viewport.getMesh(id);
    if (!display) continue;
    meshCount += 1;
    // The design pose comes from the record: a playing movable group moves only the meshes.
    const pose = new THREE.Matrix4().compose(
      new THREE.Vector3(object.position.x, object.position.y, object.position.z),
      new THREE.Quaternion(
        object.quaternion.x,
        object.quaternion.y,
        object.quaternion.z,
        object.quaternion.w,
      ),
      display.scale,
    );
    const meshes: THREE.Mesh[] = [];
    collectSolidMeshes(display, meshes);
    if (meshes.length === 0) continue;
    const group = new THREE.Group();
    for (const mesh of meshes) {
      const geometry = mesh.geometry.clone();
      const matrix = pose.clone().multiply(matrixBelowRoot(mesh, display));
      geometry.applyMatrix4(matrix);
      // A face drawn from its back (inner walls) or mirrored by its placement points inwards as stored.
      if (drawnFromBack(mesh.material) !== matrix.determinant() < 0) reverseWinding(geometry);
      copies.push(geometry);
      triangleCount += triangleCountOf(geometry);
      group.add(new THREE.Mesh(geometry, material));
    }
    root.add(group);
  }

  root.scale.setScalar(request.scale);
  if (request.upAxis === 'z') root.rotation.x = Math.PI / 2;
  root.updateMatrixWorld(true);
  if (request.centerOnOrigin && triangleCount > 0) {
    const box = new THREE.Box3().setFromObject(root);
    if (!box.isEmpty()) {
      root.position.sub(box.getCenter(new THREE.Vector3()));
      root.updateMatrixWorld(true);
    }
  }

  try {
    const exporter = new STLExporter();
    const data =
      request.format === 'binary'
        ? copyBytes(exporter.parse(root, { binary: true }))
        : exporter.parse(root, { binary: false });
    return { data, format: request.format, triangleCount, meshCount };
  } finally {
    for (const geometry of copies) geometry.dispose();
    material.dispose();
  }
}

function copyBytes(view: DataView): Uint8Array {
  return new Uint8Array(view.buffer, view.byteOffset, view.byteLength).slice();
}
