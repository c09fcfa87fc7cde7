import { useId, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { joinClassNames } from '../frame/components/joinClassNames';
import { openExternal } from '../host/system';
import { localeForLanguage } from '../i18n';
import { ENDPOINTS, SITE_BASE } from './endpoints';
import { openableLink } from './feedLinks';
import { formatFeedDate } from './feedDates';
import { FeedStatus } from './FeedStatus';
import { MarkdownView } from './MarkdownView';
import { useNews, type NewsItem } from './newsFeed';

// Whole class names, so the style sheet's scan finds them.
const BADGES: Record<string, { className: string; key: string }> = {
  release: { className: 'bg-amber-700', key: 'welcome.newsCategoryRelease' },
  campaign: { className: 'bg-rose-800', key: 'welcome.newsCategoryCampaign' },
  info: { className: 'bg-slate-600', key: 'welcome.newsCategoryInfo' },
  tips: { className: 'bg-emerald-800', key: 'welcome.newsCategoryTips' },
};

function open(address: string | null): void {
  if (!address) return;
  openExternal(address).catch((error: unknown) => console.warn('[NewsPanel] openExternal failed:', error));
}

/** The item's article: its own `url`, else the site's page for its id. */
export function newsLink(item: NewsItem): string | null {
  const own = typeof item.url === 'string' && item.url !== '' ? item.url : ENDPOINTS.newsArticle(item.id);
  return openableLink(own, SITE_BASE);
}

interface CardProps {
  item: NewsItem;
  expanded: boolean;
  onToggle: () => void;
}

function NewsCard({ item, expanded, onToggle }: CardProps) {
  const { t, i18n } = useTranslation();
  const bodyId = useId();
  const hasBody = typeof item.body === 'string' && item.body !== '';
  const link = newsLink(item);
  const badge = item.category ? BADGES[item.category] : undefined;
  const open_ = expanded && hasBody;
  const title = <span className="text-[13px] font-medium text-fg-primary">{item.title}</span>;

  return (
    <div
      className="rounded border border-border-subtle hover:border-accent transition-colors"
      data-testid="welcome.news.card"
      data-id={item.id}
    >
      <button
        type="button"
        className="flex w-full flex-col items-start gap-1 px-4 pt-3 pb-3 text-left cursor-pointer bg-transparent outline-none focus-visible:ring-2 focus-visible:ring-accent rounded"
        aria-expanded={hasBody ? open_ : undefined}
        aria-controls={hasBody ? bodyId : undefined}
        onClick={() => (hasBody ? onToggle() : open(link))}
        data-testid="welcome.news.toggle"
      >
        <span className="flex items-center gap-2 text-[11px] text-fg-secondary">
          {badge && (
            <span className={joinClassNames('rounded-full px-1.5 py-px text-[10px] font-semibold text-white', badge.className)} data-testid="welcome.news.badge">
              {t(badge.key)}
            </span>
          )}
          <span>{formatFeedDate(item.date, localeForLanguage(i18n.language))}</span>
        </span>
        {!open_ && title}
      </button>
      {open_ && (
        <a
          href={link ?? undefined}
          title={t('welcome.newsOpenDetail')}
          className="block -mt-2 px-4 pb-2 text-[13px] font-medium text-accent hover:underline outline-none focus-visible:ring-2 focus-visible:ring-accent"
          onClick={(event) => {
            event.preventDefault();
            open(link);
          }}
          data-testid="welcome.news.titleLink"
        >
          {item.title}
        </a>
      )}
      {hasBody && (
        <div
          id={bodyId}
          className={joinClassNames(
            'grid transition-[grid-template-rows,visibility] duration-200 ease-out',
            open_ ? 'grid-rows-[1fr] visible' : 'grid-rows-[0fr] invisible',
          )}
          aria-hidden={!open_}
          inert={!open_}
        >
          <div className="overflow-hidden">
            <div className="px-4 pb-3">
              <MarkdownView text={item.body ?? ''} base={SITE_BASE} look="news" testId="welcome.news.body" />
              <button
                type="button"
                className="mt-1 text-[12px] text-accent hover:underline cursor-pointer bg-transparent"
                onClick={() => open(link)}
                data-testid="welcome.news.detail"
              >
                {t('welcome.newsOpenDetail')} →
              </button>
            </div>
          </div>
        </div>
      )}
    </div>
  );
}

export function NewsPanel() {
  const { t } = useTranslation();
  const state = useNews();
  const [expandedId, setExpandedId] = useState<string | null>(null);

  if (state.kind === 'loading') return <FeedStatus text="..." testId="welcome.news.status" />;
  if (state.kind === 'error') return <FeedStatus text={t('welcome.newsLoadError')} testId="welcome.news.status" />;
  if (state.items.length === 0) return <FeedStatus text={t('welcome.newsEmpty')} testId="welcome.news.status" />;
  return (
    <div className="flex-1 min-h-0 overflow-y-auto px-4 py-3" data-testid="welcome.news">
      <div className="flex flex-col gap-2">
        {state.items.map((item) => (
          <NewsCard
            key={item.id}
            item={item}
            expanded={expandedId === item.id}
            onToggle={() => setExpandedId((current) => (current === item.id ? null : item.id))}
          />
        ))}
      </div>
      <button
        type="button"
        className="mt-3 text-[12px] text-accent hover:underline cursor-pointer bg-transparent"
        onClick={() => open(ENDPOINTS.newsList)}
        data-testid="welcome.news.all"
      >
        {t('welcome.tabNews')} →
      </button>
    </div>
  );
}
