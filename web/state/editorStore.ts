import { create } from 'zustand';
import { subscribeWithSelector } from 'zustand/middleware';
import { changedOnly } from './changedOnly';
import type { Quat, Vec3 } from '../document/recordTypes';
import { t } from './links';
import { readStoredChoice, writeStoredText } from './storage';
import { useLayerStore } from './layerStore';
import { useObjectStore } from './objectStore';
import { setPaintUsageMarksDocument } from '../materials/paintStore';

export type ToolMode =
  | 'move'
  | 'rotate'
  | 'scale'
  | 'edge'
  | 'measureDistance'
  | 'addDimension'
  | 'addProtractor'
  | 'addComment'
  | 'addTextBoard'
  | 'addScrew'
  | 'addPicture';
export type CoordSpace = 'world' | 'local';
export type DrawMode = 'faceAndEdge' | 'faceAndEdgeAll' | 'faceOnly' | 'edgeOnly';
export type PartsLabelDisplayMode = 'none' | 'name' | 'id' | 'nameAndId';
export type PerspectiveStrength = 'weak' | 'medium' | 'strong';

export const PERSPECTIVE_FOV_DEG: Record<PerspectiveStrength, number> = { weak: 20, medium: 40, strong: 65 };
export const PARTS_LABEL_DISPLAY_MODES: readonly PartsLabelDisplayMode[] = [
  'none',
  'name',
  'id',
  'nameAndId',
];
const PARTS_LABEL_KEY = 'brenv4.partsLabelDisplayMode';

/** Tools that place something: entering one drops the selection. */
const PLACING_TOOLS: ReadonlySet<ToolMode> = new Set<ToolMode>([
  'addComment',
  'addDimension',
  'addProtractor',
  'addScrew',
  'addPicture',
  'addTextBoard',
  'measureDistance',
]);

/** A comment waiting for its text (a new one, or an existing one being edited). */
export interface PendingCommentPlacement {
  position: Vec3;
  arrowPoint: Vec3;
  quaternion: Quat;
  /** Where the text editor opens, in canvas pixels. */
  screen: { x: number; y: number };
  editingId?: string;
  initialText?: string;
}

/** An image read from a file, waiting to be placed as a picture. */
export interface PictureImageData {
  imageBase64: string;
  imageMimeType: string;
  aspectRatio: number;
  originalFileName?: string;
}

export interface EditorState {
  toolMode: ToolMode;
  coordSpace: CoordSpace;
  selectedObjectIds: string[];
  selectedFolderId: number | null;
  primarySelectionId: string | null;
  /** Where the handles of one long part stand: 0 at its -z end, 1 centre, 2 at its +z end. */
  maniLocate: number;
  statusMessage: string;
  paintToolStatus: string;
  isAutoSaving: boolean;
  isDirty: boolean;
  drawMode: DrawMode;
  showShadow: boolean;
  showFloor: boolean;
  partsLabelDisplayMode: PartsLabelDisplayMode;
  isOrthographic: boolean;
  perspectiveStrength: PerspectiveStrength;
  pendingCommentPlacement: PendingCommentPlacement | null;
  pendingPictureData: PictureImageData | null;
  picturePlacementRotationStep: number;

  setToolMode: (mode: ToolMode) => void;
  setCoordSpace: (space: CoordSpace) => void;
  toggleCoordSpace: () => void;
  selectObject: (id: string | null) => void;
  toggleSelectObject: (id: string) => void;
  selectObjects: (ids: string[]) => void;
  clearSelection: () => void;
  selectFolder: (id: number) => void;
  setPrimarySelection: (id: string | null) => void;
  setManiLocate: (n: number) => void;
  setStatusMessage: (text: string) => void;
  setPaintToolStatus: (text: string) => void;
  setAutoSaving: (on: boolean) => void;
  setDirty: (on: boolean) => void;
  setDrawMode: (mode: DrawMode) => void;
  toggleShadow: () => void;
  toggleFloor: () => void;
  toggleOrthographic: () => void;
  setPerspectiveStrength: (strength: PerspectiveStrength) => void;
  setPartsLabelDisplayMode: (mode: PartsLabelDisplayMode) => void;
  beginCommentPlacement: (pending: PendingCommentPlacement) => void;
  endCommentPlacement: () => void;
  beginPicturePlacement: (data: PictureImageData) => void;
  endPicturePlacement: () => void;
  cyclePicturePlacementRotation: () => void;
}

export function toolGuideText(mode: ToolMode): string {
  return t(`tool.guide.${mode}`);
}

/** The primary when there is one, else the last selected id. */
export function selectPrimaryObjectId(
  state: Pick<EditorState, 'primarySelectionId' | 'selectedObjectIds'>,
): string | null {
  return state.primarySelectionId ?? state.selectedObjectIds[state.selectedObjectIds.length - 1] ?? null;
}

/** When every selected object lies in one folder, that folder receives the next new objects. */
export function adoptCommonFolderOfSelection(ids: readonly string[]): void {
  if (ids.length === 0) return;
  const wanted = new Set(ids);
  let folder: number | null = null;
  for (const object of useObjectStore.getState().objects) {
    if (!wanted.has(object.id)) continue;
    if (folder === null) folder = object.layerId;
    else if (folder !== object.layerId) return;
  }
  if (folder === null) return;
  const layers = useLayerStore.getState();
  if (layers.activeLayerId !== folder) layers.setActiveLayer(folder);
}

