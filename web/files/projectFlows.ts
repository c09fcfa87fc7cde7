// Saving, opening and starting documents, and putting a read design into every store.
import { CutListManager } from '../cutlist/CutListManager';
import { useCutListSettingsStore } from '../cutlist/cutListSettingsStore';
import type { LegacyBaseOverride } from '../cutlist/summary';
import { ROOT_LAYER_ID, createDefaultLayer } from '../document/layers';
import { baseName, writeTextFile } from '../host/fs';
import { usePaintStore } from '../materials/paintStore';
import type { PaintCatalog } from '../materials/paints';
import { useAnnotationTextSizeStore } from '../state/annotationTextSizeStore';
import { useAppModeStore } from '../state/appModeStore';
import { useDialogStore } from '../state/dialogStore';
import { useEditorStore } from '../state/editorStore';
import { useHistoryStore } from '../state/historyStore';
import { useLayerStore } from '../state/layerStore';
import type { MovableGroup } from '../state/movableGroups';
import { useMovableStore } from '../state/movableStore';
import { useObjectStore } from '../state/objectStore';
import { useSnapAlbumStore, type Snap } from '../state/snapAlbumStore';
import { useWalkthroughStore } from '../state/walkthroughStore';
import { downloadBytes, pickBrowserFile } from './browserFiles';
import { clearCarriedMembers, setCarriedMembers } from './carriedMembers';
import {
  baseNameOf,
  isUntitledName,
  rootFolderName,
  sanitizeFileName,
  serializeCurrentProject,
  type PlainSource,
} from './documentRecord';
import { openProjectDialog, readProjectByPath, saveProjectDialog } from './fileDialogs';
import { isDesktopShell } from './platform';
import { readLegacyContent } from './legacyContent';
import { parseProjectText, type ProjectDocument } from './projectFile';
import { captureDocument, captureView, currentBinding, type OpenBinding } from './openRollback';
import { checkObjects } from './projectGate';
import { useRecentFilesStore } from './recentFilesStore';
import { cameraGoHome, restoreProjectCamera } from './viewportCamera';

export interface LoadedProject {
  project: ProjectDocument;
  rootName?: string;
  legacyBaseOverrides?: LegacyBaseOverride[];
  /** The save target and recent files before the read bound this file; a failed apply puts them back. */
  boundFrom?: OpenBinding;
}

const PROJECT_EXTENSION = '.brenv4';
const isProjectFileName = (name: string): boolean => name.toLowerCase().endsWith(PROJECT_EXTENSION);

export function isLegacyContent(text: string, fileName: string): boolean {
  if (fileName.toLowerCase().endsWith('.brenv')) return true;
  const start = text.trimStart();
  return start.startsWith('<?xml') || start.startsWith('<_2xModel');
}

/** A design file's or a previous-generation file's text, read through one gate; binds no path. */
export async function readProjectContent(text: string, fileName: string): Promise<LoadedProject> {
  if (isLegacyContent(text, fileName)) return readLegacyContent(text, fileName);
  const project = parseProjectText(text);
  checkObjects(project);
  return { project };
}

export async function readProjectFile(file: File): Promise<LoadedProject & { warnings: string[] }> {
  const loaded = await readProjectContent(await file.text(), file.name);
  return { ...loaded, warnings: [] };
}

/** Names the root folder after the file when the user never named it; not a change to save. */
function nameRootFolderAfter(path: string): void {
  if (!isUntitledName(rootFolderName())) return;
  const name = baseNameOf(path, '');
  if (!name) return;
  const editor = useEditorStore.getState();
  const wasDirty = editor.isDirty;
  useLayerStore.getState().updateLayer(ROOT_LAYER_ID, { name });
  editor.setDirty(wasDirty);
}

export async function saveProject(
  objects: readonly PlainSource[],
  name?: string,
  saveAs = false,
): Promise<string | null> {
  const base = name ?? sanitizeFileName(rootFolderName(), 'untitled');
  if (!isDesktopShell()) {
    const { json } = serializeCurrentProject(objects);
    downloadBytes(json, `${base}${PROJECT_EXTENSION}`, 'application/json');
    return null;
  }
  const dialogs = useDialogStore.getState();
  const path = (!saveAs && dialogs.lastSavedPath) || (await saveProjectDialog(base));
  if (!path) return null;
  nameRootFolderAfter(path);
  const { json, thumbnail } = serializeCurrentProject(objects);
  await writeTextFile(path, json);
  useDialogStore.getState().setLastSavedPath(path);
  useRecentFilesStore.getState().addRecentFile(path, baseName(path), thumbnail || undefined);
  return path;
}

