import { useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Button, LoadingButton } from '../../frame/components/Button';
import { PartFolderSelect } from '../../frame/components/PartFolderSelect';
import { Spinner } from '../../frame/components/Spinner';
import { Tooltip } from '../../frame/components/Tooltip';
import { notify } from '../../frame/dialogs/snackbar';
import { commitCatalogPart, loadCatalogPartDetail, type LoadedCatalogDetail } from '../catalogImport';
import { FALLBACK_PART_COLOR } from '../dmeshMerge';
import { clearImportPreview, showImportPreview } from '../importPreview';
import {
  fetchPartsCategory,
  fetchPartsIndex,
  resolveCatalogUrl,
  type PartsCatalogFeed,
  type PartsCatalogItem,
} from '../partsCatalogFeed';
import { useUserPartsStore } from '../userPartsStore';
import { errorText } from './importFileActions';

type IndexState = { kind: 'loading' } | { kind: 'success'; feed: PartsCatalogFeed } | { kind: 'error'; error: unknown };

export const ALL_CATEGORIES = '__all__';

const localName = (name: { ja: string; en?: string }, language: string): string =>
  (language.startsWith('en') ? name.en : undefined) || name.ja;

/** Only https addresses are shown as images; anything else the feed names stays out of the page. */
function thumbnailSrc(url: string): string | undefined {
  try {
    const resolved = resolveCatalogUrl(url);
    return resolved.startsWith('https:') ? resolved : undefined;
  } catch {
    return undefined;
  }
}