function sameIds(a: readonly string[], b: readonly string[]): boolean {
  return a.length === b.length && a.every((id, i) => id === b[i]);
}

export const useEditorStore = create<EditorState>()(
  subscribeWithSelector((rawSet, get) => {
    const set = changedOnly(rawSet, get);
    /** Sets a selection; keeps the state object when nothing differs. */
    const applySelection = (ids: string[], primary: string | null): void => {
      const s = get();
      if (
        sameIds(s.selectedObjectIds, ids) &&
        s.primarySelectionId === primary &&
        s.selectedFolderId === null &&
        s.maniLocate === 1
      )
        return;
      set({ selectedObjectIds: ids, primarySelectionId: primary, selectedFolderId: null, maniLocate: 1 });
    };
    return {
      toolMode: 'move',
      coordSpace: 'world',
      selectedObjectIds: [],
      selectedFolderId: null,
      primarySelectionId: null,
      maniLocate: 1,
      statusMessage: '',
      paintToolStatus: '',
      isAutoSaving: false,
      isDirty: false,
      drawMode: 'faceAndEdge',
      showShadow: true,
      showFloor: true,
      partsLabelDisplayMode: readStoredChoice(PARTS_LABEL_KEY, PARTS_LABEL_DISPLAY_MODES) ?? 'none',
      isOrthographic: false,
      perspectiveStrength: 'weak',
      pendingCommentPlacement: null,
      pendingPictureData: null,
      picturePlacementRotationStep: 0,

      setToolMode: (mode) => {
        const patch: Partial<EditorState> = { toolMode: mode, statusMessage: toolGuideText(mode) };
        if (PLACING_TOOLS.has(mode)) {
          patch.selectedObjectIds = [];
          patch.primarySelectionId = null;
        }
        if (mode !== 'addPicture') {
          patch.pendingPictureData = null;
          patch.picturePlacementRotationStep = 0;
        }
        set(patch);
      },
      setCoordSpace: (coordSpace) => set({ coordSpace }),
      toggleCoordSpace: () => set({ coordSpace: get().coordSpace === 'world' ? 'local' : 'world' }),
      selectObject: (id) => {
        applySelection(id === null ? [] : [id], id);
        if (id !== null) adoptCommonFolderOfSelection([id]);
      },
      toggleSelectObject: (id) => {
        const { selectedObjectIds, primarySelectionId } = get();
        let ids: string[];
        let primary: string | null;
        if (selectedObjectIds.includes(id)) {
          ids = selectedObjectIds.filter((x) => x !== id);
          primary = primarySelectionId === id ? (ids[0] ?? null) : primarySelectionId;
        } else {
          ids = [...selectedObjectIds, id];
          primary = primarySelectionId ?? id;
        }
        applySelection(ids, primary);
        adoptCommonFolderOfSelection(ids);
      },
      selectObjects: (ids) => {
        const current = get().primarySelectionId;
        const primary = current !== null && ids.includes(current) ? current : (ids[0] ?? null);
        applySelection([...ids], primary);
        adoptCommonFolderOfSelection(ids);
      },
      clearSelection: () => applySelection([], null),
      selectFolder: (id) => {
        const s = get();
        if (
          s.selectedFolderId === id &&
          s.selectedObjectIds.length === 0 &&
          s.primarySelectionId === null &&
          s.maniLocate === 1
        )
          return;
        set({ selectedFolderId: id, selectedObjectIds: [], primarySelectionId: null, maniLocate: 1 });
      },
      setPrimarySelection: (id) => {
        if (id !== null && !get().selectedObjectIds.includes(id)) return;
        set({ primarySelectionId: id });
      },
      setManiLocate: (n) => set({ maniLocate: n === 0 || n === 2 ? n : 1 }),
      setStatusMessage: (statusMessage) => set({ statusMessage }),
      setPaintToolStatus: (paintToolStatus) => set({ paintToolStatus }),
      setAutoSaving: (isAutoSaving) => set({ isAutoSaving }),
      setDirty: (isDirty) => set({ isDirty }),
      setDrawMode: (drawMode) => set({ drawMode }),
      toggleShadow: () => set({ showShadow: !get().showShadow }),
      toggleFloor: () => set({ showFloor: !get().showFloor }),
      toggleOrthographic: () => set({ isOrthographic: !get().isOrthographic }),
      setPerspectiveStrength: (perspectiveStrength) => set({ perspectiveStrength }),
      setPartsLabelDisplayMode: (mode) => {
        set({ partsLabelDisplayMode: mode });
        writeStoredText(PARTS_LABEL_KEY, mode);
      },
      beginCommentPlacement: (pendingCommentPlacement) => set({ pendingCommentPlacement }),
      endCommentPlacement: () => set({ pendingCommentPlacement: null }),
      beginPicturePlacement: (data) =>
        set({
          pendingPictureData: data,
          toolMode: 'addPicture',
          statusMessage: toolGuideText('addPicture'),
          selectedObjectIds: [],
          primarySelectionId: null,
          picturePlacementRotationStep: 0,
        }),
      endPicturePlacement: () => set({ pendingPictureData: null, picturePlacementRotationStep: 0 }),
      cyclePicturePlacementRotation: () =>
        set({ picturePlacementRotationStep: (get().picturePlacementRotationStep + 1) % 4 }),
    };
  }),
);

// A paint picked into the document's snapshot changes the document.
setPaintUsageMarksDocument(() => useEditorStore.getState().setDirty(true));
