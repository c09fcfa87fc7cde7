import { create } from 'zustand';
import { subscribeWithSelector } from 'zustand/middleware';
import type { Patch } from 'immer';
import type { Mesh } from 'three';
import type { Layer } from '../document/layers';
import type { MergeOperation, ModelPlain, ModelPatch, Quat, Rgb, Vec3 } from '../document/recordTypes';
import {
  createBoard,
  createComment,
  createCylinder,
  createDimension,
  createLumber,
  createPicture,
  createProtractor,
  createRoundBoard,
  createScrew,
  createRecordForStandardTarget,
  createTextBoard,
  applyStandard,
  replacementSize,
} from '../document/records';
import type { Standard } from '../materials/standardTypes';
import { computeDimensionQuaternion } from '../geometry/annotations/dimensionOrientation';
import { disposeObjectMesh } from '../geometry/meshes/disposeMesh';
import { useEditorStore, type PictureImageData } from './editorStore';
import { useHistoryStore } from './historyStore';
import { isEffectivelyLocked, isEffectivelyVisible, useLayerStore } from './layerStore';
import { engine, notify, playSfx, t } from './links';
import { modelFromPlain } from '../document/modelFromPlain';
import type { SceneModel } from '../document/SceneModel';
import { arrangeAndPaintActions, type ArrangeAndPaintActions } from './arrangeActions';
import { mergeSelected, unmergeSelected, withOperandsCarried } from './mergeActions';
import { copySelected, cutSelected, paste } from './clipboardActions';
import { copyForPartsFigure } from './partsFigureAction';
import { forgetRecord } from './recordCache';
import {
  applyHistoryPatches,
  commitPendingSnapshot,
  dropPendingSnapshot,
  saveSnapshot,
  saveSnapshotOfReplacements,
} from './snapshot';
import { polygonModelRecords } from './polygonModels';

export { createPolygonModelObject } from './polygonModels';

/** Kinds `addObject` makes; the others come through their own roads. */
export type AddableKind =
  | 'lumber'
  | 'board'
  | 'cylinder'
  | 'roundBoard'
  | 'screw'
  | 'dimension'
  | 'protractor'
  | 'comment'
  | 'textBoard';

/** New objects line up along +x, this far apart. */
const LINE_UP_STEP_M = 0.15;
const PICTURE_LONG_SIDE_M = 0.3;

export interface PicturePose {
  position: Vec3;
  quaternion: Quat;
  size: Vec3;
}

export interface CommentPose {
  position: Vec3;
  arrowPoint: Vec3;
  quaternion: Quat;
}

export interface ObjectState extends ArrangeAndPaintActions {
  /** The document's objects in scene order. */
  objects: SceneModel[];
  addObject: (kind: string) => string | null;
  addLumber: () => string | null;
  addPicture: (image: PictureImageData, pose?: PicturePose) => string | null;
  addComment: (text: string, pose: CommentPose) => string | null;
  addTextBoardAt: (pose: { position: Vec3; quaternion: Quat }) => string | null;
  addDimensionByPoints: (pointA: Vec3, pointB: Vec3, options?: { quaternion?: Quat }) => string | null;
  addProtractorAt: (position: Vec3, quaternion: Quat) => string | null;
  addScrewAt: (position: Vec3, quaternion: Quat, size: Vec3, screwLength: number) => string | null;
  addFromStandard: (standard: Standard, setId: string, position: Vec3) => string | null;
  /** A part model and its sub-parts in one step; the new ids, main piece first, or null. */
  addPolygon: (modelName: string, position: Vec3) => string[] | null;
  replaceWithStandard: (id: string, standard: Standard, setId: string) => void;
  removeObject: (id: string) => void;
  removeSelectedObjects: () => void;
  removeObjectsByIds: (ids: readonly string[]) => void;
  removeObjectsByIdsNoHistory: (ids: readonly string[]) => void;
  mergeSelected: (operation: MergeOperation) => Promise<void>;
  copySelected: () => Promise<void>;
  cutSelected: () => Promise<void>;
  paste: () => Promise<void>;
  copyForPartsFigure: () => Promise<void>;
  unmergeSelected: () => void;
  updateObject: (id: string, patch: ModelPatch) => void;
  moveObjectToLayer: (id: string, layerId: number, beforeId: string | null) => void;
  clearAll: () => void;
  selectAll: () => void;
  selectedPlainsPrimaryFirst: (filter?: (plain: ModelPlain) => boolean) => ModelPlain[];
  saveSnapshot: () => void;
  commitPendingSnapshot: () => void;
  restoreSnapshot: (plains: readonly ModelPlain[], selectedIds: readonly string[]) => void;
  applyHistoryPatches: (
    patches: readonly Patch[],
    selectedIds: readonly string[],
    layers: readonly Layer[],
  ) => void;
}