/** The online parts catalogue: browse, preview and import parts the asset server offers. */
export function PartsCatalogTab({ active }: { active: boolean }) {
  const { t, i18n } = useTranslation();
  const [index, setIndex] = useState<IndexState>({ kind: 'loading' });
  const requested = useRef(false);
  const [category, setCategory] = useState(ALL_CATEGORIES);
  const [folder, setFolder] = useState(() => t('import.folderDefault'));
  const [addedFolders, setAddedFolders] = useState<string[]>([]);
  const [loadingId, setLoadingId] = useState<string | null>(null);
  const [chosen, setChosen] = useState<{ item: PartsCatalogItem; loaded: LoadedCatalogDetail } | null>(null);
  const [committing, setCommitting] = useState(false);
  const mounted = useRef(true);
  const userParts = useUserPartsStore((s) => s.parts);
  const userFolders = useMemo(() => userParts.map((p) => p.category), [userParts]);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const fetchIndex = () => {
    requested.current = true;
    fetchPartsIndex().then(
      (feed) => {
        if (mounted.current) setIndex({ kind: 'success', feed });
      },
      (error: unknown) => {
        console.warn('[PartsCatalogTab] fetchPartsIndex failed:', error);
        if (mounted.current) setIndex({ kind: 'error', error });
      },
    );
  };

  const retry = () => {
    setIndex({ kind: 'loading' });
    fetchIndex();
  };

  // The index is asked for once, the first time the tab is shown.
  useEffect(() => {
    if (active && !requested.current) fetchIndex();
  }, [active]);

  useEffect(() => {
    if (!active || !chosen) return undefined;
    const mesh = chosen.loaded.previewMesh;
    showImportPreview('__catalog_preview__', mesh, mesh.color ?? FALLBACK_PART_COLOR, mesh.noOutline === true);
    return () => clearImportPreview();
  }, [active, chosen]);

  const feed = index?.kind === 'success' ? index.feed : null;
  const categories = useMemo(() => [...(feed?.categories ?? [])].sort((a, b) => a.order - b.order), [feed]);
  const items = useMemo(
    () => (feed?.items ?? []).filter((item) => category === ALL_CATEGORIES || item.categoryId === category),
    [feed, category],
  );
  const anyVariant = items.some((item) => item.kind === 'variant');
  const blocked = loadingId !== null || committing;

  const onItem = async (item: PartsCatalogItem) => {
    if (blocked) return;
    if (chosen?.item.id === item.id) {
      setChosen(null);
      return;
    }
    setLoadingId(item.id);
    try {
      const categoryFeed = await fetchPartsCategory(item.categoryId);
      const detail = categoryFeed.items.find((d) => d.id === item.id);
      if (!detail) {
        if (mounted.current) notify(t('import.catalogImportFailedTpl', { reason: item.id }), { severity: 'error' });
        return;
      }
      const loaded = await loadCatalogPartDetail(detail);
      if (mounted.current) setChosen({ item, loaded });
    } catch (error) {
      console.warn('[PartsCatalogTab] preview load failed:', error);
      if (mounted.current) {
        notify(t('import.catalogImportFailedTpl', { reason: errorText(error) }), { severity: 'error', duration: 6000 });
      }
    } finally {
      if (mounted.current) setLoadingId(null);
    }
  };

  const onCommit = async () => {
    if (!chosen || committing) return;
    setCommitting(true);
    try {
      const result = await commitCatalogPart(chosen.loaded, folder);
      // A part whose file could not be written would vanish at the next start: say so.
      if (!result.saved) notify(t('dialog.partImportSaveFailed'), { severity: 'warning', duration: 6000 });
      if (result.kind === 'variant') {
        notify(t('import.catalogImportedSetTpl', { name: result.name, count: result.parts.length }), { severity: 'success' });
      } else {
        notify(t('import.catalogImportedTpl', { name: result.name }), { severity: 'success' });
      }
      if (mounted.current) setChosen(null);
    } catch (error) {
      console.warn('[PartsCatalogTab] commit failed:', error);
      notify(t('import.catalogImportFailedTpl', { reason: errorText(error) }), { severity: 'error', duration: 6000 });
    } finally {
      if (mounted.current) setCommitting(false);
    }
  };

  if (index.kind === 'loading') {
    return (
      <div className="flex items-center justify-center gap-2 p-6 text-[13px] text-fg-secondary" data-testid="catalog.loading">
        <Spinner size={16} />
        {t('import.catalogLoading')}
      </div>
    );
  }
  if (index.kind === 'error') {
    return (
      <div className="flex flex-col items-center gap-2 p-6 text-center" data-testid="catalog.error">
        <p className="text-[13px] font-bold">{t('import.catalogLoadError')}</p>
        <p className="text-[12px] text-fg-secondary">{t('import.catalogLoadErrorHint')}</p>
        <Button onClick={retry} data-testid="catalog.retry">
          {t('import.catalogRetry')}
        </Button>
      </div>
    );
  }

  const chosenName = chosen ? localName(chosen.item.name, i18n.language) : null;
  return (
    <div className="flex flex-col gap-2 p-3" data-testid="catalog.tab">
      <div className="flex flex-wrap gap-1" role="radiogroup" data-testid="catalog.chips">
        {[{ id: ALL_CATEGORIES, label: t('import.catalogCategoryAll') }, ...categories.map((c) => ({ id: c.id, label: localName(c.name, i18n.language) }))].map(
          (chip) => (
            <button
              key={chip.id}
              type="button"
              role="radio"
              aria-checked={category === chip.id}
              data-category={chip.id}
              className={`rounded-full border px-2 py-0.5 text-[12px] ${
                category === chip.id ? 'border-accent bg-accent text-accent-fg' : 'border-border-input hover:bg-bg-hover'
              }`}
              onClick={() => setCategory(chip.id)}
            >
              {chip.label}
            </button>
          ),
        )}
      </div>
      <PartFolderSelect
        value={folder}
        onChange={setFolder}
        userPartFolders={userFolders}
        extraFolders={addedFolders}
        onAddExtraFolder={(name) => setAddedFolders((all) => [...all, name])}
        disabled={committing}
      />
      {anyVariant && <p className="text-[11px] text-fg-secondary">● {t('import.folderAutoForSet')}</p>}
      <div className="flex items-center gap-2">
        <span className="min-w-0 flex-1 truncate text-[13px]" data-testid="catalog.chosen">
          {chosenName ?? t('import.previewPlaceholder')}
        </span>
        <LoadingButton
          variant="primary"
          disabled={!chosen || loadingId !== null}
          loading={committing}
          data-testid="catalog.commit"
          onClick={() => void onCommit()}
        >
          {t('import.previewCommit')}
        </LoadingButton>
      </div>
      {items.length === 0 ? (
        <p className="p-4 text-center text-[13px] text-fg-secondary">{t('import.catalogEmpty')}</p>
      ) : (
        <div className="grid gap-2" style={{ gridTemplateColumns: 'repeat(auto-fill, minmax(90px, 1fr))' }} data-testid="catalog.grid">
          {items.map((item) => {
            const name = localName(item.name, i18n.language);
            const isChosen = chosen?.item.id === item.id;
            const src = thumbnailSrc(item.thumbnailUrl);
            return (
              <Tooltip key={item.id} content={name}>
                <button
                  type="button"
                  aria-pressed={isChosen}
                  disabled={blocked}
                  data-item-id={item.id}
                  className={`relative flex flex-col items-center gap-1 rounded border p-1 text-[11px] disabled:opacity-60 ${
                    isChosen ? 'border-accent bg-accent/10' : 'border-border hover:bg-bg-hover'
                  }`}
                  onClick={() => void onItem(item)}
                >
                  <span className="flex aspect-square w-full items-center justify-center overflow-hidden rounded-sm bg-bg-app">
                    {src && <img src={src} alt="" className="max-h-full max-w-full object-contain" draggable={false} />}
                  </span>
                  {item.kind === 'variant' && (item.fileCount ?? 0) > 1 && (
                    <span className="absolute top-1 right-1 rounded-full bg-accent2 px-1.5 text-[10px] text-accent2-fg">
                      {t('import.catalogVariantBadgeTpl', { count: item.fileCount })}
                    </span>
                  )}
                  <span className="w-full truncate text-center">{name}</span>
                  {loadingId === item.id && <Spinner size={14} className="absolute top-1/3" />}
                </button>
              </Tooltip>
            );
          })}
        </div>
      )}
    </div>
  );
}
