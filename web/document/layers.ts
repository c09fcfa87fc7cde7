// Folders (layers): the record, the colour table and walks over the parent links.
import type { Rgb } from './recordTypes';
import { t } from './links';

export interface Layer {
  id: number;
  name: string;
  visible: boolean;
  locked: boolean;
  color: Rgb;
  /** The folder's colour tints its objects. */
  colorMode: boolean;
  /** Null for the root folder only; top-level folders have 0. */
  parentId: number | null;
}

export const ROOT_LAYER_ID = 0;

const LAYER_COLORS_8BIT: ReadonlyArray<readonly [number, number, number]> = [
  [79, 128, 255],
  [255, 79, 79],
  [79, 255, 79],
  [79, 79, 255],
  [255, 255, 79],
  [255, 79, 255],
  [79, 255, 255],
  [128, 128, 128],
  [0, 0, 0],
  [255, 102, 0],
  [0, 85, 0],
  [0, 153, 153],
  [204, 153, 102],
  [153, 51, 0],
  [153, 51, 255],
  [255, 153, 0],
  [0, 0, 136],
  [255, 153, 204],
  [153, 153, 255],
  [153, 0, 0],
  [102, 102, 0],
  [255, 153, 153],
  [153, 0, 51],
  [153, 204, 0],
  [153, 102, 0],
  [102, 0, 102],
  [187, 187, 187],
];

export const LAYER_COLORS: readonly Readonly<Rgb>[] = Object.freeze(
  LAYER_COLORS_8BIT.map(([r, g, b]) => Object.freeze({ r: r / 255, g: g / 255, b: b / 255 })),
);

export function createDefaultLayer(): Layer {
  return {
    id: ROOT_LAYER_ID,
    name: t('common.untitled'),
    visible: true,
    locked: false,
    color: { ...LAYER_COLORS[0] },
    colorMode: false,
    parentId: null,
  };
}

/** 1 for an empty list, else the highest id plus 1. */
export function nextLayerId(layers: readonly Layer[]): number {
  if (layers.length === 0) return 1;
  return Math.max(...layers.map((l) => l.id)) + 1;
}

export function nextLayerColor(layers: readonly Layer[]): Rgb {
  return { ...LAYER_COLORS[layers.length % LAYER_COLORS.length] };
}

function byId(layers: readonly Layer[]): Map<number, Layer> {
  return new Map(layers.map((l) => [l.id, l]));
}

/** True when id is ancestorId or lies below it; ends on loops and missing folders. */
export function isSameOrDescendantLayer(layers: readonly Layer[], ancestorId: number, id: number): boolean {
  if (id === ancestorId) return true;
  const map = byId(layers);
  const seen = new Set<number>();
  let current = map.get(id);
  while (current && !seen.has(current.id)) {
    seen.add(current.id);
    if (current.parentId === null) return false;
    if (current.parentId === ancestorId) return true;
    current = map.get(current.parentId);
  }
  return false;
}

/** Every folder below id, breadth first, each once. */
export function collectDescendantLayerIds(layers: readonly Layer[], id: number): Set<number> {
  const children = new Map<number, number[]>();
  for (const l of layers) {
    if (l.parentId === null) continue;
    const list = children.get(l.parentId) ?? [];
    list.push(l.id);
    children.set(l.parentId, list);
  }
  const found = new Set<number>();
  const queue = [id];
  while (queue.length > 0) {
    const parent = queue.shift()!;
    for (const child of children.get(parent) ?? []) {
      if (child === id || found.has(child)) continue;
      found.add(child);
      queue.push(child);
    }
  }
  return found;
}

/** Visibility (false once any folder up the chain is hidden) or lock (true once any is locked). */
export function effectiveLayerFlag(
  layers: readonly Layer[],
  id: number,
  flag: 'visible' | 'locked',
): boolean {
  const map = byId(layers);
  const seen = new Set<number>();
  let current = map.get(id);
  while (current && !seen.has(current.id)) {
    seen.add(current.id);
    if (flag === 'visible' && !current.visible) return false;
    if (flag === 'locked' && current.locked) return true;
    current = current.parentId === null ? undefined : map.get(current.parentId);
  }
  return flag === 'visible';
}
