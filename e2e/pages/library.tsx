// The parts library's importers, thumbnails, preview and online fetching, for the browser tests.
// With ?frame the real frame and engine are mounted too (for the preview over the scene).
import { StrictMode, useEffect } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import * as THREE from 'three';
import '../../web/styles.css';
import { base64ToBytes } from '../../web/files/base64';
import { AppRoot } from '../../web/frame/AppRoot';
import { applyStoredTheme } from '../../web/frame/theme/themeStore';
import { convertGltfMaterial, textureDataUrl } from '../../web/library/import/gltfMaterials';
import { importMeshFile, parseMeshFile, parseMqo, partModelSize, type MeshFormat } from '../../web/library/meshImporter';
import { renderPartThumbnail } from '../../web/library/partThumbnail';
import { useUserPartsStore } from '../../web/library/userPartsStore';
import { useObjectStore } from '../../web/state/objectStore';
import { EditorViewport } from '../../web/viewport/EditorViewport';
import { PreviewSpace } from '../../web/viewport/PreviewSpace';
import { useCommunityFeed, fetchCommunityCategory, fetchDownloadCounts, type AsyncState, type CommunityFeed } from '../../web/welcome/communityFeed';
import { ENDPOINTS } from '../../web/welcome/endpoints';
import { fetchAssetJson, type FetchAssetOptions } from '../../web/welcome/fetchAssetJson';
import { makeMeshFixtures } from './meshFixtures';

type Files = Record<string, string>;

/** What a test needs to know of an import: counts, extent, and whether every number is sound. */
function summary(data: Awaited<ReturnType<typeof parseMeshFile>>) {
  const finite = data.vertices.every((v) => Number.isFinite(v.x) && Number.isFinite(v.y) && Number.isFinite(v.z));
  const inRange = data.faces.every((f) => f.indices.every((i) => Number.isInteger(i) && i >= 0 && i < data.vertices.length));
  return {
    vertices: data.vertices.length,
    faces: data.faces.length,
    size: partModelSize(data),
    finite,
    inRange,
    color: data.color,
    materialIndices: [...new Set(data.faces.map((f) => f.materialIndex ?? null))],
    materials: (data.materials ?? []).map((m) => ({ ...m, baseColorTextureDataUrl: m.baseColorTextureDataUrl?.slice(0, 30) })),
    textureUrls: (data.materials ?? []).map((m) => m.baseColorTextureDataUrl ?? null),
  };
}

const failure = (error: unknown) => ({
  error: { name: (error as Error)?.name, message: (error as Error)?.message, status: (error as { status?: number })?.status },
});

let frameRoot: Root | null = null;
let feedRoot: Root | null = null;
const feedStates: AsyncState<CommunityFeed>[] = [];

function FeedProbe() {
  const state = useCommunityFeed();
  useEffect(() => {
    feedStates.push(state);
  }, [state]);
  return null;
}

