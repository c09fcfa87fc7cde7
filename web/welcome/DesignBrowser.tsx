// The category chips, the grid of design tiles in pages and the pager shared by the samples and
// community tabs.
import { useRef, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { joinClassNames } from '../frame/components/joinClassNames';
import { Tooltip } from '../frame/components/Tooltip';
import type { FeedCategory } from './feedSchemas';
import { pageOf } from './pager';
import { feedText } from './samplesFeed';

export const ALL_CATEGORIES = '__all__';

export interface DesignTile {
  id: string;
  /** Loaded only when it is an https address. */
  thumbnail: string | null;
  tooltip: string;
  caption: ReactNode;
  badge?: string;
}

interface DesignBrowserProps {
  testId: string;
  categories: FeedCategory[];
  allLabel: string;
  category: string;
  onCategory: (category: string) => void;
  tiles: DesignTile[];
  page: number;
  onPage: (page: number) => void;
  selectedId: string | null;
  onSelect: (id: string) => void;
  emptyText: string;
  pageText: (from: number, to: number, total: number) => string;
}

export function DesignBrowser(props: DesignBrowserProps) {
  const { i18n } = useTranslation();
  const gridRef = useRef<HTMLDivElement>(null);
  const view = pageOf(props.tiles, props.page);
  const chips = [
    { id: ALL_CATEGORIES, label: props.allLabel },
    ...[...props.categories].sort((a, b) => a.order - b.order).map((c) => ({ id: c.id, label: feedText(c.name, i18n.language) })),
  ];
  const toTop = () => gridRef.current?.scrollTo?.({ top: 0 });

  return (
    <div className="flex flex-col flex-1 min-h-0 gap-2" data-testid={props.testId}>
      <div className="flex flex-wrap gap-1.5 px-4 pt-3" role="group" aria-label={props.allLabel}>
        {chips.map((chip) => {
          const active = chip.id === props.category;
          return (
            <button
              key={chip.id}
              type="button"
              aria-pressed={active}
              data-testid={`${props.testId}.chip`}
              onClick={() => {
                props.onCategory(chip.id);
                toTop();
              }}
              className={joinClassNames(
                'rounded-full border px-2.5 py-0.5 text-[12px] cursor-pointer outline-none focus-visible:ring-2 focus-visible:ring-accent',
                active ? 'bg-accent border-accent text-white' : 'bg-bg-button border-border-input text-fg-primary hover:bg-bg-button-hover',
              )}
            >
              {chip.label}
            </button>
          );
        })}
      </div>
      <div ref={gridRef} className="flex-1 min-h-0 overflow-y-auto px-4 pb-2">
        {view.total === 0 ? (
          <p className="m-0 py-6 text-center text-[12px] text-fg-secondary">{props.emptyText}</p>
        ) : (
          <div className="grid gap-3 grid-cols-[repeat(auto-fill,minmax(120px,1fr))]">
            {view.items.map((tile) => (
              <Tooltip key={tile.id} content={tile.tooltip}>
                <button
                  type="button"
                  aria-pressed={tile.id === props.selectedId}
                  data-testid={`${props.testId}.tile`}
                  data-id={tile.id}
                  onClick={() => props.onSelect(tile.id)}
                  className={joinClassNames(
                    'relative aspect-square overflow-hidden rounded border-2 bg-bg-button p-0 cursor-pointer outline-none focus-visible:ring-2 focus-visible:ring-accent',
                    tile.id === props.selectedId ? 'border-accent' : 'border-transparent',
                  )}
                >
                  {tile.thumbnail && (
                    <img src={tile.thumbnail} alt="" loading="lazy" referrerPolicy="no-referrer" className="absolute inset-0 w-full h-full object-cover" />
                  )}
                  {tile.badge && (
                    <span className="absolute top-1 right-1 rounded bg-black/70 px-1 text-[10px] font-semibold text-white" data-testid={`${props.testId}.badge`}>
                      {tile.badge}
                    </span>
                  )}
                  <span className="absolute inset-x-0 bottom-0 flex flex-col items-start bg-gradient-to-t from-black/80 to-transparent px-1.5 pt-4 pb-1 text-left text-white">
                    {tile.caption}
                  </span>
                </button>
              </Tooltip>
            ))}
          </div>
        )}
      </div>
      {view.total > 30 && (
        <div className="flex items-center justify-center gap-3 text-[12px] text-fg-secondary" data-testid={`${props.testId}.pager`}>
          <button
            type="button"
            aria-label="◀"
            disabled={view.page === 0}
            onClick={() => {
              props.onPage(view.page - 1);
              toTop();
            }}
            className="px-2 cursor-pointer bg-transparent text-fg-primary disabled:cursor-default disabled:opacity-40"
          >
            ◀
          </button>
          <span data-testid={`${props.testId}.pageText`}>{props.pageText(view.from, view.to, view.total)}</span>
          <button
            type="button"
            aria-label="▶"
            disabled={view.page >= view.pageCount - 1}
            onClick={() => {
              props.onPage(view.page + 1);
              toTop();
            }}
            className="px-2 cursor-pointer bg-transparent text-fg-primary disabled:cursor-default disabled:opacity-40"
          >
            ▶
          </button>
        </div>
      )}
    </div>
  );
}
