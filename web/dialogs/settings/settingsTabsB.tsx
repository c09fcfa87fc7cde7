// Editing, save, cut-list and language tabs of the settings dialog.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { newLengthPresetId, presetsForLanguage, useLengthPresetsStore } from '../../cutlist/lengthPresetsStore';
import { resolveLengthUnit, resolveVolumeUnit, resolveWeightUnit } from '../../document/units';
import { Button } from '../../frame/components/Button';
import { NumberField } from '../../frame/components/NumberField';
import { LANGUAGE_NAMES, SUPPORTED_LANGUAGES, setLanguage } from '../../i18n/index';
import { AUTO_SAVE_MAX_SIZE_LIMIT_MB, useSettingsStore } from '../../state/settingsStore';
import { playSfx } from '../../viewport/sfx';
import { SettingsChoice, SettingsRow } from './settingsControls';

function useOnOff() {
  const { t } = useTranslation();
  return [
    { value: 'on', label: t('common.enable') },
    { value: 'off', label: t('common.disable') },
  ] as const;
}

const onOffValue = (on: boolean) => (on ? 'on' : 'off');

export function EditTab() {
  const { t } = useTranslation();
  const s = useSettingsStore();
  const onOff = useOnOff();
  return (
    <>
      <SettingsRow label={t('settings.edit.autoSnap')} description={t('settings.edit.autoSnapDesc')}>
        <SettingsChoice ariaLabel={t('settings.edit.autoSnapAria')} value={onOffValue(s.snapEnabled)} onChange={(v) => s.setSnapEnabled(v === 'on')} options={onOff} />
      </SettingsRow>
      <SettingsRow label={t('settings.edit.sfx')} description={t('settings.edit.sfxDesc')}>
        <SettingsChoice ariaLabel={t('settings.edit.sfxAria')} value={onOffValue(s.sfxEnabled)} onChange={(v) => s.setSfxEnabled(v === 'on')} options={onOff} />
      </SettingsRow>
      <SettingsRow label={t('settings.edit.sfxVolume', { percent: Math.round(s.sfxVolume * 100) })} description={t('settings.edit.sfxVolumeDesc')}>
        <div className="flex items-center gap-2">
          <input
            type="range"
            min={0}
            max={1}
            step={0.05}
            value={s.sfxVolume}
            disabled={!s.sfxEnabled}
            aria-label={t('settings.edit.sfxVolumeAria')}
            className="min-w-0 flex-1"
            onChange={(e) => {
              const v = Number(e.target.value);
              if (Number.isFinite(v)) s.setSfxVolume(v);
            }}
          />
          <Button size="sm" disabled={!s.sfxEnabled} onClick={() => playSfx('zushin')}>
            {t('settings.edit.sfxPreview')}
          </Button>
        </div>
      </SettingsRow>
      <SettingsRow label={t('settings.edit.viewNav')} description={t('settings.edit.viewNavDesc')}>
        <SettingsChoice
          ariaLabel={t('settings.edit.viewNavAria')}
          value={s.viewNavStyle ?? 'trackpad'}
          onChange={s.setViewNavStyle}
          options={[
            { value: 'trackpad', label: t('settings.edit.viewNavTrackpad') },
            { value: 'mouse', label: t('settings.edit.viewNavMouse') },
          ]}
        />
      </SettingsRow>
    </>
  );
}

