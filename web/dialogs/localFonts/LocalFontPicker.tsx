// Picks a font installed on the computer for the 3D texts.
import { memo, useEffect, useId, useMemo, useRef, useState, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { Button } from '../../frame/components/Button';
import { notify } from '../../frame/dialogs/snackbar';
import { Modal } from '../../frame/dialogs/Modal';
import { LOCAL_FONT_PREFIX } from '../../geometry/textShapes';
import { useSettingsStore } from '../../state/settingsStore';
import {
  filterLocalFonts,
  isLocalFontAccessSupported,
  loadLocalFontUrl,
  queryAllLocalFonts,
  sortLocalFonts,
  type LocalFontRecord,
} from './localFonts';

export const FONT_ROW_HEIGHT = 44;
const LIST_HEIGHT = FONT_ROW_HEIGHT * 7;
const OVERSCAN = 4;

type Listing =
  | { kind: 'unsupported' }
  | { kind: 'loading' }
  | { kind: 'failed'; reason: string }
  | { kind: 'ready'; fonts: LocalFontRecord[] };

function reasonOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

function cssFamily(family: string): string {
  return `"${family.replace(/["\\]/g, '\\$&')}", sans-serif`;
}

/** Stores the loaded font: the address first, since the family change rebuilds every mesh. */
function storeLocalFont(url: string, font: LocalFontRecord): void {
  const settings = useSettingsStore.getState();
  settings.setText3dLocalFontUrl(url);
  settings.setText3dLocalFontDisplayName(font.fullName);
  settings.setText3dFontFamily(LOCAL_FONT_PREFIX + font.postscriptName);
}

export interface LocalFontPickerProps {
  open: boolean;
  onClose: () => void;
}

export function LocalFontPicker({ open, onClose }: LocalFontPickerProps) {
  // Unmounting when closed forgets the list, the search, the selection and any message.
  if (!open) return null;
  return <OpenLocalFontPicker onClose={onClose} />;
}

function OpenLocalFontPicker({ onClose }: { onClose: () => void }) {
  const { t, i18n } = useTranslation();
  const [listing, setListing] = useState<Listing>(() =>
    isLocalFontAccessSupported() ? { kind: 'loading' } : { kind: 'unsupported' },
  );
  const [search, setSearch] = useState('');
  const [selected, setSelected] = useState<string | null>(null);
  const [applying, setApplying] = useState(false);
  const alive = useRef(true);

  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);

  useEffect(() => {
    if (!isLocalFontAccessSupported()) return;
    let current = true;
    queryAllLocalFonts().then(
      (fonts) => current && setListing({ kind: 'ready', fonts: sortLocalFonts(fonts, i18n.language) }),
      (error: unknown) => current && setListing({ kind: 'failed', reason: reasonOf(error) }),
    );
    return () => {
      current = false;
    };
  }, [i18n]);

  const fonts = listing.kind === 'ready' ? listing.fonts : null;
  const shown = useMemo(() => (fonts ? filterLocalFonts(fonts, search) : []), [fonts, search]);

  async function apply(): Promise<void> {
    const font = fonts?.find((f) => f.postscriptName === selected);
    if (!font) return;
    setApplying(true);
    try {
      const url = await loadLocalFontUrl(font.postscriptName);
      if (!alive.current) {
        if (url) URL.revokeObjectURL(url);
        return;
      }
      if (!url) {
        notify(t('settings.localFontPicker.notFound'), { severity: 'error' });
        return;
      }
      storeLocalFont(url, font);
      onClose();
    } catch (error) {
      if (alive.current) notify(t('settings.localFontPicker.loadFailed', { reason: reasonOf(error) }), { severity: 'error' });
    } finally {
      if (alive.current) setApplying(false);
    }
  }

  const unsupported = listing.kind === 'unsupported';
  return (
    <Modal
      open
      size="md"
      title={t('settings.localFontPicker.title')}
      onClose={onClose}
      footer={
        unsupported ? undefined : (
          <>
            <Button variant="ghost" onClick={onClose}>
              {t('common.cancel')}
            </Button>
            <Button
              variant="primary"
              disabled={selected === null || listing.kind !== 'ready' || applying}
              onClick={() => void apply()}
              data-testid="local-font-apply"
            >
              {t('common.apply')}
            </Button>
          </>
        )
      }
    >
      <div data-testid="local-font-picker">
        {unsupported ? (
          <p className="m-0 whitespace-pre-line">{t('settings.localFontPicker.unsupported')}</p>
        ) : (
          <>
            <input
              type="search"
              data-autofocus
              aria-label={t('settings.localFontPicker.searchPlaceholder')}
              placeholder={t('settings.localFontPicker.searchPlaceholder')}
              value={search}
              disabled={listing.kind !== 'ready'}
              onChange={(e) => setSearch(e.target.value)}
              className="mb-2 h-7 w-full rounded-sm border border-border-input bg-bg-input px-1.5 text-[12px] outline-none focus-visible:ring-2 focus-visible:ring-accent disabled:opacity-60"
              data-testid="local-font-search"
            />
            {listing.kind === 'loading' && (
              <p role="status" className="m-0">
                {t('settings.localFontPicker.loading')}
              </p>
            )}
            {listing.kind === 'failed' && (
              <p role="alert" className="m-0">
                {t('settings.localFontPicker.loadFailed', { reason: listing.reason })}
              </p>
            )}
            {listing.kind === 'ready' &&
              (shown.length === 0 ? (
                <p className="m-0">{t('settings.localFontPicker.empty')}</p>
              ) : (
                <FontList
                  fonts={shown}
                  selected={selected}
                  onSelect={setSelected}
                  ariaLabel={t('settings.localFontPicker.title')}
                  sample={t('settings.localFontPicker.previewSample')}
                />
              ))}
          </>
        )}
      </div>
    </Modal>
  );
}

