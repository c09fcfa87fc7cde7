import { useMemo, useRef, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { Button } from '../frame/components/Button';
import { joinClassNames } from '../frame/components/joinClassNames';
import { NumberField } from '../frame/components/NumberField';
import { Modal } from '../frame/dialogs/Modal';
import { useDialogStore } from '../state/dialogStore';
import { useEditorStore } from '../state/editorStore';
import { useLayerStore } from '../state/layerStore';
import { titleForFiles } from '../files/fileNames';
import { useObjectStore } from '../state/objectStore';
import { ROOT_LAYER_ID } from '../document/layers';
import {
  STL_CUSTOM_RATIO_MAX,
  STL_RATIO_PRESETS,
  STL_UNIT_FACTORS,
  buildStlExport,
  effectiveStlScale,
  formatScaleFactor,
  type StlFormat,
  type StlScope,
  type StlUnit,
  type StlUpAxis,
} from './stlExport';
import { saveStlExport, visibleDesignBounds, type StlBounds } from './stlSave';

export interface StlExportDialogProps {
  open: boolean;
  onClose: () => void;
  drawingTitle: string;
}

interface Preview {
  meshCount: number;
  triangleCount: number;
  bounds: StlBounds;
}

const UNITS = Object.keys(STL_UNIT_FACTORS) as StlUnit[];
const BOUND_DECIMALS: Record<StlUnit, number> = { mm: 1, cm: 2, m: 3, inch: 2 };

function Segmented<T extends string>({
  value,
  choices,
  onChange,
  label,
}: {
  value: T;
  choices: { value: T; label: ReactNode; disabled?: boolean }[];
  onChange: (value: T) => void;
  label: string;
}) {
  return (
    <div role="radiogroup" aria-label={label} className="flex flex-wrap gap-1">
      {choices.map((choice) => (
        <Button
          key={choice.value}
          role="radio"
          aria-checked={value === choice.value}
          size="sm"
          active={value === choice.value}
          variant={value === choice.value ? 'primary' : 'default'}
          aria-disabled={choice.disabled || undefined}
          onClick={() => {
            if (!choice.disabled) onChange(choice.value);
          }}
        >
          {choice.label}
        </Button>
      ))}
    </div>
  );
}

function Row({ label, hint, children }: { label: string; hint?: string; children: ReactNode }) {
  return (
    <div className="flex flex-col gap-1 py-1.5">
      <div className="flex items-baseline gap-2 text-[12px]">
        <span className="font-semibold text-fg-primary">{label}</span>
        {hint && <span className="text-fg-secondary">{hint}</span>}
      </div>
      {children}
    </div>
  );
}

export function StlExportDialog(props: StlExportDialogProps) {
  // Mounted afresh at each opening, so every opening starts from the same choices.
  if (!props.open) return null;
  return <OpenStlExportDialog {...props} />;
}

function computePreview(scope: StlScope): Preview | null {
  try {
    const result = buildStlExport({ scope, format: 'binary', scale: 1, upAxis: 'y', centerOnOrigin: false });
    return {
      meshCount: result.meshCount,
      triangleCount: result.triangleCount,
      bounds: visibleDesignBounds(),
    };
  } catch (error) {
    console.error('[StlExportDialog] プレビュー計算失敗:', error);
    return null;
  }
}

function OpenStlExportDialog({ onClose, drawingTitle }: StlExportDialogProps) {
  const { t, i18n } = useTranslation();
  const selectionCount = useEditorStore((s) => s.selectedObjectIds.length);
  const objectCount = useObjectStore((s) => s.objects.length);
  const [scope, setScope] = useState<StlScope>(() =>
    useEditorStore.getState().selectedObjectIds.length > 0 ? 'selected' : 'all',
  );
  const [format, setFormat] = useState<StlFormat>('binary');
  const [unit, setUnit] = useState<StlUnit>('mm');
  const [upAxis, setUpAxis] = useState<StlUpAxis>('z');
  const [centered, setCentered] = useState(false);
  const [ratioMode, setRatioMode] = useState<'preset' | 'custom'>('preset');
  const [presetRatio, setPresetRatio] = useState(1);
  const [customRatio, setCustomRatio] = useState(10);
  const [busy, setBusy] = useState(false);
  const busyRef = useRef(false);
  // The counts depend on the scope only; the other options change nothing in them.
  const preview = useMemo(() => computePreview(scope), [scope]);

  const ratio = ratioMode === 'preset' ? presetRatio : customRatio;
  const scale = effectiveStlScale(unit, ratio);
  const scopeEmpty = scope === 'all' ? objectCount === 0 : selectionCount === 0;
  const canSave = !busy && preview !== null && preview.meshCount > 0 && !scopeEmpty;
  const number = useMemo(() => new Intl.NumberFormat(i18n.language), [i18n.language]);

  async function save(): Promise<void> {
    if (busyRef.current) return;
    busyRef.current = true;
    setBusy(true);
    try {
      const outcome = await saveStlExport(
        { scope, format, scale, upAxis, centerOnOrigin: centered },
        drawingTitle,
      );
      if (outcome === 'saved') onClose();
    } finally {
      busyRef.current = false;
      setBusy(false);
    }
  }

  const bound = (metres: number) => (metres * scale).toFixed(BOUND_DECIMALS[unit]);

  return (
    <Modal
      open
      onClose={onClose}
      size="md"
      title={t('export.stl.title')}
      footer={
        <>
          <Button onClick={onClose}>{t('common.cancel')}</Button>
          <Button variant="primary" disabled={!canSave} onClick={() => void save()} data-testid="stl-save">
            {busy ? t('export.stl.saveButtonProgress') : t('export.stl.saveButton')}
          </Button>
        </>
      }
    >
      <Row label={t('export.stl.scopeLabel')}>
        <Segmented
          label={t('export.stl.ariaScope')}
          value={scope}
          onChange={setScope}
          choices={[
            { value: 'all', label: t('export.stl.scopeAll') },
            {
              value: 'selected',
              label:
                selectionCount > 0
                  ? `${t('export.stl.scopeSelected')} (${selectionCount})`
                  : t('export.stl.scopeNoSelection'),
              disabled: selectionCount === 0,
            },
          ]}
        />
      </Row>
      <Row
        label={t('export.stl.formatLabel')}
        hint={format === 'binary' ? t('export.stl.formatBinaryHint') : t('export.stl.formatAsciiHint')}
      >
        <Segmented
          label={t('export.stl.ariaFormat')}
          value={format}
          onChange={setFormat}
          choices={[
            { value: 'binary', label: t('export.stl.formatBinary') },
            { value: 'ascii', label: t('export.stl.formatAscii') },
          ]}
        />
      </Row>
      <Row
        label={t('export.stl.upAxis')}
        hint={upAxis === 'z' ? t('export.stl.upAxisZHint') : t('export.stl.upAxisYHint')}
      >
        <Segmented
          label={t('export.stl.ariaUpAxis')}
          value={upAxis}
          onChange={setUpAxis}
          choices={[
            { value: 'z', label: t('export.stl.upAxisZ') },
            { value: 'y', label: t('export.stl.upAxisY') },
          ]}
        />
      </Row>
      <Row label={t('export.stl.origin')} hint={t('export.stl.originDescription')}>
        <Segmented
          label={t('export.stl.ariaOrigin')}
          value={centered ? 'center' : 'scene'}
          onChange={(v) => setCentered(v === 'center')}
          choices={[
            { value: 'scene', label: t('export.stl.originScene') },
            { value: 'center', label: t('export.stl.originCenter') },
          ]}
        />
      </Row>
      <Row label={t('export.stl.unit')} hint={t('export.stl.unitDescription')}>
        <Segmented
          label={t('export.stl.ariaUnit')}
          value={unit}
          onChange={setUnit}
          choices={UNITS.map((u) => ({ value: u, label: u }))}
        />
      </Row>
      <Row label={t('export.stl.ratio')} hint={t('export.stl.ratioDescription')}>
        <div role="group" aria-label={t('export.stl.ariaRatio')} className="flex flex-wrap gap-1">
          {STL_RATIO_PRESETS.map((preset) => {
            const active = ratioMode === 'preset' && presetRatio === preset.value;
            return (
              <Button
                key={preset.value}
                size="sm"
                active={active}
                aria-pressed={active}
                variant={active ? 'primary' : 'default'}
                onClick={() => {
                  setRatioMode('preset');
                  setPresetRatio(preset.value);
                }}
              >
                {preset.label}
              </Button>
            );
          })}
        </div>
        <div
          className={joinClassNames(
            'mt-1 flex items-center gap-2 text-[12px]',
            ratioMode === 'custom' ? 'text-fg-primary' : 'text-fg-secondary',
          )}
          onPointerDownCapture={() => setRatioMode('custom')}
          onFocusCapture={() => setRatioMode('custom')}
        >
          <span>{t('export.stl.ratioCustom')}</span>
          <NumberField
            value={customRatio}
            integer
            min={1}
            max={STL_CUSTOM_RATIO_MAX}
            ariaLabel={t('export.stl.ratioCustom')}
            className="w-24"
            onChange={(value) => {
              setRatioMode('custom');
              if (value >= 1) setCustomRatio(Math.min(STL_CUSTOM_RATIO_MAX, Math.round(value)));
            }}
          />
        </div>
      </Row>
      <section
        aria-label={t('export.stl.previewTitle')}
        data-testid="stl-preview"
        className="mt-2 rounded border border-border-input p-2 text-[12px]"
      >
        <div className="mb-1 font-semibold">{t('export.stl.previewTitle')}</div>
        {preview === null ? (
          <div>{t('export.stl.previewCalculating')}</div>
        ) : preview.meshCount === 0 ? (
          <div>{t('export.stl.previewNoTargets')}</div>
        ) : (
          <div className="flex flex-col gap-0.5">
            <div>
              {t('export.stl.previewMeshLabel')}: {number.format(preview.meshCount)} ·{' '}
              {t('export.stl.previewTriangleLabel')}: {number.format(preview.triangleCount)}
            </div>
            <div>
              {t('export.stl.previewScaleLabel')} ×{formatScaleFactor(scale)}
            </div>
            <div>
              {t('export.stl.previewBoundsLabel2')} {bound(preview.bounds.x)} × {bound(preview.bounds.y)} ×{' '}
              {bound(preview.bounds.z)} {unit}
            </div>
          </div>
        )}
      </section>
    </Modal>
  );
}

export function StlExportDialogHost() {
  // Subscribed: the untitled text follows the language shown.
  useTranslation();
  const open = useDialogStore((s) => s.stlExportOpen);
  const close = useDialogStore((s) => s.closeStlExport);
  const rootName = useLayerStore((s) => s.layers.find((l) => l.id === ROOT_LAYER_ID)?.name);
  return <StlExportDialog open={open} onClose={close} drawingTitle={titleForFiles(rootName)} />;
}
