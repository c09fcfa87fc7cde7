import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { LoadingButton } from '../frame/components/Button';
import { useSnackbar } from '../frame/dialogs/snackbar';
import { handleOpenSample } from '../frame/saveFlows';
import { openExternal } from '../host/system';
import { ensureSampleFile } from './designCache';
import { ALL_CATEGORIES, DesignBrowser, type DesignTile } from './DesignBrowser';
import { ASSETS_BASE_URL } from './endpoints';
import { absoluteWebLink, secureAddress } from './feedLinks';
import { FeedStatus } from './FeedStatus';
import { clampPage } from './pager';
import { feedText, fetchSamplesCategory, useSamplesIndex, type SampleItem } from './samplesFeed';

/** The Open button is larger than the family's sizes. */
export const OPEN_BUTTON = { height: '3rem', fontSize: 14, paddingInline: '1.5rem' } as const;

export const reasonOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

export function SamplesPanel({ onActionStarted }: { onActionStarted: () => void }) {
  const { t, i18n } = useTranslation();
  const snackbar = useSnackbar();
  const state = useSamplesIndex();
  const [category, setCategory] = useState(ALL_CATEGORIES);
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [page, setPage] = useState(0);
  const [opening, setOpening] = useState(false);
  const [webPage, setWebPage] = useState<{ id: string; url: string | null } | null>(null);
  const openingRef = useRef(false);

  const items: SampleItem[] =
    state.kind === 'success'
      ? state.feed.items.filter((item) => category === ALL_CATEGORIES || item.categoryId === category)
      : [];
  const selected = items.find((item) => item.id === selectedId) ?? null;
  const webPageUrl = webPage && selected && webPage.id === selected.id ? webPage.url : null;

  // The selected sample's web page is known only from its category's details.
  useEffect(() => {
    if (!selected) return undefined;
    let live = true;
    fetchSamplesCategory(selected.categoryId)
      .then((detail) => {
        const found = detail.items.find((item) => item.id === selected.id);
        if (live) setWebPage({ id: selected.id, url: absoluteWebLink(found?.webPageUrl) });
      })
      .catch((error: unknown) => console.warn('[SamplesPanel] webPageUrl resolve failed:', error));
    return () => {
      live = false;
    };
  }, [selected?.id, selected?.categoryId]); // eslint-disable-line react-hooks/exhaustive-deps

  if (state.kind === 'loading') return <FeedStatus text={t('welcome.samplesLoading')} testId="welcome.samples.status" />;
  if (state.kind === 'error')
    return <FeedStatus text={t('welcome.samplesLoadError')} hint={t('welcome.samplesLoadErrorHint')} testId="welcome.samples.status" />;

  const tiles: DesignTile[] = items.map((item) => {
    const name = feedText(item.name, i18n.language);
    return {
      id: item.id,
      thumbnail: secureAddress(item.thumbnailUrl, ASSETS_BASE_URL),
      tooltip: feedText(item.tooltip, i18n.language) || name,
      caption: <span className="text-[11px] leading-tight line-clamp-2">{name}</span>,
    };
  });

  async function open(): Promise<void> {
    if (openingRef.current || !selected) return;
    openingRef.current = true;
    setOpening(true);
    try {
      const detail = (await fetchSamplesCategory(selected.categoryId)).items.find((item) => item.id === selected.id);
      if (!detail) {
        snackbar.show(t('welcome.samplesDetailNotFound'), { severity: 'error' });
        return;
      }
      const path = await ensureSampleFile(detail.id, detail.fileUrl, ASSETS_BASE_URL);
      await handleOpenSample(path);
      onActionStarted();
    } catch (error) {
      console.warn('[SamplesPanel] open failed:', error);
      snackbar.show(t('welcome.samplesOpenFailedTpl', { reason: reasonOf(error) }), { severity: 'error', duration: 6000 });
    } finally {
      openingRef.current = false;
      setOpening(false);
    }
  }

  return (
    <div className="flex flex-col flex-1 min-h-0">
      <DesignBrowser
        testId="welcome.samples"
        categories={state.feed.categories}
        allLabel={t('welcome.samplesCategoryAll')}
        category={category}
        onCategory={(next) => {
          setCategory(next);
          setSelectedId(null);
          setPage(0);
        }}
        tiles={tiles}
        page={page}
        onPage={(next) => {
          setPage(clampPage(next, tiles.length));
          setSelectedId(null);
        }}
        selectedId={selectedId}
        onSelect={setSelectedId}
        emptyText={t('welcome.samplesEmpty')}
        pageText={(from, to, total) => t('welcome.samplesPageOf', { from, to, total })}
      />
      <div className="flex items-center justify-between gap-3 px-4 py-3 border-t border-border-subtle">
        {webPageUrl ? (
          <button
            type="button"
            className="text-[12px] text-accent underline-offset-2 hover:underline cursor-pointer bg-transparent"
            data-testid="welcome.samples.webPage"
            onClick={() =>
              openExternal(webPageUrl).catch((error: unknown) => console.warn('[SamplesPanel] open web page failed:', error))
            }
          >
            {t('welcome.samplesWebPage')}
          </button>
        ) : (
          <span />
        )}
        <LoadingButton
          variant="primary"
          style={OPEN_BUTTON}
          disabled={!selected}
          loading={opening}
          loadingLabel={t('welcome.samplesOpening')}
          onClick={() => void open()}
          data-testid="welcome.samples.open"
        >
          {t('welcome.samplesOpenButton')}
        </LoadingButton>
      </div>
    </div>
  );
}
