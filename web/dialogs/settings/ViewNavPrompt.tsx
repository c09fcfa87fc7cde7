import { useTranslation } from 'react-i18next';
import { isMac } from '../../files/platform';
import { Modal } from '../../frame/dialogs/Modal';
import { useDialogStore } from '../../state/dialogStore';
import { useSettingsStore } from '../../state/settingsStore';

export function ViewNavChoiceCard({ title, desc, onClick }: { title: string; desc: string; onClick: () => void }) {
  return (
    <button
      type="button"
      className="mb-2 w-full cursor-pointer rounded-md border border-border-input p-3 text-left hover:border-accent"
      onClick={onClick}
    >
      <div className="text-[13px] font-bold">{title}</div>
      <div className="text-[12px] text-fg-secondary">{desc}</div>
    </button>
  );
}

/** Asked once on macOS after the welcome screen: how the 3D view is steered. */
export function ViewNavPrompt() {
  const { t } = useTranslation();
  const style = useSettingsStore((s) => s.viewNavStyle);
  const welcomeOpen = useDialogStore((s) => s.welcomeOpen);
  if (!isMac() || style !== null || welcomeOpen) return null;
  const choose = (value: 'mouse' | 'trackpad') => useSettingsStore.getState().setViewNavStyle(value);
  return (
    <Modal open size="sm" title={t('viewNavPrompt.title')} onClose={() => choose('trackpad')}>
      <p className="mb-3 text-[13px]">{t('viewNavPrompt.body')}</p>
      <ViewNavChoiceCard title={t('viewNavPrompt.mouseTitle')} desc={t('viewNavPrompt.mouseDesc')} onClick={() => choose('mouse')} />
      <ViewNavChoiceCard title={t('viewNavPrompt.trackpadTitle')} desc={t('viewNavPrompt.trackpadDesc')} onClick={() => choose('trackpad')} />
      <p className="text-[11px] text-fg-secondary">{t('viewNavPrompt.note')}</p>
    </Modal>
  );
}
