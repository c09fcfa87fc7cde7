// The view's last render as a picture a 2D canvas draws: one readPixels of the drawing buffer.
import type * as THREE from 'three';

/**
 * The alpha bits of an RGBA pixel read as one 32-bit word (which end depends on the byte order),
 * as a signed number like the results of `&`.
 */
const ALPHA_BITS = (new Uint8Array(new Uint32Array([0xff]).buffer)[0] === 0xff ? 0xff000000 : 0xff) | 0;

/**
 * Copies of the view's frames in a 2D canvas of the view's size. Drawing the WebGL canvas itself
 * makes the browser take a snapshot of its drawing buffer, several times slower than reading the
 * pixels; the copy draws to the same pixels.
 */
export class ViewPixels {
  private canvas: HTMLCanvasElement | null = null;
  private ctx: CanvasRenderingContext2D | null = null;
  private image: ImageData | null = null;
  private row = new Uint8Array(0);

  /**
   * The frame just rendered by `renderer` (read before the page next paints), or null when
   * only the WebGL canvas will do: a buffer of another size than the canvas, a render target bound,
   * or a pixel not fully opaque (the buffer holds premultiplied colours, image data straight ones).
   */
  read(renderer: THREE.WebGLRenderer): HTMLCanvasElement | null {
    const gl = renderer.getContext();
    const source = renderer.domElement;
    const width = gl.drawingBufferWidth;
    const height = gl.drawingBufferHeight;
    if (width !== source.width || height !== source.height || width === 0 || height === 0) return null;
    if (renderer.getRenderTarget() !== null) return null;
    const image = this.imageOf(width, height);
    if (!image) return null;
    const bytes = new Uint8Array(image.data.buffer, image.data.byteOffset, image.data.byteLength);
    gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, bytes);
    const words = new Uint32Array(bytes.buffer, bytes.byteOffset, width * height);
    for (let i = 0; i < words.length; i++) if ((words[i] & ALPHA_BITS) !== ALPHA_BITS) return null;
    flipRows(bytes, width * 4, height, this.row);
    this.ctx!.putImageData(image, 0, 0);
    return this.canvas;
  }

  private imageOf(width: number, height: number): ImageData | null {
    if (this.image?.width === width && this.image.height === height) return this.image;
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const ctx = canvas.getContext('2d');
    if (!ctx) return null;
    this.canvas = canvas;
    this.ctx = ctx;
    this.image = new ImageData(width, height);
    this.row = new Uint8Array(width * 4);
    return this.image;
  }
}

/** GL rows run bottom up, image rows top down. */
function flipRows(bytes: Uint8Array, stride: number, rows: number, spare: Uint8Array): void {
  for (let top = 0, bottom = rows - 1; top < bottom; top++, bottom--) {
    const a = top * stride;
    const b = bottom * stride;
    spare.set(bytes.subarray(a, a + stride));
    bytes.copyWithin(a, b, b + stride);
    bytes.set(spare, b);
  }
}
