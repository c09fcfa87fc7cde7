import { Group, Scene } from 'three';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { i18n } from '../../i18n/index';
import type { CutListSummary } from '../summary';
import type { ComposeCutListPdfInput, SaveCutListPdfResult } from './composeCutListPdf';
import type { CutListPaperSize } from './pageGeometry';
import { clampZoom, PdfPreviewSession, type PdfPreviewDeps } from './pdfPreviewSession';
import type { PageItem, RenderCutListPagesInput, RenderedCutListPages } from './renderCutListPages';

beforeAll(async () => {
  await i18n.changeLanguage('en');
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

interface Deferred<T> {
  promise: Promise<T>;
  resolve: (value: T) => void;
  reject: (error: unknown) => void;
}
function deferred<T>(): Deferred<T> {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

const bar = (length: number): PageItem => ({
  Type: 'CutDiagram',
  Objects: new Group(),
  BaseLength: length,
  BaseWidth: 0.089,
  PartsList: [],
});

function summaryOf(groups: number): CutListSummary {
  return {
    groups: Array.from({ length: groups }, (_, i) => ({
      standardId: `s${i}`,
      name: '2x4',
      sizeText: '38×89×1820',
      isOneDimensional: true,
      baseCount: 1,
      partsCount: 1,
      utilization: 0.5,
      unitPriceYen: null,
      subtotalYen: null,
      weightKg: null,
    })),
    totalBaseCount: groups,
    totalCutCount: 0,
    autoCutCount: 0,
    cutCountOverridden: false,
    materialPriceYen: null,
    cutUnitPriceYen: null,
    cutFeeYen: null,
    totalPriceYen: null,
    totalWeightKg: null,
  };
}

/** A session over a sheet of its own, with renders the test finishes by hand. */
function setup(items: PageItem[] = [bar(1.82)], over: Partial<PdfPreviewDeps> = {}) {
  const listeners = new Set<() => void>();
  const source = {
    Scene: new Scene(),
    ItemList: items,
    subscribeChange: (listener: () => void) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    Summarize: () => summaryOf(groups),
  };
  const renders: { input: RenderCutListPagesInput; done: Deferred<RenderedCutListPages | null> }[] = [];
  const notices: { message: string; severity?: string }[] = [];
  const composed: ComposeCutListPdfInput[] = [];
  let paper: CutListPaperSize = 'a4';
  let groups = 2;
  const saveResult = vi.fn<() => Promise<SaveCutListPdfResult>>(async () => ({ canceled: false }));
  const session = new PdfPreviewSession({
    source: () => source,
    tallies: () => ({
      paint: { rows: [], grandTotalArea: 0, grandTotalCost: 0, unpaintedArea: 0.5 },
      screw: { rows: [], grandTotalCount: 0 },
    }),
    subscribeTallies: () => () => undefined,
    renderPages: (input) => {
      const done = deferred<RenderedCutListPages | null>();
      renders.push({ input, done });
      return done.promise;
    },
    composePdf: async (input) => {
      composed.push(input);
      return { output: () => new ArrayBuffer(0) } as never;
    },
    savePdf: saveResult,
    notify: (message, options) => {
      notices.push({ message, severity: options?.severity });
      return notices.length;
    },
    nextFrame: () => Promise.resolve(),
    paperSize: () => paper,
    rememberPaperSize: (p) => {
      paper = p;
    },
    ...over,
  });
  const pages = (n: number, tag: string): RenderedCutListPages => ({
    images: Array.from({ length: n }, (_, i) => `${tag}${i}`),
    lastPageBottomMm: 100,
  });
  return {
    session,
    renders,
    notices,
    composed,
    saveResult,
    pages,
    changeSheet: (n: number) => {
      groups = n;
      for (const l of listeners) l();
    },
    rememberedPaper: () => paper,
    listenerCount: () => listeners.size,
  };
}

const flush = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

describe('PdfPreviewSession rendering', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });

  it('renders once 50 ms after the last of several changes, with the latest choices', async () => {
    const { session, renders, pages } = setup();
    session.open('Shelf');
    expect(session.state.rendering).toBe(true);
    vi.advanceTimersByTime(49);
    expect(renders).toHaveLength(0);
    vi.advanceTimersByTime(1);
    expect(renders).toHaveLength(1);
    expect(renders[0]!.input).toMatchObject({
      orientation: 'portrait',
      paperSize: 'a4',
      drawingTitle: 'Shelf',
    });
    renders[0]!.done.resolve(pages(2, 'a'));
    await vi.advanceTimersByTimeAsync(0);
    expect(session.state).toMatchObject({ images: ['a0', 'a1'], rendering: false, lastPageBottomMm: 100 });

    session.setOrientation('landscape');
    vi.advanceTimersByTime(30);
    session.setPaperSize('letter');
    session.setDrawingTitle('Bench');
    vi.advanceTimersByTime(49);
    expect(renders).toHaveLength(1);
    vi.advanceTimersByTime(1);
    expect(renders).toHaveLength(2);
    expect(renders[1]!.input).toMatchObject({
      orientation: 'landscape',
      paperSize: 'letter',
      drawingTitle: 'Bench',
    });
    // Switching summaries or zooming redraws nothing.
    session.setInclude('paint', false);
    session.zoomBy(3);
    vi.advanceTimersByTime(200);
    expect(renders).toHaveLength(2);
  });

  it('keeps the newer pages when an older render finishes last, and drops an older result that lands first', async () => {
    const { session, renders, pages, notices } = setup();
    session.open('Shelf');
    vi.advanceTimersByTime(50);
    session.setOrientation('landscape');
    vi.advanceTimersByTime(50);
    expect(renders).toHaveLength(2);
    renders[1]!.done.resolve(pages(1, 'new'));
    await vi.advanceTimersByTimeAsync(0);
    renders[0]!.done.resolve(pages(3, 'old'));
    await vi.advanceTimersByTimeAsync(0);
    expect(session.state.images).toEqual(['new0']);

    // An older run finishing while the newer request still waits out its pause paints nothing,
    // and an older failure says nothing.
    session.setPaperSize('letter');
    vi.advanceTimersByTime(50);
    session.setOrientation('portrait');
    renders[2]!.done.reject(new Error('late'));
    await vi.advanceTimersByTimeAsync(0);
    expect(session.state).toMatchObject({ images: ['new0'], rendering: true, renderFailed: false });
    expect(notices).toEqual([]);
    vi.advanceTimersByTime(50);
    renders[3]!.done.resolve(pages(2, 'last'));
    await vi.advanceTimersByTimeAsync(0);
    expect(session.state).toMatchObject({ images: ['last0', 'last1'], rendering: false });
  });

  it('reports a failed render, shows no pages and can render again', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const { session, renders, pages, notices } = setup();
    session.open('Shelf');
    vi.advanceTimersByTime(50);
    renders[0]!.done.resolve(pages(2, 'a'));
    await vi.advanceTimersByTimeAsync(0);
    session.setOrientation('landscape');
    vi.advanceTimersByTime(50);
    renders[1]!.done.reject(new Error('WebGL context lost'));
    await vi.advanceTimersByTimeAsync(0);
    expect(session.state).toMatchObject({ images: null, rendering: false, renderFailed: true });
    expect(session.canSave).toBe(false);
    expect(notices).toEqual([
      { message: 'Preview generation failed: WebGL context lost', severity: 'error' },
    ]);
    expect(console.error).toHaveBeenCalledWith(
      '[CutListPdfPreviewDialog] プレビュー生成失敗:',
      expect.any(Error),
    );
    session.setOrientation('portrait');
    vi.advanceTimersByTime(50);
    renders[2]!.done.resolve(null);
    await vi.advanceTimersByTimeAsync(0);
    expect(session.state).toMatchObject({ images: [], renderFailed: false });
    expect(session.canSave).toBe(false);
  });

  it('closing stops a waiting render and a running one from painting, and clears everything', async () => {
    const { session, renders, pages, listenerCount } = setup();
    session.open('Shelf');
    vi.advanceTimersByTime(50);
    session.zoomBy(5);
    expect(listenerCount()).toBe(1);
    session.dispose();
    renders[0]!.done.resolve(pages(2, 'a'));
    await vi.advanceTimersByTimeAsync(0);
    expect(session.state).toMatchObject({ images: null, rendering: false, zoom: 1 });
    expect(listenerCount()).toBe(0);
    session.open('Shelf');
    session.dispose();
    vi.advanceTimersByTime(100);
    expect(renders).toHaveLength(1);
  });
});

