import { mdiClose, mdiPlus } from '@mdi/js';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { currencyDecimals, currencySymbol } from '../../../cutlist/pdf/currency';
import {
  areaInputField,
  displayAreaToM2,
  displayVolumeToMl,
  volumeInputField,
} from '../../../document/units';
import { Button, IconButton } from '../../../frame/components/Button';
import { ColorField } from '../../../frame/components/ColorField';
import { Icon } from '../../../frame/components/Icon';
import { NumberField } from '../../../frame/components/NumberField';
import { Tooltip } from '../../../frame/components/Tooltip';
import { Modal } from '../../../frame/dialogs/Modal';
import { notify } from '../../../frame/dialogs/snackbar';
import { openExternal } from '../../../host/system';
import { localeForLanguage } from '../../../i18n/index';
import { useSettingsStore } from '../../../state/settingsStore';
import { EditorViewport } from '../../../viewport/EditorViewport';
import { makerCatalogForRegion } from '../../paintCatalogs';
import {
  formHasSpecValue,
  PAINT_FINISHES,
  paintFormDefaults,
  paintFormFrom,
  paintFromForm,
  paintSearchQuery,
  type PaintForm,
} from '../../paintForm';
import { saveShelf } from '../../paintPersistence';
import { newPaintId } from '../../paintRecords';
import { usePaintStore } from '../../paintStore';
import type { Paint, PaintSpec } from '../../paints';
import { priceSearchUrl } from '../../standardFields';
import { hexToRgbColor, rgbToHex } from '../colorText';
import { Field, INPUT_CLASS } from '../formParts';
import { PriceLookupMenu } from '../PriceLookupMenu';

export interface PaintEditorDialogProps {
  open: boolean;
  onClose: () => void;
  editingPaint?: Paint | null;
  onSaved?: (paintId: string) => void;
}

const GREY = { r: 0.5, g: 0.5, b: 0.5 };

export function PaintEditorDialog(props: PaintEditorDialogProps) {
  const { i18n } = useTranslation();
  if (!props.open) return null;
  // A new opening, another paint or another language starts the form again.
  return <EditorForm key={`${props.editingPaint?.id ?? 'new'}-${i18n.language}`} {...props} />;
}

function groupByCategory(paints: readonly Paint[], other: string) {
  const groups = new Map<string, Paint[]>();
  for (const paint of paints) {
    const key = paint.category ?? other;
    groups.set(key, [...(groups.get(key) ?? []), paint]);
  }
  return [...groups.entries()];
}

function SpecRow({
  spec,
  onChange,
  onRemove,
  removable,
}: {
  spec: PaintSpec;
  onChange: (spec: PaintSpec) => void;
  onRemove: () => void;
  removable: boolean;
}) {
  const { t } = useTranslation();
  const volume = volumeInputField(spec.capacity);
  const area = areaInputField(spec.area);
  const decimals = currencyDecimals();
  return (
    <div className="grid grid-cols-[1fr_1fr_1fr_auto] gap-1 items-center" data-testid="paint.editor.spec">
      <NumberField
        ariaLabel={t('paint.specCapacityAria')}
        value={volume.display ?? 0}
        unit={volume.suffix}
        step={volume.step}
        min={0}
        integer={volume.suffix === 'ml'}
        onChange={(v) => onChange({ ...spec, capacity: displayVolumeToMl(v, undefined, spec.capacity) })}
      />
      <NumberField
        ariaLabel={t('paint.specAreaAria')}
        value={area.display ?? 0}
        unit={area.suffix}
        step={area.step}
        min={0}
        integer={false}
        onChange={(v) => onChange({ ...spec, area: displayAreaToM2(v) })}
      />
      <NumberField
        ariaLabel={t('paint.specPriceAria')}
        prefix={currencySymbol()}
        value={spec.price}
        step={decimals === 0 ? 1 : 0.01}
        integer={decimals === 0}
        min={0}
        onChange={(price) => onChange({ ...spec, price })}
      />
      <Tooltip content={removable ? t('paint.specRemove') : t('paint.specRemoveDisabled')}>
        <span>
          <IconButton aria-label={t('paint.specRemove')} disabled={!removable} onClick={onRemove}>
            <Icon path={mdiClose} size="14px" />
          </IconButton>
        </span>
      </Tooltip>
    </div>
  );
}

