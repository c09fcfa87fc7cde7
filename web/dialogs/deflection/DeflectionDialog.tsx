import { useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import {
  displayWeightToKg,
  kgToDisplayWeight,
  resolveLengthUnit,
  resolveWeightUnit,
  weightUnitLabel,
} from '../../document/units';
import { Button, IconButton } from '../../frame/components/Button';
import { RadioGroup } from '../../frame/components/FieldRow';
import { NumberField } from '../../frame/components/NumberField';
import { Modal } from '../../frame/dialogs/Modal';
import { currentInterfaceLanguage } from '../../document/links';
import { useDialogStore } from '../../state/dialogStore';
import { computeDeflection, formatDeflection, WOOD_SPECIES, type DeflectionInput } from './deflection';
import { DeflectionDiagram } from './DeflectionDiagram';

interface Kept extends DeflectionInput {
  species: number;
}

// The values live for the whole run, across closing and reopening.
let kept: Kept | null = null;

function startingValues(): Kept {
  const en = currentInterfaceLanguage().toLowerCase().startsWith('en');
  return {
    lengthMm: en ? 914.4 : 910,
    loadKg: en ? 9.0718474 : 10,
    widthMm: 89,
    thicknessMm: 19,
    species: 11,
    youngGpa: WOOD_SPECIES[11].youngGpa,
    support: 'simple',
    load: 'point',
  };
}

export function DeflectionDialog() {
  const open = useDialogStore((s) => s.deflectionOpen);
  if (!open) return null;
  return <OpenDeflectionDialog />;
}

function OpenDeflectionDialog() {
  const { t } = useTranslation();
  const [v, setV] = useState<Kept>(() => (kept ??= startingValues()));
  const change = (patch: Partial<Kept>) =>
    setV((old) => {
      kept = { ...old, ...patch };
      return kept;
    });
  const close = () => useDialogStore.getState().closeDeflection();
  const result = computeDeflection(v);
  const weightUnit = resolveWeightUnit();
  const lengthUnit = resolveLengthUnit();
  const field = (label: string, control: ReactNode) => (
    <label className="flex flex-col gap-1 text-[12px]">
      <span className="text-fg-secondary">{label}</span>
      {control}
    </label>
  );
  return (
    <Modal
      open
      size="wide"
      title={t('deflection.title')}
      onClose={close}
      footer={<Button onClick={close}>{t('common.close')}</Button>}
    >
      <div className="flex flex-col gap-3" data-testid="deflection-dialog">
        <DeflectionDiagram support={v.support} load={v.load} lengthMm={v.lengthMm} result={result} />
        <div className="flex flex-wrap gap-4">
          <RadioGroup
            ariaLabel={t('deflection.support')}
            value={v.support}
            onChange={(support) => change({ support })}
            options={[
              { value: 'simple', label: t('deflection.supportSimple') },
              { value: 'cantilever', label: t('deflection.supportCantilever') },
            ]}
          />
          <RadioGroup
            ariaLabel={t('deflection.load')}
            value={v.load}
            onChange={(load) => change({ load })}
            options={[
              { value: 'point', label: t('deflection.loadPoint') },
              { value: 'distributed', label: t('deflection.loadDistributed') },
            ]}
          />
        </div>
        <div className="grid grid-cols-2 gap-3">
          {field(
            t('deflection.length'),
            <NumberField
              lengthMode
              ariaLabel={t('deflection.length')}
              value={v.lengthMm / 1000}
              min={0.001}
              step={0.01}
              onChange={(m) => change({ lengthMm: m * 1000 })}
            />,
          )}
          {field(
            t('deflection.load'),
            <NumberField
              ariaLabel={t('deflection.load')}
              unit={weightUnitLabel(weightUnit)}
              value={Math.round(kgToDisplayWeight(v.loadKg, weightUnit) * 100) / 100}
              min={0}
              step={1}
              onChange={(n) => change({ loadKg: displayWeightToKg(n, weightUnit) })}
            />,
          )}
          <div className="col-span-2 flex items-end gap-2">
            {field(
              t('deflection.width'),
              <NumberField
                lengthMode
                ariaLabel={t('deflection.width')}
                value={v.widthMm / 1000}
                min={0.001}
                step={0.001}
                onChange={(m) => change({ widthMm: m * 1000 })}
              />,
            )}
            <IconButton
              aria-label={t('deflection.swap')}
              title={t('deflection.swap')}
              onClick={() => change({ widthMm: v.thicknessMm, thicknessMm: v.widthMm })}
            >
              ⇄
            </IconButton>
            {field(
              t('deflection.thickness'),
              <NumberField
                lengthMode
                ariaLabel={t('deflection.thickness')}
                value={v.thicknessMm / 1000}
                min={0.001}
                step={0.001}
                onChange={(m) => change({ thicknessMm: m * 1000 })}
              />,
            )}
          </div>
          {field(
            t('deflection.speciesLabel'),
            <select
              className="h-7 rounded border border-border bg-bg-panel px-1 text-[13px]"
              value={v.species}
              onChange={(e) => {
                const species = Number(e.target.value);
                change({ species, youngGpa: WOOD_SPECIES[species].youngGpa });
              }}
            >
              {WOOD_SPECIES.map((s, i) => (
                <option key={s.labelKey} value={i}>
                  {t(s.labelKey)}
                </option>
              ))}
            </select>,
          )}
          {field(
            t('deflection.young'),
            <NumberField
              ariaLabel={t('deflection.young')}
              unit="GPa"
              value={v.youngGpa}
              min={0.1}
              step={0.1}
              onChange={(youngGpa) => change({ youngGpa })}
            />,
          )}
        </div>
        <div
          className="flex flex-col gap-1 border-t border-border pt-3"
          data-testid="deflection-results"
        >
          <div className="flex items-baseline gap-2">
            <span>{t('deflection.result')}</span>
            {/* Bold makes 20 px large text: the dark theme's error and accent colours on the
                panel reach 3:1 but not the 4.5:1 of smaller text. */}
            <span
              className={`text-[20px] font-bold ${result.exceeds ? 'text-[var(--color-severity-error-bg)]' : 'text-accent'}`}
              data-testid="deflection-value"
            >
              {formatDeflection(result.deflectionMm, lengthUnit)}
            </span>
          </div>
          <div>
            {t('deflection.allowable')}: {formatDeflection(result.allowableMm, lengthUnit)}
          </div>
          {Number.isFinite(result.deflectionMm) &&
            (result.exceeds ? (
              <div
                role="alert"
                className="self-start rounded bg-severity-warning-bg px-2 py-0.5 text-severity-warning-fg"
              >
                {t('deflection.warning')}
              </div>
            ) : (
              <div className="self-start rounded bg-severity-success-bg px-2 py-0.5 text-severity-success-fg">
                {t('deflection.ok')}
              </div>
            ))}
        </div>
        <p className="text-[11px] text-fg-secondary">{t('deflection.note')}</p>
      </div>
    </Modal>
  );
}
