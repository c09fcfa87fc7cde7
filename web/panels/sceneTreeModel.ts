// The scene tree's rows, search and drops as pure functions over folders and objects.
import { z } from 'zod';
import { ROOT_LAYER_ID, type Layer } from '../document/layers';
import type { ObjectType } from '../document/recordTypes';

export const TREE_DRAG_MIME = 'application/x-brenv4-tree';
export const TREE_NAME_MAX_CHARS = 16;

/** Kinds with a tag message `panel.layer.type.` + kind; the others show their type. */
export const TREE_TYPE_LABELS: ReadonlySet<ObjectType> = new Set<ObjectType>([
  'lumber',
  'board',
  'cylinder',
  'roundBoard',
  'screw',
  'picture',
  'textBoard',
  'polygon',
  'dimension',
  'protractor',
  'comment',
]);

export interface TreeObject {
  id: string;
  type: ObjectType;
  name: string;
  partName?: string;
  layerId: number;
}

export function treeDisplayName(object: Pick<TreeObject, 'name' | 'partName'>): string {
  const own = object.partName?.trim();
  return own ? own : object.name;
}

/** The name cut to 16 characters (not UTF-16 units) with an ellipsis. */
export function shortTreeName(name: string): string {
  const chars = [...name];
  return chars.length > TREE_NAME_MAX_CHARS ? `${chars.slice(0, TREE_NAME_MAX_CHARS).join('')}…` : name;
}

export type DropPosition = 'before' | 'into' | 'after';

/** Where a drop at `offsetY` within a row of `height` goes; object rows take no `into`. */
export function treeDropPosition(offsetY: number, height: number, objectRow: boolean): DropPosition {
  const ratio = height > 0 ? offsetY / height : 0;
  if (objectRow) return ratio < 0.5 ? 'before' : 'after';
  if (ratio < 0.25) return 'before';
  if (ratio > 0.75) return 'after';
  return 'into';
}

const payloadSchema = z.union([
  z.object({ type: z.literal('layer'), id: z.number().int() }),
  z.object({ type: z.literal('object'), id: z.string().min(1), ids: z.array(z.string().min(1)).optional() }),
]);

export type TreeDragPayload = z.infer<typeof payloadSchema>;

/** The dragged data, or null for anything that is not ours. */
export function parseTreePayload(text: string): TreeDragPayload | null {
  try {
    const parsed = payloadSchema.safeParse(JSON.parse(text));
    return parsed.success ? parsed.data : null;
  } catch {
    return null;
  }
}

export interface FolderIndex {
  childrenOf: Map<number, Layer[]>;
  byId: Map<number, Layer>;
}

export interface TreeIndex extends FolderIndex {
  objectsOf: Map<number, TreeObject[]>;
}

function buildFolderIndex(layers: readonly Layer[]): FolderIndex {
  const childrenOf = new Map<number, Layer[]>();
  const byId = new Map<number, Layer>();
  for (const layer of layers) {
    byId.set(layer.id, layer);
    if (layer.parentId === null) continue;
    let list = childrenOf.get(layer.parentId);
    if (!list) childrenOf.set(layer.parentId, (list = []));
    list.push(layer);
  }
  return { childrenOf, byId };
}

const sameItems = <T,>(a: readonly T[], b: readonly T[]): boolean => a.length === b.length && a.every((item, i) => item === b[i]);

/** Each folder's objects in scene order; a folder whose objects did not change keeps its earlier list. */
function buildObjectIndex(objects: readonly TreeObject[], before: ReadonlyMap<number, TreeObject[]> | null): Map<number, TreeObject[]> {
  const objectsOf = new Map<number, TreeObject[]>();
  for (const object of objects) {
    let list = objectsOf.get(object.layerId);
    if (!list) objectsOf.set(object.layerId, (list = []));
    list.push(object);
  }
  if (before)
    for (const [layerId, list] of objectsOf) {
      const old = before.get(layerId);
      if (old && sameItems(old, list)) objectsOf.set(layerId, old);
    }
  return objectsOf;
}

