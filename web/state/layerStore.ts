import { create } from 'zustand';
import { subscribeWithSelector } from 'zustand/middleware';
import {
  LAYER_COLORS,
  ROOT_LAYER_ID,
  collectDescendantLayerIds,
  createDefaultLayer,
  effectiveLayerFlag,
  isSameOrDescendantLayer,
  nextLayerColor,
  nextLayerId,
  type Layer,
} from '../document/layers';
import { useEditorStore } from './editorStore';
import { t } from './links';
import { commitPendingSnapshot, saveSnapshotOfReplacements } from './snapshot';
import { useObjectStore } from './objectStore';

export type LayerPatch = Partial<Omit<Layer, 'id' | 'parentId'>>;

export interface LayerState {
  layers: Layer[];
  /** The folder that receives new objects. */
  activeLayerId: number;
  /** A folder the scene tree should unfold. */
  requestExpandLayerId: number | null;
  addLayer: (name?: string, parentId?: number | null) => Layer;
  removeLayer: (id: number) => void;
  removeLayerWithDescendants: (id: number) => void;
  updateLayer: (id: number, patch: LayerPatch) => void;
  setLayerParent: (id: number, parentId: number | null) => void;
  toggleLayerVisible: (id: number) => void;
  toggleLayerLocked: (id: number) => void;
  setAllLayersVisible: (on: boolean) => void;
  setFolderColorModeAll: (on: boolean) => void;
  reorderLayer: (id: number, parentId: number | null, beforeId: number | null) => void;
  moveLayerWithinSiblings: (id: number, direction: 'up' | 'down') => void;
  setActiveLayer: (id: number) => void;
  restoreLayers: (layers: readonly Layer[]) => void;
  applyHistoryLayers: (layers: readonly Layer[]) => void;
  resetToDefault: () => void;
  requestExpand: (id: number) => void;
  clearExpandRequest: () => void;
}

export function copyLayer(layer: Layer): Layer {
  return { ...layer, color: { ...layer.color } };
}

export function copyLayers(layers: readonly Layer[]): Layer[] {
  return layers.map(copyLayer);
}

export function anyFolderColorMode(layers: readonly Layer[]): boolean {
  return layers.some((l) => l.colorMode);
}

export function isEffectivelyVisible(layers: readonly Layer[], layerId: number, visible: boolean): boolean {
  if (!visible) return false;
  if (!layers.some((l) => l.id === layerId)) return true;
  return effectiveLayerFlag(layers, layerId, 'visible');
}

export function isEffectivelyLocked(layers: readonly Layer[], layerId: number, locked: boolean): boolean {
  if (locked) return true;
  if (!layers.some((l) => l.id === layerId)) return false;
  return effectiveLayerFlag(layers, layerId, 'locked');
}

export interface FolderFlags {
  visible: boolean;
  locked: boolean;
}

const flagsSeen = new WeakMap<readonly Layer[], ReadonlyMap<number, FolderFlags>>();

/**
 * Every folder's visibility and lock as `isEffectivelyVisible` and `isEffectivelyLocked` give
 * them, worked out once per folder list (the store replaces the list on every write).
 */
export function effectiveFolderFlags(layers: readonly Layer[]): ReadonlyMap<number, FolderFlags> {
  const known = flagsSeen.get(layers);
  if (known) return known;
  const byId = new Map(layers.map((l) => [l.id, l]));
  const flags = new Map<number, FolderFlags>();
  for (const id of byId.keys()) {
    let visible = true;
    let locked = false;
    const seen = new Set<number>();
    for (
      let at = byId.get(id);
      at && !seen.has(at.id);
      at = at.parentId === null ? undefined : byId.get(at.parentId)
    ) {
      seen.add(at.id);
      visible &&= at.visible;
      locked ||= at.locked;
    }
    flags.set(id, { visible, locked });
  }
  flagsSeen.set(layers, flags);
  return flags;
}

/** A folder's objects as the view shows them: shown or hidden, and the folder tint when on. */
function folderLook(layers: readonly Layer[], id: number): string {
  const visible = effectiveFolderFlags(layers).get(id)?.visible ?? true;
  const folder = layers.find((l) => l.id === id);
  const c = folder?.colorMode ? folder.color : null;
  return c ? `${visible} ${c.r} ${c.g} ${c.b}` : String(visible);
}

