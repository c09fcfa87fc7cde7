// The price look-up button: a menu of the search sites with the query below them.
import { useLayoutEffect, useRef, useState, type CSSProperties } from 'react';
import { createPortal } from 'react-dom';
import { useTranslation } from 'react-i18next';
import { Button } from '../../frame/components/Button';
import { useEscapeLayer } from '../../frame/escapeLayers';
import { PRICE_SEARCH_SITE_LABELS, priceSearchSites, type PriceSearchSite } from '../standardFields';

export interface PriceLookupMenuProps {
  label: string;
  query: string | undefined;
  queryLabelKey: string;
  disabled?: boolean;
  onSearch: (site: PriceSearchSite, query: string) => void;
  testId?: string;
}

const HIDDEN: CSSProperties = { left: -10000, top: -10000, visibility: 'hidden' };

export function PriceLookupMenu({
  label,
  query,
  queryLabelKey,
  disabled,
  onSearch,
  testId,
}: PriceLookupMenuProps) {
  const { t, i18n } = useTranslation();
  const [open, setOpen] = useState(false);
  const [style, setStyle] = useState<CSSProperties>(HIDDEN);
  const buttonRef = useRef<HTMLButtonElement>(null);
  const menuRef = useRef<HTMLDivElement>(null);
  useEscapeLayer(open, () => setOpen(false));

  useLayoutEffect(() => {
    if (!open) return;
    const anchor = buttonRef.current?.getBoundingClientRect();
    const menu = menuRef.current?.getBoundingClientRect();
    if (!anchor || !menu) return;
    const below = anchor.bottom + 2;
    const top =
      below + menu.height > window.innerHeight - 4 && anchor.top - menu.height - 2 >= 4
        ? anchor.top - menu.height - 2
        : below;
    const left = Math.max(4, Math.min(anchor.left, window.innerWidth - menu.width - 4));
    setStyle({ left, top });
  }, [open]);

  const usable = !disabled && query !== undefined;
  return (
    <>
      <Button
        ref={buttonRef}
        size="sm"
        disabled={!usable}
        aria-haspopup="menu"
        aria-expanded={open}
        data-testid={testId}
        onClick={() => {
          setStyle(HIDDEN);
          setOpen((was) => !was);
        }}
      >
        {label}
      </Button>
      {open &&
        usable &&
        createPortal(
          <>
            <div className="fixed inset-0 z-[1999]" onMouseDown={() => setOpen(false)} />
            <div
              ref={menuRef}
              role="menu"
              className="fixed z-[2000] min-w-[160px] rounded border border-border bg-bg-panel py-1 shadow-lg text-[13px]"
              style={style}
            >
              {priceSearchSites(i18n.language).map((site) => (
                <button
                  key={site}
                  type="button"
                  role="menuitem"
                  className="block w-full px-3 py-1 text-left hover:bg-bg-hover cursor-pointer"
                  onClick={() => {
                    setOpen(false);
                    onSearch(site, query);
                  }}
                >
                  {t(PRICE_SEARCH_SITE_LABELS[site])}
                </button>
              ))}
              <div className="px-3 pt-1 text-[11px] text-fg-muted border-t border-border-subtle">
                {t(queryLabelKey, { query })}
              </div>
            </div>
          </>,
          document.body,
        )}
    </>
  );
}