// One entry per side: the store replaces its arrays on every write, so the same array is the same
// content. A folder write then reuses the objects' part, and the panel's rows and a drop's plan share
// one index. The maps are read only.
let foldersSeen: { layers: readonly Layer[]; index: FolderIndex } | null = null;
let objectsSeen: { objects: readonly TreeObject[]; objectsOf: Map<number, TreeObject[]> } | null = null;
let treeSeen: TreeIndex | null = null;

/** The folders alone: parents and children (for chains and moves that need no objects). */
export function indexFolders(layers: readonly Layer[]): FolderIndex {
  if (foldersSeen?.layers !== layers) foldersSeen = { layers, index: buildFolderIndex(layers) };
  return foldersSeen.index;
}

export function indexTree(layers: readonly Layer[], objects: readonly TreeObject[]): TreeIndex {
  const folders = indexFolders(layers);
  if (objectsSeen?.objects !== objects) objectsSeen = { objects, objectsOf: buildObjectIndex(objects, objectsSeen?.objectsOf ?? null) };
  const { objectsOf } = objectsSeen;
  if (treeSeen?.byId !== folders.byId || treeSeen.objectsOf !== objectsOf) treeSeen = { ...folders, objectsOf };
  return treeSeen;
}

export type TreeRow =
  | { kind: 'layer'; layer: Layer; depth: number }
  | { kind: 'object'; object: TreeObject; depth: number };

// A folder's object rows, made again only when its list is new (a write elsewhere keeps the list).
const objectRowsSeen = new WeakMap<readonly TreeObject[], { depth: number; rows: TreeRow[] }>();

function objectRowsOf(list: readonly TreeObject[], depth: number): TreeRow[] {
  const seen = objectRowsSeen.get(list);
  if (seen?.depth === depth) return seen.rows;
  const rows = list.map((object): TreeRow => ({ kind: 'object', object, depth }));
  objectRowsSeen.set(list, { depth, rows });
  return rows;
}

/** The rows under the root: each expanded top-level folder's subfolders (nested when expanded), then its objects. */
export function buildTreeRows(index: TreeIndex, expanded: ReadonlySet<number>): TreeRow[] {
  const rows: TreeRow[] = [];
  const walk = (layerId: number, depth: number, seen: Set<number>) => {
    for (const child of index.childrenOf.get(layerId) ?? []) {
      if (seen.has(child.id)) continue;
      seen.add(child.id);
      rows.push({ kind: 'layer', layer: child, depth });
      if (expanded.has(child.id)) walk(child.id, depth + 1, seen);
    }
    const list = index.objectsOf.get(layerId);
    if (list) for (const row of objectRowsOf(list, depth)) rows.push(row);
  };
  if (expanded.has(ROOT_LAYER_ID)) walk(ROOT_LAYER_ID, 1, new Set([ROOT_LAYER_ID]));
  return rows;
}

/** The folder and every folder above it (root excluded). */
export function folderChain(index: FolderIndex, layerId: number): number[] {
  const chain: number[] = [];
  const seen = new Set<number>();
  for (let id: number | null = layerId; id !== null && !seen.has(id); id = index.byId.get(id)?.parentId ?? null) {
    seen.add(id);
    if (id !== ROOT_LAYER_ID) chain.push(id);
  }
  return chain;
}

export type TreeMatch = { kind: 'layer'; id: number } | { kind: 'object'; id: string; layerId: number };

/** Matches in tree order: a folder, then its subfolders (recursively), then its objects. */
export function searchTree(index: TreeIndex, text: string): TreeMatch[] {
  const needle = text.trim().toLowerCase();
  if (!needle) return [];
  const out: TreeMatch[] = [];
  const walk = (layerId: number, seen: Set<number>) => {
    for (const child of index.childrenOf.get(layerId) ?? []) {
      if (seen.has(child.id)) continue;
      seen.add(child.id);
      if (child.name.toLowerCase().includes(needle)) out.push({ kind: 'layer', id: child.id });
      walk(child.id, seen);
    }
    for (const object of index.objectsOf.get(layerId) ?? [])
      if (treeDisplayName(object).toLowerCase().includes(needle)) out.push({ kind: 'object', id: object.id, layerId });
  };
  walk(ROOT_LAYER_ID, new Set([ROOT_LAYER_ID]));
  return out;
}

