// The real frame with a handle for the export checks: laser designs on the real cut list, the
// capture mode, and the video recorders.
import { StrictMode } from 'react';
import * as THREE from 'three';
import { createRoot } from 'react-dom/client';
import '../../web/styles.css';
import { CutListManager } from '../../web/cutlist/CutListManager';
import { CutListBase } from '../../web/cutlist/CutListItems';
import { createLumber } from '../../web/document/records';
import type { ModelPlain } from '../../web/document/recordTypes';
import { fixtureBoard, fixtureProcessedBoard, frameBoxes } from '../../web/exports/laserFixture';
import { AppRoot } from '../../web/frame/AppRoot';
import { useCaptureModeStore } from '../../web/frame/captureModeStore';
import { applyStoredTheme } from '../../web/frame/theme/themeStore';
import { registerInterfaceFont } from '../../web/frame/theme/interfaceFont';
import { recordSnapFlythrough } from '../../web/exports/recordSnapFlythrough';
import { recordTurntable, turntablePosition } from '../../web/exports/recordTurntable';
import { pickVideoCodec } from '../../web/exports/videoCodecs';
import { ArrayBufferTarget, Muxer } from 'mp4-muxer';
import { ArrayBufferTarget as WebmTarget, Muxer as WebmMuxer } from 'webm-muxer';
import { recordAndSaveVideo, type VideoRequest } from '../../web/exports/videoExport';
import { drawFitted, type FitMode, type RecordResult } from '../../web/exports/videoSession';
import { ViewPixels } from '../../web/exports/viewPixels';
import { useDialogStore } from '../../web/state/dialogStore';
import { useMovableStore } from '../../web/state/movableStore';
import { useSnapAlbumStore } from '../../web/state/snapAlbumStore';
import { useEditorStore } from '../../web/state/editorStore';
import { useLayerStore } from '../../web/state/layerStore';
import { useObjectStore } from '../../web/state/objectStore';
import { EditorViewport } from '../../web/viewport/EditorViewport';

applyStoredTheme();
registerInterfaceFont();

interface PartBoxMm {
  x: number;
  y: number;
  width: number;
  height: number;
}

// The most frames the encoder held after any encode call.
let maxQueue = 0;
if (typeof VideoEncoder !== 'undefined') {
  const encode = VideoEncoder.prototype.encode;
  VideoEncoder.prototype.encode = function (this: VideoEncoder, ...args: Parameters<VideoEncoder['encode']>) {
    encode.apply(this, args);
    maxQueue = Math.max(maxQueue, this.encodeQueueSize);
  };
}

/** What recording must leave as it found it. */
function viewState() {
  const v = EditorViewport.getInstance();
  const c = v.getActiveCamera();
  const r = (n: number) => Math.round(n * 1e6) / 1e6;
  return {
    position: c.position.toArray().map(r),
    target: v.getCameraTarget().toArray().map(r),
    fov: r(v.camera.fov),
    orthographic: c === v.orthoCamera,
    folders: useLayerStore
      .getState()
      .layers.filter((l) => l.visible)
      .map((l) => l.id),
    hold: JSON.stringify(v.movable.getMovablePlayHoldSnapshot()),
    pixelRatio: v.getRenderer()?.getPixelRatio() ?? 0,
    loopRunning: v.isLoopRunning,
  };
}

function toBase64(bytes: Uint8Array): string {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000)
    text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

let keysHeard = 0;
window.addEventListener('keydown', () => (keysHeard += 1));
document.addEventListener('keydown', () => (keysHeard += 1));

