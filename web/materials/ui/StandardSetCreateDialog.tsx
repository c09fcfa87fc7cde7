import { useId, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Button } from '../../frame/components/Button';
import { Modal } from '../../frame/dialogs/Modal';
import { notify } from '../../frame/dialogs/snackbar';
import { localeForLanguage } from '../../i18n/index';
import { newStandardSetId, PRINTER_PARTS_SET_IDS, STANDARD_SET_SCHEMA_VERSION } from '../standardConstants';
import { saveUserSet } from '../standardPersistence';
import { withSaveFailed } from '../standardSetExchange';
import { useStandardSetStore } from '../standardSetStore';

export interface StandardSetCreateDialogProps {
  open: boolean;
  onClose: () => void;
  onCreated: (setId: string) => void;
}

const EMPTY = '';

export function StandardSetCreateDialog(props: StandardSetCreateDialogProps) {
  // Each opening starts from an empty form.
  return props.open ? <CreateForm {...props} /> : null;
}

function CreateForm({ open, onClose, onCreated }: StandardSetCreateDialogProps) {
  const { t, i18n } = useTranslation();
  const region = localeForLanguage(i18n.language);
  const sets = useStandardSetStore((s) => s.sets);
  const [name, setName] = useState('');
  const [baseId, setBaseId] = useState(EMPTY);
  const nameId = useId();
  const baseFieldId = useId();

  const offered = sets.filter((s) => s.region === region && !PRINTER_PARTS_SET_IDS.includes(s.id));
  const trimmed = name.trim();
  const duplicate = trimmed !== '' && offered.some((s) => s.name === trimmed);
  const canCreate = trimmed !== '' && !duplicate;

  const create = async () => {
    if (!canCreate) return;
    const base = offered.find((s) => s.id === baseId);
    const id = newStandardSetId();
    const store = useStandardSetStore.getState();
    store.addSet({
      id,
      name: trimmed,
      version: STANDARD_SET_SCHEMA_VERSION,
      editable: true,
      region,
      standards: base ? structuredClone(base.standards) : [],
    });
    const created = useStandardSetStore.getState().sets.find((s) => s.id === id);
    const text = t('dialog.setCreatedTpl', { name: trimmed });
    try {
      if (created) await saveUserSet(created);
      notify(text, { severity: 'success' });
    } catch (error) {
      console.warn('[StandardSetCreateDialog] saveUserSet failed:', error);
      notify(withSaveFailed(text), { severity: 'warning', duration: 6000 });
    }
    onCreated(id);
    onClose();
  };

  return (
    <Modal
      open={open}
      onClose={onClose}
      title={t('catalog.setCreateTitle')}
      size="md"
      footer={
        <>
          <Button variant="ghost" onClick={onClose}>
            {t('common.cancel')}
          </Button>
          <Button
            variant="primary"
            disabled={!canCreate}
            onClick={() => void create()}
            data-testid="standards.create.ok"
          >
            {t('catalog.setCreateButton')}
          </Button>
        </>
      }
    >
      <div className="flex flex-col gap-3">
        <label htmlFor={nameId} className="flex flex-col gap-1">
          <span className="text-[12px] text-fg-secondary">{t('catalog.setCreateName')}</span>
          <input
            id={nameId}
            data-autofocus
            data-testid="standards.create.name"
            className="h-7 rounded-sm border border-border-input bg-bg-input px-2 text-[13px] outline-none focus-visible:ring-2 focus-visible:ring-accent"
            value={name}
            placeholder={t('catalog.setCreatePlaceholder')}
            aria-invalid={duplicate || undefined}
            onChange={(event) => setName(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === 'Enter' && !event.nativeEvent.isComposing) {
                event.preventDefault();
                void create();
              }
            }}
          />
          {duplicate && (
            <span
              role="alert"
              className="text-[12px] text-severity-error-bg"
              data-testid="standards.create.duplicate"
            >
              {t('catalog.setCreateNameDuplicate')}
            </span>
          )}
        </label>
        <label htmlFor={baseFieldId} className="flex flex-col gap-1">
          <span className="text-[12px] text-fg-secondary">{t('catalog.setCreateBase')}</span>
          <select
            id={baseFieldId}
            data-testid="standards.create.base"
            className="h-7 rounded-sm border border-border-input bg-bg-input px-1 text-[13px]"
            value={baseId}
            onChange={(event) => setBaseId(event.target.value)}
          >
            <option value={EMPTY}>{t('catalog.setCreateBaseEmpty')}</option>
            {offered.map((s) => (
              <option key={s.id} value={s.id}>
                {t('catalog.setCreateBaseCloneTpl', { name: s.name, count: s.standards.length })}
              </option>
            ))}
          </select>
          <span className="text-[12px] text-fg-secondary">{t('catalog.setCreateBaseHint')}</span>
        </label>
      </div>
    </Modal>
  );
}
