// Reads a previous-generation design file (XML, root `_2xModel`) into the records of this
// version: objects, folders, slides, paints and camera, plus the old cut-list layout, a thumbnail
// and the warnings for what could not be taken over. Only XML that does not parse throws.
import type { Layer } from '../../document/layers';
import type { ModelPlain } from '../../document/recordTypes';
import { i18n } from '../../i18n/index';
import { useStandardSetStore } from '../../materials/standardSetStore';
import type { StandardSet } from '../../materials/standardTypes';
import type { ProjectCamera, ProjectPaint, SnapRecord } from '../projectFile';
import { parseXmlDocument } from '../safeXml';
import { readComment, readDimension, readPicture, readProtractor, readScrew } from './legacyAnnotations';
import { countSkipped, type DmeshResolver, type LegacyContext } from './legacyContext';
import { readLegacyCutList, type LegacyBaseOverrideEntry, type LegacyPartsPlacement } from './legacyCutList';
import { readLegacyFolders } from './legacyFolders';
import { readBooleanMeshTable, readPictureTable } from './legacyMeshes';
import { readBoolean, readPolygon } from './legacyModels';
import { readLegacyPaints, snapshotCatalog } from './legacyPaints';
import { readCylinder, readDiyMaterial, readLumberOrBoard, readRoundBoard, readWireMesh } from './legacyStock';
import { Fields, child, point } from './legacyValues';

export const XML_PARSE_FAILED = 'XMLの解析に失敗しました: ';

export interface LegacyImportOptions {
  dmeshResolver: DmeshResolver;
  /** The set whose standards lumber, boards and round bars link to; the active set by default. */
  standardSet?: StandardSet;
  /** Message look-up for names and warnings; the interface language by default. */
  t?: (key: string, options?: Record<string, unknown>) => string;
}

export interface LegacyImportResult {
  project: {
    version: 1;
    camera: ProjectCamera;
    objects: ModelPlain[];
    snaps: SnapRecord[];
    paint?: ProjectPaint;
  };
  layers: Layer[];
  snaps: SnapRecord[];
  legacyBaseOverrides: LegacyBaseOverrideEntry[];
  legacyPartsPlacements: LegacyPartsPlacement[];
  warnings: string[];
  legacyThumbnailBase64?: string;
}

type Reader = (f: Fields, ctx: LegacyContext) => ModelPlain | null;

const READERS: Readonly<Record<string, Reader>> = {
  _2xLumber: (f, ctx) => readLumberOrBoard(f, ctx, 'lumber'),
  _2xBoard: (f, ctx) => readLumberOrBoard(f, ctx, 'board'),
  _2xCylinder: readCylinder,
  _2xRoundBoard: readRoundBoard,
  _2xBoolean: readBoolean,
  _2xPolygon: readPolygon,
  _2xDiyMaterial: readDiyMaterial,
  _2xWireMesh: readWireMesh,
  _2xComment: readComment,
  _2xDimension: readDimension,
  _2xProtractor: readProtractor,
  _2xScrew: readScrew,
  _2xPicture: readPicture,
};

const DEFAULT_CAMERA: ProjectCamera = { position: { x: 3, y: 2.5, z: 3 }, target: { x: 0, y: 0, z: 0 } };

function readCamera(root: Element): ProjectCamera {
  const el = child(root, 'Camera');
  if (!el) return structuredClone(DEFAULT_CAMERA);
  const f = new Fields(el);
  return {
    position: point(f.text('Position')) ?? { ...DEFAULT_CAMERA.position },
    target: point(f.text('Center')) ?? { ...DEFAULT_CAMERA.target },
  };
}

function readObjects(doc: Document, ctx: LegacyContext): ModelPlain[] {
  const list = doc.getElementsByTagName('_2xObject')[0];
  if (!list) return [];
  const objects: ModelPlain[] = [];
  for (let el = list.firstElementChild; el; el = el.nextElementSibling) {
    const reader = Object.prototype.hasOwnProperty.call(READERS, el.tagName) ? READERS[el.tagName] : undefined;
    if (!reader) {
      countSkipped(ctx, el.tagName.startsWith('_2x') ? el.tagName.slice(3) : el.tagName);
      continue;
    }
    const record = reader(new Fields(el), ctx);
    if (record) objects.push(record);
  }
  return objects;
}

function warningsAfterObjects(ctx: LegacyContext, t: NonNullable<LegacyImportOptions['t']>): string[] {
  const out: string[] = [];
  if (ctx.unresolved.length > 0)
    out.push(t('notify.importWarnPolygonUnresolved', { names: ctx.unresolved.join(', ') }));
  if (ctx.skipped.size > 0) {
    const details = [...ctx.skipped].map(([name, count]) => t('notify.importWarnObjectCount', { name, count }));
    out.push(t('notify.importWarnUnsupportedObjects', { details: details.join(t('common.listSeparator')) }));
  }
  return out;
}

function paintWarning(specular: number, images: number, t: NonNullable<LegacyImportOptions['t']>): string[] {
  const items: string[] = [];
  if (specular > 0) items.push(t('notify.importWarnPaintSpecular', { count: specular }));
  if (images > 0) items.push(t('notify.importWarnPaintImage', { count: images }));
  if (items.length === 0) return [];
  return [t('notify.importWarnPaintDropped', { items: items.join(t('common.listSeparator')) })];
}

const interfaceT = (key: string, options?: Record<string, unknown>): string =>
  i18n.t(key, options ?? {}) as string;

export function LegacyProjectImporter(text: string, options: LegacyImportOptions): LegacyImportResult {
  const doc = parseXmlDocument(text, (reason) => XML_PARSE_FAILED + reason);
  const root = doc.documentElement;
  const t = options.t ?? interfaceT;
  const set = options.standardSet ?? useStandardSetStore.getState().getActiveSet();

  const folders = readLegacyFolders(root);
  const paints = readLegacyPaints(doc);
  const ctx: LegacyContext = {
    t: (key) => t(key),
    layerMap: folders.idMap,
    paintMap: paints.idMap,
    pictureTable: readPictureTable(root),
    booleanMeshes: readBooleanMeshTable(root),
    resolver: options.dmeshResolver,
    standardSetId: set?.id ?? '',
    standards: set?.standards ?? [],
    usedIds: new Set(),
    unresolved: [],
    skipped: new Map(),
  };
  const objects = readObjects(doc, ctx);
  const cutList = readLegacyCutList(root);
  const thumbnail = child(root, 'Thumbnail')?.textContent?.trim() ?? '';

  const project: LegacyImportResult['project'] = {
    version: 1,
    camera: readCamera(root),
    objects,
    snaps: folders.snaps,
  };
  if (paints.paints.length > 0) project.paint = { snapshot: snapshotCatalog(paints.paints) as unknown as ProjectPaint['snapshot'] };
  const result: LegacyImportResult = {
    project,
    layers: folders.layers,
    snaps: folders.snaps,
    legacyBaseOverrides: cutList.baseOverrides,
    legacyPartsPlacements: cutList.placements,
    warnings: [...paintWarning(paints.specularCount, paints.imageCount, t), ...warningsAfterObjects(ctx, t)],
  };
  if (thumbnail) result.legacyThumbnailBase64 = thumbnail;
  return result;
}
