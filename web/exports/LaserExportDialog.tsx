import { mdiLayersOffOutline } from '@mdi/js';
import { useMemo, useRef, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { CutListManager } from '../cutlist/CutListManager';
import { ROOT_LAYER_ID } from '../document/layers';
import { Button } from '../frame/components/Button';
import { Icon } from '../frame/components/Icon';
import { NumberField } from '../frame/components/NumberField';
import { Tooltip } from '../frame/components/Tooltip';
import { Modal } from '../frame/dialogs/Modal';
import { notify } from '../frame/dialogs/snackbar';
import { useDialogStore } from '../state/dialogStore';
import { useLayerStore } from '../state/layerStore';
import { titleForFiles } from '../files/fileNames';
import { isDesktopShell } from '../files/platform';
import {
  LASER_KERF,
  LASER_MARGIN,
  laserFileName,
  laserFileText,
  listLaserSheets,
  placeSheetWithStats,
  saveLaserFile,
  type LaserFormat,
  type LaserSheet,
  type LaserSheetStats,
} from './laserExporter';
import { writeLaserSvg } from './laserWriters';
import { useZoomPan, ZOOM_MAX, ZOOM_MIN } from './zoomPan';

export interface LaserExportDialogProps {
  open: boolean;
  onClose: () => void;
  drawingTitle: string;
}

const PREVIEW_MAX_HEIGHT = 402.5;

/** The preview SVG to lay into the page: no declaration, and stretched to its box. */
function previewMarkup(svg: string): string {
  return svg
    .replace(/^<\?xml[^>]*>\s*/, '')
    .replace(/ width="[^"]*mm" height="[^"]*mm"/, ' width="100%" height="100%" preserveAspectRatio="none"');
}

export function LaserExportDialog(props: LaserExportDialogProps) {
  // Mounted afresh at each opening: the sheets are listed anew and the parameters reset.
  if (!props.open) return null;
  return <OpenLaserExportDialog {...props} />;
}

interface Preview {
  sheet: LaserSheet;
  svg: string;
  stats: LaserSheetStats;
}

function OpenLaserExportDialog({ onClose, drawingTitle }: LaserExportDialogProps) {
  const { t, i18n } = useTranslation();
  const [sheets] = useState(() => listLaserSheets(CutListManager.getInstance()));
  const [selected, setSelected] = useState(sheets.length > 0 ? 0 : -1);
  const [marginMm, setMarginMm] = useState<number>(LASER_MARGIN.initial);
  const [kerfMm, setKerfMm] = useState<number>(LASER_KERF.initial);
  const [format, setFormat] = useState<LaserFormat>('svg');
  const [busy, setBusy] = useState(false);
  const busyRef = useRef(false);
  const sheet = selected >= 0 ? sheets[selected] : null;
  const number = useMemo(() => new Intl.NumberFormat(i18n.language), [i18n.language]);

  // Each part's mesh is built and released per run, so this runs only when its inputs change.
  const shown = useMemo((): Preview | null => {
    if (!sheet) return null;
    const { entities, stats } = placeSheetWithStats(sheet, { marginMm, kerfMm });
    const svg = writeLaserSvg(
      entities,
      { widthMm: sheet.svgWidthMm, heightMm: sheet.svgHeightMm },
      { strokeWidth: 1.5, includeSheetOutline: true },
    );
    return { sheet, svg: previewMarkup(svg), stats };
  }, [sheet, marginMm, kerfMm]);

  async function exportFile(): Promise<void> {
    if (busyRef.current || !sheet) return;
    busyRef.current = true;
    setBusy(true);
    const label = format.toUpperCase();
    try {
      const text = laserFileText(sheet, { marginMm, kerfMm }, format);
      const path = await saveLaserFile(text, laserFileName(drawingTitle, sheet, format), format);
      if (path === null) return;
      notify(
        isDesktopShell()
          ? t('dialog.laserSavedAtFmt', { format: label, path })
          : t('dialog.laserDownloadedFmt', { format: label }),
        { severity: 'success' },
      );
      onClose();
    } catch (error) {
      console.error('[LaserExportDialog] 出力保存失敗:', error);
      const reason = error instanceof Error ? error.message : String(error);
      notify(t('dialog.laserSaveFailed', { reason }), { severity: 'error' });
    } finally {
      busyRef.current = false;
      setBusy(false);
    }
  }

  return (
    <Modal
      open
      onClose={() => {
        if (!busyRef.current) onClose();
      }}
      size="lg"
      className="w-[92vw]! max-w-[840px]! max-h-[88vh]!"
      title={t('export.laser.title')}
      footer={
        <>
          <Button onClick={onClose} disabled={busy}>
            {t('common.cancel')}
          </Button>
          <Button
            variant="primary"
            disabled={busy || !sheet}
            onClick={() => void exportFile()}
            data-testid="laser-export"
          >
            {busy ? t('export.laser.saving') : t('export.laser.saveOutput')}
          </Button>
        </>
      }
    >
      {sheets.length === 0 ? (
        <div className="flex flex-col items-center gap-2 py-10 text-center" data-testid="laser-empty">
          <Icon path={mdiLayersOffOutline} size={2} className="text-fg-secondary" />
          <div className="font-semibold">{t('export.laser.emptyTitle')}</div>
          <div className="text-[12px] text-fg-secondary">{t('export.laser.emptyHint')}</div>
        </div>
      ) : (
        <div className="flex gap-3 min-h-0">
          <div className="flex flex-col shrink-0 w-[157.5px] min-h-0">
            <div className="mb-1 text-[12px] font-semibold">{t('export.laser.boardListLabel')}</div>
            <div
              role="radiogroup"
              aria-label={t('export.laser.boardListAria')}
              className="flex flex-col gap-0.5 overflow-y-auto max-h-[60vh]"
            >
              {sheets.map((s, i) => (
                <label
                  key={i}
                  className="flex items-center gap-1.5 px-1 py-0.5 rounded-sm text-[12px] cursor-pointer hover:bg-bg-hover"
                >
                  <input
                    type="radio"
                    name="laser-sheet"
                    checked={selected === i}
                    onChange={() => setSelected(i)}
                  />
                  <span className="truncate">{s.displayName}</span>
                </label>
              ))}
            </div>
          </div>
          <div className="flex flex-col flex-1 min-w-0 gap-2">
            <ZoomablePreview key={selected} sheet={sheet}>
              {!sheet ? (
                <Centered>{t('export.laser.previewSelectBoard')}</Centered>
              ) : !shown ? (
                <Centered>{t('export.laser.previewGenerating')}</Centered>
              ) : (
                <div
                  className="w-full h-full"
                  data-testid="laser-preview-svg"
                  dangerouslySetInnerHTML={{ __html: shown.svg }}
                />
              )}
            </ZoomablePreview>
            <div className="flex gap-2 items-start">
              <section
                className="shrink-0 w-[252px] rounded border border-border-input p-2 text-[12px]"
                data-testid="laser-stats"
              >
                <div className="mb-1 font-semibold">{t('export.laser.statsTitle')}</div>
                {sheet && (
                  <div className="flex flex-col gap-0.5">
                    <div>
                      {t('export.laser.statsBoardSize')}: {number.format(sheet.svgHeightMm)} ×{' '}
                      {number.format(sheet.svgWidthMm)} mm
                    </div>
                    <div>
                      {t('export.laser.statsPartCount')}: {shown ? number.format(shown.stats.partCount) : '…'}{' '}
                      {t('export.laser.partUnit')}
                    </div>
                    <div>
                      {t('export.laser.statsCutLength')}:{' '}
                      {shown ? number.format(shown.stats.totalCutLengthMm) : '…'} mm
                    </div>
                    {shown?.stats.hasOverflow && (
                      <div className="text-red-600" data-testid="laser-overflow">
                        {t('export.laser.statsOverflow', { count: shown.stats.overflowCount })}
                      </div>
                    )}
                  </div>
                )}
              </section>
              <section className="flex-1 min-w-0 rounded border border-border-input p-2 text-[12px]">
                <div className="mb-1 font-semibold">{t('export.laser.paramsHeader')}</div>
                <div className="flex items-center gap-2 mb-1">
                  <span>{t('export.laser.formatLabelInline')}</span>
                  <div
                    role="radiogroup"
                    aria-label={t('export.laser.formatLabelInline')}
                    className="flex gap-1"
                  >
                    {(['svg', 'dxf'] as const).map((f) => (
                      <Button
                        key={f}
                        size="sm"
                        role="radio"
                        aria-checked={format === f}
                        active={format === f}
                        variant={format === f ? 'primary' : 'default'}
                        onClick={() => setFormat(f)}
                      >
                        {f.toUpperCase()}
                      </Button>
                    ))}
                  </div>
                </div>
                <div className="mb-2 text-fg-secondary">
                  {format === 'svg'
                    ? t('export.laser.paramFormatSvgHint')
                    : t('export.laser.paramFormatDxfHint')}
                </div>
                <RangeRow
                  label={t('export.laser.paramOuterMargin')}
                  hint={t('export.laser.paramOuterMarginHint')}
                  value={marginMm}
                  limits={LASER_MARGIN}
                  integer
                  onChange={setMarginMm}
                  testId="laser-margin"
                />
                <RangeRow
                  label={t('export.laser.paramKerfCompensation')}
                  hint={t('export.laser.paramKerfCompensationHint')}
                  value={kerfMm}
                  limits={LASER_KERF}
                  onChange={setKerfMm}
                  testId="laser-kerf"
                />
                <div className="mt-1 text-fg-secondary">{t('export.laser.paramKerfNote')}</div>
              </section>
            </div>
          </div>
        </div>
      )}
    </Modal>
  );
}

function Centered({ children }: { children: ReactNode }) {
  return (
    <div className="flex items-center justify-center w-full h-full text-[12px] text-gray-500">{children}</div>
  );
}

function ZoomablePreview({ sheet, children }: { sheet: LaserSheet | null; children: ReactNode }) {
  const { t } = useTranslation();
  const { zoom, pan, dragging, attachFrame, handlers, zoomIn, zoomOut, reset } = useZoomPan();
  const ratio = sheet && sheet.svgHeightMm > 0 ? sheet.svgWidthMm / sheet.svgHeightMm : 2;
  return (
    <>
      <div className="flex items-center justify-between text-[12px]">
        <span className="font-semibold">{t('export.laser.preview')}</span>
        <div className="flex items-center gap-1">
          <Button
            size="sm"
            aria-label={t('export.laser.zoomOut')}
            disabled={zoom <= ZOOM_MIN}
            onClick={zoomOut}
          >
            −
          </Button>
          <Tooltip content={t('export.laser.zoomResetTip')}>
            <Button
              size="sm"
              aria-label={t('export.laser.zoomReset')}
              onClick={reset}
              data-testid="laser-zoom"
            >
              {Math.round(zoom * 100)}%
            </Button>
          </Tooltip>
          <Button
            size="sm"
            aria-label={t('export.laser.zoomIn')}
            disabled={zoom >= ZOOM_MAX}
            onClick={zoomIn}
          >
            +
          </Button>
        </div>
      </div>
      <div
        ref={attachFrame}
        className="relative overflow-hidden bg-white border border-border-input self-center"
        style={{
          aspectRatio: String(ratio),
          width: `min(100%, ${PREVIEW_MAX_HEIGHT * ratio}px)`,
          maxHeight: PREVIEW_MAX_HEIGHT,
          cursor: dragging ? 'grabbing' : 'grab',
        }}
        data-testid="laser-preview"
        {...handlers}
      >
        <div
          className="w-full h-full"
          style={{
            transform: `translate(${pan.x}px, ${pan.y}px) scale(${zoom})`,
            transformOrigin: 'center',
          }}
        >
          {children}
        </div>
      </div>
    </>
  );
}

const clamp = (v: number, min: number, max: number) => Math.min(max, Math.max(min, v));

function RangeRow({
  label,
  hint,
  value,
  limits,
  integer,
  onChange,
  testId,
}: {
  label: string;
  hint: string;
  value: number;
  limits: { min: number; max: number; step: number };
  integer?: boolean;
  onChange: (value: number) => void;
  testId: string;
}) {
  return (
    <div className="flex flex-col gap-0.5 mb-1.5">
      <div className="flex items-center gap-2">
        <span className="w-32 shrink-0">{label}</span>
        <NumberField
          value={value}
          min={limits.min}
          max={limits.max}
          step={limits.step}
          integer={integer}
          unit="mm"
          ariaLabel={label}
          className="w-24"
          onChange={(v) => onChange(clamp(v, limits.min, limits.max))}
        />
        <input
          type="range"
          aria-label={label}
          data-testid={testId}
          className="flex-1 min-w-0"
          min={limits.min}
          max={limits.max}
          step={limits.step}
          value={value}
          onChange={(e) => onChange(clamp(Number(e.target.value), limits.min, limits.max))}
        />
      </div>
      <div className="text-fg-secondary">{hint}</div>
    </div>
  );
}

export function LaserExportDialogHost() {
  // Subscribed: the untitled text follows the language shown.
  useTranslation();
  const open = useDialogStore((s) => s.laserExportOpen);
  const close = useDialogStore((s) => s.closeLaserExport);
  const rootName = useLayerStore((s) => s.layers.find((l) => l.id === ROOT_LAYER_ID)?.name);
  return <LaserExportDialog open={open} onClose={close} drawingTitle={titleForFiles(rootName)} />;
}
