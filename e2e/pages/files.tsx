// A page for the browser tests of design files: the thumbnail renderer on real WebGL, the STL
// dialog and the recent-files tab, for checks and screenshots.
import * as THREE from 'three';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import '../../web/styles.css';
import { createLumber, createTube } from '../../web/document/records';
import type { ModelPlain } from '../../web/document/recordTypes';
import { RecentFilesPanel } from '../../web/files/RecentFilesPanel';
import { useRecentFilesStore } from '../../web/files/recentFilesStore';
import { renderSceneThumbnail, renderThumbnail } from '../../web/files/thumbnail';
import { StlExportDialogHost } from '../../web/exports/StlExportDialog';
import { ConfirmDialogHost } from '../../web/frame/dialogs/confirmDialog';
import { SnackbarProvider } from '../../web/frame/dialogs/snackbar';
import { registerInterfaceFont } from '../../web/frame/theme/interfaceFont';
import { applyStoredTheme } from '../../web/frame/theme/themeStore';
import { i18n } from '../../web/i18n';
import { useDialogStore } from '../../web/state/dialogStore';
import { useEditorStore } from '../../web/state/editorStore';
import { useLayerStore } from '../../web/state/layerStore';
import { useObjectStore } from '../../web/state/objectStore';

interface PixelReport {
  url: string;
  width: number;
  height: number;
  centre: number[];
  corner: number[];
}

declare global {
  interface Window {
    filesPage: {
      sceneThumbnail: () => Promise<PixelReport & { aspectAfter: number }>;
      viewportThumbnail: () => Promise<PixelReport>;
      openStl: () => void;
      showRecent: () => void;
    };
  }
}

async function pixels(url: string): Promise<PixelReport> {
  const image = new Image();
  image.src = url;
  await image.decode();
  const canvas = document.createElement('canvas');
  canvas.width = image.width;
  canvas.height = image.height;
  const context = canvas.getContext('2d')!;
  context.drawImage(image, 0, 0);
  const at = (x: number, y: number) => Array.from(context.getImageData(x, y, 1, 1).data);
  return {
    url: url.slice(0, 16),
    width: image.width,
    height: image.height,
    centre: at(image.width / 2, image.height / 2),
    corner: at(2, 2),
  };
}

function design(): void {
  const records: ModelPlain[] = [
    { ...createLumber({ id: 'l1' }), position: { x: 0, y: 0.045, z: 0 } },
    { ...createLumber({ id: 'l2' }), position: { x: 0.3, y: 0.045, z: 0 } },
    { ...createTube({ id: 't1' }), position: { x: -0.3, y: 0.5, z: 0 } },
  ] as ModelPlain[];
  useObjectStore.getState().restoreSnapshot(records, []);
}

function Page() {
  const showRecent = new URLSearchParams(location.search).has('recent');
  return (
    <SnackbarProvider>
      {showRecent && (
        <div className="m-4 h-[420px] w-[640px] rounded border border-border-input bg-bg-panel p-3">
          <RecentFilesPanel
            onClose={() => {}}
            onOpenPath={() => {}}
            onNewProject={() => {}}
            onOpenOther={() => {}}
          />
        </div>
      )}
      <StlExportDialogHost />
      <ConfirmDialogHost />
    </SnackbarProvider>
  );
}

function main(): void {
  window.filesPage = {
    sceneThumbnail: async () => {
      const scene = new THREE.Scene();
      const box = new THREE.Mesh(
        new THREE.BoxGeometry(1, 1, 1),
        new THREE.MeshBasicMaterial({ color: 0xff0000 }),
      );
      scene.add(box);
      const camera = new THREE.PerspectiveCamera(50, 2.5, 0.1, 100);
      camera.position.set(0, 0, 4);
      camera.lookAt(0, 0, 0);
      const url = renderSceneThumbnail(scene, camera);
      return { ...(await pixels(url)), aspectAfter: camera.aspect };
    },
    viewportThumbnail: async () => {
      design();
      return pixels(renderThumbnail());
    },
    openStl: () => {
      design();
      useLayerStore.getState().updateLayer(0, { name: 'Bench' });
      useEditorStore.getState().selectObjects(['l1', 't1']);
      useDialogStore.getState().openStlExport();
    },
    showRecent: () => {
      design();
      const scene = new THREE.Scene();
      scene.add(new THREE.Mesh(new THREE.TorusKnotGeometry(0.8, 0.25), new THREE.MeshNormalMaterial()));
      const camera = new THREE.PerspectiveCamera(50, 1, 0.1, 100);
      camera.position.set(0, 0, 3);
      const thumb = renderSceneThumbnail(scene, camera);
      const now = Date.UTC(2026, 11, 15, 21, 30);
      useRecentFilesStore.setState({
        list: [
          {
            path: '/home/me/Documents/brenvo-v4/Bench.brenv4',
            name: 'Bench.brenv4',
            openedAt: now,
            thumbnail: thumb,
          },
          {
            path: '/home/me/Documents/brenvo-v4/Shelf.brenv4',
            name: 'Shelf.brenv4',
            openedAt: now - 86_400_000,
          },
          {
            path: '/home/me/Documents/brenvo-v4/Desk.brenv4',
            name: 'Desk.brenv4',
            openedAt: now - 7 * 86_400_000,
          },
        ],
      });
    },
  };
  void i18n.changeLanguage('en');
  document.documentElement.lang = 'en';
  applyStoredTheme();
  registerInterfaceFont();
  createRoot(document.getElementById('root')!).render(
    <StrictMode>
      <Page />
    </StrictMode>,
  );
  document.body.dataset.ready = 'true';
}

main();

// For the tests that share one page: the stores they touch go back to how the page opened, and
// the STL dialog closes with its own.
const opened = [useObjectStore, useEditorStore, useLayerStore, useDialogStore, useRecentFilesStore].map(
  (store) => [store, store.getState()] as const,
);
(window as unknown as { filesPageReset: () => void }).filesPageReset = () => {
  useObjectStore.getState().clearAll();
  for (const [store, state] of opened) (store.setState as (s: unknown, replace: true) => void)(state, true);
};
