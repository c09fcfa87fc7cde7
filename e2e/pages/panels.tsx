// The real frame with its property panel and scene tree, and a handle for the browser tests.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { Box3, Mesh, type Object3D } from 'three';
import '../../web/styles.css';
import * as records from '../../web/document/records';
import type { ModelPlain } from '../../web/document/recordTypes';
import { AppRoot } from '../../web/frame/AppRoot';
import { registerInterfaceFont } from '../../web/frame/theme/interfaceFont';
import { applyStoredTheme, useThemeStore } from '../../web/frame/theme/themeStore';
import { usePaintStore } from '../../web/materials/paintStore';
import { useEditorStore } from '../../web/state/editorStore';
import { useHistoryStore } from '../../web/state/historyStore';
import { useLayerStore } from '../../web/state/layerStore';
import { useLeftPanelStore } from '../../web/state/leftPanelStore';
import { useObjectStore } from '../../web/state/objectStore';
import { usePaintToolStore } from '../../web/state/paintToolStore';
import { useSettingsStore } from '../../web/state/settingsStore';
import { redoStep, undoStep } from '../../web/state/snapshot';
import { EditorViewport } from '../../web/viewport/EditorViewport';
import { PreviewSpace } from '../../web/viewport/PreviewSpace';
import { useStandardSetStore } from '../../web/materials/standardSetStore';
import { setLanguage } from '../../web/i18n/index';
import * as movableGroups from '../../web/state/movableGroups';
import { useAppModeStore } from '../../web/state/appModeStore';
import { useMovableStore } from '../../web/state/movableStore';
import { useSnapAlbumStore } from '../../web/state/snapAlbumStore';
import { useWalkthroughStore } from '../../web/state/walkthroughStore';
import { projectFingerprintText } from '../../web/files/documentRecord';
import { renderThumbnail } from '../../web/files/thumbnail';
import { snapPlayer } from '../../web/viewport/snapPlayer';
import { renderCount } from '../../web/panels/renderCounts';

applyStoredTheme();
registerInterfaceFont();

const api = {
  records,
  EditorViewport,
  PreviewSpace,
  stores: {
    useObjectStore,
    useEditorStore,
    useLayerStore,
    useHistoryStore,
    useLeftPanelStore,
    usePaintStore,
    usePaintToolStore,
    useThemeStore,
    useAppModeStore,
    useMovableStore,
    useSnapAlbumStore,
    useWalkthroughStore,
    useSettingsStore,
    useStandardSetStore,
  },
  movableGroups,
  snapPlayer,
  /** The design file's record as a save would write it (without view and thumbnail). */
  documentRecord(): { objects: ModelPlain[] } {
    return JSON.parse(projectFingerprintText(useObjectStore.getState().objects));
  },
  /** The thumbnail a save would store, as a PNG so that two can be compared pixel for pixel. */
  thumbnail: () => renderThumbnail('image/png'),
  undoStep,
  redoStep,
  renderCount,
  setLanguage,
  /** Replaces the document's objects with these records, with an empty history and a clean document. */
  setObjects(plains: ModelPlain[]): string[] {
    useObjectStore.getState().restoreSnapshot(plains, []);
    useHistoryStore.getState().clearHistory();
    useEditorStore.getState().setDirty(false);
    return useObjectStore.getState().objects.map((o) => o.id);
  },
  record(id: string): ModelPlain | undefined {
    return useObjectStore.getState().objects.find((o) => o.id === id)?.toPlain();
  },
  /** Vertex count and box of a mesh's solid parts: the viewport's and a fresh build of the stored object. */
  meshSignatures(id: string): { shown: string; fresh: string } | null {
    const object = useObjectStore.getState().objects.find((o) => o.id === id);
    const shown = EditorViewport.getInstance().getMesh(id);
    if (!object || !shown) return null;
    const signature = (root: Object3D) => {
      root.updateMatrixWorld(true);
      let vertices = 0;
      const box = new Box3();
      root.traverse((node) => {
        if (!(node instanceof Mesh) || node.userData.isEdgeLine || !node.visible) return;
        vertices += node.geometry.getAttribute('position')?.count ?? 0;
        box.expandByObject(node);
      });
      const r = (v: number) => v.toFixed(5);
      // A stretched mesh shows in its scale: its walls would no longer be the record's.
      return `${r(root.scale.x)} ${r(root.scale.y)} ${r(root.scale.z)} ${vertices} ${r(box.min.x)} ${r(box.min.y)} ${r(box.min.z)} ${r(box.max.x)} ${r(box.max.y)} ${r(box.max.z)}`;
    };
    return { shown: signature(shown), fresh: signature(object.createMesh()) };
  },
  undoCount(): number {
    return useHistoryStore.getState().undoStack.length;
  },
};

(window as unknown as { panelsTest: typeof api }).panelsTest = api;
// The shared frame waits read the engine from here.
(window as unknown as { viewportTest: { EditorViewport: typeof EditorViewport } }).viewportTest = { EditorViewport };
createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <AppRoot />
  </StrictMode>,
);
