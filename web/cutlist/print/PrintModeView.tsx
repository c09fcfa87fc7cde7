import { useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { ROOT_LAYER_ID } from '../../document/layers';
import { Button, LoadingButton } from '../../frame/components/Button';
import { SegmentedControl } from '../../frame/components/SegmentedControl';
import { pushEscapeLayer } from '../../frame/escapeLayers';
import { rootTitle } from '../../files/fileNames';
import { useAppModeStore } from '../../state/appModeStore';
import { useLayerStore } from '../../state/layerStore';
import { useSettingsStore, type PaperSize } from '../../state/settingsStore';
import { useSnapAlbumStore } from '../../state/snapAlbumStore';
import { getVisibleLayerIds } from '../../viewport/snapViews';
import { printDrawingTitle } from './composePrintPdf';
import { exportPrintPdf, type PrintViewsHandle } from './printExport';
import { layoutPrintPages } from './printLayout';
import { disposePrintRenderer } from './printRenderer';
import { printSources } from './printSources';
import { usePrintStore, type PrintLayout } from './printStore';
import { PrintSourcePanel } from './PrintSourcePanel';
import { ProjectionSheetView } from './ProjectionSheetView';
import { SelectivePagesView } from './SelectivePagesView';

const PAGE_MAX_WIDTH_PX = 900;

/** The print mode's screen: views laid out on landscape pages, exported as one PDF. */
export function PrintModeView() {
  const { t } = useTranslation();
  // Settings start afresh on every entry; the current view keeps the folders shown at that moment.
  const [visibleAtEntry] = useState(() => {
    usePrintStore.getState().resetForEntry();
    return getVisibleLayerIds();
  });
  const mode = usePrintStore((s) => s.mode);
  const thirdView = usePrintStore((s) => s.thirdView);
  const includeCurrent = usePrintStore((s) => s.includeCurrent);
  const selectedSnapIds = usePrintStore((s) => s.selectedSnapIds);
  const layout = usePrintStore((s) => s.layout);
  const snaps = useSnapAlbumStore((s) => s.snaps);
  const paper = useSettingsStore((s) => s.lastPaperSize);
  const rootName = useLayerStore((s) => s.layers.find((l) => l.id === ROOT_LAYER_ID)?.name ?? '');
  // An untitled root folder, named in the language the design began in, reads as untitled now.
  const title = printDrawingTitle(rootTitle(rootName));
  const [exporting, setExporting] = useState(false);
  const views = useRef<PrintViewsHandle>(null);

  const sources = useMemo(
    () => printSources({ mode, thirdView, includeCurrent, selectedSnapIds }, snaps, visibleAtEntry),
    // The captions follow the language through `t`.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [mode, thirdView, includeCurrent, selectedSnapIds, snaps, visibleAtEntry, t],
  );
  const pages = useMemo(() => layoutPrintPages(sources, mode, layout, title, paper), [sources, mode, layout, title, paper]);

  useEffect(() => {
    const offEscape = pushEscapeLayer(() => useAppModeStore.getState().setAppMode('design'), { base: true });
    return () => {
      offEscape();
      disposePrintRenderer();
    };
  }, []);

  const onExport = async () => {
    if (!views.current || exporting) return;
    setExporting(true);
    try {
      await exportPrintPdf(views.current, { sources, mode, layout, title, paper });
    } finally {
      setExporting(false);
    }
  };

  const none = sources.length === 0;
  return (
    <div className="flex h-full min-h-0 w-full flex-col bg-bg-app" data-testid="print-mode-view">
      <div className="flex flex-wrap items-center gap-3 border-b border-border-subtle bg-bg-panel px-3 py-2">
        <h2 className="m-0 text-[15px] font-semibold">{t('cutlist.print.title')}</h2>
        <span className="text-[12px] text-fg-secondary">{t('cutlist.print.hint')}</span>
        <div className="ml-auto flex flex-wrap items-center gap-3">
          {mode === 'selective' && (
            <SegmentedControl<PrintLayout>
              label={t('cutlist.print.perPage')}
              ariaLabel={t('cutlist.print.pagesPerSheetAria')}
              value={layout}
              onChange={(value) => usePrintStore.getState().setLayout(value)}
              options={[
                { value: '1up', label: t('cutlist.print.layoutOneUp') },
                { value: '4up', label: t('cutlist.print.layoutFourUp') },
              ]}
            />
          )}
          <SegmentedControl<PaperSize>
            label={t('cutlist.pdfPaperSize')}
            value={paper}
            onChange={(value) => useSettingsStore.getState().setLastPaperSize(value)}
            options={[
              { value: 'a4', label: 'A4' },
              { value: 'letter', label: 'Letter' },
            ]}
          />
          <Button disabled={none || exporting} onClick={() => views.current?.resetAll()} data-testid="print-reset">
            {t('cutlist.print.resetButton')}
          </Button>
          <LoadingButton
            variant="primary"
            disabled={none}
            loading={exporting}
            loadingLabel={t('cutlist.print.exporting')}
            onClick={() => void onExport()}
            data-testid="print-export"
          >
            {t('cutlist.print.exportButton')}
          </LoadingButton>
        </div>
      </div>
      <div className="flex min-h-0 flex-1">
        <PrintSourcePanel />
        <main className="min-w-0 flex-1 overflow-auto bg-bg-app p-4" data-testid="print-preview" tabIndex={0}>
          {none ? (
            <p className="m-0 p-6 text-center text-[13px] text-fg-secondary">{t('cutlist.print.noSources')}</p>
          ) : (
            <div className="mx-auto w-full" style={{ maxWidth: PAGE_MAX_WIDTH_PX }}>
              {mode === 'projection' ? (
                <ProjectionSheetView ref={views} page={pages[0]!} />
              ) : (
                <SelectivePagesView ref={views} pages={pages} />
              )}
            </div>
          )}
        </main>
      </div>
    </div>
  );
}
