// Which folders are shown, read and set as a whole (a direct change of the folder store, no undo step).
import { useLayerStore } from '../../state/layerStore';

export function getVisibleLayerIds(): number[] {
  return useLayerStore
    .getState()
    .layers.filter((l) => l.visible)
    .map((l) => l.id);
}

/** Every folder becomes visible exactly when its id is listed; without a list nothing changes. */
export function applyVisibleLayerIds(ids: readonly number[] | null | undefined): void {
  if (!ids) return;
  const shown = new Set(ids);
  const layers = useLayerStore.getState().layers;
  if (layers.every((l) => l.visible === shown.has(l.id))) return;
  useLayerStore.setState({ layers: layers.map((l) => (l.visible === shown.has(l.id) ? l : { ...l, visible: shown.has(l.id) })) });
}
