import { useTranslation } from 'react-i18next';
import { Button } from '../frame/components/Button';
import { confirmDialog } from '../frame/dialogs/confirmDialog';
import { useRecentFilesStore, type RecentFileEntry } from './recentFilesStore';

export interface RecentFilesPanelProps {
  /** Closes the welcome screen. */
  onClose: () => void;
  /** Opens a design by path through the menu flow that asks about unsaved changes first. */
  onOpenPath: (path: string) => void;
  onNewProject: () => void;
  onOpenOther: () => void;
}

function openedAtText(openedAt: number, locale: string): string {
  try {
    return new Intl.DateTimeFormat(locale, {
      year: 'numeric',
      month: 'numeric',
      day: 'numeric',
      hour: '2-digit',
      minute: '2-digit',
    }).format(new Date(openedAt));
  } catch {
    return '';
  }
}

function RecentTile({ entry, onOpen }: { entry: RecentFileEntry; onOpen: () => void }) {
  const { t, i18n } = useTranslation();
  const remove = async () => {
    const yes = await confirmDialog({
      title: t('welcome.recentRemoveTitle'),
      message: t('welcome.recentRemoveMessage', { name: entry.name }),
      confirmLabel: t('welcome.recentRemoveConfirm'),
    });
    if (yes) useRecentFilesStore.getState().removeRecentFile(entry.path);
  };
  return (
    <div
      role="button"
      tabIndex={0}
      title={entry.path}
      aria-label={entry.name}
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
      {entry.thumbnail ? (
        <img src={entry.thumbnail} alt="" className="absolute inset-0 h-full w-full object-cover" />
      ) : (
        <span
          aria-hidden
          className="absolute inset-0 flex items-center justify-center text-[40px] opacity-20"
        >
          ▢
        </span>
      )}
      <div className="absolute inset-x-0 bottom-0 bg-gradient-to-t from-black/80 to-transparent px-2 pt-6 pb-1.5 text-white">
        <div className="truncate text-[12px] font-semibold">{entry.name}</div>
        <div className="text-[10px] opacity-80">{openedAtText(entry.openedAt, i18n.language)}</div>
      </div>
      <button
        type="button"
        title={t('welcome.recentRemoveTooltip')}
        aria-label={t('welcome.recentRemoveTooltip')}
        className="absolute top-1 right-1 flex h-6 w-6 cursor-pointer items-center justify-center rounded-full bg-black/60 text-[14px] text-white opacity-0 outline-none group-hover:opacity-100 focus-visible:opacity-100 focus-visible:ring-2 focus-visible:ring-accent"
        onClick={(event) => {
          event.stopPropagation();
          void remove();
        }}
      >
        ×
      </button>
    </div>
  );
}

export function RecentFilesPanel({ onClose, onOpenPath, onNewProject, onOpenOther }: RecentFilesPanelProps) {
  const { t } = useTranslation();
  const list = useRecentFilesStore((s) => s.list);
  const run = (action: () => void) => () => {
    onClose();
    action();
  };
  return (
    <div className="flex h-full flex-col gap-3">
      {list.length === 0 ? (
        <div className="flex flex-1 flex-col items-center justify-center gap-1 text-center">
          <div className="text-[14px] font-semibold text-fg-primary">{t('welcome.recentEmpty')}</div>
          <div className="text-[12px] text-fg-secondary">{t('welcome.recentEmptyHint')}</div>
        </div>
      ) : (
        <div
          className="grid flex-1 content-start gap-2 overflow-y-auto"
          style={{ gridTemplateColumns: 'repeat(auto-fill, minmax(120px, 1fr))' }}
        >
          {list.map((entry) => (
            <RecentTile key={entry.path} entry={entry} onOpen={run(() => onOpenPath(entry.path))} />
          ))}
        </div>
      )}
      <div className="flex justify-end gap-2">
        <Button variant="primary" onClick={run(onNewProject)}>
          {t('welcome.newProject')}
        </Button>
        <Button onClick={run(onOpenOther)}>{t('welcome.openFile')}</Button>
      </div>
    </div>
  );
}
