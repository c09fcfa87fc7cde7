// A picture: the stored image on a horizontal quad that shows its own colours under any light.
import {
  ClampToEdgeWrapping,
  Color,
  DoubleSide,
  LinearFilter,
  Mesh,
  MeshStandardMaterial,
  SRGBColorSpace,
  Source,
  Texture,
  Vector3,
} from 'three';
import type { LineSegments2 } from 'three/addons/lines/LineSegments2.js';
import type { ModelPlain, PicturePlain } from '../../document/recordTypes';
import { pictureImageDataUrl } from '../../files/picture';
import { finishObjectMesh } from '../meshes/common';
import { ANNOTATION_LIFT } from './common';
import { contentRotationDeg, createContentQuadGeometry, quarterTurns } from './contentQuad';
import { createFatLineSegments, replaceFatLinePoints } from './fatLines';

export const EMPTY_PICTURE_LOGO_URL = '/v4-main-logo-w.png';
export const PICTURE_SELECTION_COLOR = 0xff3333;
const IMAGE_MIME = /^image\/[a-z0-9][a-z0-9.+-]*$/i;

/** The stored type when it names an image type, else PNG: the bytes are only ever read as an image. */
export const pictureMimeType = (stored: string | undefined): string =>
  typeof stored === 'string' && IMAGE_MIME.test(stored.trim()) ? stored.trim().toLowerCase() : 'image/png';

/** The address the picture's image loads from, or null when it has none or its data is broken. */
export function pictureSourceUrl(plain: Pick<PicturePlain, 'imageBase64' | 'imageMimeType'>): string | null {
  if (!plain.imageBase64) return null;
  try {
    return pictureImageDataUrl(plain.imageBase64, pictureMimeType(plain.imageMimeType)) || null;
  } catch {
    return null;
  }
}

/** Canvas size of the letterbox for a target of tw by th and an image of the larger side m. */
export function letterboxCanvasSize(m: number, tw: number, th: number): { width: number; height: number } {
  const q = tw > 0 && th > 0 ? tw / th : 1;
  const side = Math.max(1, Math.round(m));
  return q >= 1
    ? { width: side, height: Math.max(1, Math.round(side / q)) }
    : { width: Math.max(1, Math.round(side * q)), height: side };
}

/** The image kept in proportion and centred on a clear canvas of the target's proportions. */
export function letterboxImage(image: HTMLImageElement, tw: number, th: number): HTMLCanvasElement {
  const iw = image.naturalWidth || image.width;
  const ih = image.naturalHeight || image.height;
  const { width, height } = letterboxCanvasSize(Math.max(iw, ih), tw, th);
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const ctx = canvas.getContext('2d');
  if (!ctx || iw === 0 || ih === 0) return canvas;
  ctx.clearRect(0, 0, width, height);
  const imageAspect = iw / ih;
  const fitsWidth = imageAspect >= width / height;
  const dw = fitsWidth ? width : height * imageAspect;
  const dh = fitsWidth ? width / imageAspect : height;
  ctx.drawImage(image, (width - dw) / 2, (height - dh) / 2, dw, dh);
  return canvas;
}

/** One clear pixel, so a picture draws nothing until (or unless) its image arrives. */
function clearPixel(): HTMLCanvasElement | null {
  if (typeof document === 'undefined') return null;
  const c = document.createElement('canvas');
  c.width = 1;
  c.height = 1;
  return c;
}

function pictureTexture(plain: PicturePlain): Texture {
  const texture = new Texture();
  texture.minFilter = LinearFilter;
  texture.magFilter = LinearFilter;
  texture.generateMipmaps = false;
  texture.wrapS = ClampToEdgeWrapping;
  texture.wrapT = ClampToEdgeWrapping;
  texture.colorSpace = SRGBColorSpace;
  const blank = clearPixel();
  if (!blank) return texture;
  texture.image = blank;
  texture.needsUpdate = true;

  const url = pictureSourceUrl(plain);
  if (plain.imageBase64 && !url) {
    // Stored data that does not unpack: the quad stays clear, as for an image that fails to load.
    console.warn('[pictureMesh] picture image data is broken');
    return texture;
  }
  const image = new Image();
  const show = (source: CanvasImageSource): void => {
    // The clear pixel's storage cannot take another size: let the GPU copy go, then a new source.
    texture.dispose();
    texture.source = new Source(source);
    texture.needsUpdate = true;
  };
  if (url) {
    image.onload = () => show(image);
  } else {
    const turned = quarterTurns(contentRotationDeg(plain.contentRotation)) % 2 === 1;
    const tw = turned ? plain.size.z : plain.size.x;
    const th = turned ? plain.size.x : plain.size.z;
    image.crossOrigin = 'anonymous';
    image.onload = () => show(letterboxImage(image, tw, th));
  }
  image.onerror = () => console.warn('[pictureMesh] picture image failed to load');
  image.src = url ?? EMPTY_PICTURE_LOGO_URL;
  return texture;
}

function framePoints(width: number, height: number): Vector3[] {
  const w = width / 2;
  const h = height / 2;
  const y = ANNOTATION_LIFT;
  const c = [new Vector3(-w, y, -h), new Vector3(w, y, -h), new Vector3(w, y, h), new Vector3(-w, y, h)];
  return [c[0], c[1], c[1], c[2], c[2], c[3], c[3], c[0]];
}

export function createPictureMesh(plain: ModelPlain): Mesh {
  const p = plain as PicturePlain;
  const texture = pictureTexture(p);
  const material = new MeshStandardMaterial({
    color: 0x000000,
    emissive: 0xffffff,
    emissiveMap: texture,
    map: texture,
    transparent: true,
    alphaTest: 0.1,
    side: DoubleSide,
    roughness: 1,
    metalness: 0,
    polygonOffset: true,
    polygonOffsetFactor: -1,
    polygonOffsetUnits: -1,
  });
  const mesh = new Mesh(
    createContentQuadGeometry(p.size.x, p.size.z, contentRotationDeg(p.contentRotation)),
    material,
  );
  mesh.userData.isPicture = true;
  mesh.userData.baseEmissive = new Color(0xffffff);
  mesh.userData.baseEmissiveIntensity = 1;

  const frame = createFatLineSegments(framePoints(p.size.x, p.size.z), PICTURE_SELECTION_COLOR, 2, 0);
  frame.material.depthTest = false;
  frame.material.depthWrite = false;
  frame.renderOrder = 2;
  frame.visible = false;
  frame.userData.isPictureSelectionFrame = true;
  mesh.add(frame);
  mesh.userData.pictureSelectionFrame = frame;
  return finishObjectMesh(mesh, plain);
}

export function updatePictureSelectionFrame(mesh: Mesh, width: number, height: number): void {
  const frame = mesh.userData.pictureSelectionFrame as LineSegments2 | undefined;
  if (frame) replaceFatLinePoints(frame, framePoints(width, height));
}