describe('PdfPreviewSession choices', () => {
  it.each([
    [[bar(1.82)], 'portrait'],
    [[bar(3.6)], 'landscape'],
  ] as const)('opens a sheet in its default orientation', (items, orientation) => {
    const { session } = setup([...items]);
    session.open('x');
    expect(session.state.orientation).toBe(orientation);
    session.dispose();
  });

  it('falls back to portrait when the sheet cannot be read, and remembers the paper', () => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const t = setup();
    const broken = new PdfPreviewSession({
      source: () => {
        throw new Error('no sheet');
      },
      renderPages: async () => null,
      paperSize: () => 'letter',
      subscribeTallies: () => () => undefined,
      tallies: () => ({
        paint: { rows: [], grandTotalArea: 0, grandTotalCost: 0, unpaintedArea: 0 },
        screw: { rows: [], grandTotalCount: 0 },
      }),
    });
    broken.open('x');
    expect(broken.state).toMatchObject({ orientation: 'portrait', paperSize: 'letter' });
    expect(broken.state.summaries.material).toBeNull();
    broken.dispose();
    t.session.open('x');
    expect(t.session.state.paperSize).toBe('a4');
    t.session.setPaperSize('letter');
    expect(t.rememberedPaper()).toBe('letter');
    t.session.dispose();
    t.session.open('x');
    expect(t.session.state.paperSize).toBe('letter');
    t.session.dispose();
  });

  it('follows the sheet: the material summary is taken again on each change notification', () => {
    const { session, changeSheet } = setup();
    session.open('x');
    expect(session.state.summaries.material?.groups).toHaveLength(2);
    changeSheet(0);
    expect(session.state.summaries.material?.groups).toHaveLength(0);
    session.dispose();
    changeSheet(3);
    expect(session.state.summaries.material).toBeNull();
  });

  it.each([
    [1, -0.5, 0.5],
    [1, -7, 0.5],
    [1, 30, 4],
    [0.7, 0.1, 0.8],
    [1.1, 0.1, 1.2],
  ])('zoom %f by %f gives %f', (from, delta, to) => {
    expect(clampZoom(from + delta)).toBe(to);
  });
});

