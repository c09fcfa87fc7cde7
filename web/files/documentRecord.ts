// The open document as a design record: gathered from every store, with the view and thumbnail.
import { CutListManager } from '../cutlist/CutListManager';
import { useCutListSettingsStore } from '../cutlist/cutListSettingsStore';
import { ROOT_LAYER_ID } from '../document/layers';
import type { ModelPlain } from '../document/recordTypes';
import { usePaintStore } from '../materials/paintStore';
import { useAnnotationTextSizeStore } from '../state/annotationTextSizeStore';
import { useLayerStore } from '../state/layerStore';
import { useMovableStore } from '../state/movableStore';
import { useSnapAlbumStore } from '../state/snapAlbumStore';
import {
  buildProjectDocument,
  stringifyProjectDocument,
  type MovableGroupRecord,
  type ProjectCamera,
  type ProjectDocument,
  type ProjectPaint,
  type SnapRecord,
} from './projectFile';
import { renderThumbnail } from './thumbnail';
import { currentProjectCamera } from './viewportCamera';

export interface PlainSource {
  toPlain(): ModelPlain;
}

export function assembleProjectDocument(
  objects: readonly PlainSource[],
  thumbnail: string,
  camera: ProjectCamera,
): ProjectDocument {
  const cutListSettings = useCutListSettingsStore.getState();
  const cutList = CutListManager.getInstance();
  const snapshot = usePaintStore.getState().snapshot;
  return buildProjectDocument({
    objects: objects.map((o) => o.toPlain()),
    cameraPosition: camera.position,
    cameraTarget: camera.target,
    layers: useLayerStore.getState().layers,
    snaps: useSnapAlbumStore.getState().snaps as unknown as SnapRecord[],
    cutList: {
      cutWidthMm: cutListSettings.cutWidthMm,
      packingMode: cutListSettings.packingMode,
      layouts: cutList.SerializeLayouts(),
      baseOverrides: cutList.SerializeBaseOverrides(),
      cutCountOverride: cutList.CutCountOverride,
    },
    paint:
      snapshot.paints.length > 0 ? { snapshot: snapshot as unknown as ProjectPaint['snapshot'] } : undefined,
    thumbnail,
    annotationTextSize: useAnnotationTextSizeStore.getState().textSize,
    movableGroups: useMovableStore.getState().groups as unknown as MovableGroupRecord[],
  });
}

const ORIGIN_VIEW: ProjectCamera = { position: { x: 0, y: 0, z: 0 }, target: { x: 0, y: 0, z: 0 } };

/** Changes exactly when the design does; the view and the thumbnail do not count. */
export function projectFingerprintText(objects: readonly PlainSource[]): string {
  return stringifyProjectDocument(assembleProjectDocument(objects, '', ORIGIN_VIEW));
}

/** What a save writes: the record's text and the thumbnail inside it. */
export function serializeCurrentProject(objects: readonly PlainSource[]): {
  json: string;
  thumbnail: string;
} {
  const thumbnail = renderThumbnail();
  const json = stringifyProjectDocument(assembleProjectDocument(objects, thumbnail, currentProjectCamera()));
  return { json, thumbnail };
}

export { isUntitledName, sanitizeFileName } from './fileNames';

/** The last component of a path without its extension (a leading dot is no extension). */
export function baseNameOf(path: string, fallback: string): string {
  const last = path.slice(Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
  const dot = last.lastIndexOf('.');
  const name = dot > 0 ? last.slice(0, dot) : last;
  return name === '' ? fallback : name;
}

export function rootFolderName(): string {
  return useLayerStore.getState().layers.find((l) => l.id === ROOT_LAYER_ID)?.name ?? '';
}

