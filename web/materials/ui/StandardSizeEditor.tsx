import { memo, useMemo, type ComponentProps } from 'react';
import { useTranslation } from 'react-i18next';
import { currencyDecimals, currencySymbol } from '../../cutlist/pdf/currency';
import { weightInputField, weightInputToGrams } from '../../document/units';
import { NumberField } from '../../frame/components/NumberField';
import { useSettingsStore } from '../../state/settingsStore';
import {
  dimensionLabelKeys,
  gravityFromWeight,
  priceSearchQuery,
  weightFromGravity,
  type PriceSearchSite,
} from '../standardFields';
import type { Standard } from '../standardTypes';
import { ErrorList, Field, Legend } from './formParts';
import { PriceLookupMenu } from './PriceLookupMenu';
import { SectionDiagram } from './SectionDiagram';
import { useStableHandler } from './stableHandler';

export interface StandardSizeEditorProps {
  value: Standard;
  onChange: (value: Standard) => void;
  readOnly?: boolean;
  errors?: readonly string[];
  groupName: string;
  onPriceSearch?: (site: PriceSearchSite, query: string) => void;
  groupSpecificGravity?: number;
  onGroupSpecificGravityChange?: (gravity: number | undefined) => void;
}

type SizeAxis = 'x' | 'y' | 'z';
type Extra = 'tubeThickness' | 'waveThickness' | 'wireMeshCellSize' | 'steelThickness';

interface LengthField {
  label: string;
  read: (s: Standard) => number | undefined;
  write: (s: Standard, v: number) => Standard;
  step?: number;
}

const axis = (a: SizeAxis, label: string): LengthField => ({
  label,
  read: (s) => s.size[a],
  write: (s, v) => ({ ...s, size: { ...s.size, [a]: v } }),
});
const diameter = (label: string): LengthField => ({
  label,
  read: (s) => s.size.x,
  write: (s, v) => ({ ...s, size: { ...s.size, x: v, y: v } }),
});
const extra = (key: Extra, label: string, step?: number, alsoY = false): LengthField => ({
  label,
  read: (s) => s[key],
  write: (s, v) => ({ ...s, [key]: v, ...(alsoY ? { size: { ...s.size, y: v } } : {}) }),
  step,
});

function lengthFields(
  targetType: Standard['targetType'],
  steelShape: Standard['steelShape'],
  t: (key: string) => string,
): LengthField[] {
  const c = (key: string) => t(`catalog.${key}`);
  switch (targetType) {
    case 'tube':
      return [
        diameter(c('fieldOuterDiameter')),
        axis('z', c('fieldLength')),
        extra('tubeThickness', c('fieldWallThickness')),
      ];
    case 'waveBoard':
      return [
        axis('x', c('fieldWidth')),
        axis('z', c('fieldLength')),
        extra('waveThickness', c('fieldSheetThickness'), 0.01),
      ];
    case 'wireMesh':
      return [
        axis('x', c('fieldWidth')),
        axis('y', c('fieldThickness')),
        axis('z', c('fieldLength')),
        extra('wireMeshCellSize', c('fieldMeshCell')),
      ];
    case 'steelProfile': {
      const flat = steelShape === 'flatBar';
      return [
        axis('x', c('fieldWidth')),
        ...(flat ? [] : [axis('y', c('fieldHeight'))]),
        axis('z', c('fieldLength')),
        extra('steelThickness', c('fieldWallThickness'), undefined, flat),
      ];
    }
    case 'cylinder':
      return [diameter(c('fieldDiameter')), axis('z', c('fieldLength'))];
    case 'roundBoard':
      return [diameter(c('fieldDiameter')), axis('z', c('fieldThickness'))];
    default: {
      const [x, y, z] = dimensionLabelKeys(targetType);
      return [axis('x', `${c(x)} (x)`), axis('y', `${c(y)} (y)`), axis('z', `${c(z)} (z)`)];
    }
  }
}

// A write re-renders the form: the fields whose values stayed are skipped.
const StillField = memo(NumberField);

const LengthInput = memo(function LengthInput({
  index,
  onWrite,
  ...field
}: Omit<ComponentProps<typeof NumberField>, 'onChange'> & {
  index: number;
  onWrite: (index: number, v: number) => void;
}) {
  return <NumberField {...field} onChange={(v) => onWrite(index, v)} />;
});

export function StandardSizeEditor({
  value,
  onChange,
  readOnly = false,
  errors,
  groupName,
  onPriceSearch,
  groupSpecificGravity,
  onGroupSpecificGravityChange,
}: StandardSizeEditorProps) {
  const { t } = useTranslation();
  useSettingsStore((s) => s.weightUnit);
  // The fields follow the kind alone: a written size keeps them and their translated labels.
  const fields = useMemo(
    () => lengthFields(value.targetType, value.steelShape, t),
    [value.targetType, value.steelShape, t],
  );
  const { x, y, z } = value.size;
  const sized = x > 0 && y > 0 && z > 0;
  const grams = weightFromGravity(groupSpecificGravity, value.size, value);
  const weight = weightInputField(grams);
  const decimals = currencyDecimals();
  const query = priceSearchQuery(groupName, value.size);
  const writeLength = useStableHandler((index: number, v: number) => onChange(fields[index].write(value, v)));
  const writeWeight = useStableHandler((typed: number) =>
    onGroupSpecificGravityChange?.(gravityFromWeight(weightInputToGrams(typed), value.size, value)),
  );
  const writePrice = useStableHandler((unitPrice: number) => onChange({ ...value, unitPrice }));

  return (
    <div className="flex flex-col gap-2" data-testid="standards.size.form">
      <SectionDiagram standard={value} />
      <Legend>{t('catalog.legendDimension')}</Legend>
      <div className="grid grid-cols-2 gap-2">
        {fields.map((field, index) => (
          <Field key={field.label} label={field.label}>
            <LengthInput
              index={index}
              onWrite={writeLength}
              lengthMode
              step={field.step ?? 0.1}
              lengthDecimals={field.step === 0.01 ? 2 : 1}
              min={0}
              integer={false}
              disabled={readOnly}
              ariaLabel={field.label}
              value={field.read(value)}
              className="w-full"
            />
          </Field>
        ))}
      </div>
      <Field label={t('catalog.fieldWeight')} hint={t('catalog.fieldWeightHelper')}>
        <StillField
          ariaLabel={t('catalog.fieldWeight')}
          value={weight.display}
          unit={weight.suffix}
          step={weight.step}
          min={0}
          integer={false}
          disabled={readOnly || !sized || !onGroupSpecificGravityChange}
          onChange={writeWeight}
          className="w-full"
        />
      </Field>
      <Field label={t('catalog.fieldUnitPrice')}>
        <StillField
          ariaLabel={t('catalog.fieldUnitPrice')}
          prefix={currencySymbol()}
          value={value.unitPrice}
          min={0}
          step={decimals === 0 ? 1 : 0.01}
          integer={decimals === 0}
          disabled={readOnly}
          onChange={writePrice}
          className="w-full"
        />
      </Field>
      <div>
        <PriceLookupMenu
          label={t('catalog.priceLookup')}
          query={query}
          queryLabelKey="catalog.priceLookupQueryLabel"
          disabled={readOnly || !onPriceSearch}
          onSearch={(site, q) => onPriceSearch?.(site, q)}
          testId="standards.size.priceLookup"
        />
      </div>
      <ErrorList errors={errors} testId="standards.size.errors" />
    </div>
  );
}