describe('PdfPreviewSession saving', () => {
  async function ready(over: Partial<PdfPreviewDeps> = {}) {
    vi.useFakeTimers();
    const t = setup([bar(1.82)], over);
    t.session.open('  Shelf  ');
    vi.advanceTimersByTime(50);
    t.renders[0]!.done.resolve(t.pages(2, 'p'));
    await vi.advanceTimersByTimeAsync(0);
    vi.useRealTimers();
    return t;
  }

  it('composes from the pages on screen with only the given summaries, and names the file', async () => {
    const t = await ready();
    t.session.setOrientation('portrait');
    const outcome = await t.session.save(['paint']);
    expect(outcome).toBe('saved');
    expect(t.composed[0]).toMatchObject({
      imageDataUrls: ['p0', 'p1'],
      drawingTitle: '  Shelf  ',
      orientation: 'portrait',
      paperSize: 'a4',
      cutListSummary: null,
      screwAggregate: null,
      lastPageBottomMm: 100,
    });
    expect(t.composed[0]!.paintAggregate?.unpaintedArea).toBe(0.5);
    expect(t.saveResult).toHaveBeenCalledWith(expect.anything(), 'Shelf-cut-list');
    expect(t.notices).toEqual([{ message: 'PDF downloaded', severity: 'success' }]);
    expect(t.session.state.saving).toBe(false);
  });

  it.each([
    [{ canceled: true }, 'canceled', []],
    [
      { canceled: false, savedPath: '/home/me/Shelf-cut-list.pdf' },
      'saved',
      [{ message: 'PDF saved: /home/me/Shelf-cut-list.pdf', severity: 'success' }],
    ],
  ] as const)('save result %o gives %s', async (result, outcome, notices) => {
    const t = await ready({ savePdf: async () => result });
    expect(await t.session.save(['material'])).toBe(outcome);
    expect(t.notices).toEqual(notices);
    expect(t.session.state.images).toEqual(['p0', 'p1']);
  });

  it('says why a save failed, keeps the pages and can save again', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    let fail = true;
    const t = await ready({
      savePdf: async () => {
        if (fail) throw new Error('disk full');
        return { canceled: false };
      },
    });
    const pending = t.session.save(['material']);
    expect(t.session.state.saving).toBe(true);
    expect(t.session.canSave).toBe(false);
    expect(await t.session.save(['material'])).toBe('unavailable');
    t.session.setOrientation('landscape');
    expect(t.session.state.orientation).toBe('portrait');
    expect(await pending).toBe('failed');
    expect(t.notices).toEqual([{ message: 'PDF save failed: disk full', severity: 'error' }]);
    expect(console.error).toHaveBeenCalledWith('[CutListPdfPreviewDialog] PDF 保存失敗:', expect.any(Error));
    expect(t.session.state).toMatchObject({ saving: false, images: ['p0', 'p1'] });
    fail = false;
    expect(await t.session.save(['material'])).toBe('saved');
  });

  it('does not save while a newer render is pending', async () => {
    const t = await ready();
    t.session.setPaperSize('letter');
    expect(t.session.canSave).toBe(false);
    expect(await t.session.save([])).toBe('unavailable');
    expect(t.composed).toEqual([]);
    t.session.dispose();
    await flush();
  });
});
