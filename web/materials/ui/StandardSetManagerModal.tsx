import { mdiDeleteOutline, mdiExport, mdiPencilOutline, mdiRenameBox } from '@mdi/js';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Button, IconButton } from '../../frame/components/Button';
import { Icon } from '../../frame/components/Icon';
import { Modal } from '../../frame/dialogs/Modal';
import { notify } from '../../frame/dialogs/snackbar';
import { useEscapeLayer } from '../../frame/escapeLayers';
import { localeForLanguage } from '../../i18n/index';
import { useDialogStore } from '../../state/dialogStore';
import { PRINTER_PARTS_SET_IDS } from '../standardConstants';
import { deleteUserSetFile, saveUserSet } from '../standardPersistence';
import { exportStandardSetToFile, importStandardSetFromFile } from '../standardSetExchange';
import { useStandardSetStore } from '../standardSetStore';
import type { StandardSet } from '../standardTypes';
import { StandardEditorModal } from './StandardEditorModal';
import { StandardSetCreateDialog } from './StandardSetCreateDialog';

export interface StandardSetManagerModalProps {
  open: boolean;
  onClose: () => void;
}

function RenameRow({ set, onDone }: { set: StandardSet; onDone: () => void }) {
  const { t, i18n } = useTranslation();
  const [name, setName] = useState(set.name);
  useEscapeLayer(true, onDone);
  const confirm = async () => {
    const trimmed = name.trim();
    if (!trimmed) {
      notify(t('dialog.setNameRequired'), { severity: 'warning' });
      return;
    }
    const region = localeForLanguage(i18n.language);
    const others = useStandardSetStore.getState().sets.filter((s) => s.region === region && s.id !== set.id);
    if (others.some((s) => s.name === trimmed)) {
      notify(t('dialog.setNameDuplicate'), { severity: 'warning' });
      return;
    }
    useStandardSetStore.getState().updateSetMeta(set.id, { name: trimmed });
    onDone();
    const renamed = useStandardSetStore.getState().sets.find((s) => s.id === set.id);
    try {
      if (renamed) await saveUserSet(renamed);
      notify(t('dialog.setNameChangedTpl', { name: trimmed }), { severity: 'success' });
    } catch (error) {
      console.warn('[StandardSetManagerModal] saveUserSet failed:', error);
      notify(t('dialog.setNameChangedSaveFailed'), { severity: 'warning' });
    }
  };
  return (
    <span className="flex items-center gap-1 flex-1">
      <input
        autoFocus
        className="h-7 flex-1 rounded-sm border border-border-input bg-bg-input px-2 text-[13px]"
        value={name}
        data-testid="standards.manager.renameInput"
        onChange={(event) => setName(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === 'Enter' && !event.nativeEvent.isComposing) {
            event.preventDefault();
            void confirm();
          }
        }}
      />
      <IconButton
        title={t('catalog.setManagerRenameCommit')}
        aria-label={t('catalog.setManagerRenameCommit')}
        onClick={() => void confirm()}
      >
        ✓
      </IconButton>
      <IconButton
        title={t('catalog.setManagerRenameCancel')}
        aria-label={t('catalog.setManagerRenameCancel')}
        onClick={onDone}
      >
        ×
      </IconButton>
    </span>
  );
}

function DeleteSetQuestion({ set, onClose }: { set: StandardSet; onClose: () => void }) {
  const { t } = useTranslation();
  const remove = async () => {
    onClose();
    useStandardSetStore.getState().deleteSet(set.id);
    try {
      await deleteUserSetFile(set.id);
      notify(t('dialog.setDeletedTpl', { name: set.name }), { severity: 'success' });
    } catch (error) {
      console.warn('[StandardSetManagerModal] deleteUserSetFile failed:', error);
      notify(t('dialog.setDeletedFileFailedTpl', { name: set.name }), {
        severity: 'warning',
        duration: 6000,
      });
    }
  };
  return (
    <Modal
      open
      onClose={onClose}
      size="sm"
      title={t('dialog.setDeleteConfirmTitle')}
      footer={
        <>
          <Button variant="ghost" onClick={onClose}>
            {t('dialog.setDeleteConfirmCancel')}
          </Button>
          <Button
            variant="primary"
            data-autofocus
            onClick={() => void remove()}
            data-testid="standards.manager.deleteOk"
          >
            {t('dialog.setDeleteConfirmOk')}
          </Button>
        </>
      }
    >
      <p className="m-0">
        <strong>{t('dialog.setDeleteConfirmBodyHeadTpl', { name: set.name })}</strong>
        <br />
        {t('dialog.setDeleteConfirmBodyWarn')}
      </p>
      <p className="mt-2 mb-0 text-[12px] text-fg-secondary">{t('dialog.setDeleteConfirmBodyDetail')}</p>
    </Modal>
  );
}