let nextDisplayId = 1;

/** An object from a record; a record without a display number takes the next one. */
export function instantiateWithDisplayId(plain: ModelPlain): SceneModel | null {
  const numbered = plain.displayId === undefined ? { ...plain, displayId: nextDisplayId++ } : plain;
  return modelFromPlain(numbered);
}

/** The counter moves past the highest number among the objects (1 when none has one). */
export function resetDisplayIdCounter(objects: readonly { displayId?: number }[]): void {
  nextDisplayId = highestDisplayId(objects) + 1;
}

export function peekNextDisplayId(): number {
  return nextDisplayId;
}

function highestDisplayId(items: readonly { displayId?: number }[]): number {
  let highest = 0;
  for (const item of items) {
    const n = item.displayId;
    if (typeof n === 'number' && Number.isFinite(n) && n > highest) highest = n;
  }
  return highest;
}

function defaultRecord(kind: AddableKind): ModelPlain {
  switch (kind) {
    case 'lumber':
      return createLumber();
    case 'board':
      return createBoard();
    case 'cylinder':
      return createCylinder();
    case 'roundBoard':
      return createRoundBoard();
    case 'screw':
      return createScrew();
    case 'dimension':
      return createDimension({ x: 0, y: 0, z: 0 }, { x: 1, y: 0, z: 0 });
    case 'protractor':
      return createProtractor();
    case 'comment':
      return createComment(t('objects.defaultComment'), { x: 0, y: 0.5, z: 0 });
    case 'textBoard':
      return createTextBoard(t('objects.defaultText'));
  }
}

const ADDABLE: ReadonlySet<string> = new Set<AddableKind>([
  'lumber',
  'board',
  'cylinder',
  'roundBoard',
  'screw',
  'dimension',
  'protractor',
  'comment',
  'textBoard',
]);

type SceneMesh = ReturnType<SceneModel['createMesh']>;

/** Kinds a standard may re-make. */
const REPLACEABLE: ReadonlySet<string> = new Set([
  'lumber',
  'board',
  'cylinder',
  'roundBoard',
  'tube',
  'waveBoard',
  'wireMesh',
  'steelProfile',
  'boolean',
]);

// Where each id stands in lists that `updateObject` made: each copy keeps every id in its place,
// so a run of updates (a recolour of a whole selection) looks ids up instead of scanning the list.
const placesOf = new WeakMap<readonly SceneModel[], Map<string, number>>();
const updatedCopies = new WeakSet<readonly SceneModel[]>();

function indexOfObject(objects: readonly SceneModel[], id: string): number {
  let places = placesOf.get(objects);
  // A list seen once is scanned; the index pays off from the second update in a row.
  if (!places && updatedCopies.has(objects)) {
    places = new Map(objects.map((o, i) => [o.id, i]));
    placesOf.set(objects, places);
  }
  return places ? (places.get(id) ?? -1) : objects.findIndex((o) => o.id === id);
}

function fileNameWithoutExtension(name: string): string {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(0, dot) : name;
}