function EditorForm({ onClose, editingPaint, onSaved }: PaintEditorDialogProps) {
  const { t, i18n } = useTranslation();
  useSettingsStore((s) => s.volumeUnit);
  useSettingsStore((s) => s.lengthUnit);
  const editing = editingPaint ?? null;
  const [form, setForm] = useState<PaintForm>(() =>
    editing ? paintFormFrom(editing) : paintFormDefaults(i18n.language),
  );
  const [importId, setImportId] = useState('');
  const shelf = usePaintStore((s) => s.shelf.paints);
  const catalog = makerCatalogForRegion(localeForLanguage(i18n.language));
  const set = (patch: Partial<PaintForm>) => setForm((f) => ({ ...f, ...patch }));
  const trimmedName = form.name.trim();
  const nameTaken =
    trimmedName !== '' && shelf.some((p) => p.id !== editing?.id && p.name.trim() === trimmedName);
  const hasValue = formHasSpecValue(form);
  const canSave = trimmedName !== '' && hasValue;

  const importFrom = (id: string) => {
    setImportId(id);
    const source = catalog.paints.find((p) => p.id === id);
    if (source) setForm(paintFormFrom(source));
  };

  const searchOnline = async (site: Parameters<typeof priceSearchUrl>[0], query: string) => {
    try {
      await openExternal(priceSearchUrl(site, query));
    } catch (error) {
      console.warn('[PaintEditorDialog] openExternal failed:', error);
      notify(t('dialog.browserOpenFailed'), { severity: 'error' });
    }
  };

  const save = async () => {
    if (!canSave) return;
    const id = editing?.id ?? newPaintId();
    const record = paintFromForm(id, form);
    const store = usePaintStore.getState();
    if (editing) store.updatePaintInShelf(record);
    else store.addPaintToShelf(record);
    const looksChanged =
      editing !== null &&
      (rgbToHex(editing.color) !== rgbToHex(record.color) || editing.finish !== record.finish);
    if (looksChanged) {
      try {
        EditorViewport.getInstance().rebuildAllMeshes();
      } catch (error) {
        console.warn('[PaintEditorDialog] rebuildAllMeshes failed (non-fatal):', error);
      }
    }
    const verb = t(editing ? 'dialog.paintActionUpdated' : 'dialog.paintActionRegister');
    try {
      await saveShelf(usePaintStore.getState().shelf);
      notify(t('dialog.paintSavedTpl', { name: record.name, verb }), { severity: 'success' });
    } catch (error) {
      console.warn('[PaintEditorDialog] saveShelf failed:', error);
      notify(t('dialog.paintSavedFailedTpl', { name: record.name, verb }), {
        severity: 'warning',
        duration: 6000,
      });
    }
    onSaved?.(id);
    onClose();
  };

  return (
    <Modal
      open
      onClose={onClose}
      size="wide"
      title={t(editing ? 'paint.editPaint' : 'paint.addPaint')}
      footer={
        <>
          <Button variant="ghost" onClick={onClose}>
            {t('paint.cancelLabel')}
          </Button>
          <Button
            variant="primary"
            disabled={!canSave}
            onClick={() => void save()}
            data-testid="paint.editor.save"
          >
            {t(editing ? 'paint.saveLabel' : 'paint.registerLabel')}
          </Button>
        </>
      }
    >
      <div className="flex flex-col gap-2" data-testid="paint.editor">
        {!editing && (
          <Field label={t('paint.importMakerField')} hint={t('paint.importHelpText')}>
            <select
              aria-label={t('paint.importMakerField')}
              className={INPUT_CLASS}
              value={importId}
              onChange={(event) => importFrom(event.target.value)}
              data-testid="paint.editor.import"
            >
              <option value="">{t('paint.importNoneOption')}</option>
              {groupByCategory(catalog.paints, t('paint.categoryOther')).map(([category, paints]) => (
                <optgroup key={category} label={category}>
                  {paints.map((p) => (
                    <option key={p.id} value={p.id}>{`${p.maker ?? ''} / ${p.name}`}</option>
                  ))}
                </optgroup>
              ))}
            </select>
          </Field>
        )}
        <Field label={`${t('paint.paintNameField')} ${t('paint.requiredSuffix')}`}>
          <input
            data-autofocus
            aria-label={t('paint.paintNameField')}
            className={INPUT_CLASS}
            value={form.name}
            placeholder={t('paint.paintNamePlaceholder')}
            onChange={(event) => set({ name: event.target.value })}
            data-testid="paint.editor.name"
          />
          {nameTaken && <span className="text-[11px] text-warn-muted">{t('paint.paintNameConflict')}</span>}
        </Field>
        <div className="grid grid-cols-2 gap-2">
          <Field label={`${t('paint.colorField')} ${t('paint.requiredSuffix')}`}>
            <ColorField
              palette="free"
              ariaLabel={t('paint.colorAria')}
              value={rgbToHex(form.color)}
              onChange={(hex) =>
                set({ color: /^#[0-9a-f]{6}$/i.test(hex.trim()) ? hexToRgbColor(hex) : { ...GREY } })
              }
            />
          </Field>
          <Field label={`${t('paint.finishField')} ${t('paint.requiredSuffix')}`}>
            <select
              aria-label={t('paint.finishField')}
              className={INPUT_CLASS}
              value={form.finish}
              onChange={(event) => set({ finish: event.target.value as PaintForm['finish'] })}
              data-testid="paint.editor.finish"
            >
              {PAINT_FINISHES.map((finish) => (
                <option key={finish} value={finish}>
                  {t(`paint.finishLabel.${finish}`)}
                </option>
              ))}
            </select>
          </Field>
        </div>
        <div className="grid grid-cols-2 gap-2">
          <Field label={`${t('paint.makerField')} ${t('paint.optionalSuffix')}`}>
            <input
              aria-label={t('paint.makerField')}
              className={INPUT_CLASS}
              value={form.maker}
              placeholder={t('paint.makerPlaceholder')}
              onChange={(event) => set({ maker: event.target.value })}
            />
          </Field>
          <Field label={`${t('paint.urlField')} ${t('paint.optionalSuffix')}`}>
            <input
              aria-label={t('paint.urlField')}
              className={INPUT_CLASS}
              value={form.url}
              placeholder={t('paint.urlPlaceholder')}
              onChange={(event) => set({ url: event.target.value })}
            />
          </Field>
        </div>
        <div>
          <PriceLookupMenu
            label={t('paint.netSearch')}
            query={paintSearchQuery(form.maker, form.name)}
            queryLabelKey="paint.netSearchQueryLabel"
            onSearch={(site, query) => void searchOnline(site, query)}
            testId="paint.editor.netSearch"
          />
        </div>
        <Field label={`${t('paint.notesField')} ${t('paint.optionalSuffix')}`}>
          <textarea
            aria-label={t('paint.notesField')}
            rows={3}
            className={`${INPUT_CLASS} h-auto py-1`}
            value={form.notes}
            placeholder={t('paint.notesPlaceholder')}
            onChange={(event) => set({ notes: event.target.value })}
            data-testid="paint.editor.notes"
          />
        </Field>
        <div className="flex items-center gap-2">
          <span className="text-[12px] text-fg-secondary">
            {t('paint.specsField')} <span className="text-fg-muted">{t('paint.specsRequiredHint')}</span>
          </span>
          <Tooltip content={t('paint.specAddTip')}>
            <Button
              size="sm"
              className="ml-auto"
              onClick={() => set({ specs: [...form.specs, { capacity: 0, area: 0, price: 0 }] })}
              data-testid="paint.editor.specAdd"
            >
              <Icon path={mdiPlus} size="12px" />
              {t('paint.specAdd')}
            </Button>
          </Tooltip>
        </div>
        <div className="grid grid-cols-[1fr_1fr_1fr_auto] gap-1 text-[11px] text-fg-secondary">
          <span>{t('paint.specCapacity')}</span>
          <span>{t('paint.specArea')}</span>
          <span>{t('paint.specPrice')}</span>
          <span className="w-6" />
        </div>
        {form.specs.map((spec, index) => (
          <SpecRow
            key={index}
            spec={spec}
            removable={form.specs.length > 1}
            onChange={(next) => set({ specs: form.specs.map((s, i) => (i === index ? next : s)) })}
            onRemove={() => set({ specs: form.specs.filter((_, i) => i !== index) })}
          />
        ))}
        {!hasValue && (
          <p
            role="alert"
            className="m-0 text-[12px] text-severity-error-bg"
            data-testid="paint.editor.specHint"
          >
            {t('paint.specsRequireOneHint')}
          </p>
        )}
      </div>
    </Modal>
  );
}