const api = {
  THREE,
  EditorViewport,
  PreviewSpace,
  ENDPOINTS,
  useUserPartsStore,
  useObjectStore,
  /** A PNG data URL of a two-colour picture, for textured test parts. */
  stripesDataUrl(): string {
    const canvas = document.createElement('canvas');
    canvas.width = 16;
    canvas.height = 16;
    const g = canvas.getContext('2d')!;
    g.fillStyle = '#ff0000';
    g.fillRect(0, 0, 16, 16);
    g.fillStyle = '#ffff00';
    g.fillRect(0, 0, 8, 16);
    return canvas.toDataURL('image/png');
  },
  makeMeshFixtures,
  async parse(base64: string, format: MeshFormat, side: Files = {}) {
    const asked: string[] = [];
    const resolve = (name: string) => {
      asked.push(name);
      return side[name] === undefined ? null : base64ToBytes(side[name]);
    };
    try {
      const data = await parseMeshFile(base64ToBytes(base64), format, resolve);
      return { ...summary(data), asked };
    } catch (error) {
      return { ...failure(error), asked };
    }
  },
  async importAs(base64: string, format: MeshFormat, unit: 'mm' | 'cm' | 'm' | 'inch', upAxis: 'y' | 'z') {
    const { data } = await importMeshFile(base64ToBytes(base64), format, { unit, upAxis });
    return summary(data);
  },
  parseMqoText(text: string) {
    try {
      return summary(parseMqo(text));
    } catch (error) {
      return failure(error);
    }
  },
  /** Decodes a data URL into an image and answers its size and a few pixels. */
  async imageInfo(url: string, probes: [number, number][] = []) {
    const image = new Image();
    image.src = url;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const g = canvas.getContext('2d')!;
    g.drawImage(image, 0, 0);
    const data = g.getImageData(0, 0, image.width, image.height).data;
    let opaque = 0;
    for (let i = 3; i < data.length; i += 4) if (data[i] > 0) opaque++;
    return {
      width: image.width,
      height: image.height,
      opaque,
      corner: Array.from(data.slice(0, 4)),
      pixels: probes.map(([x, y]) => Array.from(g.getImageData(x, y, 1, 1).data)),
    };
  },
  async thumbnail(base64: string, format: MeshFormat, options = {}) {
    const { data } = await importMeshFile(base64ToBytes(base64), format, { unit: 'mm' });
    return renderPartThumbnail({ vertices: data.vertices, faces: data.faces, materials: data.materials }, undefined, options);
  },
  renderPartThumbnail,
  textureDataUrl,
  convertGltfMaterial,
  /** A texture whose image has no size yet. */
  zeroSizeTextureUrl() {
    const texture = new THREE.Texture(new Image());
    return textureDataUrl(texture);
  },
  /** A big canvas drawn as a texture: the stored picture is at most 4096 px on its long side. */
  async bigTextureUrl(width: number, height: number) {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    canvas.getContext('2d')!.fillRect(0, 0, width, height);
    const url = await textureDataUrl(new THREE.CanvasTexture(canvas));
    return url ? api.imageInfo(url) : null;
  },
  async fetchJson(url: string, options: FetchAssetOptions = {}) {
    try {
      return { value: await fetchAssetJson(url, options) };
    } catch (error) {
      return failure(error);
    }
  },
  async counts(ids: string[]) {
    return fetchDownloadCounts(ids);
  },
  async communityCategory(name: string) {
    try {
      return { value: await fetchCommunityCategory(name) };
    } catch (error) {
      return failure(error);
    }
  },
  mountFeed() {
    feedStates.length = 0;
    const el = document.createElement('div');
    document.body.append(el);
    feedRoot = createRoot(el);
    feedRoot.render(<FeedProbe />);
  },
  unmountFeed() {
    feedRoot?.unmount();
    feedRoot = null;
  },
  feedStates(): { kind: string; items?: number; error?: string }[] {
    return feedStates.map((s) =>
      s.kind === 'success'
        ? { kind: s.kind, items: s.feed.items.length }
        : s.kind === 'error'
          ? { kind: s.kind, error: String((s.error as Error)?.message) }
          : { kind: s.kind },
    );
  },
  /** Draws one frame of the real loop (preview included) and reads CSS-pixel points of it. */
  frameProbe(points: [number, number][]): [number, number, number][] {
    const viewport = EditorViewport.getInstance();
    viewport.advanceFrame();
    const renderer = viewport.renderer!;
    const gl = renderer.getContext();
    const ratio = renderer.getPixelRatio();
    return points.map(([x, y]) => {
      const out = new Uint8Array(4);
      gl.readPixels(Math.round(x * ratio), Math.round(gl.drawingBufferHeight - 1 - y * ratio), 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, out);
      return [out[0], out[1], out[2]];
    });
  },
  /** Draws the preview's scene alone with the engine's renderer (uploads its geometry and textures). */
  renderPreviewOnly(): void {
    const viewport = EditorViewport.getInstance();
    viewport.renderer!.render(PreviewSpace.getInstance().scene, viewport.getActiveCamera());
  },
  /** Resolves once every texture of the preview has its image (or after `limitMs`). */
  async previewTexturesLoaded(limitMs = 5000): Promise<boolean> {
    const end = performance.now() + limitMs;
    for (;;) {
      const textures: THREE.Texture[] = [];
      for (const mesh of PreviewSpace.getInstance().previewMeshes)
        for (const m of Array.isArray(mesh.material) ? mesh.material : [mesh.material])
          for (const v of Object.values(m)) if ((v as THREE.Texture | null)?.isTexture) textures.push(v as THREE.Texture);
      if (textures.every((t) => (t.image as { width?: number } | null)?.width)) return true;
      if (performance.now() > end) return false;
      // A message round trip, not a timer: timers of a page without frames are slowed to a second.
      await new Promise<void>((r) => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => r();
        channel.port2.postMessage(null);
      });
    }
  },
  /** Canvas position of a world point, in CSS pixels. */
  project(p: { x: number; y: number; z: number }): [number, number] {
    const viewport = EditorViewport.getInstance();
    const canvas = viewport.renderer!.domElement;
    const v = new THREE.Vector3(p.x, p.y, p.z).project(viewport.getActiveCamera());
    return [((v.x + 1) / 2) * canvas.clientWidth, ((1 - v.y) / 2) * canvas.clientHeight];
  },
  memory() {
    const info = EditorViewport.getInstance().renderer!.info;
    return { geometries: info.memory.geometries, textures: info.memory.textures, programs: info.programs?.length ?? 0 };
  },
};