export const useObjectStore = create<ObjectState>()(
  subscribeWithSelector((set, get) => {
    /** Adds one record with its mesh to the active folder, inside the caller's step. */
    const placeRecord = (
      record: ModelPlain,
      afterMesh?: (object: SceneModel, mesh: SceneMesh) => void,
    ): string | null => {
      const activeLayerId = useLayerStore.getState().activeLayerId;
      const object = instantiateWithDisplayId({ ...record, layerId: activeLayerId });
      if (!object) return null;
      let mesh: SceneMesh;
      try {
        mesh = object.createMesh();
      } catch (error) {
        console.error(`[objectStore] could not build the mesh of a new ${record.type}`, error);
        return null;
      }
      engine().addMesh(object.id, mesh, object);
      afterMesh?.(object, mesh);
      forgetRecord(object);
      set({ objects: [...get().objects, object] });
      useLayerStore.getState().requestExpand(activeLayerId);
      return object.id;
    };

    /** The common end of every adding action, inside one step; answers the new id. */
    const addRecord = (record: ModelPlain, afterMesh?: (object: SceneModel, mesh: SceneMesh) => void) => {
      saveSnapshot();
      try {
        return placeRecord(record, afterMesh);
      } finally {
        commitPendingSnapshot();
      }
    };

    const removeNoHistory = (ids: readonly string[]): number => {
      const wanted = new Set(ids);
      const objects = get().objects;
      const gone = objects.filter((o) => wanted.has(o.id));
      if (gone.length === 0) return 0;
      for (const object of gone) engine().removeMesh(object.id);
      set({ objects: objects.filter((o) => !wanted.has(o.id)) });
      const editor = useEditorStore.getState();
      if (editor.selectedObjectIds.some((id) => wanted.has(id))) editor.clearSelection();
      return gone.length;
    };

    return {
      objects: [],

      addObject: (kind) => {
        if (!ADDABLE.has(kind)) {
          console.warn(`[objectStore] addObject: the kind "${kind}" is made through another road`);
          return null;
        }
        const record = defaultRecord(kind as AddableKind);
        const x = LINE_UP_STEP_M * get().objects.length;
        const shift = x - record.position.x;
        let y: number;
        if (record.type === 'textBoard' || record.type === 'comment') y = record.position.y;
        else y = record.size.y / 2;
        const placed: ModelPlain = { ...record, position: { x, y, z: 0 } };
        if (placed.type === 'comment')
          placed.arrowPoint = { ...placed.arrowPoint, x: placed.arrowPoint.x + shift, z: 0 };
        return addRecord(placed);
      },

      addLumber: () => get().addObject('lumber'),

      addPicture: (image, pose) => {
        const overrides: Parameters<typeof createPicture>[3] = {};
        if (image.originalFileName) overrides.partName = fileNameWithoutExtension(image.originalFileName);
        if (pose) {
          overrides.position = { ...pose.position };
          overrides.quaternion = { ...pose.quaternion };
          overrides.size = { ...pose.size };
        } else {
          const target = engine().getCameraTarget();
          const ratio = image.aspectRatio;
          overrides.position = { x: target.x, y: 0, z: target.z };
          overrides.quaternion = { x: 0, y: 0, z: 0, w: 1 };
          overrides.size =
            ratio >= 1
              ? { x: PICTURE_LONG_SIDE_M, y: 0, z: PICTURE_LONG_SIDE_M / ratio }
              : { x: PICTURE_LONG_SIDE_M * ratio, y: 0, z: PICTURE_LONG_SIDE_M };
        }
        return addRecord(createPicture(image.imageBase64, image.imageMimeType, image.aspectRatio, overrides));
      },

      addComment: (text, pose) =>
        addRecord(
          createComment(text, pose.arrowPoint, {
            position: { ...pose.position },
            arrowPoint: { ...pose.arrowPoint },
            quaternion: { ...pose.quaternion },
          }),
        ),

      addTextBoardAt: (pose) =>
        addRecord(
          createTextBoard(t('objects.defaultText'), {
            position: { ...pose.position },
            quaternion: { ...pose.quaternion },
          }),
        ),

      addDimensionByPoints: (pointA, pointB, options) =>
        addRecord(
          createDimension(pointA, pointB, {
            quaternion: options?.quaternion
              ? { ...options.quaternion }
              : computeDimensionQuaternion(pointA, pointB),
          }),
        ),

      addProtractorAt: (position, quaternion) =>
        addRecord(createProtractor({ position: { ...position }, quaternion: { ...quaternion } })),

      addScrewAt: (position, quaternion, size, screwLength) =>
        addRecord(
          createScrew({
            position: { ...position },
            quaternion: { ...quaternion },
            size: { ...size },
            screwLength,
          }),
        ),

      addFromStandard: (standard, setId, position) => {
        const record = applyStandard(createRecordForStandardTarget(standard.targetType), standard, setId);
        return addRecord({ ...record, position: { ...position } }, (object, mesh) => {
          // A text extrude takes the width its text needs once the text has been laid out.
          const text = object as SceneModel & { syncTextSizeWithAspect?: () => boolean };
          if (!text.syncTextSizeWithAspect?.()) return;
          object.rebuildMeshInPlace(mesh, object.size, object.position);
          engine().refreshOutlineFor(object.id);
        });
      },

      addPolygon: (modelName, position) => {
        const records = polygonModelRecords(modelName, position);
        if (!records) return null;
        saveSnapshot();
        try {
          return records.map((record) => placeRecord(record)).filter((id): id is string => id !== null);
        } finally {
          commitPendingSnapshot();
        }
      },

      replaceWithStandard: (id, standard, setId) => {
        const objects = get().objects;
        const index = objects.findIndex((o) => o.id === id);
        const old = objects[index];
        if (!old || !REPLACEABLE.has(old.type) || standard.targetType === 'extrude') return;
        const size = replacementSize(standard.size, old.size, standard.targetType, old.type);
        let record: ModelPlain;
        if (old.type === standard.targetType) {
          record = { ...applyStandard(old.toPlain(), standard, setId), size };
        } else {
          const made = applyStandard(createRecordForStandardTarget(standard.targetType), standard, setId);
          record = {
            ...made,
            id: old.id,
            position: { ...old.position },
            quaternion: { ...old.quaternion },
            visible: old.visible,
            locked: old.locked,
            groupId: old.groupId,
            layerId: old.layerId,
            size,
          };
          if (old.defaultPaintId !== undefined) record.defaultPaintId = old.defaultPaintId;
        }
        saveSnapshot();
        try {
          const object = instantiateWithDisplayId(record);
          if (!object) return;
          const mesh = object.createMesh();
          engine().removeMesh(id);
          engine().addMesh(id, mesh, object);
          const next = [...get().objects];
          next[next.findIndex((o) => o.id === id)] = object;
          set({ objects: next });
        } finally {
          commitPendingSnapshot();
        }
      },

      removeObject: (id) => get().removeObjectsByIds([id]),

      removeSelectedObjects: () => {
        const ids = useEditorStore.getState().selectedObjectIds;
        if (ids.length === 0) return;
        saveSnapshot();
        const count = removeNoHistory(ids);
        useEditorStore.getState().clearSelection();
        commitPendingSnapshot();
        if (count === 0) return;
        playSfx('poi');
        notify(t('notify.deletedCount', { count }), { severity: 'success', duration: 1500 });
      },

      removeObjectsByIds: (ids) => {
        saveSnapshot();
        removeNoHistory(ids);
        commitPendingSnapshot();
      },

      removeObjectsByIdsNoHistory: (ids) => {
        removeNoHistory(ids);
      },

      mergeSelected,
      unmergeSelected,
      copySelected,
      cutSelected,
      paste,
      copyForPartsFigure,
      ...arrangeAndPaintActions(),

      updateObject: (id, patch) => {
        const objects = get().objects;
        const index = indexOfObject(objects, id);
        if (index < 0) return;
        const old = objects[index];
        const record = { ...old.toPlain(), ...patch, displayId: old.displayId } as ModelPlain;
        if (record.displayId === undefined) delete record.displayId;
        const object = modelFromPlain(withOperandsCarried(old, record, patch));
        if (!object) return;
        object.inheritAppearanceState(old);
        const mesh = engine().getMesh(id);
        if (mesh) object.attachMesh(mesh as Parameters<SceneModel['attachMesh']>[0]);
        if (patch.color) object.updateSelectionBaseColor(patch.color as Rgb);
        engine().notifyModelReplaced(id, object);
        engine().syncDrawModeForMesh(id, object);
        const next = [...objects];
        next[index] = object;
        if (object.id === old.id) {
          updatedCopies.add(next);
          const places = placesOf.get(objects);
          if (places) placesOf.set(next, places);
        }
        set({ objects: next });
      },

      moveObjectToLayer: (id, layerId, beforeId) => {
        if (!get().objects.some((o) => o.id === id)) return;
        saveSnapshotOfReplacements();
        const current = get().objects.find((o) => o.id === id);
        if (current && current.layerId !== layerId) get().updateObject(id, { layerId });
        const objects = get().objects;
        const moving = objects.find((o) => o.id === id);
        if (moving) {
          const rest = objects.filter((o) => o.id !== id);
          let at: number;
          if (beforeId === null) {
            let last = -1;
            rest.forEach((o, i) => {
              if (o.layerId === layerId) last = i;
            });
            at = last < 0 ? rest.length : last + 1;
          } else {
            const found = rest.findIndex((o) => o.id === beforeId);
            at = found < 0 ? rest.length : found;
          }
          rest.splice(at, 0, moving);
          set({ objects: rest });
        }
        commitPendingSnapshot();
      },

      clearAll: () => {
        dropPendingSnapshot();
        for (const object of get().objects) engine().removeMesh(object.id);
        useEditorStore.getState().clearSelection();
        useHistoryStore.getState().clearHistory();
        useLayerStore.getState().resetToDefault();
        set({ objects: [] });
        nextDisplayId = 1;
      },

      selectAll: () => {
        const layers = useLayerStore.getState().layers;
        const ids = get()
          .objects.filter(
            (o) =>
              isEffectivelyVisible(layers, o.layerId, o.visible) &&
              !isEffectivelyLocked(layers, o.layerId, o.locked),
          )
          .map((o) => o.id);
        if (ids.length === 0) {
          notify(t('notify.noSelectableObjects'), { severity: 'warning', duration: 1500 });
          return;
        }
        useEditorStore.getState().selectObjects(ids);
        notify(t('notify.selectAllCount', { count: ids.length }), { severity: 'success', duration: 1500 });
      },

      selectedPlainsPrimaryFirst: (filter) => {
        const { selectedObjectIds, primarySelectionId } = useEditorStore.getState();
        const byId = new Map(get().objects.map((o) => [o.id, o]));
        const order =
          primarySelectionId !== null && selectedObjectIds.includes(primarySelectionId)
            ? [primarySelectionId, ...selectedObjectIds.filter((id) => id !== primarySelectionId)]
            : selectedObjectIds;
        const plains: ModelPlain[] = [];
        for (const id of order) {
          const plain = byId.get(id)?.toPlain();
          if (plain && (!filter || filter(plain))) plains.push(plain);
        }
        return plains;
      },

      saveSnapshot,
      commitPendingSnapshot,

      restoreSnapshot: (plains, selectedIds) => {
        // Every object and mesh is built before the old ones go: a record whose mesh cannot be
        // built leaves the scene, the objects and the counter as they were.
        const counter = nextDisplayId;
        // The counter moves past every number present before records without one are numbered,
        // so a new number never repeats one already in use.
        nextDisplayId = highestDisplayId(plains) + 1;
        const objects: SceneModel[] = [];
        const meshes: Mesh[] = [];
        try {
          for (const plain of plains) {
            const object = instantiateWithDisplayId(plain);
            if (object) objects.push(object);
          }
          for (const object of objects) meshes.push(object.createMesh());
        } catch (error) {
          nextDisplayId = counter;
          meshes.forEach(disposeObjectMesh);
          throw error;
        }
        for (const object of get().objects) engine().removeMesh(object.id);
        objects.forEach((object, i) => engine().addMesh(object.id, meshes[i], object));
        set({ objects });
        useEditorStore.getState().selectObjects([...selectedIds]);
        dropPendingSnapshot();
      },

      applyHistoryPatches,
    };
  }),
);
