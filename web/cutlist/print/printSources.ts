// The views a print holds, in the order they are laid out.
import { i18n } from '../../i18n/index';
import type { Snap } from '../../state/snapAlbumStore';
import type { PrintSettings, PrintThirdView } from './printStore';

export type ProjectionFace = 'top' | 'front' | 'side';
export type ThirdView = Exclude<PrintThirdView, 'none'>;

export type PrintSource =
  | { kind: 'projection'; projection: ProjectionFace; viewKey: string; caption: string }
  | { kind: 'isometric'; thirdView: ThirdView; viewKey: string; caption: string }
  | { kind: 'current'; visibleLayerIds: readonly number[]; viewKey: string; caption: string }
  | { kind: 'snap'; snap: Snap; viewKey: string; caption: string };

const FACE_CAPTIONS: Record<ProjectionFace, string> = {
  top: 'cutlist.print.captionTop',
  front: 'cutlist.print.captionFront',
  side: 'cutlist.print.captionSide',
};

const THIRD_CAPTIONS: Record<ThirdView, string> = {
  'right-isome': 'cutlist.print.captionRightIsome',
  'left-isome': 'cutlist.print.captionLeftIsome',
  perspective: 'cutlist.print.captionPerspective',
};

export function printSources(
  settings: Pick<PrintSettings, 'mode' | 'thirdView' | 'includeCurrent' | 'selectedSnapIds'>,
  slides: readonly Snap[],
  visibleLayerIdsAtEntry: readonly number[],
): PrintSource[] {
  if (settings.mode === 'projection') {
    const faces = (['top', 'front', 'side'] as const).map(
      (projection): PrintSource => ({
        kind: 'projection',
        projection,
        viewKey: `projection:${projection}`,
        caption: i18n.t(FACE_CAPTIONS[projection]),
      }),
    );
    if (settings.thirdView === 'none') return faces;
    const thirdView = settings.thirdView;
    return [...faces, { kind: 'isometric', thirdView, viewKey: 'projection:third', caption: i18n.t(THIRD_CAPTIONS[thirdView]) }];
  }
  const sources: PrintSource[] = [];
  if (settings.includeCurrent)
    sources.push({
      kind: 'current',
      visibleLayerIds: visibleLayerIdsAtEntry,
      viewKey: 'current',
      caption: i18n.t('cutlist.print.captionCurrent'),
    });
  for (const snap of slides)
    if (settings.selectedSnapIds[snap.id]) sources.push({ kind: 'snap', snap, viewKey: `snap:${snap.id}`, caption: snap.name });
  return sources;
}

/** Tells two sources apart where one view key can show different views (the third view). */
export function sourceIdentity(source: PrintSource): string {
  return source.kind === 'isometric' ? `${source.viewKey}:${source.thirdView}` : source.viewKey;
}