(window as unknown as { libraryTest: typeof api }).libraryTest = api;
// The shared frame waits read the engine from here.
(window as unknown as { viewportTest: { EditorViewport: typeof EditorViewport } }).viewportTest = { EditorViewport };

if (new URLSearchParams(location.search).has('frame')) {
  applyStoredTheme();
  frameRoot = createRoot(document.getElementById('root')!);
  frameRoot.render(
    <StrictMode>
      <AppRoot />
    </StrictMode>,
  );
}

// For the frame tests that share one page: what the page held once it drew, and the way back to it
// (the preview cleared, the view's loop running, the stores, storage and camera as they were).
import { useEditorStore } from '../../web/state/editorStore';
import { useHistoryStore } from '../../web/state/historyStore';
import { useLayerStore } from '../../web/state/layerStore';
import { useDialogStore } from '../../web/state/dialogStore';

const frameStores = { useObjectStore, useEditorStore, useHistoryStore, useLayerStore, useDialogStore, useUserPartsStore };
let frameStart: {
  stores: Record<string, unknown>;
  storage: [string, string][];
  position: THREE.Vector3;
  target: THREE.Vector3;
} | null = null;
(window as unknown as { libraryPage: { keep(): void; back(): void } }).libraryPage = {
  keep(): void {
    const v = EditorViewport.getInstance();
    frameStart = {
      stores: Object.fromEntries(Object.entries(frameStores).map(([name, s]) => [name, s.getState()])),
      storage: Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)!]),
      position: v.getActiveCamera().position.clone(),
      target: v.getCameraTarget().clone(),
    };
  },
  back(): void {
    const start = frameStart!;
    const v = EditorViewport.getInstance();
    PreviewSpace.getInstance().clearStandard();
    if (!v.isLoopRunning) v.startAnimationLoop();
    useObjectStore.getState().clearAll();
    for (const [name, s] of Object.entries(frameStores))
      (s.setState as (state: unknown, replace: true) => void)(start.stores[name], true);
    localStorage.clear();
    for (const [k, val] of start.storage) localStorage.setItem(k, val);
    v.restoreCamera(start.position, start.target);
  },
};
