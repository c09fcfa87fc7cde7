// What opening a design replaces, kept so that a step that throws puts the open document back whole.
import { CutListManager } from '../cutlist/CutListManager';
import { useCutListSettingsStore } from '../cutlist/cutListSettingsStore';
import { usePaintStore } from '../materials/paintStore';
import { useAnnotationTextSizeStore } from '../state/annotationTextSizeStore';
import { useAppModeStore } from '../state/appModeStore';
import { useDialogStore } from '../state/dialogStore';
import { useEditorStore } from '../state/editorStore';
import { useHistoryStore } from '../state/historyStore';
import { useLayerStore } from '../state/layerStore';
import { useMovableStore } from '../state/movableStore';
import { useObjectStore } from '../state/objectStore';
import { useSnapAlbumStore } from '../state/snapAlbumStore';
import { useWalkthroughStore } from '../state/walkthroughStore';
import { carriedMembers, setCarriedMembers } from './carriedMembers';
import { useRecentFilesStore, type RecentFileEntry } from './recentFilesStore';
import { currentProjectCamera, restoreProjectCamera } from './viewportCamera';

/** The save target and the recent files, as they were before a read bound the file it read. */
export interface OpenBinding {
  lastSavedPath: string | null;
  recentFiles: RecentFileEntry[];
}

export function currentBinding(): OpenBinding {
  return {
    lastSavedPath: useDialogStore.getState().lastSavedPath,
    recentFiles: useRecentFilesStore.getState().list,
  };
}

interface DataStore {
  getState(): object;
  setState(partial: object): void;
}

/** A store's values without its actions; setting them back restores the store as it was. */
function keepData(store: DataStore): () => void {
  const data = Object.fromEntries(
    Object.entries(store.getState()).filter(([, v]) => typeof v !== 'function'),
  );
  return () => store.setState(data);
}

/** The mode and the walk-through the open leaves; the returned call enters them again. */
export function captureView(): () => void {
  const mode = useAppModeStore.getState().appMode;
  const walkthrough = keepData(useWalkthroughStore);
  return () => {
    useAppModeStore.getState().setAppMode(mode);
    walkthrough();
  };
}

/**
 * The document as the open found it; the returned call puts it back: every store, the cut-list
 * layout, the objects and their meshes (when they were replaced), the camera (when `cameraMoved`
 * says it was set), the save target, the recent files, and the selection and dirty flag last.
 */
export function captureDocument(binding: OpenBinding): (cameraMoved: boolean) => void {
  const stores = [
    useHistoryStore,
    useLayerStore,
    useMovableStore,
    useSnapAlbumStore,
    useCutListSettingsStore,
    usePaintStore,
    useAnnotationTextSizeStore,
  ].map((store) => keepData(store as DataStore));
  const carried = carriedMembers();
  const cutList = CutListManager.getInstance().documentCutListState();
  const objects = useObjectStore.getState().objects;
  const plains = objects.map((o) => o.toPlain());
  const selected = useEditorStore.getState().selectedObjectIds;
  const camera = currentProjectCamera();
  const editor = keepData(useEditorStore);
  return (cameraMoved) => {
    stores.forEach((restore) => restore());
    setCarriedMembers(carried);
    CutListManager.getInstance().restoreDocumentCutListState(cutList);
    // These records made their meshes before, so they build again.
    if (useObjectStore.getState().objects !== objects)
      useObjectStore.getState().restoreSnapshot(plains, selected);
    if (cameraMoved) restoreProjectCamera(camera);
    useDialogStore.getState().setLastSavedPath(binding.lastSavedPath);
    useRecentFilesStore.getState().restoreRecentFiles(binding.recentFiles);
    editor();
  };
}