interface FontListProps {
  fonts: readonly LocalFontRecord[];
  selected: string | null;
  onSelect: (postscriptName: string) => void;
  ariaLabel: string;
  sample: string;
}

/** A list box that renders only the rows in view. */
function FontList({ fonts, selected, onSelect, ariaLabel, sample }: FontListProps) {
  const listId = useId();
  const ref = useRef<HTMLDivElement>(null);
  const [scrollTop, setScrollTop] = useState(0);

  // A new search shows its matches from the top (the scroll event then moves the window of rows).
  useEffect(() => {
    if (ref.current) ref.current.scrollTop = 0;
  }, [fonts]);

  const first = Math.max(0, Math.floor(scrollTop / FONT_ROW_HEIGHT) - OVERSCAN);
  const last = Math.min(fonts.length, Math.ceil((scrollTop + LIST_HEIGHT) / FONT_ROW_HEIGHT) + OVERSCAN);
  const selectedIndex = selected === null ? -1 : fonts.findIndex((f) => f.postscriptName === selected);

  function onKeyDown(event: KeyboardEvent<HTMLDivElement>): void {
    const moves: Record<string, number> = { ArrowDown: 1, ArrowUp: -1, Home: -Infinity, End: Infinity };
    const move = moves[event.key];
    if (move === undefined) return;
    event.preventDefault();
    const at = Math.min(fonts.length - 1, Math.max(0, selectedIndex < 0 && move > 0 ? 0 : selectedIndex + move));
    onSelect(fonts[at].postscriptName);
    const el = ref.current;
    if (!el) return;
    const top = at * FONT_ROW_HEIGHT;
    if (top < el.scrollTop) el.scrollTop = top;
    else if (top + FONT_ROW_HEIGHT > el.scrollTop + el.clientHeight) el.scrollTop = top + FONT_ROW_HEIGHT - el.clientHeight;
  }

  const rowId = (index: number) => `${listId}-${index}`;
  const activeShown = selectedIndex >= first && selectedIndex < last;
  return (
    <div
      ref={ref}
      role="listbox"
      tabIndex={0}
      aria-label={ariaLabel}
      aria-activedescendant={activeShown ? rowId(selectedIndex) : undefined}
      className="overflow-y-auto rounded-sm border border-border-input outline-none focus-visible:ring-2 focus-visible:ring-accent"
      style={{ maxHeight: LIST_HEIGHT }}
      onScroll={(e) => setScrollTop(e.currentTarget.scrollTop)}
      onKeyDown={onKeyDown}
      data-testid="local-font-list"
    >
      <div style={{ height: fonts.length * FONT_ROW_HEIGHT, position: 'relative' }}>
        <div style={{ position: 'absolute', top: first * FONT_ROW_HEIGHT, left: 0, right: 0 }}>
          {fonts.slice(first, last).map((font, i) => (
            <FontRow
              key={first + i}
              id={rowId(first + i)}
              font={font}
              position={first + i + 1}
              count={fonts.length}
              chosen={font.postscriptName === selected}
              sample={sample}
              onChoose={onSelect}
            />
          ))}
        </div>
      </div>
    </div>
  );
}

interface FontRowProps {
  id: string;
  font: LocalFontRecord;
  position: number;
  count: number;
  chosen: boolean;
  sample: string;
  onChoose: (postscriptName: string) => void;
}

const FontRow = memo(function FontRow({ id, font, position, count, chosen, sample, onChoose }: FontRowProps) {
  return (
    <div
      id={id}
      role="option"
      aria-selected={chosen}
      aria-posinset={position}
      aria-setsize={count}
      className="flex cursor-pointer items-center gap-2 px-2 hover:bg-bg-hover"
      style={{
        height: FONT_ROW_HEIGHT,
        background: chosen ? 'color-mix(in srgb, var(--color-accent) 15%, transparent)' : undefined,
      }}
      onClick={() => onChoose(font.postscriptName)}
    >
      <div className="min-w-0 flex-1 leading-tight">
        <div className="truncate text-[13px] font-medium">{font.family}</div>
        <div className="truncate text-[11px] text-fg-secondary">{font.style}</div>
      </div>
      <div className="shrink-0 text-[16px] leading-none" style={{ fontFamily: cssFamily(font.family) }}>
        {sample}
      </div>
    </div>
  );
});