export function SaveTab() {
  const { t } = useTranslation();
  const s = useSettingsStore();
  const onOff = useOnOff();
  const off = !s.autoSaveEnabled;
  return (
    <>
      <SettingsRow label={t('settings.save.overlapCheck')} description={t('settings.save.overlapCheckDesc')}>
        <SettingsChoice ariaLabel={t('settings.save.overlapCheckAria')} value={onOffValue(s.overlapCheckOnSave)} onChange={(v) => s.setOverlapCheckOnSave(v === 'on')} options={onOff} />
      </SettingsRow>
      <h3 className="mt-3 border-b border-border pb-1 text-[12px] font-bold">{t('settings.save.autoSaveSection')}</h3>
      <SettingsRow label={t('settings.save.autoSaveEnabled')} description={t('settings.save.autoSaveEnabledDesc')}>
        <SettingsChoice ariaLabel={t('settings.save.autoSaveEnabledAria')} value={onOffValue(s.autoSaveEnabled)} onChange={(v) => s.setAutoSaveEnabled(v === 'on')} options={onOff} />
      </SettingsRow>
      <div className={off ? 'opacity-50' : undefined} inert={off} data-testid="settings-autosave-rows">
        <SettingsRow label={t('settings.save.autoSaveInterval')} description={t('settings.save.autoSaveIntervalDesc')}>
          <NumberField value={s.autoSaveIntervalMin} min={1} max={30} step={1} unit={t('settings.save.unitMinutes')} ariaLabel={t('settings.save.autoSaveInterval')} onChange={s.setAutoSaveIntervalMin} />
        </SettingsRow>
        <SettingsRow label={t('settings.save.autoSaveMaxGenerations')} description={t('settings.save.autoSaveMaxGenerationsDesc')}>
          <NumberField value={s.autoSaveMaxGenerations} min={1} max={20} step={1} unit={t('settings.save.unitGenerations')} ariaLabel={t('settings.save.autoSaveMaxGenerations')} onChange={s.setAutoSaveMaxGenerations} />
        </SettingsRow>
        <SettingsRow label={t('settings.save.autoSaveMaxSize')} description={t('settings.save.autoSaveMaxSizeDesc')}>
          <NumberField value={s.autoSaveMaxSizeMb} min={50} max={AUTO_SAVE_MAX_SIZE_LIMIT_MB} step={50} unit={t('settings.save.unitMb')} ariaLabel={t('settings.save.autoSaveMaxSize')} onChange={s.setAutoSaveMaxSizeMb} />
        </SettingsRow>
      </div>
    </>
  );
}

function AddPresetDialog({ onClose }: { onClose: () => void }) {
  const { t } = useTranslation();
  const [label, setLabel] = useState('');
  const [lengthMm, setLengthMm] = useState(1000);
  const ok = label.trim() !== '' && lengthMm > 0;
  return (
    <div
      className="absolute inset-0 z-10 flex items-center justify-center bg-black/30"
      onPointerDown={(e) => {
        if (e.target === e.currentTarget) onClose();
      }}
    >
      <div role="dialog" aria-modal="true" aria-label={t('settings.cutlist.addDialogTitle')} className="w-64 rounded-md bg-bg-panel p-3 shadow-xl">
        <h3 className="mb-2 text-[13px] font-bold">{t('settings.cutlist.addDialogTitle')}</h3>
        <label className="mb-2 flex flex-col gap-1 text-[12px]">
          {t('settings.cutlist.addDialogLabel')}
          <input
            autoFocus
            data-autofocus
            className="h-7 rounded-sm border border-border-input bg-bg-input px-2 text-[13px]"
            value={label}
            onChange={(e) => setLabel(e.target.value)}
          />
        </label>
        <div className="flex items-center justify-between gap-2 text-[12px]">
          {t('settings.cutlist.addDialogLength')}
          <NumberField value={lengthMm / 1000} lengthMode min={0.001} step={0.001} integer={false} ariaLabel={t('settings.cutlist.addDialogLength')} onChange={(m) => setLengthMm(m * 1000)} />
        </div>
        <div className="mt-3 flex justify-end gap-2">
          <Button onClick={onClose}>{t('settings.cutlist.addDialogCancel')}</Button>
          <Button
            variant="primary"
            disabled={!ok}
            onClick={() => {
              useLengthPresetsStore.getState().addPreset({ id: newLengthPresetId(), label: label.trim(), lengthMm: Math.max(1, Math.round(lengthMm)) });
              onClose();
            }}
          >
            {t('settings.cutlist.addDialogOk')}
          </Button>
        </div>
      </div>
    </div>
  );
}

