// The one WebGL renderer every print view draws through: made on first use, dropped when the mode
// closes or an off-screen attempt fails (the next use makes a fresh one).
import { PMREMGenerator, SRGBColorSpace, Vector2, WebGLRenderTarget, WebGLRenderer, type Scene, type Texture } from 'three';
import { RoomEnvironment } from 'three/examples/jsm/environments/RoomEnvironment.js';
import type { PrintCamera } from './printViewCamera';

interface SharedRenderer {
  renderer: WebGLRenderer;
  /** The room light of the editor's view, made in this context (a texture lives in one context only). */
  environment: Texture;
  /** The last off-screen target, kept for the next view of the same size. */
  target: OffscreenTarget | null;
}

// The target, the read-back and the canvas the pixels are put on (for a bitmap or a PNG) are kept for
// the next view of the same size: fresh memory of that size costs more to touch than the copies into
// it do.
interface OffscreenTarget {
  key: string;
  drawn: WebGLRenderTarget;
  image: ImageData;
  canvas: HTMLCanvasElement;
}

function releaseTarget(target: OffscreenTarget | null): void {
  if (!target) return;
  target.drawn.dispose();
  // Large canvases are let go at once rather than when the collector gets to them.
  target.canvas.width = 0;
  target.canvas.height = 0;
}

let shared: SharedRenderer | null = null;
const SIZE = new Vector2();

export function acquirePrintRenderer(): SharedRenderer {
  if (shared) return shared;
  const renderer = new WebGLRenderer({ antialias: true, alpha: true, preserveDrawingBuffer: false });
  renderer.setPixelRatio(1);
  renderer.setClearColor(0xffffff, 1);
  const pmrem = new PMREMGenerator(renderer);
  const room = new RoomEnvironment();
  const environment = pmrem.fromScene(room, 0.04).texture;
  room.dispose();
  pmrem.dispose();
  shared = { renderer, environment, target: null };
  return shared;
}

export function hasPrintRenderer(): boolean {
  return shared !== null;
}

export function disposePrintRenderer(): void {
  if (!shared) return;
  const { renderer, environment, target } = shared;
  shared = null;
  releaseTarget(target);
  environment.dispose();
  renderer.dispose();
  renderer.forceContextLoss();
}

/** Renders with the print environment in place of the view's own, then puts the view's back. */
function renderWithEnvironment(target: SharedRenderer, scene: Scene, camera: PrintCamera): void {
  const environment = scene.environment;
  scene.environment = target.environment;
  try {
    target.renderer.render(scene, camera);
  } finally {
    scene.environment = environment;
  }
}

/** Draws one frame into a box's own canvas, which holds `width` x `height` device pixels. */
export function renderToCanvas(scene: Scene, camera: PrintCamera, canvas: HTMLCanvasElement): void {
  const target = acquirePrintRenderer();
  const { renderer } = target;
  const size = renderer.getSize(SIZE);
  if (size.x !== canvas.width || size.y !== canvas.height) renderer.setSize(canvas.width, canvas.height, false);
  renderer.setRenderTarget(null);
  renderer.clear();
  renderWithEnvironment(target, scene, camera);
  const context = canvas.getContext('2d');
  if (!context) return;
  context.clearRect(0, 0, canvas.width, canvas.height);
  context.drawImage(renderer.domElement, 0, 0);
}


export interface OffscreenAttempt {
  width: number;
  height: number;
  samples: number;
}

const UNKNOWN_TEXTURE_LIMIT = 4096;

/** The attempts in order: full size with 8, 4, 2 and no multisamples, then half size without. */
export function offscreenAttempts(width: number, height: number, maxTextureSize: number | null): OffscreenAttempt[] {
  const limit = maxTextureSize && maxTextureSize > 0 ? maxTextureSize : UNKNOWN_TEXTURE_LIMIT;
  const scale = Math.min(1, limit / Math.max(width, height));
  const w = Math.max(1, Math.floor(width * scale));
  const h = Math.max(1, Math.floor(height * scale));
  return [
    ...[8, 4, 2, 0].map((samples) => ({ width: w, height: h, samples })),
    { width: Math.max(1, Math.floor(w / 2)), height: Math.max(1, Math.floor(h / 2)), samples: 0 },
  ];
}

// The shaders write the colours the canvas shows (sRGB, the renderer's tone mapping) into a plain
// 8-bit target, as they do for the canvas: three.js does so for a target marked as an XR one. An
// sRGB-storing or float target with a colour pass after it costs more than the whole scene does in
// software WebGL.
function offscreenTarget(shared: SharedRenderer, { width, height, samples }: OffscreenAttempt): OffscreenTarget {
  const key = `${width}x${height}x${samples}`;
  if (shared.target?.key === key) return shared.target;
  releaseTarget(shared.target);
  shared.target = null;
  const drawn = new WebGLRenderTarget(width, height, { samples, colorSpace: SRGBColorSpace, internalFormat: 'RGBA8' });
  Object.assign(drawn, { isXRRenderTarget: true });
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  shared.target = { key, drawn, image: new ImageData(width, height), canvas };
  return shared.target;
}

