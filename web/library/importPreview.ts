// The model under choice in the import panel, shown spinning in the viewport's import preview.
import { SRGBColorSpace, type LineBasicMaterial, type Mesh, type MeshStandardMaterial } from 'three';
import { createPolygonObject } from '../document/records';
import type { Rgb } from '../document/recordTypes';
import { createPolygonMesh } from '../geometry/meshes/polygonMesh';
import { EditorViewport } from '../viewport/EditorViewport';
import type { DmeshData } from './dmesh';
import { partModelSize } from './partModelBox';

const CM = 0.01;

/** The preview's mesh: the model as a polygon object named `name` at the origin. */
export function buildImportPreviewMesh(name: string, mesh: DmeshData, color: Rgb, hideEdges: boolean): Mesh {
  const size = partModelSize(mesh);
  const plain = createPolygonObject(name, mesh.vertices, mesh.faces, {
    name,
    color: { ...color },
    size: { x: size.x * CM, y: size.y * CM, z: size.z * CM },
    materials: mesh.materials,
    noOutline: hideEdges,
  });
  return createPolygonMesh(plain);
}

/** Puts the model into the viewport's import preview. */
export function showImportPreview(name: string, mesh: DmeshData, color: Rgb, hideEdges: boolean): Mesh {
  const object = buildImportPreviewMesh(name, mesh, color, hideEdges);
  EditorViewport.getInstance().setImportPreviewMesh(object);
  return object;
}

/**
 * Recolours the shown preview in place, the way its builder colours a part, so a colour change
 * costs no new geometry. Answers false when there is nothing to recolour.
 */
export function recolorImportPreview(color: Rgb): boolean {
  const root = EditorViewport.getInstance().importPreviewMesh as Mesh | null;
  return root ? recolorPolygonMesh(root, color) : false;
}

/** Recolours a single-material polygon mesh and its edge lines as its builder would colour them. */
export function recolorPolygonMesh(root: Mesh, color: Rgb): boolean {
  if (Array.isArray(root.material)) return false;
  (root.material as MeshStandardMaterial).color.setRGB(color.r, color.g, color.b, SRGBColorSpace);
  const L = 0.2126 * color.r + 0.7152 * color.g + 0.0722 * color.b;
  const f = 0.55 + (0.32 - 0.55) * L;
  for (const child of root.children) {
    if (!child.userData.isEdgeLine) continue;
    const line = child as unknown as { material: LineBasicMaterial };
    line.material.color.setRGB(color.r * f, color.g * f, color.b * f, SRGBColorSpace);
  }
  return true;
}

export function clearImportPreview(): void {
  EditorViewport.getInstance().clearImportPreview();
}
