// A loaded glTF material as a part model's material record, its textures as PNG data URLs.
import { DoubleSide, SRGBColorSpace, type Material, type MeshStandardMaterial, type Texture } from 'three';
import type { MeshMaterialRecord } from '../../document/recordTypes';
import { MAX_TEXTURE_SIDE, TAG } from './limits';

type Drawable = CanvasImageSource & { width: number; height: number };

function makeCanvas(width: number, height: number): HTMLCanvasElement | OffscreenCanvas {
  if (typeof document !== 'undefined') {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    return canvas;
  }
  return new OffscreenCanvas(width, height);
}

async function canvasPngDataUrl(canvas: HTMLCanvasElement | OffscreenCanvas): Promise<string> {
  if ('toDataURL' in canvas) return canvas.toDataURL('image/png');
  const blob = await canvas.convertToBlob({ type: 'image/png' });
  const bytes = new Uint8Array(await blob.arrayBuffer());
  let binary = '';
  for (let i = 0; i < bytes.length; i += 8192) binary += String.fromCharCode(...bytes.subarray(i, i + 8192));
  return `data:image/png;base64,${btoa(binary)}`;
}

/**
 * The texture's image as a PNG data URL, at most 4096 px on its longer side; none for an image of
 * zero size or one that cannot be drawn.
 */
export async function textureDataUrl(texture: Texture | null | undefined): Promise<string | undefined> {
  const image = texture?.image as Drawable | undefined;
  if (!image) return undefined;
  try {
    const width = Number(image.width) || 0;
    const height = Number(image.height) || 0;
    if (width <= 0 || height <= 0) return undefined;
    const scale = Math.min(1, MAX_TEXTURE_SIDE / Math.max(width, height));
    const w = Math.max(1, Math.round(width * scale));
    const h = Math.max(1, Math.round(height * scale));
    const canvas = makeCanvas(w, h);
    const context = canvas.getContext('2d') as CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D | null;
    if (!context) throw new Error('no 2D canvas context');
    context.drawImage(image, 0, 0, w, h);
    return await canvasPngDataUrl(canvas);
  } catch (error) {
    console.warn(`${TAG} テクスチャ dataURL 化に失敗:`, error);
    return undefined;
  }
}

/** None when the material has no colour. */
export async function convertGltfMaterial(material: Material): Promise<MeshMaterialRecord | null> {
  const m = material as Partial<MeshStandardMaterial> & Material;
  if (!m.color) return null;
  // Records keep display (sRGB) colours, as the part mesh builder reads them.
  const baseColor = { r: 0, g: 0, b: 0 };
  m.color.getRGB(baseColor, SRGBColorSpace);
  const record: MeshMaterialRecord = { baseColor, doubleSided: m.side === DoubleSide };
  if (m.name) record.name = m.name;
  if (typeof m.metalness === 'number') record.metallic = m.metalness;
  if (typeof m.roughness === 'number') record.roughness = m.roughness;
  if (m.transparent) {
    record.alphaMode = 'BLEND';
    if (m.opacity < 1) record.opacity = m.opacity;
  } else if (m.alphaTest > 0) {
    record.alphaMode = 'MASK';
    record.alphaCutoff = m.alphaTest;
  }
  const base = await textureDataUrl(m.map);
  if (base) record.baseColorTextureDataUrl = base;
  const normal = await textureDataUrl(m.normalMap);
  if (normal) record.normalMapDataUrl = normal;
  const metallicRoughness = await textureDataUrl(m.metalnessMap ?? m.roughnessMap);
  if (metallicRoughness) record.metallicRoughnessMapDataUrl = metallicRoughness;
  return record;
}
