import { useTranslation } from 'react-i18next';
import { Tooltip } from '../frame/components/Tooltip';
import { openExternal } from '../host/system';
import { localeForLanguage } from '../i18n';
import { buildYouTubePlaylistUrl, buildYouTubeWatchUrl, YOUTUBE_HOWTO_PLAYLIST_ID } from './endpoints';
import { absoluteHttps } from './feedLinks';
import { formatFeedDate } from './feedDates';
import { FeedStatus } from './FeedStatus';
import { useHowToVideos } from './newsFeed';

function open(address: string): void {
  openExternal(address).catch((error: unknown) => console.warn('[HowToPanel] openExternal failed:', error));
}

export function HowToPanel() {
  const { t, i18n } = useTranslation();
  const state = useHowToVideos();

  if (state.kind === 'loading') return <FeedStatus text="..." testId="welcome.howTo.status" />;
  if (state.kind === 'error' || state.kind === 'configError')
    return <FeedStatus text={t('welcome.howToLoadError')} testId="welcome.howTo.status" />;
  if (state.items.length === 0) return <FeedStatus text={t('welcome.howToEmpty')} testId="welcome.howTo.status" />;
  const locale = localeForLanguage(i18n.language);
  return (
    <div className="flex-1 min-h-0 overflow-y-auto px-4 py-3" data-testid="welcome.howTo">
      <div className="flex flex-col gap-2">
        {state.items.map((video) => {
          const thumbnail = absoluteHttps(video.thumbnailUrl);
          return (
            <button
              key={video.videoId}
              type="button"
              className="flex items-start gap-3 rounded border border-border-subtle p-2 text-left cursor-pointer bg-transparent hover:border-accent outline-none focus-visible:ring-2 focus-visible:ring-accent"
              onClick={() => open(buildYouTubeWatchUrl(video.videoId))}
              data-testid="welcome.howTo.card"
              data-id={video.videoId}
            >
              <span className="flex shrink-0 w-[140px] aspect-video items-center justify-center overflow-hidden rounded bg-bg-hover">
                {thumbnail ? (
                  <img src={thumbnail} alt={video.title} loading="lazy" referrerPolicy="no-referrer" className="w-full h-full object-cover" />
                ) : (
                  <span className="text-[20px] text-fg-muted" aria-hidden>
                    ▶
                  </span>
                )}
              </span>
              <span className="flex min-w-0 flex-col gap-1">
                <Tooltip content={video.title}>
                  <span className="text-[13px] font-medium text-fg-primary line-clamp-2">{video.title}</span>
                </Tooltip>
                <span className="text-[11px] text-fg-secondary">{formatFeedDate(video.publishedAt, locale)}</span>
              </span>
            </button>
          );
        })}
      </div>
      <button
        type="button"
        className="mt-3 text-[12px] text-accent hover:underline cursor-pointer bg-transparent"
        onClick={() => open(buildYouTubePlaylistUrl(YOUTUBE_HOWTO_PLAYLIST_ID))}
        data-testid="welcome.howTo.playlist"
      >
        {t('welcome.howToOpenPlaylist')} →
      </button>
    </div>
  );
}