export function StandardSetManagerModal({ open, onClose }: StandardSetManagerModalProps) {
  const { t, i18n } = useTranslation();
  const region = localeForLanguage(i18n.language);
  const allSets = useStandardSetStore((s) => s.sets);
  const activeSetId = useStandardSetStore((s) => s.activeSetId);
  const sets = allSets.filter((s) => s.region === region);
  const [creating, setCreating] = useState(false);
  const [editing, setEditing] = useState<string | null>(null);
  const [renaming, setRenaming] = useState<string | null>(null);
  const [deleting, setDeleting] = useState<StandardSet | null>(null);

  const tip = (set: StandardSet, printer: string, preset: string, normal: string) =>
    t(PRINTER_PARTS_SET_IDS.includes(set.id) ? printer : set.editable ? normal : preset);

  return (
    <>
      <Modal open={open} onClose={onClose} title={t('catalog.setManagerTitle')} size="wide">
        <div className="flex flex-col gap-2" data-testid="standards.manager">
          <div className="flex items-center gap-2">
            <span className="flex-1 text-[12px] text-fg-secondary">
              {t('catalog.setManagerLoadedCount', { count: sets.length })}
            </span>
            <Button
              size="sm"
              onClick={() => void importStandardSetFromFile()}
              data-testid="standards.manager.import"
            >
              {t('catalog.setManagerImportBtn')}
            </Button>
            <Button
              size="sm"
              variant="primary"
              onClick={() => setCreating(true)}
              data-testid="standards.manager.create"
            >
              {t('catalog.setManagerCreateBtn')}
            </Button>
          </div>
          <ul className="m-0 p-0 list-none flex flex-col gap-1" data-testid="standards.manager.list">
            {sets.map((set) => {
              const active = set.id === activeSetId;
              const readOnly = !set.editable;
              return (
                <li
                  key={set.id}
                  data-testid="standards.manager.row"
                  data-set-id={set.id}
                  className={`flex items-center gap-2 rounded px-2 py-1 border ${active ? 'border-accent bg-selected-bg' : 'border-border-subtle'}`}
                >
                  {renaming === set.id ? (
                    <RenameRow set={set} onDone={() => setRenaming(null)} />
                  ) : (
                    <div className="flex-1 min-w-0">
                      <div className="flex items-center gap-2 text-[13px]">
                        <span className="truncate font-medium">{set.name}</span>
                        {readOnly && (
                          <span className="text-[11px] text-fg-muted">
                            {t('catalog.setManagerPresetLabel')}
                          </span>
                        )}
                        {active && (
                          <span className="text-[11px] text-accent">
                            {t('catalog.setManagerActiveLabel')}
                          </span>
                        )}
                      </div>
                      <div className="text-[11px] text-fg-muted">
                        {t('catalog.setManagerSetMeta', {
                          count: set.standards.length,
                          version: set.version,
                        })}
                      </div>
                    </div>
                  )}
                  <IconButton
                    disabled={readOnly}
                    title={tip(
                      set,
                      'catalog.setManagerEditTipPrinterParts',
                      'catalog.setManagerViewPresetTip',
                      'catalog.setManagerEditTip',
                    )}
                    aria-label={t('catalog.setManagerEditTip')}
                    onClick={() => setEditing(set.id)}
                    data-testid="standards.manager.edit"
                  >
                    <Icon path={mdiPencilOutline} size="16px" />
                  </IconButton>
                  <IconButton
                    disabled={readOnly}
                    title={tip(
                      set,
                      'catalog.setManagerExportTipPrinterParts',
                      'catalog.setManagerExportTipPreset',
                      'catalog.setManagerExportTip',
                    )}
                    aria-label={t('catalog.setManagerExportBtn')}
                    onClick={() => void exportStandardSetToFile(set.id)}
                    data-testid="standards.manager.export"
                  >
                    <Icon path={mdiExport} size="16px" />
                  </IconButton>
                  <IconButton
                    disabled={readOnly}
                    title={t(
                      readOnly ? 'catalog.setManagerRenameTipPreset' : 'catalog.setManagerRenameTipNormal',
                    )}
                    aria-label={t('catalog.setManagerRenameTipNormal')}
                    onClick={() => setRenaming(set.id)}
                    data-testid="standards.manager.rename"
                  >
                    <Icon path={mdiRenameBox} size="16px" />
                  </IconButton>
                  <IconButton
                    disabled={readOnly}
                    title={t(readOnly ? 'catalog.setManagerDeleteTipPreset' : 'catalog.setManagerDeleteTip2')}
                    aria-label={t('catalog.setManagerDeleteTip2')}
                    onClick={() => setDeleting(set)}
                    data-testid="standards.manager.delete"
                  >
                    <Icon path={mdiDeleteOutline} size="16px" />
                  </IconButton>
                </li>
              );
            })}
          </ul>
          <p className="m-0 text-[11px] text-fg-muted">{t('catalog.setManagerFooterNote')}</p>
        </div>
      </Modal>
      <StandardSetCreateDialog
        open={creating}
        onClose={() => setCreating(false)}
        onCreated={(id) => useStandardSetStore.getState().setActiveSet(id)}
      />
      <StandardEditorModal
        open={editing !== null}
        onClose={() => setEditing(null)}
        initialSetId={editing ?? undefined}
      />
      {deleting && <DeleteSetQuestion set={deleting} onClose={() => setDeleting(null)} />}
    </>
  );
}

/** The set manager as the frame mounts it, shown while the dialog store says so. */
export function StandardSetManagerHost() {
  const open = useDialogStore((s) => s.standardSetManagerOpen);
  const close = useDialogStore((s) => s.closeStandardSetManager);
  return <StandardSetManagerModal open={open} onClose={close} />;
}
