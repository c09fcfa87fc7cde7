// The row and choice pieces every settings tab is made of.
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { formatLengthMm, resolveLengthUnit } from '../../document/units';
import { NumberField } from '../../frame/components/NumberField';
import { Tooltip } from '../../frame/components/Tooltip';
import { THEME_COLORS, type ThemeColor } from '../../frame/theme/themeStore';

export function SettingsRow({ label, description, children }: { label?: ReactNode; description?: ReactNode; children?: ReactNode }) {
  return (
    <div className="border-b border-border py-2 last:border-b-0">
      {label ? <div className="text-[13px] font-medium">{label}</div> : null}
      {label && description ? <div className="text-[11px] text-fg-secondary">{description}</div> : null}
      <div className="mt-1 flex justify-end">
        <div className="w-[224px]">{children}</div>
      </div>
    </div>
  );
}

export interface ChoiceOption<V extends string | number> {
  value: V;
  label: ReactNode;
}

export function SettingsChoice<V extends string | number>({
  value,
  onChange,
  options,
  ariaLabel,
}: {
  value: V;
  onChange: (value: V) => void;
  options: readonly ChoiceOption<V>[];
  ariaLabel?: string;
}) {
  return (
    <div role="radiogroup" aria-label={ariaLabel} className="flex w-full overflow-hidden rounded-md border border-border-input">
      {options.map((option) => {
        const chosen = option.value === value;
        return (
          <button
            key={String(option.value)}
            type="button"
            role="radio"
            aria-checked={chosen}
            className={`h-7 min-w-0 flex-1 cursor-pointer truncate px-1 text-[12px] ${
              chosen ? 'bg-accent font-medium text-white' : 'bg-bg-button text-fg-primary hover:bg-bg-button-hover'
            }`}
            onClick={() => onChange(option.value)}
            onKeyDown={(event) => {
              const step = event.key === 'ArrowRight' || event.key === 'ArrowDown' ? 1 : event.key === 'ArrowLeft' || event.key === 'ArrowUp' ? -1 : 0;
              if (!step) return;
              event.preventDefault();
              const index = options.findIndex((o) => o.value === value);
              const next = options[(index + step + options.length) % options.length];
              onChange(next.value);
            }}
          >
            {option.label}
          </button>
        );
      })}
    </div>
  );
}

export function ColorSwatchPicker({ value, onChange, ariaLabel }: { value: ThemeColor; onChange: (c: ThemeColor) => void; ariaLabel?: string }) {
  const { t } = useTranslation();
  return (
    <div role="radiogroup" aria-label={ariaLabel} className="flex flex-wrap gap-1.5">
      {THEME_COLORS.map((entry) => {
        const chosen = entry.value === value;
        const name = t(`settings.display.primaryColorName.${entry.value}`);
        return (
          <Tooltip key={entry.value} content={name}>
            <button
              type="button"
              role="radio"
              aria-checked={chosen}
              aria-label={name}
              className={`h-[17.5px] w-[17.5px] cursor-pointer rounded-full transition-transform ${
                chosen ? 'scale-110 ring-2 ring-fg-primary ring-offset-1' : 'hover:scale-110'
              }`}
              style={{ background: entry.swatch }}
              onClick={() => onChange(entry.value)}
            />
          </Tooltip>
        );
      })}
    </div>
  );
}

const METRIC_PITCHES_MM = [250, 500, 1000, 2000, 5000];
const IMPERIAL_PITCHES_MM = [25.4, 50.8, 152.4, 304.8, 609.6];

/** Whether a preset shows as the chosen one: within 0.05 mm of the setting. */
export function isPitchChosen(presetMm: number, valueMm: number): boolean {
  return Math.abs(presetMm - valueMm) < 0.05;
}

export function GridPitchPicker({ value, onChange }: { value: number; onChange: (mm: number) => void }) {
  const { t } = useTranslation();
  const imperial = resolveLengthUnit() === 'imperial';
  const presets = imperial ? IMPERIAL_PITCHES_MM : METRIC_PITCHES_MM;
  return (
    <div className="flex flex-col gap-1">
      <div role="radiogroup" aria-label={t('settings.grid.pitchPresetAria')} className="flex flex-wrap gap-1">
        {presets.map((mm) => {
          const chosen = isPitchChosen(mm, value);
          return (
            <button
              key={mm}
              type="button"
              role="radio"
              aria-checked={chosen}
              className={`h-6 cursor-pointer rounded-sm border px-1.5 text-[12px] ${
                chosen ? 'border-accent bg-accent text-white' : 'border-border-input bg-bg-button hover:bg-bg-button-hover'
              }`}
              onClick={() => onChange(mm)}
            >
              {imperial ? formatLengthMm(mm, { feetInches: true }) : String(mm)}
            </button>
          );
        })}
      </div>
      {/* Not a label element: the field names itself, a label would say "Custom" twice. */}
      <div className="flex items-center justify-end gap-1 text-[12px]">
        {t('settings.grid.custom')}
        {imperial ? (
          <NumberField
            value={Math.round((value / 25.4) * 100) / 100}
            integer={false}
            step={0.5}
            min={25 / 25.4}
            max={5000 / 25.4}
            unit={'"'}
            ariaLabel={t('settings.grid.custom')}
            onChange={(inches) => onChange(inches * 25.4)}
          />
        ) : (
          <NumberField
            value={Math.round(value)}
            step={10}
            min={25}
            max={5000}
            unit="mm"
            ariaLabel={t('settings.grid.custom')}
            onChange={onChange}
          />
        )}
      </div>
    </div>
  );
}
