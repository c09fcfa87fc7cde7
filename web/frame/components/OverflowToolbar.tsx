import { mdiDotsHorizontal } from '@mdi/js';
import { Fragment, useCallback, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { IconButton } from './Button';
import { Icon } from './Icon';
import { joinClassNames } from './joinClassNames';
import { sameKeys, sectionsToHide } from './overflowFit';
import { Popup } from './Popup';
import { placeBelow, rectOf } from './popupPlacement';
import { Tooltip } from './Tooltip';
import { densityForWidth, ToolbarDensityContext, useElementWidth, type ToolbarDensity } from './toolbarDensity';

export interface OverflowSection {
  key: string;
  priority: number;
  content: ReactNode;
  /** Shown in the overflow popup in place of `content`. */
  overflow?: ReactNode;
  /** False: no rule after this section. */
  separator?: boolean;
}

export interface OverflowToolbarProps {
  sections: readonly OverflowSection[];
  fixedTail?: ReactNode;
  compactBreakpoint?: number;
  className?: string;
}

function Rule() {
  return <span className="shrink-0 w-px h-[1.5rem] mx-[0.75rem] bg-border" aria-hidden />;
}

export function OverflowToolbar({ sections, fixedTail, compactBreakpoint = 1100, className }: OverflowToolbarProps) {
  const { t } = useTranslation();
  const toolbar = useRef<HTMLDivElement>(null);
  const measuring = useRef<HTMLDivElement>(null);
  const tail = useRef<HTMLDivElement>(null);
  const moreButton = useRef<HTMLButtonElement>(null);
  const [density, setDensity] = useState<ToolbarDensity>('normal');
  const [hidden, setHidden] = useState<ReadonlySet<string>>(() => new Set());
  const [popupOpen, setPopupOpen] = useState(false);
  const sectionsRef = useRef(sections);
  useLayoutEffect(() => {
    sectionsRef.current = sections;
  });

  const fit = useCallback(() => {
    const bar = toolbar.current;
    const row = measuring.current;
    if (!bar || !row) return;
    const width = bar.getBoundingClientRect().width;
    if (width <= 0) return;
    const measured = sectionsRef.current.map((s) => ({
      key: s.key,
      priority: s.priority,
      width: row.querySelector<HTMLElement>(`[data-measure="${s.key}"]`)?.getBoundingClientRect().width ?? 0,
    }));
    const moreWidth = row.querySelector<HTMLElement>('[data-measure-more]')?.getBoundingClientRect().width ?? 0;
    const tailWidth = tail.current?.getBoundingClientRect().width ?? 0;
    const next = sectionsToHide(measured, width, tailWidth, moreWidth);
    setHidden((old) => (sameKeys(old, next) ? old : next));
  }, []);

  useElementWidth(toolbar, (width) => {
    setDensity((d) => densityForWidth(width, compactBreakpoint, d));
    fit();
  });
  // The sections' own widths change with their content and the density.
  useLayoutEffect(() => {
    const row = measuring.current;
    if (!row || typeof ResizeObserver === 'undefined') return undefined;
    const observer = new ResizeObserver(() => fit());
    for (const child of Array.from(row.children)) observer.observe(child);
    return () => observer.disconnect();
  }, [fit, sections, density]);

  const shown = sections.filter((s) => !hidden.has(s.key));
  const overflowed = sections.filter((s) => hidden.has(s.key));
  const byPriority = [...sections].sort((a, b) => a.priority - b.priority);

  return (
    <ToolbarDensityContext.Provider value={density}>
      <div
        ref={toolbar}
        className={joinClassNames('relative flex items-center min-w-0 w-full h-full', className)}
        data-density={density}
      >
        <div
          ref={measuring}
          className="absolute top-0 left-0 flex items-center invisible pointer-events-none"
          style={{ width: 'max-content' }}
          aria-hidden
          inert
          data-testid="toolbar-measure"
        >
          {byPriority.map((s) => (
            <div key={s.key} className="flex items-center shrink-0" data-measure={s.key}>
              {s.content}
              {s.separator !== false && <Rule />}
            </div>
          ))}
          <div className="shrink-0" data-measure-more>
            <IconButton size="lg" tabIndex={-1}>
              <Icon path={mdiDotsHorizontal} size="20px" />
            </IconButton>
          </div>
        </div>
        {shown.map((s, i) => (
          <Fragment key={s.key}>
            <div className="flex items-center shrink-0" data-section={s.key}>
              {s.content}
            </div>
            {s.separator !== false && i < shown.length - 1 && <Rule />}
          </Fragment>
        ))}
        {overflowed.length > 0 && (
          <Tooltip content={t('common.more')} placement="bottom">
            <IconButton
              ref={moreButton}
              size="lg"
              className="ml-1"
              aria-label={t('common.moreTools')}
              aria-haspopup="true"
              aria-expanded={popupOpen}
              active={popupOpen}
              data-testid="toolbar-overflow"
              onClick={() => setPopupOpen((open) => !open)}
            >
              <Icon path={mdiDotsHorizontal} size="20px" />
            </IconButton>
          </Tooltip>
        )}
        <div ref={tail} className="flex items-center shrink-0 ml-auto">
          {fixedTail}
        </div>
        {popupOpen && overflowed.length > 0 && (
          <Popup
            role="dialog"
            aria-label={t('common.moreTools')}
            className="flex flex-col gap-1 px-2 min-w-[12.5rem]"
            data-testid="toolbar-overflow-popup"
            place={(size, view) =>
              moreButton.current ? placeBelow(rectOf(moreButton.current), size, view, 2) : { left: 0, top: 0 }
            }
            onClose={() => {
              setPopupOpen(false);
              moreButton.current?.focus();
            }}
          >
            {overflowed.map((s) => (
              <div key={s.key} className="flex items-center py-1" data-section={s.key}>
                {s.overflow ?? s.content}
              </div>
            ))}
          </Popup>
        )}
      </div>
    </ToolbarDensityContext.Provider>
  );
}
