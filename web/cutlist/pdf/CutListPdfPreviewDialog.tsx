import { useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import { ROOT_LAYER_ID } from '../../document/layers';
import { Button, IconButton } from '../../frame/components/Button';
import { Spinner } from '../../frame/components/Spinner';
import { Switch } from '../../frame/components/Switch';
import { Modal } from '../../frame/dialogs/Modal';
import { rootTitle } from '../../files/fileNames';
import { useDialogStore } from '../../state/dialogStore';
import { useLayerStore } from '../../state/layerStore';
import { useSettingsStore } from '../../state/settingsStore';
import { cutListPageGeometry, type CutListOrientation, type CutListPaperSize } from './pageGeometry';
import { PdfPreviewSession, ZOOM_MAX, ZOOM_MIN, type PdfPreviewDeps } from './pdfPreviewSession';
import {
  buildPreviewLayout,
  pageCountText,
  previewTables,
  SUMMARY_KINDS,
  summaryHasContent,
  type PreviewSheet,
  type SummaryKind,
} from './previewSheets';

export interface CutListPdfPreviewDialogProps {
  open: boolean;
  onClose: () => void;
  drawingTitle: string;
  /** Stand-ins for the renderer and the save path, where a test has no graphics or host. */
  deps?: Partial<PdfPreviewDeps>;
}

const OPTION_KEYS: Record<SummaryKind, string> = {
  material: 'cutlist.pdfSummaryMaterialOpt',
  paint: 'cutlist.pdfSummaryPaintOpt',
  screw: 'cutlist.pdfSummaryScrewOpt',
};
const TABLE_LABEL_KEYS: Record<SummaryKind, string> = {
  material: 'dialog.pdfSummaryMaterial',
  paint: 'dialog.pdfSummaryPaint',
  screw: 'dialog.pdfSummaryScrew',
};
const PAPER_NAMES: Record<CutListPaperSize, string> = { a4: 'A4', letter: 'Letter' };
/** A page is at most this share of the window's height tall at 100 %. */
const PAGE_HEIGHT_SHARE = 0.75;

export function CutListPdfPreviewDialog(props: CutListPdfPreviewDialogProps) {
  // Mounted afresh at each opening; unmounting clears the pages, the flags and the zoom.
  if (!props.open) return null;
  return <OpenPdfPreviewDialog {...props} />;
}

function useWindowHeight(): number {
  const [height, setHeight] = useState(() => window.innerHeight);
  useEffect(() => {
    const onResize = () => setHeight(window.innerHeight);
    window.addEventListener('resize', onResize);
    return () => window.removeEventListener('resize', onResize);
  }, []);
  return height;
}

function useContentWidth(ref: React.RefObject<HTMLElement | null>): number {
  const [width, setWidth] = useState(0);
  useEffect(() => {
    const element = ref.current;
    if (!element) return;
    const measure = () => {
      const style = getComputedStyle(element);
      const padding = (parseFloat(style.paddingLeft) || 0) + (parseFloat(style.paddingRight) || 0);
      setWidth(Math.max(0, element.clientWidth - padding));
    };
    measure();
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, [ref]);
  return width;
}

function OpenPdfPreviewDialog({ onClose, drawingTitle, deps }: CutListPdfPreviewDialogProps) {
  const { t, i18n } = useTranslation();
  const [session] = useState(() => new PdfPreviewSession(deps));
  const state = useStore(session.store);
  const lengthUnit = useSettingsStore((s) => s.lengthUnit);
  const weightUnit = useSettingsStore((s) => s.weightUnit);
  const areaRef = useRef<HTMLDivElement>(null);
  const areaWidth = useContentWidth(areaRef);
  const windowHeight = useWindowHeight();

  useEffect(() => {
    session.open(drawingTitle);
    return () => session.dispose();
    // The title and the language are followed by the effects below.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [session]);
  useEffect(() => session.setDrawingTitle(drawingTitle), [session, drawingTitle]);
  const language = i18n.language;
  const firstLanguage = useRef(language);
  useEffect(() => {
    if (language === firstLanguage.current) return;
    firstLanguage.current = language;
    session.requestRender();
  }, [session, language]);

  // Ctrl or ⌘ with the wheel zooms the preview instead of scrolling the page.
  useEffect(() => {
    const element = areaRef.current;
    if (!element) return;
    const onWheel = (event: WheelEvent) => {
      if (!event.ctrlKey && !event.metaKey) return;
      event.preventDefault();
      if (event.deltaY !== 0) session.zoomBy(event.deltaY < 0 ? 1 : -1);
    };
    element.addEventListener('wheel', onWheel, { passive: false });
    return () => element.removeEventListener('wheel', onWheel);
  }, [session]);

  const { images, lastPageBottomMm, rendering, saving, orientation, paperSize, zoom, include, summaries } =
    state;
  const geometry = useMemo(() => cutListPageGeometry(orientation, paperSize), [orientation, paperSize]);
  const layout = useMemo(
    () =>
      buildPreviewLayout(
        images ?? [],
        lastPageBottomMm,
        previewTables(summaries, include, geometry.drawWidthMm),
        geometry,
      ),
    // The table texts follow the language and the units.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [images, lastPageBottomMm, summaries, include, geometry, language, lengthUnit, weightUnit],
  );

  const busy = rendering || saving;
  const canSave = images !== null && images.length > 0 && !busy;
  const close = () => {
    if (!session.state.saving) onClose();
  };
  const save = async () => {
    if ((await session.save(layout.included)) === 'saved') onClose();
  };

  const pageWidthPx =
    Math.max(
      0,
      Math.min(areaWidth, windowHeight * PAGE_HEIGHT_SHARE * (geometry.widthMm / geometry.heightMm)),
    ) * zoom;
  const pagesText =
    images && images.length > 0 ? pageCountText(images.length, i18n.language) : t('cutlist.pdfPagesEmpty');
  const pagesLabel = [pagesText, ...layout.included.map((kind) => t(OPTION_KEYS[kind]))].join(' + ');

  let content: ReactNode;
  if (images === null)
    content = rendering ? (
      <Centered>
        <Spinner size={18} />
        <span>{t('cutlist.pdfRendering')}</span>
      </Centered>
    ) : (
      <Centered>
        <span role="alert">{t('cutlist.pdfRenderFailed')}</span>
      </Centered>
    );
  else if (images.length === 0) content = <Centered>{t('cutlist.pdfNoTargets')}</Centered>;
  else
    content = (
      // Auto margins centre the pages but let a zoomed page overflow to the right, where it scrolls.
      <div className="flex flex-col gap-3">
        {layout.sheets.map((sheet, index) => (
          <PreviewPage
            key={index}
            sheet={sheet}
            index={index}
            drawingPages={images.length}
            widthPx={pageWidthPx}
            geometry={geometry}
          />
        ))}
      </div>
    );

  return (
    <Modal
      open
      onClose={close}
      size="lg"
      title={t('cutlist.pdfTitle')}
      bodyClassName="flex min-h-0 h-[78vh] gap-3 px-4 py-3"
      footer={
        <>
          <Button onClick={close} disabled={saving}>
            {t('common.cancel')}
          </Button>
          <Button
            variant="primary"
            disabled={!canSave}
            aria-busy={saving || undefined}
            onClick={() => void save()}
            data-testid="pdf-save"
          >
            {saving && <Spinner />}
            {saving ? t('cutlist.pdfSavingLabel') : t('cutlist.pdfSaveLabel')}
          </Button>
        </>
      }
    >
      <div className="relative flex min-w-0 flex-1 flex-col">
        <div
          ref={areaRef}
          className="min-h-0 flex-1 overflow-auto rounded border border-border-subtle bg-bg-app p-3"
          data-testid="pdf-preview"
          role="region"
          aria-label={t('cutlist.pdfPreview')}
          // Focusable, so the keyboard scrolls the pages.
          tabIndex={0}
          aria-busy={rendering || undefined}
        >
          {content}
        </div>
        {rendering && images !== null && images.length > 0 && (
          <div className="pointer-events-none absolute inset-0 flex items-center justify-center">
            <div
              className="flex items-center gap-2 rounded bg-bg-panel/90 px-3 py-2 shadow"
              data-testid="pdf-rendering-overlay"
            >
              <Spinner size={16} />
              <span>{t('cutlist.pdfRendering')}</span>
            </div>
          </div>
        )}
        <div className="mt-1.5 flex items-center justify-end gap-1 text-[12px]">
          <IconButton
            aria-label={t('dialog.pdfZoomOut')}
            title={t('dialog.pdfZoomOut')}
            disabled={zoom <= ZOOM_MIN}
            onClick={() => session.zoomBy(-1)}
          >
            −
          </IconButton>
          <button
            type="button"
            className="min-w-[3.5em] cursor-pointer rounded px-1 tabular-nums hover:bg-bg-button-hover"
            aria-label={t('dialog.pdfZoomReset')}
            title={t('dialog.pdfZoomResetTip')}
            onClick={() => session.setZoom(1)}
            data-testid="pdf-zoom"
          >
            {Math.round(zoom * 100)}%
          </button>
          <IconButton
            aria-label={t('dialog.pdfZoomIn')}
            title={t('dialog.pdfZoomIn')}
            disabled={zoom >= ZOOM_MAX}
            onClick={() => session.zoomBy(1)}
          >
            ＋
          </IconButton>
        </div>
      </div>
      <aside className="flex w-56 shrink-0 flex-col gap-3 overflow-y-auto text-[12px]">
        <RadioGroup<CutListPaperSize>
          name="pdf-paper"
          legend={t('cutlist.pdfPaperSize')}
          value={paperSize}
          disabled={busy}
          onChange={(v) => session.setPaperSize(v)}
          choices={[
            { value: 'a4', label: t('cutlist.pdfPaperSizeA4') },
            { value: 'letter', label: t('cutlist.pdfPaperSizeLetter') },
          ]}
        />
        <RadioGroup<CutListOrientation>
          name="pdf-orientation"
          legend={t('cutlist.pdfOrientation')}
          value={orientation}
          disabled={busy}
          onChange={(v) => session.setOrientation(v)}
          choices={[
            { value: 'portrait', label: t('cutlist.pdfOrientationPortrait') },
            { value: 'landscape', label: t('cutlist.pdfOrientationLandscape') },
          ]}
          hint={t('cutlist.pdfOrientationHint')}
        />
        <fieldset className="m-0 flex flex-col gap-1.5 border-0 p-0">
          <legend className="mb-1 p-0 font-semibold">{t('cutlist.pdfIncludeSummariesLegend')}</legend>
          {SUMMARY_KINDS.map((kind) => {
            const has = summaryHasContent(kind, summaries);
            return (
              <Switch
                key={kind}
                checked={has && include[kind]}
                disabled={busy || !has}
                onChange={(on) => session.setInclude(kind, on)}
                label={t(OPTION_KEYS[kind]) + (has ? '' : t('cutlist.pdfNoTargetsSuffix'))}
                className="justify-between"
                data-testid={`pdf-include-${kind}`}
              />
            );
          })}
        </fieldset>
        <div className="flex flex-col gap-0.5 border-t border-border-subtle pt-2 text-fg-secondary">
          <div data-testid="pdf-paper-label">
            {t('cutlist.pdfPaperLabel', {
              paper: PAPER_NAMES[paperSize],
              orientation: t(
                orientation === 'portrait' ? 'cutlist.pdfPaperPortrait' : 'cutlist.pdfPaperLandscape',
              ),
            })}
          </div>
          <div data-testid="pdf-pages-label">{t('cutlist.pdfPagesLabel', { pages: pagesLabel })}</div>
          <div>{t('cutlist.pdfBackgroundNote')}</div>
        </div>
      </aside>
    </Modal>
  );
}

function Centered({ children }: { children: ReactNode }) {
  return (
    <div className="flex h-full items-center justify-center gap-2 text-fg-secondary" data-testid="pdf-status">
      {children}
    </div>
  );
}

function RadioGroup<T extends string>({
  name,
  legend,
  value,
  choices,
  disabled,
  onChange,
  hint,
}: {
  name: string;
  legend: string;
  value: T;
  choices: { value: T; label: string }[];
  disabled: boolean;
  onChange: (value: T) => void;
  hint?: string;
}) {
  return (
    <fieldset className="m-0 flex flex-col gap-1 border-0 p-0" disabled={disabled}>
      <legend className="mb-1 p-0 font-semibold">{legend}</legend>
      {choices.map((choice) => (
        <label
          key={choice.value}
          className={
            disabled ? 'flex items-center gap-2 opacity-50' : 'flex cursor-pointer items-center gap-2'
          }
        >
          <input
            type="radio"
            name={name}
            value={choice.value}
            checked={value === choice.value}
            onChange={() => onChange(choice.value)}
            className="accent-accent"
          />
          <span>{choice.label}</span>
        </label>
      ))}
      {hint && <p className="m-0 text-[11px] leading-snug text-fg-secondary">{hint}</p>}
    </fieldset>
  );
}

const percentOf = (part: number, whole: number) => `${(part / whole) * 100}%`;

function PreviewPage({
  sheet,
  index,
  drawingPages,
  widthPx,
  geometry: g,
}: {
  sheet: PreviewSheet;
  index: number;
  drawingPages: number;
  widthPx: number;
  geometry: ReturnType<typeof cutListPageGeometry>;
}) {
  const { t } = useTranslation();
  const pxPerMm = widthPx / g.widthMm;
  return (
    <div
      className="relative mx-auto shrink-0 bg-white shadow-md"
      style={{ width: widthPx, aspectRatio: `${g.widthMm} / ${g.heightMm}` }}
      data-testid="pdf-page"
    >
      {sheet.image && (
        <img
          src={sheet.image}
          alt={t('dialog.pdfPreviewAltTpl', { i: index + 1, n: drawingPages })}
          className="absolute inset-0 h-full w-full"
          draggable={false}
        />
      )}
      {sheet.separate && (
        <>
          <div
            className="absolute border-black"
            style={{
              left: percentOf(g.frameLeftMm, g.widthMm),
              top: percentOf(g.frameTopMm, g.heightMm),
              width: percentOf(g.edgeWidthMm, g.widthMm),
              height: percentOf(g.edgeHeightMm, g.heightMm),
              borderWidth: Math.max(1, 0.3 * pxPerMm),
            }}
          />
          <div
            className="absolute left-0 right-0 text-center leading-none text-black"
            style={{
              top: percentOf(g.footerBaselineY, g.heightMm),
              fontSize: 9 * (25.4 / 72) * pxPerMm,
              transform: 'translateY(-80%)',
            }}
            aria-hidden
          >
            {sheet.separate.title}
          </div>
        </>
      )}
      {sheet.tables.map((table, i) => (
        <img
          key={i}
          src={table.dataUrl}
          alt={
            sheet.separate
              ? t('dialog.pdfSummarySeparateAltTpl', { label: t(TABLE_LABEL_KEYS[table.kind]) })
              : t(TABLE_LABEL_KEYS[table.kind])
          }
          className="absolute"
          style={{
            left: percentOf(g.drawLeftMm, g.widthMm),
            top: percentOf(table.topMm, g.heightMm),
            width: percentOf(table.widthMm, g.widthMm),
          }}
          draggable={false}
          data-testid={`pdf-table-${table.kind}`}
        />
      ))}
    </div>
  );
}

/**
 * The dialog as the cut-list tool bar opens it: the drawing title is the root folder's name, and an
 * untitled one (named in the language the design began in) reads as untitled in the current one.
 */
export function CutListPdfPreviewDialogHost() {
  const { t } = useTranslation();
  const open = useDialogStore((s) => s.cutListPdfOpen);
  const close = useDialogStore((s) => s.closeCutListPdf);
  const rootName = useLayerStore((s) => s.layers.find((l) => l.id === ROOT_LAYER_ID)?.name);
  return (
    <CutListPdfPreviewDialog open={open} onClose={close} drawingTitle={rootTitle(rootName) || t('common.untitled')} />
  );
}
