import { useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Button, LoadingButton } from '../frame/components/Button';
import { Modal } from '../frame/dialogs/Modal';
import { confirmSaveIfDirty } from '../frame/saveFlows';
import type { AppUpdate } from './appUpdate';
import { SITE_BASE } from './endpoints';
import { MarkdownView } from './MarkdownView';

export interface UpdateAvailableDialogProps {
  open: boolean;
  update: AppUpdate | null;
  onLater: () => void;
  onInstallFailed: (error: unknown) => void;
}

export function UpdateAvailableDialog({ open, update, onLater, onInstallFailed }: UpdateAvailableDialogProps) {
  const { t } = useTranslation();
  const [installing, setInstalling] = useState(false);
  const busy = useRef(false);

  if (!update) return null;

  async function install(): Promise<void> {
    if (busy.current || !update) return;
    busy.current = true;
    try {
      // Installing ends the program, so unsaved changes are asked about as a close would.
      if (!(await confirmSaveIfDirty('close'))) return;
      setInstalling(true);
      try {
        await update.installAndRelaunch();
        onInstallFailed(new Error('install completed but app did not relaunch'));
      } catch (error) {
        console.warn('[UpdateAvailableDialog] installAndRelaunch failed (silent):', error);
        onInstallFailed(error);
      }
      onLater();
    } finally {
      busy.current = false;
      setInstalling(false);
    }
  }

  const close = () => {
    if (!installing) onLater();
  };

  return (
    <Modal
      open={open}
      onClose={close}
      size="wide"
      title={t('appUpdate.title')}
      disableOverlayClose={installing}
      footer={
        <>
          <Button data-autofocus disabled={installing} onClick={close} data-testid="appUpdate.later">
            {t('appUpdate.later')}
          </Button>
          <LoadingButton
            variant="primary"
            loading={installing}
            loadingLabel={t('appUpdate.installing')}
            onClick={() => void install()}
            data-testid="appUpdate.installNow"
          >
            {t('appUpdate.installNow')}
          </LoadingButton>
        </>
      }
    >
      <div className="flex flex-col gap-2 text-[13px]" data-testid="appUpdate.dialog">
        <p className="m-0 text-fg-secondary">
          {t('appUpdate.versionSummary', { current: update.currentVersion, next: update.version })}
        </p>
        <p className="m-0 font-semibold">{t('appUpdate.releaseNotesHeading')}</p>
        <div className="max-h-[50vh] overflow-y-auto rounded border border-border-subtle px-3 py-2">
          {update.notes ? (
            <MarkdownView text={update.notes} base={SITE_BASE} look="notes" testId="appUpdate.notes" />
          ) : (
            <p className="m-0 text-fg-secondary">{t('appUpdate.noReleaseNotes')}</p>
          )}
        </div>
        <p className="m-0 text-[12px] text-fg-secondary">{t('appUpdate.installNote')}</p>
      </div>
    </Modal>
  );
}
