// The state of one opening of the cut-list PDF dialog: the chosen paper and orientation, the
// rendered pages, the summaries, and saving. Pages are rendered a moment after the last change;
// a render that a newer request overtook never replaces the newer one's pages.
import type { Scene } from 'three';
import { createStore, type StoreApi } from 'zustand/vanilla';
import { notify as postNotification, type NotifyOptions } from '../../frame/dialogs/snackbar';
import { i18n } from '../../i18n/index';
import { resolvePaint, usePaintStore } from '../../materials/paintStore';
import { useObjectStore } from '../../state/objectStore';
import { useSettingsStore } from '../../state/settingsStore';
import { CutListManager } from '../CutListManager';
import type { CutListSummary } from '../summary';
import { composeCutListPdf, saveCutListPdf } from './composeCutListPdf';
import {
  cutListPdfFileName,
  defaultCutListOrientation,
  type CutListOrientation,
  type CutListPaperSize,
} from './pageGeometry';
import { createPreviewScheduler, PREVIEW_DELAY_MS } from './previewScheduler';
import type { IncludedSummaries, PreviewSummaries, SummaryKind } from './previewSheets';
import { renderCutListPages, type PageItem } from './renderCutListPages';
import { aggregatePaint, aggregateScrews, type PaintAggregate, type ScrewAggregate } from './tallies';

export const ZOOM_MIN = 0.5;
export const ZOOM_MAX = 4;
export const ZOOM_STEP = 0.1;

export const clampZoom = (zoom: number): number =>
  Math.round(Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, zoom)) * 100) / 100;

export interface PdfPreviewState {
  /** None until the first render ends, and after a failed one. */
  images: string[] | null;
  lastPageBottomMm: number | null;
  rendering: boolean;
  saving: boolean;
  renderFailed: boolean;
  orientation: CutListOrientation;
  paperSize: CutListPaperSize;
  zoom: number;
  include: IncludedSummaries;
  summaries: PreviewSummaries;
}

/** What the dialog reads of the cut-list sheet. */
export interface PdfPreviewSource {
  readonly Scene: Scene;
  readonly ItemList: readonly PageItem[];
  subscribeChange(listener: () => void): () => void;
  Summarize(): CutListSummary;
}

export interface PdfPreviewDeps {
  source: () => PdfPreviewSource;
  tallies: () => { paint: PaintAggregate; screw: ScrewAggregate };
  subscribeTallies: (listener: () => void) => () => void;
  renderPages: typeof renderCutListPages;
  composePdf: typeof composeCutListPdf;
  savePdf: typeof saveCutListPdf;
  notify: (message: string, options?: NotifyOptions) => number;
  nextFrame: () => Promise<void>;
  paperSize: () => CutListPaperSize;
  rememberPaperSize: (paperSize: CutListPaperSize) => void;
  delayMs: number;
}

export type PdfSaveOutcome = 'saved' | 'canceled' | 'failed' | 'unavailable';

const nextAnimationFrame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));

function documentTallies(): { paint: PaintAggregate; screw: ScrewAggregate } {
  const objects = useObjectStore.getState().objects;
  return { paint: aggregatePaint(objects, resolvePaint), screw: aggregateScrews(objects) };
}

function subscribeDocumentTallies(listener: () => void): () => void {
  const offObjects = useObjectStore.subscribe((s, prev) => {
    if (s.objects !== prev.objects) listener();
  });
  const offPaints = usePaintStore.subscribe((s, prev) => {
    if (s.shelf !== prev.shelf || s.snapshot !== prev.snapshot) listener();
  });
  return () => {
    offObjects();
    offPaints();
  };
}

export const defaultPdfPreviewDeps = (): PdfPreviewDeps => ({
  source: () => CutListManager.getInstance(),
  tallies: documentTallies,
  subscribeTallies: subscribeDocumentTallies,
  renderPages: renderCutListPages,
  composePdf: composeCutListPdf,
  savePdf: saveCutListPdf,
  notify: postNotification,
  nextFrame: nextAnimationFrame,
  paperSize: () => useSettingsStore.getState().lastPaperSize,
  rememberPaperSize: (paperSize) => useSettingsStore.getState().setLastPaperSize(paperSize),
  delayMs: PREVIEW_DELAY_MS,
});

const reasonOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

const ALL_INCLUDED: IncludedSummaries = { material: true, paint: true, screw: true };

function closedState(): PdfPreviewState {
  return {
    images: null,
    lastPageBottomMm: null,
    rendering: false,
    saving: false,
    renderFailed: false,
    orientation: 'portrait',
    paperSize: 'a4',
    zoom: 1,
    include: ALL_INCLUDED,
    summaries: { material: null, paint: null, screw: null },
  };
}

export class PdfPreviewSession {
  readonly store: StoreApi<PdfPreviewState> = createStore<PdfPreviewState>()(closedState);
  private readonly deps: PdfPreviewDeps;
  private readonly scheduler;
  private drawingTitle = '';
  private unsubscribe: (() => void)[] = [];

  constructor(deps: Partial<PdfPreviewDeps> = {}) {
    this.deps = { ...defaultPdfPreviewDeps(), ...deps };
    this.scheduler = createPreviewScheduler(this.deps.delayMs);
  }

  get state(): PdfPreviewState {
    return this.store.getState();
  }

  private set(patch: Partial<PdfPreviewState>): void {
    this.store.setState(patch);
  }

  get canSave(): boolean {
    const { images, rendering, saving } = this.state;
    return images !== null && images.length > 0 && !rendering && !saving;
  }

