import type { BufferGeometry, Material, Object3D, Texture } from 'three';
import { isSharedTexture } from '../textures';

/**
 * Frees everything an object mesh owns: the geometry of every descendant, every material of a
 * material list, and the textures cloned for it. Cached images and shared maps stay. Objects a
 * mesh keeps beside itself in the scene (`overlayChildren`, such as a comment's leader) go too.
 */
export function disposeObjectMesh(root: Object3D): void {
  const geometries = new Set<BufferGeometry>();
  const materials = new Set<Material>();
  const overlays: Object3D[] = [];
  const collect = (o: Object3D): void => {
    const holder = o as Object3D & {
      geometry?: BufferGeometry;
      material?: Material | Material[];
      dispose?: () => void;
    };
    if (holder.geometry) geometries.add(holder.geometry);
    if (holder.material)
      for (const m of Array.isArray(holder.material) ? holder.material : [holder.material]) materials.add(m);
    if (o.userData.outlineGeometry) geometries.add(o.userData.outlineGeometry as BufferGeometry);
    if (Array.isArray(o.userData.overlayChildren))
      overlays.push(...(o.userData.overlayChildren as Object3D[]));
  };
  root.traverse(collect);
  for (const overlay of overlays) overlay.traverse(collect);
  for (const g of geometries) g.dispose();
  for (const m of materials) {
    for (const value of Object.values(m)) {
      const t = value as Texture | null;
      if (t && (t as { isTexture?: boolean }).isTexture && !isSharedTexture(t)) t.dispose();
    }
    m.dispose();
  }
  for (const overlay of overlays) overlay.removeFromParent();
  root.removeFromParent();
}
