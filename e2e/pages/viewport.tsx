// The real frame and engine, with a handle for the browser tests to set up scenes and read pixels.
import { StrictMode } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { deflate } from 'pako';
import * as THREE from 'three';
import '../../web/styles.css';
import {
  createBoard,
  createComment,
  createCylinder,
  createDimension,
  createLumber,
  createPicture,
  createProtractor,
  createScrew,
  createTube,
} from '../../web/document/records';
import type { ModelPlain } from '../../web/document/recordTypes';
import { base64ToBytes, bytesToBase64 } from '../../web/files/base64';
import { serializeCurrentProject } from '../../web/files/documentRecord';
import { AppRoot } from '../../web/frame/AppRoot';
import { useLengthPresetsStore } from '../../web/cutlist/lengthPresetsStore';
import { useDialogStore } from '../../web/state/dialogStore';
import { applyStoredTheme, useThemeStore } from '../../web/frame/theme/themeStore';
import { registerInterfaceFont } from '../../web/frame/theme/interfaceFont';
import { useAppModeStore } from '../../web/state/appModeStore';
import { useEditorStore, type DrawMode } from '../../web/state/editorStore';
import { useLayerStore } from '../../web/state/layerStore';
import { useObjectStore } from '../../web/state/objectStore';
import { useHistoryStore } from '../../web/state/historyStore';
import { useLeftPanelStore } from '../../web/state/leftPanelStore';
import { usePaintToolStore } from '../../web/state/paintToolStore';
import { usePaintStore } from '../../web/materials/paintStore';
import { useSettingsStore } from '../../web/state/settingsStore';
import { EditorViewport } from '../../web/viewport/EditorViewport';
import { useWalkthroughStore } from '../../web/state/walkthroughStore';
import { ValueBalloon } from '../../web/tools/ValueBalloon';
import { i18n } from '../../web/i18n';

applyStoredTheme();
registerInterfaceFont();

let root: Root | null = null;

function mountApp(): void {
  const element = document.getElementById('root')!;
  root = createRoot(element);
  root.render(
    <StrictMode>
      <AppRoot />
    </StrictMode>,
  );
}

const plainMakers = {
  createLumber,
  createBoard,
  createComment,
  createCylinder,
  createDimension,
  createProtractor,
  createScrew,
  createTube,
};

function readPixel(x: number, y: number): [number, number, number] {
  const renderer = EditorViewport.getInstance().renderer!;
  const gl = renderer.getContext();
  const ratio = renderer.getPixelRatio();
  const height = gl.drawingBufferHeight;
  const out = new Uint8Array(4);
  gl.readPixels(
    Math.round(x * ratio),
    Math.round(height - 1 - y * ratio),
    1,
    1,
    gl.RGBA,
    gl.UNSIGNED_BYTE,
    out,
  );
  return [out[0], out[1], out[2]];
}

