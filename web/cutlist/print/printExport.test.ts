import type { jsPDF } from 'jspdf';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { setLanguage } from '../../i18n/index';
import { exportPrintPdf, type PrintExportDeps, type PrintViewsHandle } from './printExport';
import { printSources } from './printSources';
import { PRINT_DEFAULTS } from './printStore';
import '../../viewport/EditorViewport'; // the engine the store actions reach

afterEach(() => {
  vi.restoreAllMocks();
  return setLanguage('ja');
});

function run(images: (viewKey: string) => string, save: PrintExportDeps['savePdf']) {
  const notify = vi.fn();
  const renderPages = vi.fn(async () => ['page']);
  const composePdf = vi.fn(() => ({}) as jsPDF);
  const sizes: [string, number, number][] = [];
  const views: PrintViewsHandle = {
    resetAll: () => undefined,
    getDataUrls: async (wanted) => {
      const out: Record<string, string> = {};
      for (const [key, size] of wanted) {
        sizes.push([key, size.width, size.height]);
        out[key] = images(key);
      }
      return out;
    },
  };
  const sources = printSources({ ...PRINT_DEFAULTS, mode: 'projection' }, [], []);
  const outcome = exportPrintPdf(
    views,
    { sources, mode: 'projection', layout: '4up', title: ' Bench/1 ', paper: 'a4' },
    { nextFrame: async () => undefined, notify, renderPages, composePdf, savePdf: save },
  );
  return { outcome, notify, renderPages, composePdf, sizes };
}

describe('exportPrintPdf', () => {
  it('renders every view at its slot size, saves under the cleaned name and says where', async () => {
    await setLanguage('en');
    const save = vi.fn(async () => ({ canceled: false, savedPath: '/home/u/Bench_1-print.pdf' }));
    const r = run(() => 'data:image/png;base64,x', save);
    expect(await r.outcome).toBe('saved');
    expect(r.sizes).toEqual([
      ['projection:top', 1638, 1020],
      ['projection:front', 1638, 1020],
      ['projection:side', 1638, 1020],
      ['projection:third', 1638, 1020],
    ]);
    expect(save).toHaveBeenCalledWith(expect.anything(), 'Bench_1-print');
    expect(r.notify).toHaveBeenCalledWith('PDF saved: /home/u/Bench_1-print.pdf', { severity: 'success', duration: 3000 });
  });

  it.each([
    ['a cancelled dialog says nothing', { canceled: true }, null],
    ['a download says so', { canceled: false }, 'PDF downloaded'],
  ] as const)('%s', async (_, result, message) => {
    await setLanguage('en');
    const r = run(() => 'data:image/png;base64,x', async () => result);
    expect(await r.outcome).toBe(result.canceled ? 'canceled' : 'saved');
    expect(r.notify.mock.calls.map((c) => c[0])).toEqual(message ? [message] : []);
  });

  it('fails without saving when a view came back empty from every off-screen attempt', async () => {
    await setLanguage('en');
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const save = vi.fn(async () => ({ canceled: false }));
    const r = run((key) => (key === 'projection:front' ? '' : 'data:image/png;base64,x'), save);
    expect(await r.outcome).toBe('failed');
    expect(r.renderPages).not.toHaveBeenCalled();
    expect(save).not.toHaveBeenCalled();
    expect(r.notify).toHaveBeenCalledWith('PDF export failed', { severity: 'error' });
    expect(error).toHaveBeenCalledWith('[PrintModeView] PDF export failed:', expect.any(Error));
  });
});

// Views that offer renders hand them to the page drawing, which calls each when it comes to the
// view's slot: the export makes no picture of its own, and no PNG of a view.
describe('exportPrintPdf with the views rendered by the page drawing', () => {
  it('hands every view over as a render, in slot order, and asks for no data URL', async () => {
    await setLanguage('en');
    const rendered: string[] = [];
    const views: PrintViewsHandle = {
      resetAll: () => undefined,
      getDataUrls: vi.fn(async () => ({})),
      viewRenders: (sizes) =>
        Object.fromEntries(
          [...sizes.keys()].map((key) => [
            key,
            async () => {
              rendered.push(key);
              return { close: () => undefined } as unknown as ImageBitmap;
            },
          ]),
        ),
    };
    const renderPages = vi.fn(async (_pages: unknown, images: Readonly<Record<string, unknown>>) => {
      expect(rendered).toEqual([]);
      expect(Object.values(images).every((image) => typeof image === 'function')).toBe(true);
      return ['page'];
    });
    const save = vi.fn(async () => ({ canceled: false }));
    const sources = printSources({ ...PRINT_DEFAULTS, mode: 'projection' }, [], []);
    const outcome = await exportPrintPdf(
      views,
      { sources, mode: 'projection', layout: '4up', title: 'Bench', paper: 'a4' },
      { nextFrame: async () => undefined, notify: vi.fn(), renderPages, composePdf: vi.fn(() => ({}) as jsPDF), savePdf: save },
    );
    expect(outcome).toBe('saved');
    expect(views.getDataUrls).not.toHaveBeenCalled();
    expect(Object.keys(renderPages.mock.calls[0]![1])).toEqual([
      'projection:top',
      'projection:front',
      'projection:side',
      'projection:third',
    ]);
  });
});
