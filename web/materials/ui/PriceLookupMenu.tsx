// The price look-up button: a menu of the search sites with the query below them.
import { useTranslation } from 'react-i18next';
import { Button } from '../../frame/components/Button';
import { DropdownMenu } from '../../frame/components/DropdownMenu';
import { PRICE_SEARCH_SITE_LABELS, priceSearchSites, type PriceSearchSite } from '../standardFields';

export interface PriceLookupMenuProps {
  label: string;
  query: string | undefined;
  queryLabelKey: string;
  disabled?: boolean;
  onSearch: (site: PriceSearchSite, query: string) => void;
  testId?: string;
}

export function PriceLookupMenu({
  label,
  query,
  queryLabelKey,
  disabled,
  onSearch,
  testId,
}: PriceLookupMenuProps) {
  const { t, i18n } = useTranslation();
  const usable = !disabled && query !== undefined;
  const items = [
    ...priceSearchSites(i18n.language).map((site) => ({
      value: site as PriceSearchSite | null,
      label: t(PRICE_SEARCH_SITE_LABELS[site]),
    })),
    // The query shown under the sites, as a line that cannot be chosen.
    {
      value: null,
      label: <span className="text-[11px]">{t(queryLabelKey, { query })}</span>,
      disabled: true,
    },
  ];
  return (
    <DropdownMenu
      items={items}
      onSelect={(site) => {
        if (site && query !== undefined) onSearch(site, query);
      }}
      trigger={(open, isOpen) => (
        <Button
          size="sm"
          disabled={!usable}
          aria-haspopup="listbox"
          aria-expanded={isOpen}
          data-testid={testId}
          onClick={open}
        >
          {label}
        </Button>
      )}
    />
  );
}
