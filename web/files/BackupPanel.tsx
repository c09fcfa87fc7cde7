import { useCallback, useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Spinner } from '../frame/components/Spinner';
import { confirmDialog } from '../frame/dialogs/confirmDialog';
import { useSettingsStore } from '../state/settingsStore';
import {
  UNSAVED_KEY,
  deleteAutoSave,
  formatBackupSize,
  listAutoSaves,
  readAutoSaveThumbnail,
  type AutoSaveListItem,
} from './autoSave';

export interface BackupPanelProps {
  /** Closes the welcome screen. */
  onClose: () => void;
  /** Opens a backup through the menu flow for backups (asks about unsaved changes, stays unbound). */
  onOpenBackup: (path: string) => void;
}

function savedAtText(ms: number, locale: string): string {
  try {
    return new Intl.DateTimeFormat(locale, {
      year: 'numeric',
      month: 'numeric',
      day: 'numeric',
      hour: '2-digit',
      minute: '2-digit',
    }).format(new Date(ms));
  } catch {
    return '';
  }
}

interface TileProps {
  item: AutoSaveListItem;
  thumbnail: string | undefined;
  onOpen: () => void;
  onDelete: () => void;
}

function BackupTile({ item, thumbnail, onOpen, onDelete }: TileProps) {
  const { t, i18n } = useTranslation();
  return (
    <div
      role="button"
      tabIndex={0}
      aria-label={t('welcome.backupOpenAria')}
      data-testid="welcome.backup.tile"
      className="group relative aspect-square cursor-pointer overflow-hidden rounded border border-border-input bg-bg-button outline-none focus-visible:ring-2 focus-visible:ring-accent"
      onClick={onOpen}
      onKeyDown={(event) => {
        if (event.target !== event.currentTarget) return;
        if (event.key === 'Enter' || event.key === ' ') {
          event.preventDefault();
          onOpen();
        }
      }}
    >
      {thumbnail === undefined ? (
        <div
          aria-hidden
          className="skeleton-shimmer absolute inset-0"
          data-testid="welcome.backup.placeholder"
        />
      ) : thumbnail ? (
        <img src={thumbnail} alt="" className="absolute inset-0 h-full w-full object-cover" />
      ) : (
        <span
          aria-hidden
          className="absolute inset-0 flex items-center justify-center text-[40px] opacity-20"
        >
          ▢
        </span>
      )}
      <div className="absolute inset-x-0 bottom-0 bg-gradient-to-t from-black/80 to-transparent px-2 pt-6 pb-1.5 text-white">
        {item.key === UNSAVED_KEY && (
          <div className="truncate text-[12px] font-semibold">{t('welcome.backupUnsavedLabel')}</div>
        )}
        <div className="text-[10px] opacity-80">{savedAtText(item.timestamp, i18n.language)}</div>
        <div className="text-[10px] opacity-80">{formatBackupSize(item.size)}</div>
      </div>
      <button
        type="button"
        title={t('welcome.backupRemoveTooltip')}
        aria-label={t('welcome.backupRemoveTooltip')}
        className="absolute top-1 right-1 flex h-6 w-6 cursor-pointer items-center justify-center rounded-full bg-black/60 text-[14px] text-white opacity-0 outline-none group-hover:opacity-100 focus-visible:opacity-100 focus-visible:ring-2 focus-visible:ring-accent"
        onClick={(event) => {
          event.stopPropagation();
          onDelete();
        }}
      >
        ×
      </button>
    </div>
  );
}

function UsageBar({ items }: { items: readonly AutoSaveListItem[] }) {
  const { t } = useTranslation();
  const limitMb = useSettingsStore((s) => s.autoSaveMaxSizeMb);
  const used = items.reduce((sum, item) => sum + (item.size > 0 ? item.size : 0), 0);
  const share = limitMb > 0 ? Math.min(1, used / (limitMb * 1024 * 1024)) : 1;
  return (
    <div className="flex flex-col gap-1 text-[11px] text-fg-secondary" data-testid="welcome.backup.usage">
      <div className="flex justify-between">
        <span>{t('welcome.backupUsageLabel')}</span>
        <span>
          {t('welcome.backupUsageValue', {
            used: formatBackupSize(used),
            limit: `${limitMb} MB`,
            count: items.length,
          })}
        </span>
      </div>
      <div className="h-1.5 overflow-hidden rounded bg-border-subtle">
        <div
          className="h-full rounded"
          style={{
            width: `${share * 100}%`,
            background: share >= 0.9 ? 'var(--color-severity-warning-bg)' : 'var(--color-accent)',
          }}
        />
      </div>
    </div>
  );
}

/** The welcome screen's backups: newest first, thumbnails read one by one while the tab is open. */
export function BackupPanel({ onClose, onOpenBackup }: BackupPanelProps) {
  const { t } = useTranslation();
  const [items, setItems] = useState<AutoSaveListItem[] | null>(null);
  const [thumbnails, setThumbnails] = useState<Record<string, string>>({});
  const [generation, setGeneration] = useState(0);

  useEffect(() => {
    let stopped = false;
    void (async () => {
      let list: AutoSaveListItem[] = [];
      try {
        list = await listAutoSaves();
      } catch (error) {
        console.warn('[BackupPanel] listAutoSaves に失敗:', error);
      }
      if (stopped) return;
      setItems(list);
      for (const item of list) {
        const thumbnail = await readAutoSaveThumbnail(item.path);
        if (stopped) return;
        setThumbnails((known) => ({ ...known, [item.path]: thumbnail }));
      }
    })();
    return () => {
      stopped = true;
    };
  }, [generation]);

  const remove = useCallback(
    async (path: string) => {
      const yes = await confirmDialog({
        title: t('welcome.backupRemoveTitle'),
        message: t('welcome.backupRemoveMessage'),
        confirmLabel: t('welcome.backupRemoveConfirm'),
      });
      if (!yes) return;
      await deleteAutoSave(path).catch(() => undefined);
      setGeneration((g) => g + 1);
    },
    [t],
  );

  if (items === null) {
    return (
      <div className="flex h-full items-center justify-center gap-2 text-[12px] text-fg-secondary">
        <Spinner size={16} />
        <span>{t('welcome.backupLoading')}</span>
      </div>
    );
  }
  return (
    <div className="flex h-full flex-col gap-3" data-testid="welcome.backup">
      {items.length === 0 ? (
        <div className="flex flex-1 flex-col items-center justify-center gap-1 text-center">
          <div className="text-[14px] font-semibold text-fg-primary">{t('welcome.backupEmpty')}</div>
          <div className="max-w-[360px] text-[12px] text-fg-secondary">{t('welcome.backupEmptyHint')}</div>
        </div>
      ) : (
        <div
          className="grid flex-1 content-start gap-2 overflow-y-auto"
          style={{ gridTemplateColumns: 'repeat(auto-fill, minmax(120px, 1fr))' }}
        >
          {items.map((item) => (
            <BackupTile
              key={item.path}
              item={item}
              thumbnail={thumbnails[item.path]}
              onOpen={() => {
                onClose();
                onOpenBackup(item.path);
              }}
              onDelete={() => void remove(item.path)}
            />
          ))}
        </div>
      )}
      <UsageBar items={items} />
    </div>
  );
}