const api = {
  /** Key presses that reached the page's ordinary listeners. */
  keysHeard: () => keysHeard,
  /** Nothing drawn but a plain background of this colour. */
  solidScene(color: string): void {
    const scene = EditorViewport.getInstance().getScene();
    for (const child of scene.children) child.visible = false;
    scene.background = new THREE.Color(color);
    EditorViewport.getInstance().renderOnce();
  },
  /** The picture on the clipboard: its size and the RGBA pixels at the given points. */
  async clipboardPicture(
    points: [number, number][],
  ): Promise<{ type: string; width: number; height: number; pixels: number[][] }> {
    const items = await navigator.clipboard.read();
    const type = items[0]?.types.find((t) => t.startsWith('image/')) ?? '';
    const bitmap = await createImageBitmap(await items[0].getType(type));
    const canvas = document.createElement('canvas');
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    const ctx = canvas.getContext('2d')!;
    ctx.drawImage(bitmap, 0, 0);
    const pixels = points.map(([x, y]) => [...ctx.getImageData(x, y, 1, 1).data]);
    return { type, width: bitmap.width, height: bitmap.height, pixels };
  },
  canvasBox(): { left: number; top: number; width: number; height: number; pixelWidth: number } {
    const canvas = EditorViewport.getInstance().getRenderer()!.domElement;
    const r = canvas.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height, pixelWidth: canvas.width };
  },
  /**
   * A lumber with a 3 s motion on the second of two slides (seen from two sides, the second in
   * a folder of its own that the first slide hides).
   */
  slideDesign(): void {
    const [id] = api.setObjects([createLumber({ name: '2x4', size: { x: 0.089, y: 0.089, z: 0.9 } })]);
    const folder = useLayerStore.getState().addLayer('second').id;
    const album = useSnapAlbumStore.getState();
    album.resetAlbum();
    const camera = (x: number, z: number) => ({
      position: { x, y: 1.2, z },
      target: { x: 0, y: 0, z: 0 },
      fov: 50,
      isOrthographic: false,
    });
    const all = useLayerStore.getState().layers.map((l) => l.id);
    album.addSnap({ name: 'one', camera: camera(2, 2), visibleLayerIds: all.filter((l) => l !== folder) });
    const second = useSnapAlbumStore
      .getState()
      .addSnap({ name: 'two', camera: camera(-2, 1.5), visibleLayerIds: all });
    const movable = useMovableStore.getState();
    movable.ensureRoot('root');
    const group = movable.addGroup('rotate', 'door');
    movable.updateGroup(group, {
      triggerSnapId: second.id,
      playDurationSec: 3,
      playMode: 'once',
      playDelaySec: 0,
    });
    movable.addTargets(group, [id]);
  },
  /** Runs a recorder; `abortAtFrame` aborts once that many frames were asked for. */
  async record(
    kind: 'turntable' | 'slides',
    options: {
      width: number;
      height: number;
      fps: number;
      durationSec?: number;
      preferMp4?: boolean;
      abortAtFrame?: number;
      staySec?: number;
      transitionSec?: number;
      fitMode?: FitMode;
    },
  ) {
    maxQueue = 0;
    const before = viewState();
    const controller = new AbortController();
    let asked = 0;
    let askedAfterAbort = 0;
    let loopRanWhileRecording = false;
    const common = {
      fps: options.fps,
      bitsPerSec: 2_000_000,
      preferMp4: options.preferMp4 ?? true,
      resolution: { width: options.width, height: options.height },
      fitMode: options.fitMode,
      signal: controller.signal,
      onProgress: (p: number) => {
        if (EditorViewport.getInstance().isLoopRunning) loopRanWhileRecording = true;
        if (p >= 0.9) return;
        if (controller.signal.aborted) askedAfterAbort += 1;
        asked += 1;
        if (options.abortAtFrame !== undefined && asked >= options.abortAtFrame) controller.abort();
      },
    };
    let result: RecordResult | null = null;
    let error = '';
    try {
      result =
        kind === 'turntable'
          ? await recordTurntable({ ...common, durationSec: options.durationSec ?? 1 })
          : await recordSnapFlythrough({
              ...common,
              snaps: useSnapAlbumStore.getState().snaps,
              staySec: options.staySec ?? 1,
              transitionSec: options.transitionSec ?? 0.5,
              waitForMotion: true,
            });
    } catch (e) {
      error = e instanceof Error ? `${e.name}: ${e.message}` : String(e);
    }
    const second = useSnapAlbumStore.getState().snaps[1];
    return {
      error,
      motionMs: second ? EditorViewport.getInstance().movable.getMovablePlayDurationForSnap(second.id) : 0,
      asked,
      askedAfterAbort,
      loopRanWhileRecording,
      maxQueue,
      before,
      after: viewState(),
      frameCount: result?.frameCount ?? 0,
      mimeType: result?.mimeType ?? '',
      isMp4: result?.isMp4 ?? false,
      b64: result ? toBase64(new Uint8Array(await result.blob.arrayBuffer())) : '',
    };
  },
  /** The dialog's start step with an abort at the given frame. */
  /**
   * The view drawn into a frame of each size and fit twice, from the pixels read back and from the
   * WebGL canvas itself: whether the read-back was used and how many bytes of the frames differ.
   * With `clearAlpha` below 1, nothing drawn and no background, the view is not opaque.
   */
  viewFrames(
    frames: { width: number; height: number; fit: FitMode }[],
    clearAlpha = 1,
  ): { readBack: boolean; differing: number }[] {
    const v = EditorViewport.getInstance();
    const renderer = v.getRenderer()!;
    const scene = v.getScene();
    const background = scene.background;
    const alpha = renderer.getClearAlpha();
    const shown = scene.children.filter((child) => child.visible);
    if (clearAlpha < 1) {
      scene.background = null;
      for (const child of shown) child.visible = false;
    }
    renderer.setClearAlpha(clearAlpha);
    const pixels = new ViewPixels();
    const frame = (width: number, height: number, fit: FitMode, source: HTMLCanvasElement) => {
      const canvas = document.createElement('canvas');
      canvas.width = width;
      canvas.height = height;
      const ctx = canvas.getContext('2d')!;
      drawFitted(ctx, source, fit);
      return ctx.getImageData(0, 0, width, height).data;
    };
    try {
      return frames.map(({ width, height, fit }) => {
        // Both drawings in the task of the render: the buffer is not kept past it.
        v.renderOnce();
        const read = pixels.read(renderer);
        const ours = frame(width, height, fit, read ?? renderer.domElement);
        const direct = frame(width, height, fit, renderer.domElement);
        let differing = 0;
        for (let i = 0; i < ours.length; i++) if (ours[i] !== direct[i]) differing++;
        return { readBack: read !== null, differing };
      });
    } finally {
      scene.background = background;
      for (const child of shown) child.visible = true;
      renderer.setClearAlpha(alpha);
      v.renderOnce();
    }
  },
  /** The view as it stands, drawn fitted on white into a frame of the given size: RGB bytes, top down. */
  fittedView(width: number, height: number, fit: FitMode): string {
    const v = EditorViewport.getInstance();
    v.renderOnce();
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const ctx = canvas.getContext('2d')!;
    drawFitted(ctx, v.getRenderer()!.domElement, fit);
    const rgba = ctx.getImageData(0, 0, width, height).data;
    const rgb = new Uint8Array(width * height * 3);
    for (let i = 0, o = 0; i < rgba.length; i += 4) {
      rgb[o++] = rgba[i];
      rgb[o++] = rgba[i + 1];
      rgb[o++] = rgba[i + 2];
    }
    return toBase64(rgb);
  },
  async recordAndAbort(abortAtFrame: number): Promise<string> {
    const controller = new AbortController();
    let frames = 0;
    const request: VideoRequest = {
      mode: 'turntable',
      snaps: [],
      staySec: 2,
      transitionSec: 1,
      waitForMotion: false,
      durationSec: 10,
      fps: 30,
      mbps: 2,
      reverse: false,
      width: 320,
      height: 180,
      fitMode: 'contain',
    };
    return recordAndSaveVideo(request, 'Bench', {
      signal: controller.signal,
      onPhase: () => undefined,
      onProgress: () => {
        if (++frames >= abortAtFrame) controller.abort();
      },
    });
  },
  /**
   * Per-frame milliseconds of a turntable at the given size, beside the bare encoder and muxer fed
   * the turntable's own frames, and the bare forced render; `rounds` interleaved.
   */
  async benchVideo(width: number, height: number, fps: number, frames: number, rounds: number) {
    const v = EditorViewport.getInstance();
    const renderer = v.getRenderer()!;
    const gl = renderer.getContext();
    const pixel = new Uint8Array(4);
    const candidate = (await pickVideoCodec(true, width, height, fps))!;
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const ctx = canvas.getContext('2d')!;
    // The turntable's own frames, drawn once before timing: the bare encoder gets the same moving
    // pictures the recorder encodes (a still picture would give it nearly empty frames).
    const camera = v.getActiveCamera();
    const target = v.getCameraTarget();
    const home = camera.position.clone();
    const pictures: ImageBitmap[] = [];
    for (let n = 0; n < frames; n++) {
      turntablePosition(home, target, n, frames, 1, camera.position);
      camera.lookAt(target);
      v.renderOnce();
      pictures.push(await createImageBitmap(renderer.domElement));
    }
    camera.position.copy(home);
    camera.lookAt(target);
    v.renderOnce();
    const bareRender = () => {
      const start = performance.now();
      for (let i = 0; i < frames; i++) {
        v.renderOnce();
        gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
      }
      return (performance.now() - start) / frames;
    };
    // The recorder pauses the view's own loop, whose renders would otherwise run in every yield.
    const bareEncode = async () => {
      v.stopAnimationLoop();
      const start = performance.now();
      const mp4 = candidate.container === 'mp4';
      const target = mp4 ? new ArrayBufferTarget() : new WebmTarget();
      const muxer = mp4
        ? new Muxer({
            target: target as ArrayBufferTarget,
            video: { codec: 'avc', width, height, frameRate: fps },
            fastStart: 'in-memory',
          })
        : new WebmMuxer({
            target: target as WebmTarget,
            video: { codec: 'V_VP9', width, height, frameRate: fps },
          });
      const encoder = new VideoEncoder({
        output: (c, m) => muxer.addVideoChunk(c, m),
        error: (e) => console.error(e),
      });
      encoder.configure({ codec: candidate.codec, width, height, bitrate: 8_000_000, framerate: fps });
      for (let n = 0; n < frames; n++) {
        ctx.drawImage(pictures[n], 0, 0, width, height);
        const frame = new VideoFrame(canvas, {
          timestamp: Math.round((n * 1e6) / fps),
          duration: Math.round(1e6 / fps),
        });
        encoder.encode(frame, { keyFrame: n === 0 });
        frame.close();
        while (encoder.encodeQueueSize > 8) await new Promise((r) => setTimeout(r, 5));
        await new Promise((r) => setTimeout(r, 0));
      }
      await encoder.flush();
      encoder.close();
      muxer.finalize();
      const perFrame = (performance.now() - start) / frames;
      v.startAnimationLoop();
      return perFrame;
    };
    const ours = async () => {
      const start = performance.now();
      await recordTurntable({
        durationSec: frames / fps,
        fps,
        bitsPerSec: 8_000_000,
        resolution: { width, height },
      });
      return (performance.now() - start) / frames;
    };
    await ours();
    const out: { ours: number; encode: number; render: number; ratio: number }[] = [];
    for (let r = 0; r < rounds; r++) {
      const o = await ours();
      const e = await bareEncode();
      const b = bareRender();
      out.push({ ours: o, encode: e, render: b, ratio: o / (e + b) });
    }
    for (const picture of pictures) picture.close();
    return {
      codec: candidate.codec,
      view: { width: renderer.domElement.width, height: renderer.domElement.height },
      rounds: out,
      calls: renderer.info.render.calls,
      triangles: renderer.info.render.triangles,
    };
  },
  stores: { useDialogStore, useObjectStore, useEditorStore, useLayerStore, useCaptureModeStore },
  EditorViewport,
  setObjects(plains: ModelPlain[]): string[] {
    useObjectStore.getState().restoreSnapshot(plains, []);
    return useObjectStore.getState().objects.map((o) => o.id);
  },
  /**
   * Two plywood parts (the second mirrored across the width on the sheet), a plate with a
   * cut-out and a lumber; answers each sheet's parts as boxes in millimetres as the sheet draws them.
   */
  laserDesign(kind: 'boards' | 'lumber'): { name: string; boxes: PartBoxMm[] }[] {
    const plains: ModelPlain[] =
      kind === 'lumber'
        ? [createLumber({ name: '2x4' }), createLumber({ name: '2x4', size: { x: 0.038, y: 0.089, z: 0.6 } })]
        : [
            fixtureBoard('ply', 300, 600),
            fixtureBoard('ply', 200, 400),
            fixtureProcessedBoard('plate', frameBoxes()),
            createLumber({ name: '2x4' }),
          ];
    const ids = api.setObjects(plains);
    useLayerStore.getState().updateLayer(0, { name: 'Bench' });
    const manager = CutListManager.getInstance();
    manager.CreateItemList(useObjectStore.getState().objects);
    if (kind === 'boards') {
      manager.SyncSelectionFromIds([ids[1]]);
      manager.ApplyPartsOperation('reverseTB');
      manager.SyncSelectionFromIds([]);
    }
    return manager.ItemList.filter(
      (i): i is CutListBase => i instanceof CutListBase && !i.isOneDimensional,
    ).map((base) => ({
      name: base.BaseObject.name,
      boxes: base.PartsList.map((p) => {
        const W = base.BaseWidth;
        const x = p.ReverseTB ? W - p.RelativeLocation.x - p.Width : p.RelativeLocation.x;
        return {
          x: p.RelativeLocation.y * 1000,
          y: x * 1000,
          width: p.Length * 1000,
          height: p.Width * 1000,
        };
      }),
    }));
  },
};