  open(drawingTitle: string): void {
    this.dispose();
    this.drawingTitle = drawingTitle;
    let source: PdfPreviewSource | null = null;
    let orientation: CutListOrientation = 'portrait';
    try {
      source = this.deps.source();
      orientation = defaultCutListOrientation(source.ItemList);
    } catch (error) {
      console.warn('[CutListPdfPreviewDialog] default orientation unavailable:', error);
    }
    this.set({ ...closedState(), orientation, paperSize: this.deps.paperSize() });
    this.refreshMaterial();
    this.refreshTallies();
    if (source) this.unsubscribe.push(source.subscribeChange(() => this.refreshMaterial()));
    this.unsubscribe.push(this.deps.subscribeTallies(() => this.refreshTallies()));
    this.requestRender();
  }

  /** Closing: no render still waiting or running may paint, and nothing is kept. */
  dispose(): void {
    for (const off of this.unsubscribe.splice(0)) off();
    this.scheduler.cancel();
    this.set(closedState());
  }

  private refreshMaterial(): void {
    let material: CutListSummary | null = null;
    try {
      material = this.deps.source().Summarize();
    } catch (error) {
      console.warn('[CutListPdfPreviewDialog] material summary unavailable:', error);
    }
    this.set({ summaries: { ...this.state.summaries, material } });
  }

  private refreshTallies(): void {
    let paint: PaintAggregate | null = null;
    let screw: ScrewAggregate | null = null;
    try {
      ({ paint, screw } = this.deps.tallies());
    } catch (error) {
      console.warn('[CutListPdfPreviewDialog] tallies unavailable:', error);
    }
    this.set({ summaries: { ...this.state.summaries, paint, screw } });
  }

  setDrawingTitle(title: string): void {
    if (title === this.drawingTitle) return;
    this.drawingTitle = title;
    this.requestRender();
  }

  setOrientation(orientation: CutListOrientation): void {
    if (this.state.saving || orientation === this.state.orientation) return;
    this.set({ orientation });
    this.requestRender();
  }

  setPaperSize(paperSize: CutListPaperSize): void {
    if (this.state.saving || paperSize === this.state.paperSize) return;
    this.set({ paperSize });
    this.deps.rememberPaperSize(paperSize);
    this.requestRender();
  }

  setInclude(kind: SummaryKind, on: boolean): void {
    if (this.state.saving || this.state.include[kind] === on) return;
    this.set({ include: { ...this.state.include, [kind]: on } });
  }

  setZoom(zoom: number): void {
    this.set({ zoom: clampZoom(zoom) });
  }

  zoomBy(steps: number): void {
    this.setZoom(this.state.zoom + steps * ZOOM_STEP);
  }

  /** Pages go stale at once (saving waits for the new ones); they are drawn after the pause. */
  requestRender(): void {
    this.set({ rendering: true });
    this.scheduler.request(() => this.render());
  }

  private async render(): Promise<void> {
    const ticket = this.scheduler.ticket;
    const { orientation, paperSize } = this.state;
    try {
      const source = this.deps.source();
      const result = await this.deps.renderPages({
        scene: source.Scene,
        itemList: source.ItemList,
        orientation,
        paperSize,
        drawingTitle: this.drawingTitle,
      });
      if (!this.scheduler.isCurrent(ticket)) return;
      this.set({
        images: result?.images ?? [],
        lastPageBottomMm: result?.lastPageBottomMm ?? null,
        rendering: false,
        renderFailed: false,
      });
    } catch (error) {
      if (!this.scheduler.isCurrent(ticket)) return;
      console.error('[CutListPdfPreviewDialog] プレビュー生成失敗:', error);
      this.deps.notify(i18n.t('dialog.pdfPreviewFailed', { reason: reasonOf(error) }), { severity: 'error' });
      this.set({ images: null, lastPageBottomMm: null, rendering: false, renderFailed: true });
    }
  }

  /**
   * Composes the document from the pages on screen and the given summaries, and saves it. A
   * cancelled save dialog changes nothing; a failure says why and keeps the dialog as it was.
   */
  async save(included: readonly SummaryKind[]): Promise<PdfSaveOutcome> {
    if (!this.canSave) return 'unavailable';
    const { images, lastPageBottomMm, orientation, paperSize, summaries } = this.state;
    const title = this.drawingTitle;
    this.set({ saving: true });
    try {
      await this.deps.nextFrame();
      await this.deps.nextFrame();
      const doc = await this.deps.composePdf({
        imageDataUrls: images!,
        drawingTitle: title,
        orientation,
        paperSize,
        cutListSummary: included.includes('material') ? summaries.material : null,
        paintAggregate: included.includes('paint') ? summaries.paint : null,
        screwAggregate: included.includes('screw') ? summaries.screw : null,
        lastPageBottomMm,
      });
      const result = await this.deps.savePdf(doc, cutListPdfFileName(title));
      if (result.canceled) return 'canceled';
      this.deps.notify(
        result.savedPath
          ? i18n.t('dialog.pdfSavedAt', { path: result.savedPath })
          : i18n.t('dialog.pdfDownloaded'),
        { severity: 'success' },
      );
      return 'saved';
    } catch (error) {
      console.error('[CutListPdfPreviewDialog] PDF 保存失敗:', error);
      this.deps.notify(i18n.t('dialog.pdfSaveFailed', { reason: reasonOf(error) }), { severity: 'error' });
      return 'failed';
    } finally {
      this.set({ saving: false });
    }
  }
}
