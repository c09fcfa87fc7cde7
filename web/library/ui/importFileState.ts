import { create } from 'zustand';
import type { DmeshData } from '../dmesh';
import { useImportPanelStore } from '../importPanelStore';
import { IMPORT_DEFAULT_COLOR, type ImportUnit, type ImportUpAxis } from '../importPanelModel';

export type ImportPanelTab = 'catalog' | 'file';
export type MeshFileFormat = 'stl' | 'obj' | 'gltf';

export interface ImportFileState {
  /** As read, in the file's own units. */
  mesh: DmeshData | null;
  format: MeshFileFormat | null;
  fileName: string;
  name: string;
  /** Empty until the folder picker gives its default. */
  folder: string;
  addedFolders: string[];
  remarks: string;
  unit: ImportUnit;
  upAxis: ImportUpAxis;
  color: string;
  hideEdges: boolean;
  busy: boolean;
  tab: ImportPanelTab;
}

/** The panel's working state; it lives with the panel's run, reset each time the panel opens. */
export const useImportFileState = create<ImportFileState & { patch: (p: Partial<ImportFileState>) => void; reset: () => void }>()(
  (set, get) => ({
    mesh: null,
    format: null,
    fileName: '',
    name: '',
    folder: '',
    addedFolders: [],
    remarks: '',
    unit: 'mm',
    upAxis: 'y',
    color: IMPORT_DEFAULT_COLOR,
    hideEdges: false,
    busy: false,
    tab: 'catalog',
    patch: (p) => set(p),
    // The unit and a chosen folder are kept from the last opening.
    reset: () =>
      set({
        mesh: null,
        format: null,
        fileName: '',
        name: '',
        folder: get().folder,
        addedFolders: [],
        remarks: '',
        upAxis: 'y',
        color: IMPORT_DEFAULT_COLOR,
        hideEdges: false,
        busy: false,
        tab: 'catalog',
      }),
  }),
);

// Each opening starts afresh.
useImportPanelStore.subscribe((state, previous) => {
  if (state.open && !previous.open) useImportFileState.getState().reset();
});