/** Turns the rows of `pixels` upside down in place: the GL reads the bottom row first. */
function flipRows(pixels: Uint8Array, width: number, height: number): void {
  const row = width * 4;
  const spare = new Uint8Array(row);
  for (let top = 0, bottom = (height - 1) * row; top < bottom; top += row, bottom -= row) {
    spare.set(pixels.subarray(top, top + row));
    pixels.copyWithin(top, bottom, bottom + row);
    pixels.set(spare, bottom);
  }
}

/**
 * One off-screen render and read-back into the kept image, top row first. A frame that came back
 * without a single painted pixel (the background is opaque) counts as failed.
 */
function renderAttempt(attempt: OffscreenAttempt, scene: Scene, camera: PrintCamera): OffscreenTarget {
  const shared = acquirePrintRenderer();
  const { renderer } = shared;
  const { width, height } = attempt;
  const target = offscreenTarget(shared, attempt);
  try {
    renderer.setRenderTarget(target.drawn);
    renderer.clear();
    renderWithEnvironment(shared, scene, camera);
    // The same bytes as the image's, seen as the plain bytes the read-back writes.
    const pixels = new Uint8Array(target.image.data.buffer, target.image.data.byteOffset, target.image.data.length);
    // A read-back that writes nothing must not pass for this frame with the last one's pixels.
    pixels.fill(0);
    renderer.readRenderTargetPixels(target.drawn, 0, 0, width, height, pixels);
    if (renderer.getContext().isContextLost()) throw new Error('WebGL context lost');
    let painted = false;
    for (let i = 3; i < pixels.length && !painted; i += 4) painted = pixels[i] !== 0;
    if (!painted) throw new Error('the render target read back empty');
    flipRows(pixels, width, height);
    return target;
  } finally {
    renderer.setRenderTarget(null);
  }
}

/** The kept canvas holding the read-back pixels. */
function pixelCanvas({ image, canvas }: OffscreenTarget): HTMLCanvasElement {
  const context = canvas.getContext('2d');
  if (!context) throw new Error('[PrintViewBox] 2D Canvas コンテキストが取得できません');
  context.putImageData(image, 0, 0);
  return canvas;
}

const pngDataUrl = (target: OffscreenTarget): string => pixelCanvas(target).toDataURL('image/png');

/**
 * The attempts in turn until one draws; `finish` makes the answer from the drawn target inside the
 * attempt (a throw there fails the attempt too). `prepare` readies the scene for the render and
 * answers its undo, which runs after every attempt, a failed one included. Null when all failed.
 */
function renderOffscreen<T>(
  scene: Scene,
  camera: PrintCamera,
  width: number,
  height: number,
  prepare: () => () => void,
  finish: (drawn: OffscreenTarget) => T,
): T | null {
  let maxTextureSize: number | null = null;
  try {
    maxTextureSize = acquirePrintRenderer().renderer.capabilities.maxTextureSize;
  } catch {
    maxTextureSize = null;
  }
  const attempts = offscreenAttempts(width, height, maxTextureSize);
  for (const [index, attempt] of attempts.entries()) {
    const { width: w, height: h, samples } = attempt;
    if (index > 0) console.warn('[PrintViewBox] オフスクリーンレンダリングをフォールバック実行:', { width: w, height: h, samples });
    let undo: (() => void) | null = null;
    try {
      undo = prepare();
      const drawn = renderAttempt(attempt, scene, camera);
      undo();
      undo = null;
      return finish(drawn);
    } catch (error) {
      console.warn('[PrintViewBox] オフスクリーンレンダリング試行失敗', { width: w, height: h, samples }, error);
      disposePrintRenderer();
    } finally {
      undo?.();
    }
  }
  console.error('[PrintViewBox] オフスクリーンレンダリング全段階失敗');
  return null;
}

/**
 * Renders off screen at `width` x `height` (scaled to the largest texture) and answers a PNG data
 * URL; the empty text when every attempt failed. See `renderOffscreen` for `prepare`.
 */
export function renderOffscreenDataUrl(
  scene: Scene,
  camera: PrintCamera,
  width: number,
  height: number,
  prepare: () => () => void,
): string {
  return renderOffscreen(scene, camera, width, height, prepare, pngDataUrl) ?? '';
}

/** A view rendered off screen, as the page drawing takes it: a bitmap of its own, to be closed after use. */
export type PrintViewImage = ImageBitmap;

/**
 * Renders off screen as `renderOffscreenDataUrl` does and answers the picture as a bitmap, with no
 * PNG made: the pages draw the view's pixels as they are, and only a page is encoded, for the PDF.
 * The bitmap is a snapshot of the kept canvas (a bitmap made from the image data itself costs as
 * much as the PNG), taken when it is asked for, so the next view may render at once. Null when
 * every attempt failed.
 */
export async function renderOffscreenImage(
  scene: Scene,
  camera: PrintCamera,
  width: number,
  height: number,
  prepare: () => () => void,
): Promise<PrintViewImage | null> {
  const pending = renderOffscreen(scene, camera, width, height, prepare, (drawn) => createImageBitmap(pixelCanvas(drawn)));
  if (!pending) return null;
  try {
    return await pending;
  } catch (error) {
    console.error('[PrintViewBox] オフスクリーンレンダリング全段階失敗', error);
    return null;
  }
}