/** The folders whose objects look different after a folder write (a rename changes none). */
export function foldersWithChangedLooks(before: readonly Layer[], after: readonly Layer[]): Set<number> {
  const changed = new Set<number>();
  if (before === after) return changed;
  for (const { id } of [...before, ...after])
    if (!changed.has(id) && folderLook(before, id) !== folderLook(after, id)) changed.add(id);
  return changed;
}

/** Folders of a loaded document made into one tree under the root folder. */
export function repairLayers(input: readonly Layer[]): Layer[] {
  let layers = copyLayers(input);
  if (layers.length === 0) layers = [createDefaultLayer()];
  if (!layers.some((l) => l.id === ROOT_LAYER_ID)) layers.unshift(createDefaultLayer());
  const ids = new Set(layers.map((l) => l.id));
  for (const layer of layers) {
    if (layer.id === ROOT_LAYER_ID) layer.parentId = null;
    else if (
      layer.parentId === null ||
      layer.parentId === undefined ||
      layer.parentId === layer.id ||
      !ids.has(layer.parentId)
    )
      layer.parentId = ROOT_LAYER_ID;
  }
  const byId = new Map(layers.map((l) => [l.id, l]));
  const inCycle = layers.filter((layer) => {
    const seen = new Set<number>();
    let current = layer.parentId;
    while (current !== null && !seen.has(current)) {
      if (current === layer.id) return true;
      seen.add(current);
      current = byId.get(current)?.parentId ?? null;
    }
    return false;
  });
  for (const layer of inCycle) layer.parentId = ROOT_LAYER_ID;
  layers.forEach((layer, index) => {
    const c = layer.color;
    if (c && c.r === 0.5 && c.g === 0.5 && c.b === 0.5)
      layer.color = { ...LAYER_COLORS[index % LAYER_COLORS.length] };
  });
  return layers;
}

/**
 * One folder action as one undo step; the document counts as changed even when it was refused.
 * Folder actions replace or remove objects but never change one in place.
 */
function runLayerAction<T>(change: () => T): T {
  saveSnapshotOfReplacements();
  let result: T;
  try {
    result = change();
  } finally {
    commitPendingSnapshot();
  }
  useEditorStore.getState().setDirty(true);
  return result;
}

