import { useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { LoadingButton } from '../frame/components/Button';
import { useSnackbar } from '../frame/dialogs/snackbar';
import { handleOpenSample } from '../frame/saveFlows';
import { openExternal } from '../host/system';
import { fetchCommunityCategory, fetchDownloadCounts, useCommunityFeed } from './communityFeed';
import { ensurePostFile } from './designCache';
import { ALL_CATEGORIES, DesignBrowser, type DesignTile } from './DesignBrowser';
import { ASSETS_BASE_URL, ENDPOINTS } from './endpoints';
import { absoluteWebLink, secureAddress } from './feedLinks';
import type { CommunityItem } from './feedSchemas';
import { FeedStatus } from './FeedStatus';
import { clampPage } from './pager';
import { OPEN_BUTTON, reasonOf } from './SamplesPanel';

/** Newest first; the dates are ISO texts, so text order is time order. */
export function newestFirst(items: readonly CommunityItem[]): CommunityItem[] {
  return [...items].sort((a, b) => (a.publishedAt < b.publishedAt ? 1 : a.publishedAt > b.publishedAt ? -1 : 0));
}

export function CommunityPostsPanel({ onActionStarted }: { onActionStarted: () => void }) {
  const { t, i18n } = useTranslation();
  const snackbar = useSnackbar();
  const state = useCommunityFeed();
  const [category, setCategory] = useState(ALL_CATEGORIES);
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [page, setPage] = useState(0);
  const [opening, setOpening] = useState(false);
  const [counts, setCounts] = useState<Record<string, number>>({});
  const openingRef = useRef(false);

  const feedItems = state.kind === 'success' ? state.feed.items : null;
  useEffect(() => {
    if (!feedItems) return undefined;
    let live = true;
    void fetchDownloadCounts(feedItems.map((item) => item.countId ?? item.id)).then((answer) => {
      if (live) setCounts(answer);
    });
    return () => {
      live = false;
    };
  }, [feedItems]);

  const items = useMemo(
    () => newestFirst((feedItems ?? []).filter((item) => category === ALL_CATEGORIES || item.categoryId === category)),
    [feedItems, category],
  );
  const selected = items.find((item) => item.id === selectedId) ?? null;

  if (state.kind === 'loading') return <FeedStatus text={t('welcome.communityLoading')} testId="welcome.community.status" />;
  if (state.kind === 'error')
    return (
      <FeedStatus text={t('welcome.communityLoadError')} hint={t('welcome.communityLoadErrorHint')} testId="welcome.community.status" />
    );

  const numbers = new Intl.NumberFormat(i18n.language);
  const tiles: DesignTile[] = items.map((item) => {
    const count = counts[item.countId ?? item.id] ?? 0;
    return {
      id: item.id,
      thumbnail: secureAddress(item.thumbnailUrl, ASSETS_BASE_URL),
      tooltip: `${item.title} / ${item.authorName}`,
      badge: count > 0 ? `DL ${numbers.format(count)}` : undefined,
      caption: (
        <>
          <span className="text-[11px] leading-tight line-clamp-2">{item.title}</span>
          <span className="text-[10px] leading-tight opacity-90 truncate max-w-full">{item.authorName}</span>
        </>
      ),
    };
  });

  async function open(): Promise<void> {
    if (openingRef.current || !selected) return;
    openingRef.current = true;
    setOpening(true);
    try {
      const detail = (await fetchCommunityCategory(selected.categoryId)).items.find((item) => item.id === selected.id);
      if (!detail) {
        snackbar.show(t('welcome.communityDetailNotFound'), { severity: 'error' });
        return;
      }
      const path = await ensurePostFile(detail.id, detail.fileUrl, detail.directFileUrl, ASSETS_BASE_URL);
      await handleOpenSample(path);
      onActionStarted();
    } catch (error) {
      console.warn('[CommunityPostsPanel] open failed:', error);
      snackbar.show(t('welcome.communityOpenFailedTpl', { reason: reasonOf(error) }), { severity: 'error', duration: 6000 });
    } finally {
      openingRef.current = false;
      setOpening(false);
    }
  }

  const siteLink = absoluteWebLink(selected?.webUrl) ?? ENDPOINTS.community;

  return (
    <div className="flex flex-col flex-1 min-h-0">
      <DesignBrowser
        testId="welcome.community"
        categories={state.feed.categories}
        allLabel={t('welcome.communityCategoryAll')}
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
        emptyText={t('welcome.communityEmpty')}
        pageText={(from, to, total) => t('welcome.communityPageOf', { from, to, total })}
      />
      <div className="flex items-center justify-between gap-3 px-4 py-3 border-t border-border-subtle">
        <button
          type="button"
          className="text-[12px] text-accent underline-offset-2 hover:underline cursor-pointer bg-transparent"
          data-testid="welcome.community.site"
          onClick={() =>
            openExternal(siteLink).catch((error: unknown) => console.warn('[CommunityPostsPanel] open external failed:', error))
          }
        >
          {t('welcome.communityOfficialSite')}
        </button>
        <LoadingButton
          variant="primary"
          style={OPEN_BUTTON}
          disabled={!selected}
          loading={opening}
          loadingLabel={t('welcome.communityOpening')}
          onClick={() => void open()}
          data-testid="welcome.community.open"
        >
          {t('welcome.communityOpenButton')}
        </LoadingButton>
      </div>
    </div>
  );
}