export function CutListTab() {
  const { t, i18n } = useTranslation();
  const presets = presetsForLanguage(useLengthPresetsStore((s) => s.presets), i18n.language);
  const { removePreset, resetToBuiltin } = useLengthPresetsStore.getState();
  const [adding, setAdding] = useState(false);
  return (
    <div className="py-2">
      <h3 className="text-[13px] font-medium">{t('settings.cutlist.presets')}</h3>
      <p className="mb-2 text-[11px] text-fg-secondary">{t('settings.cutlist.presetsDesc')}</p>
      <ul className="mb-2 rounded-md border border-border" data-testid="settings-length-presets">
        {presets.length === 0 && <li className="p-2 text-[12px] text-fg-secondary">{t('settings.cutlist.empty')}</li>}
        {presets.map((p) => (
          <li key={p.id} className="flex items-center gap-2 border-b border-border px-2 py-1 text-[12px] last:border-b-0">
            <span className="min-w-0 flex-1 truncate">{p.label}</span>
            <span className="tabular-nums">{`${p.lengthMm} mm`}</span>
            <button type="button" className="cursor-pointer px-1" aria-label={t('settings.cutlist.remove')} title={t('settings.cutlist.remove')} onClick={() => removePreset(p.id)}>
              ×
            </button>
          </li>
        ))}
      </ul>
      <div className="flex justify-between">
        <Button size="sm" onClick={() => setAdding(true)}>
          {t('settings.cutlist.add')}
        </Button>
        <Button
          size="sm"
          onClick={() => {
            if (window.confirm(t('settings.cutlist.resetConfirm'))) resetToBuiltin();
          }}
        >
          {t('settings.cutlist.reset')}
        </Button>
      </div>
      {adding && <AddPresetDialog onClose={() => setAdding(false)} />}
    </div>
  );
}

export function LanguageTab() {
  const { t, i18n } = useTranslation();
  const s = useSettingsStore();
  const current = i18n.language.startsWith('en') ? 'en' : 'ja';
  const auto = s.lengthUnit === 'auto' && s.weightUnit === 'auto' && s.volumeUnit === 'auto';
  const unitRows = [
    { chip: 'lengthUnit', resolved: resolveLengthUnit(), set: s.setLengthUnit, metric: 'lengthUnitMetric', imperial: 'lengthUnitImperial' },
    { chip: 'weightUnit', resolved: resolveWeightUnit(), set: s.setWeightUnit, metric: 'weightUnitMetric', imperial: 'weightUnitImperial' },
    { chip: 'volumeUnit', resolved: resolveVolumeUnit(), set: s.setVolumeUnit, metric: 'volumeUnitMetric', imperial: 'volumeUnitImperial' },
  ] as const;
  return (
    <>
      <SettingsRow label={t('settings.language.label')} description={t('settings.language.labelDesc')}>
        <SettingsChoice
          ariaLabel={t('settings.language.label')}
          value={current}
          onChange={setLanguage}
          options={SUPPORTED_LANGUAGES.map((l) => ({ value: l, label: LANGUAGE_NAMES[l] }))}
        />
      </SettingsRow>
      <p className="py-1 text-[11px] text-fg-secondary">{t('settings.language.hint')}</p>
      <SettingsRow label={t('settings.language.displayUnits')} description={t('settings.language.displayUnitsDesc')}>
        <SettingsChoice
          ariaLabel={t('settings.language.displayUnits')}
          value={auto ? 'auto' : 'manual'}
          onChange={(mode) => {
            if (mode === 'auto') for (const row of unitRows) row.set('auto');
            else for (const row of unitRows) row.set(row.resolved);
          }}
          options={[
            { value: 'auto', label: t('settings.language.displayUnitsAuto') },
            { value: 'manual', label: t('settings.language.displayUnitsManual') },
          ]}
        />
      </SettingsRow>
      <div className={`ml-2 border-l-2 border-border pl-2 ${auto ? 'opacity-50' : ''}`} inert={auto} data-testid="settings-unit-rows">
        {unitRows.map((row) => (
          <SettingsRow key={row.chip} label={t(`settings.language.${row.chip}Chip`)} description={t(`settings.language.${row.chip}ChipHint`)}>
            <SettingsChoice
              ariaLabel={t(`settings.language.${row.chip}Chip`)}
              value={row.resolved}
              onChange={row.set}
              options={[
                { value: 'metric', label: t(`settings.language.${row.metric}`) },
                { value: 'imperial', label: t(`settings.language.${row.imperial}`) },
              ]}
            />
          </SettingsRow>
        ))}
      </div>
    </>
  );
}
