// Picture images as a `picture` object stores them: the image file's bytes, zlib-compressed
// and Base64-encoded, with the natural size read from the image itself.
import { deflate, inflate } from 'pako';
import { isDesktopShell } from '../host/bridge';
import { bytesToBase64, base64ToBytes } from './base64';
import { openImageBytes } from './fileDialogs';

export interface PictureImageData {
  imageBase64: string;
  imageMimeType: string;
  naturalWidth: number;
  naturalHeight: number;
  aspectRatio: number;
  originalFileName: string;
}

const MIME_BY_EXTENSION: Record<string, string> = {
  png: 'image/png',
  jpg: 'image/jpeg',
  jpeg: 'image/jpeg',
  gif: 'image/gif',
  bmp: 'image/bmp',
  webp: 'image/webp',
};

export function mimeTypeFromName(name: string): string {
  const dot = name.lastIndexOf('.');
  const extension = dot < 0 ? '' : name.slice(dot + 1).toLowerCase();
  return MIME_BY_EXTENSION[extension] ?? 'image/png';
}

function decodeSize(bytes: Uint8Array, mimeType: string): Promise<{ width: number; height: number }> {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve({ width: image.naturalWidth, height: image.naturalHeight });
    image.onerror = () => reject(new Error('画像のデコードに失敗しました'));
    image.src = `data:${mimeType};base64,${bytesToBase64(bytes)}`;
  });
}

export async function encodePictureBytes(
  bytes: Uint8Array,
  mimeType: string,
  originalFileName = '',
): Promise<PictureImageData> {
  if (bytes.length === 0) throw new Error('画像ファイルが空です');
  const imageBase64 = bytesToBase64(deflate(bytes));
  const { width, height } = await decodeSize(bytes, mimeType);
  return {
    imageBase64,
    imageMimeType: mimeType,
    naturalWidth: width,
    naturalHeight: height,
    aspectRatio: height === 0 ? 1 : width / height,
    originalFileName,
  };
}

export async function loadPictureFromFile(file: File): Promise<PictureImageData> {
  const mimeType = file.type || mimeTypeFromName(file.name);
  return encodePictureBytes(new Uint8Array(await file.arrayBuffer()), mimeType, file.name);
}

export async function loadPictureWithDialog(): Promise<PictureImageData | null> {
  const chosen = await openImageBytes();
  if (!chosen) return null;
  return encodePictureBytes(chosen.bytes, mimeTypeFromName(chosen.fileName), chosen.fileName);
}

/** Inside the host the dialog road (a given file is ignored); else the given file. */
export async function loadPictureImage(file?: File | null): Promise<PictureImageData | null> {
  if (isDesktopShell()) return loadPictureWithDialog();
  return file ? loadPictureFromFile(file) : null;
}

/** A data URL of the stored image file's own bytes; the empty text for an empty image. */
export function pictureImageDataUrl(imageBase64: string, mimeType: string): string {
  if (!imageBase64) return '';
  return `data:${mimeType};base64,${bytesToBase64(inflate(base64ToBytes(imageBase64)))}`;
}