declare global {
  interface Window {
    exportsTest: typeof api;
  }
}
window.exportsTest = api;

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <AppRoot />
  </StrictMode>,
);

import { useAppModeStore } from '../../web/state/appModeStore';
import { useHistoryStore } from '../../web/state/historyStore';
import { useSettingsStore } from '../../web/state/settingsStore';
import { useWalkthroughStore } from '../../web/state/walkthroughStore';

// For the tests that share one page: what the page held once it drew, and the way back to it
// (stores, settings, storage, the recorder's motions, the cut list and the camera).
const sharedStores = {
  useObjectStore,
  useEditorStore,
  useLayerStore,
  useHistoryStore,
  useDialogStore,
  useCaptureModeStore,
  useSnapAlbumStore,
  useMovableStore,
  useAppModeStore,
  useWalkthroughStore,
};
let opened: {
  stores: Record<string, unknown>;
  settings: Record<string, unknown>;
  storage: [string, string][];
  position: THREE.Vector3;
  target: THREE.Vector3;
  fov: number;
  title: string;
} | null = null;
(window as unknown as { exportsPage: { keep(): void; back(): void } }).exportsPage = {
  keep(): void {
    const v = EditorViewport.getInstance();
    opened = {
      stores: Object.fromEntries(Object.entries(sharedStores).map(([name, s]) => [name, s.getState()])),
      settings: useSettingsStore.getState() as unknown as Record<string, unknown>,
      storage: Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)!]),
      position: v.getActiveCamera().position.clone(),
      target: v.getCameraTarget().clone(),
      fov: v.camera.fov,
      title: document.title,
    };
  },
  back(): void {
    const start = opened!;
    const v = EditorViewport.getInstance();
    v.movable.stopMovablePlay();
    v.movable.clearMovablePlayHold();
    useWalkthroughStore.getState().exit();
    useObjectStore.getState().clearAll();
    CutListManager.getInstance().Reset();
    // The settings go back through their setters, which store them and apply them.
    const settings = useSettingsStore.getState() as unknown as Record<string, unknown>;
    for (const [name, value] of Object.entries(start.settings)) {
      const setter = settings[`set${name[0].toUpperCase()}${name.slice(1)}`];
      if (typeof value !== 'function' && typeof setter === 'function' && !Object.is(settings[name], value))
        (setter as (v: unknown) => void)(value);
    }
    for (const [name, s] of Object.entries(sharedStores))
      (s.setState as (state: unknown, replace: true) => void)(start.stores[name], true);
    localStorage.clear();
    for (const [k, val] of start.storage) localStorage.setItem(k, val);
    v.camera.fov = start.fov;
    v.camera.updateProjectionMatrix();
    v.restoreCamera(start.position, start.target);
    document.title = start.title;
    (document.activeElement as HTMLElement | null)?.blur?.();
  },
};