const api = {
  THREE,
  EditorViewport,
  /** The current document as a design file's text. */
  projectText(): string {
    return serializeCurrentProject(useObjectStore.getState().objects).json;
  },
  /** Drops files on the viewport element as a user's drag and drop would. */
  dropFiles(files: File[]): void {
    const target = document.querySelector('[data-testid=viewport]')!;
    const data = new DataTransfer();
    for (const file of files) data.items.add(file);
    target.dispatchEvent(new DragEvent('dragover', { dataTransfer: data, bubbles: true, cancelable: true }));
    target.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  },
  stores: {
    useDialogStore,
    useLengthPresetsStore,
    useObjectStore,
    useEditorStore,
    useLayerStore,
    useSettingsStore,
    useAppModeStore,
    useThemeStore,
    useHistoryStore,
    useLeftPanelStore,
    usePaintToolStore,
    usePaintStore,
    useWalkthroughStore,
  },
  ValueBalloon,
  i18n,
  plainMakers,
  mountApp,
  unmountApp(): void {
    root?.unmount();
    root = null;
  },
  /** Replaces the document's objects with these records. */
  setObjects(plains: ModelPlain[]): string[] {
    useObjectStore.getState().restoreSnapshot(plains, []);
    return useObjectStore.getState().objects.map((o) => o.id);
  },
  lumber(
    x: number,
    z: number,
    size = { x: 0.089, y: 0.089, z: 0.9 },
    extra: Partial<ModelPlain> = {},
  ): ModelPlain {
    return createLumber({ size, position: { x, y: size.y / 2, z }, ...extra } as never) as ModelPlain;
  },
  /** A picture of a 64 x 64 red and blue PNG made in the page. */
  picture(x: number, z: number): ModelPlain {
    const canvas = document.createElement('canvas');
    canvas.width = canvas.height = 64;
    const ctx = canvas.getContext('2d');
    if (ctx) {
      ctx.fillStyle = '#d02020';
      ctx.fillRect(0, 0, 64, 64);
      ctx.fillStyle = '#2040d0';
      ctx.fillRect(0, 0, 32, 64);
    }
    // Stored as a design file keeps it: the image file's bytes deflated, then Base64.
    const png = base64ToBytes(canvas.toDataURL('image/png').split(',')[1] ?? '');
    return createPicture(bytesToBase64(deflate(png)), 'image/png', 1, {
      position: { x, y: 0.15, z },
    }) as ModelPlain;
  },
  setDrawMode(mode: DrawMode): void {
    useEditorStore.getState().setDrawMode(mode);
    EditorViewport.getInstance().setDrawMode(mode);
  },
  /** Renders one frame and reads CSS-pixel positions of the canvas back in the same task. */
  probe(points: [number, number][]): [number, number, number][] {
    EditorViewport.getInstance().renderOnce();
    return points.map(([x, y]) => readPixel(x, y));
  },
  /** Renders one frame and answers the whole drawing buffer (RGBA rows, bottom row first). */
  readFrame(): Uint8Array {
    const viewport = EditorViewport.getInstance();
    viewport.renderOnce();
    const gl = viewport.renderer!.getContext();
    const out = new Uint8Array(gl.drawingBufferWidth * gl.drawingBufferHeight * 4);
    gl.readPixels(0, 0, gl.drawingBufferWidth, gl.drawingBufferHeight, gl.RGBA, gl.UNSIGNED_BYTE, out);
    return out;
  },
  /** Waits until two frames in a row are the same, e.g. once the parts' texture images have arrived. */
  async untilStill(timeoutMs = 30_000): Promise<boolean> {
    let last = this.readFrame();
    for (const end = performance.now() + timeoutMs; performance.now() < end;) {
      await new Promise((r) => setTimeout(r, 200));
      const next = this.readFrame();
      if (this.countDifferent(last, next, 0) === 0) return true;
      last = next;
    }
    return false;
  },
  /** Pixels whose colour differs by more than `threshold` (sum over the channels) between two frames. */
  countDifferent(a: Uint8Array, b: Uint8Array, threshold = 30): number {
    let n = 0;
    for (let i = 0; i < a.length; i += 4) {
      const d = Math.abs(a[i] - b[i]) + Math.abs(a[i + 1] - b[i + 1]) + Math.abs(a[i + 2] - b[i + 2]);
      if (d > threshold) n++;
    }
    return n;
  },
  /** Canvas position of a world point, in CSS pixels. */
  project(p: { x: number; y: number; z: number }): [number, number] {
    const viewport = EditorViewport.getInstance();
    const canvas = viewport.renderer!.domElement;
    const v = new THREE.Vector3(p.x, p.y, p.z).project(viewport.getActiveCamera());
    return [((v.x + 1) / 2) * canvas.clientWidth, ((1 - v.y) / 2) * canvas.clientHeight];
  },
  /** Stops the controls' damping from moving the camera between a set-up and a probe. */
  settle(): void {
    EditorViewport.getInstance().controls?.update();
  },
};

(window as unknown as { viewportTest: typeof api }).viewportTest = api;
mountApp();