export const useLayerStore = create<LayerState>()(
  subscribeWithSelector((set, get) => {
    const exists = (id: number): boolean => get().layers.some((l) => l.id === id);
    const mapLayer = (id: number, change: (layer: Layer) => Layer): void => {
      set({ layers: get().layers.map((l) => (l.id === id ? change(l) : l)) });
    };
    return {
      layers: [createDefaultLayer()],
      activeLayerId: ROOT_LAYER_ID,
      requestExpandLayerId: null,

      addLayer: (name, parentId) =>
        runLayerAction(() => {
          const { layers, activeLayerId } = get();
          const id = nextLayerId(layers);
          const wanted = parentId === undefined ? activeLayerId : (parentId ?? ROOT_LAYER_ID);
          const layer: Layer = {
            id,
            name: name ?? t('panel.layer.defaultFolderNameTpl', { id }),
            visible: true,
            locked: false,
            color: nextLayerColor(layers),
            colorMode: anyFolderColorMode(layers),
            parentId: exists(wanted) ? wanted : ROOT_LAYER_ID,
          };
          set({ layers: [...layers, layer], activeLayerId: id });
          return layer;
        }),

      removeLayer: (id) =>
        runLayerAction(() => {
          if (id === ROOT_LAYER_ID) return;
          const target = get().layers.find((l) => l.id === id);
          if (!target) return;
          const objects = useObjectStore.getState();
          for (const object of objects.objects) {
            if (object.layerId === id) objects.updateObject(object.id, { layerId: ROOT_LAYER_ID });
          }
          const layers = get()
            .layers.filter((l) => l.id !== id)
            .map((l) => (l.parentId === id ? { ...l, parentId: target.parentId ?? ROOT_LAYER_ID } : l));
          set({ layers, activeLayerId: get().activeLayerId === id ? ROOT_LAYER_ID : get().activeLayerId });
        }),

      removeLayerWithDescendants: (id) =>
        runLayerAction(() => {
          if (id === ROOT_LAYER_ID || !exists(id)) return;
          const gone = collectDescendantLayerIds(get().layers, id);
          gone.add(id);
          const objects = useObjectStore.getState();
          objects.removeObjectsByIdsNoHistory(
            objects.objects.filter((o) => gone.has(o.layerId)).map((o) => o.id),
          );
          set({
            layers: get().layers.filter((l) => !gone.has(l.id)),
            activeLayerId: gone.has(get().activeLayerId) ? ROOT_LAYER_ID : get().activeLayerId,
          });
        }),

      updateLayer: (id, patch) =>
        runLayerAction(() => {
          if (!exists(id)) return;
          mapLayer(id, (l) => ({ ...l, ...patch, id: l.id, parentId: l.parentId }));
        }),

      setLayerParent: (id, parentId) =>
        runLayerAction(() => {
          const parent = parentId ?? ROOT_LAYER_ID;
          const layer = get().layers.find((l) => l.id === id);
          if (id === ROOT_LAYER_ID || !layer || !exists(parent)) return;
          if (isSameOrDescendantLayer(get().layers, id, parent) || layer.parentId === parent) return;
          mapLayer(id, (l) => ({ ...l, parentId: parent }));
        }),

      toggleLayerVisible: (id) =>
        runLayerAction(() => {
          if (exists(id)) mapLayer(id, (l) => ({ ...l, visible: !l.visible }));
        }),
      toggleLayerLocked: (id) =>
        runLayerAction(() => {
          if (exists(id)) mapLayer(id, (l) => ({ ...l, locked: !l.locked }));
        }),

      setAllLayersVisible: (on) =>
        runLayerAction(() => {
          set({
            layers: get().layers.map((l) => {
              if (l.id === ROOT_LAYER_ID) return l.visible ? l : { ...l, visible: true };
              if (l.parentId === ROOT_LAYER_ID && l.visible !== on) return { ...l, visible: on };
              return l;
            }),
          });
        }),

      setFolderColorModeAll: (on) =>
        runLayerAction(() => {
          set({ layers: get().layers.map((l) => (l.colorMode === on ? l : { ...l, colorMode: on })) });
        }),

      reorderLayer: (id, parentId, beforeId) =>
        runLayerAction(() => {
          const parent = parentId ?? ROOT_LAYER_ID;
          const { layers } = get();
          const layer = layers.find((l) => l.id === id);
          if (id === ROOT_LAYER_ID || !layer || !exists(parent) || beforeId === id) return;
          if (isSameOrDescendantLayer(layers, id, parent)) return;
          const moved = { ...layer, parentId: parent };
          const rest = layers.filter((l) => l.id !== id);
          let at: number;
          if (beforeId === null) {
            let last = -1;
            rest.forEach((l, i) => {
              if (l.parentId === parent) last = i;
            });
            at = last < 0 ? rest.length : last + 1;
          } else {
            const index = rest.findIndex((l) => l.id === beforeId);
            at = index < 0 ? rest.length : index;
          }
          rest.splice(at, 0, moved);
          set({ layers: rest });
        }),

      moveLayerWithinSiblings: (id, direction) =>
        runLayerAction(() => {
          const layers = [...get().layers];
          const index = layers.findIndex((l) => l.id === id);
          if (index < 0) return;
          const parent = layers[index].parentId;
          const step = direction === 'up' ? -1 : 1;
          let other = index + step;
          while (other >= 0 && other < layers.length && layers[other].parentId !== parent) other += step;
          if (other < 0 || other >= layers.length) return;
          [layers[index], layers[other]] = [layers[other], layers[index]];
          set({ layers });
        }),

      setActiveLayer: (id) => {
        if (exists(id) && get().activeLayerId !== id) set({ activeLayerId: id });
      },

      restoreLayers: (layers) => set({ layers: repairLayers(layers), activeLayerId: ROOT_LAYER_ID }),

      applyHistoryLayers: (layers) => {
        const copied = copyLayers(layers);
        const active = get().activeLayerId;
        set({ layers: copied, activeLayerId: copied.some((l) => l.id === active) ? active : ROOT_LAYER_ID });
      },

      resetToDefault: () =>
        set({ layers: [createDefaultLayer()], activeLayerId: ROOT_LAYER_ID, requestExpandLayerId: null }),

      requestExpand: (id) => {
        if (exists(id) && get().requestExpandLayerId !== id) set({ requestExpandLayerId: id });
      },
      clearExpandRequest: () => {
        if (get().requestExpandLayerId !== null) set({ requestExpandLayerId: null });
      },
    };
  }),
);
