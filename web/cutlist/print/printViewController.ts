// One print view's camera, controls and drawing; the box component only hands it a canvas.
import { MOUSE, OrthographicCamera, TOUCH, Vector3 } from 'three';
import { OrbitControls } from 'three/examples/jsm/controls/OrbitControls.js';
import { EditorViewport } from '../../viewport/EditorViewport';
import { renderOffscreenDataUrl, renderOffscreenImage, renderToCanvas, type PrintViewImage } from './printRenderer';
import { preparePrintScene } from './printScene';
import type { PrintSource } from './printSources';
import { fitCameraToAspect, printViewCamera, type PrintCamera, type PrintViewCamera } from './printViewCamera';

export interface PrintViewEvents {
  onZoomChange?: (zoom: number) => void;
  onTargetChange?: (target: Vector3) => void;
}

const HIGH_RES_DEFAULT = 2048;

export class PrintViewController {
  private view: PrintViewCamera;
  private controls: OrbitControls;
  private frame: number | null = null;
  private lastZoom: number;
  private readonly lastTarget = new Vector3();
  private disposed = false;
  private failedOnScreen = false;

  constructor(
    private source: PrintSource,
    private readonly canvas: HTMLCanvasElement,
    private readonly events: PrintViewEvents,
  ) {
    this.view = printViewCamera(source, this.aspect());
    this.controls = new OrbitControls(this.view.camera, canvas);
    this.configureControls();
    this.lastZoom = this.view.camera.zoom;
    this.lastTarget.copy(this.controls.target);
    this.controls.addEventListener('change', this.onControlsChange);
    this.requestRender();
  }

  private aspect(): number {
    const { width, height } = this.canvas;
    return width > 0 && height > 0 ? width / height : 1;
  }

  private configureControls(): void {
    const controls = this.controls;
    controls.object = this.view.camera;
    controls.target.copy(this.view.target);
    controls.enableDamping = false;
    controls.panSpeed = 0.4;
    controls.zoomSpeed = 1;
    controls.screenSpacePanning = true;
    controls.enableRotate = this.view.rotate;
    controls.enableZoom = this.view.zoom;
    controls.mouseButtons = { LEFT: MOUSE.PAN, MIDDLE: MOUSE.DOLLY, RIGHT: MOUSE.ROTATE };
    controls.touches = { ONE: TOUCH.PAN, TWO: TOUCH.DOLLY_PAN };
    controls.update();
  }

  private readonly onControlsChange = () => {
    const camera = this.view.camera;
    if (camera.zoom !== this.lastZoom) {
      this.lastZoom = camera.zoom;
      this.events.onZoomChange?.(camera.zoom);
    }
    if (!this.controls.target.equals(this.lastTarget)) {
      this.lastTarget.copy(this.controls.target);
      this.events.onTargetChange?.(this.lastTarget.clone());
    }
    this.requestRender();
  };

  get camera(): PrintCamera {
    return this.view.camera;
  }

  get printSource(): PrintSource {
    return this.source;
  }

  /** The canvas took a new size in device pixels. */
  resized(): void {
    fitCameraToAspect(this.view.camera, this.aspect());
    this.requestRender();
  }

  /** The camera built anew from the source (a new source, or the layout reset). */
  reset(source: PrintSource = this.source): void {
    this.source = source;
    this.view = printViewCamera(source, this.aspect());
    this.configureControls();
    this.lastZoom = this.view.camera.zoom;
    this.lastTarget.copy(this.controls.target);
    this.requestRender();
  }

  getZoom(): number {
    return this.view.camera.zoom;
  }

  setZoom(zoom: number): void {
    if (!(zoom > 0) || zoom === this.view.camera.zoom) return;
    this.view.camera.zoom = zoom;
    this.view.camera.updateProjectionMatrix();
    this.lastZoom = zoom;
    this.requestRender();
  }

  getTarget(): Vector3 {
    return this.controls.target.clone();
  }

  /** Moves the view so that it looks at `target`, without turning. */
  setTarget(target: Vector3): void {
    const delta = target.clone().sub(this.controls.target);
    if (delta.lengthSq() === 0) return;
    this.view.camera.position.add(delta);
    this.controls.target.copy(target);
    this.lastTarget.copy(target);
    this.view.camera.updateMatrixWorld();
    this.requestRender();
  }

  requestRender(): void {
    if (this.disposed || this.frame !== null) return;
    this.frame = requestAnimationFrame(() => {
      this.frame = null;
      this.drawNow();
    });
  }

  /** Draws the view into its canvas now. */
  drawNow(): void {
    if (this.disposed || this.canvas.width === 0 || this.canvas.height === 0) return;
    const scene = EditorViewport.getInstance().getScene();
    const camera = this.view.camera;
    camera.updateMatrixWorld();
    try {
      const undo = preparePrintScene(this.source, camera);
      try {
        renderToCanvas(scene, camera, this.canvas);
      } finally {
        undo();
      }
      this.failedOnScreen = false;
    } catch (error) {
      if (!this.failedOnScreen) console.warn('[PrintViewBox] preview render failed:', error);
      this.failedOnScreen = true;
    }
  }

  getDataUrl(): string {
    return this.canvas.toDataURL('image/png');
  }

  /** The view's camera for an off-screen render at that size: the box's, fitted to its aspect. */
  private offscreenCamera(width: number, height: number): PrintCamera {
    const camera = this.view.camera.clone() as PrintCamera;
    if (camera instanceof OrthographicCamera) camera.zoom = this.view.camera.zoom;
    fitCameraToAspect(camera, width / height);
    camera.updateMatrixWorld();
    return camera;
  }

  /** The view rendered off screen at the given size as a PNG data URL; the empty text when that failed. */
  getHighResDataUrl(width = HIGH_RES_DEFAULT, height = HIGH_RES_DEFAULT): string {
    const camera = this.offscreenCamera(width, height);
    const scene = EditorViewport.getInstance().getScene();
    return renderOffscreenDataUrl(scene, camera, width, height, () => preparePrintScene(this.source, camera));
  }

  /** The view rendered off screen at the given size as a bitmap, no PNG made; null when that failed. */
  getHighResImage(width = HIGH_RES_DEFAULT, height = HIGH_RES_DEFAULT): Promise<PrintViewImage | null> {
    const camera = this.offscreenCamera(width, height);
    const scene = EditorViewport.getInstance().getScene();
    return renderOffscreenImage(scene, camera, width, height, () => preparePrintScene(this.source, camera));
  }

  dispose(): void {
    this.disposed = true;
    if (this.frame !== null) cancelAnimationFrame(this.frame);
    this.frame = null;
    this.controls.removeEventListener('change', this.onControlsChange);
    this.controls.dispose();
  }
}
