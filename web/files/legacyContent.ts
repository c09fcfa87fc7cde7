// A previous-generation design read for opening: the importer's records through the same gate a
// design file passes, with the old layout, the thumbnail and the warnings shown to the user.
import { getDmeshResolver } from '../library/partsCatalog';
import { userStandardSetsReady } from '../materials/standardStartup';
import { i18n } from '../i18n/index';
import { baseNameOf } from './documentRecord';
import { LegacyProjectImporter } from './legacy/LegacyProjectImporter';
import { legacyThumbnailToDataUrl } from './legacy/legacyThumbnail';
import { checkObjects } from './projectGate';
import { normalizeProjectDocument, type CutListLayout, type ProjectDocument } from './projectFile';
import type { LegacyBaseOverride } from '../cutlist/summary';

export interface LegacyLoaded {
  project: ProjectDocument;
  rootName: string;
  legacyBaseOverrides: LegacyBaseOverride[];
}

/** Shows the warnings in a blocking alert, where the page has one. */
function alertWarnings(warnings: readonly string[]): void {
  if (warnings.length === 0 || typeof window === 'undefined' || typeof window.alert !== 'function') return;
  window.alert(i18n.t('notify.importWarnings', { warnings: warnings.join('\n') }));
}

/**
 * Reads the text; throws the parse text for XML that does not parse and the design-file texts
 * for records that fail the gate, before any store is touched.
 */
export async function readLegacyContent(text: string, fileName: string): Promise<LegacyLoaded> {
  // During start-up the user's standard sets may still be loading: links go to the active set.
  await userStandardSetsReady();
  const result = LegacyProjectImporter(text, { dmeshResolver: getDmeshResolver() });
  const candidate: Record<string, unknown> = { ...result.project, layers: result.layers };
  if (result.legacyPartsPlacements.length > 0) {
    const layouts: CutListLayout[] = result.legacyPartsPlacements.map((p) => ({
      baseId: p.baseId,
      partsId: p.partsId,
      x: p.x,
      z: p.z,
      ...(p.reverseTB ? { reverseTB: true as const } : {}),
      ...(p.reverseLR ? { reverseLR: true as const } : {}),
    }));
    candidate.cutList = { cutWidthMm: 3, layouts };
  }
  if (result.legacyThumbnailBase64) {
    const thumbnail = await legacyThumbnailToDataUrl(result.legacyThumbnailBase64);
    if (thumbnail) candidate.thumbnail = thumbnail;
  }
  const project = normalizeProjectDocument(candidate);
  checkObjects(project);
  alertWarnings(result.warnings);
  return {
    project,
    rootName: baseNameOf(fileName, i18n.t('common.untitled')),
    legacyBaseOverrides: result.legacyBaseOverrides,
  };
}