export async function openProject(): Promise<LoadedProject | null> {
  if (!isDesktopShell()) {
    const file = await pickBrowserFile(['.brenv4', '.brenv', '.json']);
    if (!file) return null;
    return await readProjectContent(await file.text(), file.name);
  }
  const file = await openProjectDialog();
  if (!file) return null;
  const loaded = await readProjectContent(file.text, file.fileName);
  const boundFrom = currentBinding();
  useDialogStore.getState().setLastSavedPath(isProjectFileName(file.fileName) ? file.path : null);
  useRecentFilesStore.getState().addRecentFile(file.path, file.fileName, loaded.project.thumbnail);
  return { ...loaded, boundFrom };
}

export interface LoadFromPathOptions {
  addToRecent?: boolean;
  bindAsLastSaved?: boolean;
}

export async function loadProjectFromPath(
  path: string,
  { addToRecent = true, bindAsLastSaved = true }: LoadFromPathOptions = {},
): Promise<LoadedProject | null> {
  if (!isDesktopShell()) return null;
  const file = await readProjectByPath(path);
  if (!file) {
    useRecentFilesStore.getState().removeRecentFile(path);
    return null;
  }
  const loaded = await readProjectContent(file.text, file.fileName);
  const boundFrom = currentBinding();
  useDialogStore
    .getState()
    .setLastSavedPath(bindAsLastSaved && isProjectFileName(file.fileName) ? path : null);
  if (addToRecent)
    useRecentFilesStore.getState().addRecentFile(path, file.fileName, loaded.project.thumbnail);
  return { ...loaded, boundFrom };
}

function leaveToDesign(): void {
  useAppModeStore.getState().setAppMode('design');
  useWalkthroughStore.getState().exit();
}

export function newDocument(): void {
  leaveToDesign();
  useObjectStore.getState().clearAll();
  clearCarriedMembers();
  useMovableStore.getState().clear();
  useSnapAlbumStore.getState().resetAlbum();
  CutListManager.getInstance().applyDocumentCutList({});
  usePaintStore.getState().clearSnapshot();
  useAnnotationTextSizeStore.getState().setTextSize('medium');
  useDialogStore.getState().setLastSavedPath(null);
  useEditorStore.getState().setDirty(false);
  cameraGoHome();
}

/**
 * Puts a read design into every store. When any step throws, the open document comes back whole,
 * with the save target and recent files it had before the read, and the error goes on to the caller.
 */
export function applyLoadedProject(loaded: LoadedProject): void {
  const backToView = captureView();
  let backToDocument: ((cameraMoved: boolean) => void) | null = null;
  let cameraMoved = false;
  try {
    leaveToDesign();
    // Taken after leaving the cut-list sheet, which hands its layout back as it closes.
    backToDocument = captureDocument(loaded.boundFrom ?? currentBinding());
    replaceDocument(loaded, () => (cameraMoved = true));
  } catch (error) {
    backToDocument?.(cameraMoved);
    backToView();
    throw error;
  }
}

function replaceDocument(
  { project, rootName, legacyBaseOverrides }: LoadedProject,
  movingCamera: () => void,
): void {
  useHistoryStore.getState().clearHistory();

  const layers = project.layers && project.layers.length > 0 ? project.layers : [createDefaultLayer()];
  const named = rootName
    ? layers.map((l) => (l.id === ROOT_LAYER_ID ? { ...l, name: rootName } : l))
    : layers;
  useLayerStore.getState().restoreLayers(named);

  setCarriedMembers({ camera: project.camera });
  useMovableStore.getState().setGroups((project.movableGroups ?? []) as unknown as MovableGroup[]);
  useSnapAlbumStore.getState().restoreSnaps((project.snaps ?? []) as unknown as Snap[]);

  const cutList = project.cutList;
  if (cutList) {
    const settings = useCutListSettingsStore.getState();
    settings.setCutWidthMm(cutList.cutWidthMm);
    settings.setPackingMode(cutList.packingMode ?? 'adjacent');
  }
  CutListManager.getInstance().applyDocumentCutList({
    layouts: cutList?.layouts ?? null,
    baseOverrides: cutList?.baseOverrides ?? null,
    legacyBaseOverrides: legacyBaseOverrides?.length ? legacyBaseOverrides : null,
    cutCountOverride: cutList?.cutCountOverride ?? null,
  });

  const paints = usePaintStore.getState();
  if (project.paint) paints.restoreSnapshot(project.paint.snapshot as unknown as PaintCatalog);
  else paints.clearSnapshot();
  useAnnotationTextSizeStore.getState().setTextSize(project.annotationTextSize ?? 'medium');
  useObjectStore.getState().restoreSnapshot(project.objects, []);
  movingCamera();
  restoreProjectCamera(project.camera);
  useEditorStore.getState().setDirty(false);
}