/** Counts of everything below a folder. */
export function countBelow(index: TreeIndex, layerId: number): { folders: number; objects: number } {
  let folders = 0;
  let objects = index.objectsOf.get(layerId)?.length ?? 0;
  const stack = [...(index.childrenOf.get(layerId) ?? [])];
  const seen = new Set<number>([layerId]);
  while (stack.length) {
    const layer = stack.pop()!;
    if (seen.has(layer.id)) continue;
    seen.add(layer.id);
    folders += 1;
    objects += index.objectsOf.get(layer.id)?.length ?? 0;
    stack.push(...(index.childrenOf.get(layer.id) ?? []));
  }
  return { folders, objects };
}

export type DropAction =
  | { op: 'reorderLayer'; id: number; parentId: number | null; beforeId: number | null }
  | { op: 'moveObject'; id: string; layerId: number; beforeId: string | null };

export type DropTarget =
  | { kind: 'layer'; id: number; position: DropPosition }
  | { kind: 'object'; id: string; position: DropPosition }
  | { kind: 'empty' };

function isInSubtree(index: FolderIndex, ancestor: number, id: number): boolean {
  const seen = new Set<number>();
  for (let at: number | null = id; at !== null && !seen.has(at); at = index.byId.get(at)?.parentId ?? null) {
    if (at === ancestor) return true;
    seen.add(at);
  }
  return false;
}

/** The store calls a drop makes; none for a drop that changes nothing or is refused. */
export function planTreeDrop(index: TreeIndex, payload: TreeDragPayload, target: DropTarget): DropAction[] {
  const draggedIds = payload.type === 'object' ? (payload.ids?.length ? payload.ids : [payload.id]) : [];
  if (target.kind === 'empty') {
    if (payload.type === 'layer')
      return payload.id === ROOT_LAYER_ID ? [] : [{ op: 'reorderLayer', id: payload.id, parentId: null, beforeId: null }];
    return draggedIds.map((id) => ({ op: 'moveObject', id, layerId: ROOT_LAYER_ID, beforeId: null }));
  }
  if (target.kind === 'layer') {
    const folder = index.byId.get(target.id);
    if (!folder) return [];
    if (payload.type === 'object')
      return draggedIds.map((id) => ({ op: 'moveObject', id, layerId: folder.id, beforeId: null }));
    const dragged = payload.id;
    if (dragged === ROOT_LAYER_ID || dragged === folder.id || !index.byId.has(dragged)) return [];
    const parent = target.position === 'into' ? folder.id : folder.parentId;
    // The store refuses a folder moved into its own subtree but would still mark the document changed.
    if (parent === null || isInSubtree(index, dragged, parent)) return [];
    if (target.position === 'into') return [{ op: 'reorderLayer', id: dragged, parentId: folder.id, beforeId: null }];
    if (target.position === 'before') return [{ op: 'reorderLayer', id: dragged, parentId: parent, beforeId: folder.id }];
    const siblings = index.childrenOf.get(parent) ?? [];
    const at = siblings.findIndex((l) => l.id === folder.id);
    const next = siblings.slice(at + 1).find((l) => l.id !== dragged);
    return [{ op: 'reorderLayer', id: dragged, parentId: parent, beforeId: next?.id ?? null }];
  }
  if (payload.type !== 'object') return [];
  const ids = draggedIds.filter((id) => id !== target.id);
  if (ids.length === 0) return [];
  let folderId: number | null = null;
  let siblings: TreeObject[] = [];
  for (const [layerId, list] of index.objectsOf) {
    if (list.some((o) => o.id === target.id)) {
      folderId = layerId;
      siblings = list;
      break;
    }
  }
  if (folderId === null) return [];
  let beforeId: string | null = target.id;
  if (target.position !== 'before') {
    // The next object that stays where it is: a dragged one would be taken out first.
    const moving = new Set(draggedIds);
    const at = siblings.findIndex((o) => o.id === target.id);
    beforeId = siblings.slice(at + 1).find((o) => !moving.has(o.id))?.id ?? null;
  }
  const layerId = folderId;
  return ids.map((id) => ({ op: 'moveObject', id, layerId, beforeId }));
}
