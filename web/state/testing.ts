// Shared by the state tests: puts every store of the editor back to where the page starts.
import { useAppModeStore } from './appModeStore';
import { useDialogStore } from './dialogStore';
import { useEditorStore } from './editorStore';
import { useHistoryStore } from './historyStore';
import { createDefaultLayer } from '../document/layers';
import { useLayerStore } from './layerStore';
import { resetEngine } from './links';
import { useMovableStore } from './movableStore';
import { useObjectStore } from './objectStore';
import { useSettingsStore } from './settingsStore';
import { useSnapAlbumStore } from './snapAlbumStore';

const stores = [
  useEditorStore,
  useLayerStore,
  useAppModeStore,
  useDialogStore,
  useHistoryStore,
  useObjectStore,
  useSettingsStore,
  useMovableStore,
  useSnapAlbumStore,
];
const initials = stores.map((s) => s.getInitialState());

export function resetEditorState(): void {
  useObjectStore.getState().clearAll();
  stores.forEach((store, i) =>
    (store as { setState: (state: unknown, replace: true) => void }).setState(initials[i], true),
  );
  // The root folder is named in the language of the moment, as a page started now would name it.
  useLayerStore.setState({ layers: [createDefaultLayer()] });
  resetEngine();
}
