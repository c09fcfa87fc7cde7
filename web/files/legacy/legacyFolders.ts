// Folders and slides of a previous-generation design: each folder item becomes a folder under the
// root, and an item with a camera of its own also a slide.
import { ROOT_LAYER_ID, createDefaultLayer, type Layer } from '../../document/layers';
import type { SnapRecord } from '../projectFile';
import { Fields, child, children, flag, flagOn, hexColor, int, point } from './legacyValues';

export interface LegacyFolders {
  layers: Layer[];
  snaps: SnapRecord[];
  /** Old `LayerID` to the new folder id. */
  idMap: Map<number, number>;
}

const PRESET_VIEWS: Readonly<Record<string, string>> = {
  eViewFront: 'front',
  eViewBack: 'back',
  eViewLeft: 'left',
  eViewRight: 'right',
  eViewTop: 'top',
  eViewBottom: 'bottom',
  eViewPerspective: 'perspective',
};

const DRAW_MODES: Readonly<Record<string, string>> = {
  eDrawFaceAndEdge: 'faceAndEdge',
  eFaceAndEdge: 'faceAndEdge',
  eDrawFaceAndEdgeAll: 'faceAndEdgeAll',
  eFaceAndEdgeAll: 'faceAndEdgeAll',
  eDrawFaceOnly: 'faceOnly',
  eFaceOnly: 'faceOnly',
  eDrawEdgeOnly: 'edgeOnly',
  eEdgeOnly: 'edgeOnly',
};

const LABEL_MODES: Readonly<Record<string, string>> = {
  NotDisplay: 'none',
  PartsNameOnly: 'name',
  IDOnly: 'id',
  PartsNameAndID: 'nameAndId',
};

const FOV_NAMES = ['fov', 'Fov', 'FOV', 'FoV'];
const GREY = { r: 0.5, g: 0.5, b: 0.5 };

function lookup(table: Readonly<Record<string, string>>, key: string): string | undefined {
  return Object.prototype.hasOwnProperty.call(table, key) ? table[key] : undefined;
}

/** The camera's own value, else the folder item's. */
function viewText(camera: Fields, item: Fields, name: string): string | undefined {
  return camera.text(name) ?? item.text(name);
}

function slideCamera(camera: Fields, item: Fields): SnapRecord['camera'] | null {
  const position = point(camera.text('Position'));
  const target = point(camera.text('Center'));
  if (!position || !target) return null;
  const fov = FOV_NAMES.map((n) => camera.num(n)).find(Number.isFinite) ?? NaN;
  const viewMode = viewText(camera, item, 'viewMode')?.trim();
  const drawMode = viewText(camera, item, 'SceneDrawMode')?.trim();
  const labelMode = viewText(camera, item, 'ScenePartsNameMode')?.trim();
  const viewingMode = viewText(camera, item, 'ViewingMode')?.trim();
  const colorMode = item.text('LayerColorMode')?.trim();
  const out: SnapRecord['camera'] = { position, target, fov: fov > 0 ? fov : 50 };
  const preset = viewMode === undefined ? undefined : lookup(PRESET_VIEWS, viewMode);
  if (preset) out.presetView = preset;
  out.isOrthographic = viewMode !== 'eViewPerspective';
  const draw = drawMode === undefined ? undefined : lookup(DRAW_MODES, drawMode);
  if (draw) out.drawMode = draw;
  const label = labelMode === undefined ? undefined : lookup(LABEL_MODES, labelMode);
  if (label) out.partsLabelDisplayMode = label;
  if (drawMode !== undefined) out.legacyDrawMode = drawMode;
  if (labelMode !== undefined) out.legacyPartsNameMode = labelMode;
  if (colorMode !== undefined) out.legacyLayerColorMode = colorMode;
  if (viewingMode !== undefined) out.legacyViewingMode = viewingMode;
  return out;
}

function visibleFolders(item: Element, idMap: Map<number, number>, allIds: number[]): number[] {
  const list = child(item, '_2xLayerVisibleList');
  if (!list) return allIds;
  const ids = [ROOT_LAYER_ID];
  for (const info of list.getElementsByTagName('LayerVisibleInfo')) {
    const f = new Fields(info);
    if (f.trimmed('Visibled') !== 'true') continue;
    const oldId = f.int('LayerID');
    const id = oldId === null ? undefined : idMap.get(oldId);
    if (id === undefined || id === ROOT_LAYER_ID || ids.includes(id)) continue;
    ids.push(id);
  }
  return ids;
}

export function readLegacyFolders(root: Element): LegacyFolders {
  const layers: Layer[] = [createDefaultLayer()];
  const idMap = new Map<number, number>();
  const items = children(root, '_2xLayer').flatMap((list) => children(list, '_2xLayerInfoItem'));
  items.forEach((item, index) => {
    const f = new Fields(item);
    const id = index + 1;
    const oldId = int(f.text('LayerID')) ?? 0;
    if (!idMap.has(oldId)) idMap.set(oldId, id);
    const color = hexColor(f.text('LayerColor'), true);
    layers.push({
      id,
      name: f.trimmed('LayerName') || `レイヤー${oldId}`,
      visible: flagOn(f.text('LayerVisible')),
      locked: flag(f.text('LayerLocked')),
      color: color ? { r: color.r, g: color.g, b: color.b } : { ...GREY },
      colorMode: flag(f.text('LayerColorMode')),
      parentId: ROOT_LAYER_ID,
    });
  });
  const allIds = layers.map((l) => l.id);
  const snaps: SnapRecord[] = [];
  for (const item of items) {
    const cameraEl = child(item, 'Camera');
    if (!cameraEl) continue;
    const f = new Fields(item);
    const camera = slideCamera(new Fields(cameraEl), f);
    if (!camera) continue;
    const id = snaps.length + 1;
    snaps.push({
      id,
      name: f.trimmed('LayerName') || `スライド${id}`,
      camera,
      visibleLayerIds: visibleFolders(item, idMap, allIds),
    });
  }
  return { layers, snaps, idMap };
}
