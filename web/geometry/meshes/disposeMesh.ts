import type { BufferGeometry, Material, Object3D, Texture } from 'three';
import { isSharedTexture } from '../textures';

/**
 * Frees everything an object mesh owns: the geometry of every descendant, every material of a
 * material list, and the textures cloned for it. Cached images and shared maps stay.
 */
export function disposeObjectMesh(root: Object3D): void {
  const geometries = new Set<BufferGeometry>();
  const materials = new Set<Material>();
  root.traverse((o) => {
    const holder = o as Object3D & {
      geometry?: BufferGeometry;
      material?: Material | Material[];
      dispose?: () => void;
    };
    if (holder.geometry) geometries.add(holder.geometry);
    if (holder.material)
      for (const m of Array.isArray(holder.material) ? holder.material : [holder.material]) materials.add(m);
    if (o.userData.outlineGeometry) geometries.add(o.userData.outlineGeometry as BufferGeometry);
  });
  for (const g of geometries) g.dispose();
  for (const m of materials) {
    for (const value of Object.values(m)) {
      const t = value as Texture | null;
      if (t && (t as { isTexture?: boolean }).isTexture && !isSharedTexture(t)) t.dispose();
    }
    m.dispose();
  }
  root.removeFromParent();
}
