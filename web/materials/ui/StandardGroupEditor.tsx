import { useTranslation } from 'react-i18next';
import { ColorField } from '../../frame/components/ColorField';
import { TexturePicker } from '../../frame/components/TexturePicker';
import { hexToRgbColor, rgbToHex } from './colorText';
import type { GroupFields, StandardGroup } from '../standardFields';
import { ErrorList, Field, INPUT_CLASS, Legend, PercentSlider } from './formParts';

export interface StandardGroupEditorProps {
  group: StandardGroup;
  value: GroupFields;
  onChange: (value: GroupFields) => void;
  readOnly?: boolean;
  errors?: readonly string[];
}

const OPTIONS = {
  tube: ['pvc', 'steel', 'coated', 'plated', 'copper'],
  wave: ['sineSmall', 'sineLarge', 'trapezoidal'],
  wire: ['hex', 'square', 'diamond'],
  shape: ['lAngle', 'flatBar', 'squareTube', 'channel', 'hBeam', 'cBeam', 'tBeam'],
  material: ['steel', 'alumi'],
} as const;
const LABEL_PREFIX = {
  tube: 'tubeSub',
  wave: 'waveSub',
  wire: 'wireSub',
  shape: 'steelShape',
  material: 'steelMaterial',
} as const;
const capital = (text: string) => text[0].toUpperCase() + text.slice(1);

export function StandardGroupEditor({
  group,
  value,
  onChange,
  readOnly = false,
  errors,
}: StandardGroupEditorProps) {
  const { t } = useTranslation();
  const set = (patch: Partial<GroupFields>) => onChange({ ...value, ...patch });
  const text = (key: 'brandName' | 'remarks', typed: string) =>
    set({ [key]: typed === '' ? undefined : typed });

  const choice = (kind: keyof typeof OPTIONS, field: keyof GroupFields, shown: string, label: string) => (
    <Field label={t(label)}>
      <select
        aria-label={t(label)}
        className={INPUT_CLASS}
        disabled={readOnly}
        value={(value[field] as string | undefined) ?? shown}
        data-testid={`standards.group.${field}`}
        onChange={(event) => set({ [field]: event.target.value })}
      >
        {OPTIONS[kind].map((option) => (
          <option key={option} value={option}>
            {t(`catalog.${LABEL_PREFIX[kind]}${capital(option)}`)}
          </option>
        ))}
      </select>
    </Field>
  );
  const gloss = (shown: number) => (
    <Field label={t('catalog.fieldSpecular')} hint={t('catalog.fieldSpecularHelper')}>
      <PercentSlider
        ariaLabel={t('catalog.fieldSpecular')}
        disabled={readOnly}
        value={Math.round((value.specular ?? shown) * 100)}
        onChange={(percent) => set({ specular: percent / 100 })}
      />
    </Field>
  );

  return (
    <div className="flex flex-col gap-2" data-testid="standards.group.form">
      <Field label={t('catalog.fieldName')}>
        <input
          aria-label={t('catalog.fieldName')}
          className={INPUT_CLASS}
          disabled={readOnly}
          value={value.name}
          placeholder={t('catalog.fieldNamePlaceholder')}
          data-testid="standards.group.name"
          onChange={(event) => set({ name: event.target.value })}
        />
      </Field>
      <Field label={t('catalog.fieldBrand')}>
        <input
          aria-label={t('catalog.fieldBrand')}
          className={INPUT_CLASS}
          disabled={readOnly}
          value={value.brandName ?? ''}
          onChange={(event) => text('brandName', event.target.value)}
        />
      </Field>
      <Field label={t('catalog.fieldRemarks')}>
        <input
          aria-label={t('catalog.fieldRemarks')}
          className={INPUT_CLASS}
          disabled={readOnly}
          value={value.remarks ?? ''}
          placeholder={t('catalog.fieldRemarksPlaceholder')}
          onChange={(event) => text('remarks', event.target.value)}
        />
      </Field>
      <div className="grid grid-cols-2 gap-2">
        <Field label={t('catalog.fieldTexture')}>
          <TexturePicker
            ariaLabel={t('catalog.fieldTexture')}
            disabled={readOnly}
            value={value.textureId ?? 0}
            onChange={(textureId) => set({ textureId })}
          />
        </Field>
        <Field label={t('catalog.fieldDiffuseColor')}>
          <ColorField
            ariaLabel={t('catalog.fieldDiffuseColor')}
            disabled={readOnly}
            value={value.diffuseColor ? rgbToHex(value.diffuseColor) : '#ffffcc'}
            onChange={(hex) => set({ diffuseColor: hexToRgbColor(hex) })}
          />
        </Field>
      </div>
      <Field label={t('catalog.fieldOpacity')} hint={t('catalog.fieldOpacityHelper')}>
        <PercentSlider
          ariaLabel={t('catalog.fieldOpacity')}
          disabled={readOnly}
          value={Math.round((value.opacity ?? 1) * 100)}
          onChange={(percent) => set({ opacity: percent >= 100 ? undefined : percent / 100 })}
        />
      </Field>
      {group.targetType === 'tube' && (
        <>
          <Legend>{t('catalog.legendTube')}</Legend>
          {choice('tube', 'tubeSubType', 'pvc', 'catalog.fieldSubType')}
          {gloss(0)}
        </>
      )}
      {group.targetType === 'waveBoard' && (
        <>
          <Legend>{t('catalog.legendWaveBoard')}</Legend>
          {choice('wave', 'waveSubType', 'sineSmall', 'catalog.fieldSubType')}
          {gloss(0.5)}
        </>
      )}
      {group.targetType === 'wireMesh' && (
        <>
          <Legend>{t('catalog.legendWireMesh')}</Legend>
          {choice('wire', 'wireMeshSubType', 'hex', 'catalog.fieldPattern')}
        </>
      )}
      {group.targetType === 'steelProfile' && (
        <>
          <Legend>{t('catalog.legendSteelProfile')}</Legend>
          {choice('shape', 'steelShape', 'lAngle', 'catalog.fieldSteelShape')}
          {choice('material', 'steelMaterial', 'steel', 'catalog.fieldSteelMaterial')}
        </>
      )}
      <ErrorList errors={errors} testId="standards.group.errors" />
    </div>
  );
}
