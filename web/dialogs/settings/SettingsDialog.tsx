import { useState, type ComponentType } from 'react';
import { useTranslation } from 'react-i18next';
import { Modal } from '../../frame/dialogs/Modal';
import { useDialogStore } from '../../state/dialogStore';
import { DisplayTab, GridTab, ThemeTab } from './settingsTabsA';
import { CutListTab, EditTab, LanguageTab, SaveTab } from './settingsTabsB';

export const SETTINGS_TABS = ['theme', 'display', 'grid', 'edit', 'save', 'cutlist', 'language'] as const;
export type SettingsTab = (typeof SETTINGS_TABS)[number];

const TAB_VIEWS: Record<SettingsTab, ComponentType> = {
  theme: ThemeTab,
  display: DisplayTab,
  grid: GridTab,
  edit: EditTab,
  save: SaveTab,
  cutlist: CutListTab,
  language: LanguageTab,
};

export function initialSettingsTab(pending: string | null): SettingsTab {
  return (SETTINGS_TABS as readonly string[]).includes(pending ?? '') ? (pending as SettingsTab) : 'theme';
}

/** The preferences: every control writes its setting at once; closing keeps everything. */
export function SettingsDialog() {
  const open = useDialogStore((s) => s.settingsOpen);
  const pending = useDialogStore((s) => s.pendingSettingsTab);
  if (!open) return null;
  return <OpenSettingsDialog key={pending ?? ''} initial={initialSettingsTab(pending)} />;
}

function OpenSettingsDialog({ initial }: { initial: SettingsTab }) {
  const { t } = useTranslation();
  const [tab, setTab] = useState<SettingsTab>(initial);
  const View = TAB_VIEWS[tab];
  return (
    <Modal
      open
      size="lg"
      className="!max-w-[35rem]"
      bodyClassName="p-0"
      title={t('settings.title')}
      onClose={() => useDialogStore.getState().closeSettings()}
    >
      <div className="flex h-[35rem] max-h-[70vh]" data-testid="settings-dialog">
        <div role="tablist" aria-orientation="vertical" className="w-[122.5px] shrink-0 border-r border-border py-1">
          {SETTINGS_TABS.map((id) => (
            <button
              key={id}
              type="button"
              role="tab"
              aria-selected={id === tab}
              // The chosen tab is marked by the tint and a bar: accent text on the tint is too faint to read.
              className={`block w-full cursor-pointer border-l-2 px-3 py-1.5 text-left text-[13px] ${
                id === tab ? 'border-accent bg-accent/15 font-medium' : 'border-transparent hover:bg-bg-hover'
              }`}
              onClick={() => setTab(id)}
            >
              {t(`settings.tab.${id}`)}
            </button>
          ))}
        </div>
        <div role="tabpanel" className="min-w-0 flex-1 overflow-auto px-3">
          <View />
        </div>
      </div>
    </Modal>
  );
}
