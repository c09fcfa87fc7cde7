// What the scene tree's buttons, clicks and drops do to the stores.
import { ROOT_LAYER_ID } from '../document/layers';
import { confirmDialog, confirmFolderDeleteDialog } from '../frame/dialogs/confirmDialog';
import { useEditorStore } from '../state/editorStore';
import { useLayerStore } from '../state/layerStore';
import { t } from '../state/links';
import { useObjectStore } from '../state/objectStore';
import { EditorViewport } from '../viewport/EditorViewport';
import { countBelow, indexTree, planTreeDrop, type DropTarget, type TreeDragPayload, type TreeIndex } from './sceneTreeModel';

// The last object clicked, for Shift ranges; it outlives the panel.
let anchorId: string | null = null;

export const treeAnchor = (): string | null => anchorId;

export function resetTreeAnchor(): void {
  anchorId = null;
}

export interface ClickKeys {
  shift: boolean;
  toggle: boolean;
}

/** The tree as the stores hold it now. */
export function currentTreeIndex(): TreeIndex {
  return indexTree(useLayerStore.getState().layers, useObjectStore.getState().objects);
}

export function clickObjectRow(id: string, layerId: number, keys: ClickKeys): void {
  const editor = useEditorStore.getState();
  if (keys.shift) {
    const siblings = useObjectStore.getState().objects.filter((o) => o.layerId === layerId);
    const from = anchorId === null ? -1 : siblings.findIndex((o) => o.id === anchorId);
    const to = siblings.findIndex((o) => o.id === id);
    if (from >= 0 && to >= 0 && anchorId !== id) {
      const [a, b] = from < to ? [from, to] : [to, from];
      editor.selectObjects(siblings.slice(a, b + 1).map((o) => o.id));
      return;
    }
    editor.selectObject(id);
    anchorId = id;
    return;
  }
  if (keys.toggle) editor.toggleSelectObject(id);
  else EditorViewport.getInstance().selectObject(id);
  anchorId = id;
}

export function runTreeDrop(payload: TreeDragPayload, target: DropTarget): void {
  const index = currentTreeIndex();
  const layers = useLayerStore.getState();
  const objects = useObjectStore.getState();
  for (const action of planTreeDrop(index, payload, target)) {
    if (action.op === 'reorderLayer') layers.reorderLayer(action.id, action.parentId, action.beforeId);
    else objects.moveObjectToLayer(action.id, action.layerId, action.beforeId);
  }
}

/** Asks how (or whether) to delete a folder, then deletes it. */
export async function deleteFolderAsked(id: number): Promise<void> {
  if (id === ROOT_LAYER_ID) return;
  const index = currentTreeIndex();
  const layer = index.byId.get(id);
  if (!layer) return;
  const below = countBelow(index, id);
  const store = useLayerStore.getState();
  const title = t('panel.layer.deleteFolderTitle');
  if (below.folders === 0 && below.objects === 0) {
    const yes = await confirmDialog({
      title,
      message: t('panel.layer.deleteFolderEmptyMsg', { name: layer.name }),
      confirmLabel: t('panel.layer.delete'),
    });
    if (yes) store.removeLayer(id);
    return;
  }
  const parts: string[] = [];
  if (below.folders) parts.push(t('panel.layer.deleteFolderCountFolders', { count: below.folders }));
  if (below.objects) parts.push(t('panel.layer.deleteFolderCountObjects', { count: below.objects }));
  const message = [
    t('panel.layer.deleteFolderWithChildrenMsg', { name: layer.name, count: parts.join(t('common.listSeparator')) }),
    '',
    `${t('panel.layer.deleteWithChildrenDescLabel')} ${t('panel.layer.deleteWithChildrenDesc')}`,
    `${t('panel.layer.deleteOnlyFolderDescLabel')} ${t('panel.layer.deleteOnlyFolderDesc')}`,
  ].join('\n');
  const answer = await confirmFolderDeleteDialog({
    title,
    message,
    withChildrenLabel: t('panel.layer.deleteWithChildrenBtn'),
    onlyFolderLabel: t('panel.layer.deleteOnlyFolderBtn'),
    cancelLabel: t('common.cancel'),
  });
  if (answer === 'withChildren') store.removeLayerWithDescendants(id);
  else if (answer === 'onlyFolder') store.removeLayer(id);
}
