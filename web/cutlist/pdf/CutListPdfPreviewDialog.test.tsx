// @vitest-environment happy-dom
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { encode } from 'fast-png';
import { Group, Scene } from 'three';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { bytesToBase64 } from '../../files/base64';
import { FakeHost } from '../../host/fakeHost';
import { SnackbarProvider } from '../../frame/dialogs/snackbar';
import { i18n } from '../../i18n/index';
import { useDialogStore } from '../../state/dialogStore';
import { useSettingsStore } from '../../state/settingsStore';
import { resetEditorState } from '../../state/testing';
import type { SaveCutListPdfResult } from './composeCutListPdf';
import { CutListPdfPreviewDialog, CutListPdfPreviewDialogHost } from './CutListPdfPreviewDialog';
import type { PdfPreviewDeps } from './pdfPreviewSession';
import type { RenderCutListPagesInput } from './renderCutListPages';

beforeAll(async () => {
  await i18n.changeLanguage('en');
});
afterEach(async () => {
  cleanup();
  resetEditorState();
  vi.restoreAllMocks();
  await i18n.changeLanguage('en');
});

const bar = (length: number) => ({
  Type: 'CutDiagram',
  Objects: new Group(),
  BaseLength: length,
  BaseWidth: 0.089,
  PartsList: [],
});

const source = (length = 3.6) => ({
  Scene: new Scene(),
  ItemList: [bar(length)],
  subscribeChange: () => () => undefined,
  Summarize: () => ({
    groups: [],
    totalBaseCount: 0,
    totalCutCount: 0,
    autoCutCount: 0,
    cutCountOverridden: false,
    materialPriceYen: null,
    cutUnitPriceYen: null,
    cutFeeYen: null,
    totalPriceYen: null,
    totalWeightKg: null,
  }),
});

/** Page images stand for what the graphics card would draw; happy-dom has none. */
function pagesFor(input: RenderCutListPagesInput) {
  const count = input.orientation === 'landscape' ? 3 : 2;
  return {
    images: Array.from({ length: count }, (_, i) => `data:image/png;base64,${input.paperSize}${i}`),
    lastPageBottomMm: 120,
  };
}

function open(deps: Partial<PdfPreviewDeps>, onClose = vi.fn()) {
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  render(
    <SnackbarProvider>
      <CutListPdfPreviewDialog
        open
        onClose={onClose}
        drawingTitle="Bench"
        deps={{
          source: () => source(),
          nextFrame: () => Promise.resolve(),
          ...deps,
        }}
      />
    </SnackbarProvider>,
  );
  return onClose;
}

const pageImages = () => screen.queryAllByRole('img', { name: /Cut list PDF preview/ });
const saveButton = () => screen.getByTestId('pdf-save') as HTMLButtonElement;

describe('CutListPdfPreviewDialog', () => {
  it('opens in the sheet orientation, and re-renders when paper or orientation change', async () => {
    useSettingsStore.getState().setLastPaperSize('a4');
    const renderPages = vi.fn(async (input: RenderCutListPagesInput) => pagesFor(input));
    open({ renderPages });
    expect(screen.getByText('Generating preview...')).toBeTruthy();
    await waitFor(() => expect(pageImages()).toHaveLength(3));
    expect(pageImages()[0]!.getAttribute('alt')).toBe('Cut list PDF preview (page 1/3)');
    expect((screen.getByRole('radio', { name: 'Landscape' }) as HTMLInputElement).checked).toBe(true);
    expect(screen.getByTestId('pdf-paper-label').textContent).toBe('Paper: A4 (Landscape)');
    expect(screen.getByTestId('pdf-pages-label').textContent).toBe('Pages: 3 pages');
    expect(saveButton().disabled).toBe(false);

    fireEvent.click(screen.getByRole('radio', { name: 'Portrait' }));
    fireEvent.click(screen.getByRole('radio', { name: 'Letter (8.5 × 11 in)' }));
    // The old pages stay under the overlay until the new ones arrive; saving waits.
    expect(screen.getByTestId('pdf-rendering-overlay')).toBeTruthy();
    expect(saveButton().disabled).toBe(true);
    await waitFor(() => expect(pageImages()).toHaveLength(2));
    expect(renderPages).toHaveBeenCalledTimes(2);
    expect(renderPages.mock.calls[1]![0]).toMatchObject({ orientation: 'portrait', paperSize: 'letter' });
    expect(pageImages()[0]!.getAttribute('src')).toContain('letter0');
    expect(useSettingsStore.getState().lastPaperSize).toBe('letter');
    expect(screen.getByTestId('pdf-paper-label').textContent).toBe('Paper: Letter (Portrait)');
  });

  it('reads a single page bare in English and with its unit in Japanese', async () => {
    open({ renderPages: async () => ({ images: ['data:image/png;base64,one'], lastPageBottomMm: 120 }) });
    await waitFor(() => expect(pageImages()).toHaveLength(1));
    expect(screen.getByTestId('pdf-pages-label').textContent).toBe('Pages: 1');
    await act(() => i18n.changeLanguage('ja'));
    await waitFor(() => expect(screen.getByTestId('pdf-pages-label').textContent).toBe('ページ数: 1 ページ'));
  });

  it('marks summaries without content, and leaves out a table that cannot be drawn', async () => {
    const warn = vi.fn();
    open({
      renderPages: async (input) => pagesFor(input),
      tallies: () => ({
        paint: { rows: [], grandTotalArea: 0, grandTotalCost: 0, unpaintedArea: 0.4 },
        screw: { rows: [], grandTotalCount: 0 },
      }),
    });
    vi.mocked(console.warn).mockImplementation(warn);
    await waitFor(() => expect(pageImages()).toHaveLength(3));
    const material = screen.getByRole('switch', {
      name: 'Material summary (no targets)',
    }) as HTMLInputElement;
    const paint = screen.getByRole('switch', { name: 'Paint summary' }) as HTMLInputElement;
    expect(material.disabled).toBe(true);
    expect(paint.disabled).toBe(false);
    expect(paint.checked).toBe(true);
    expect(
      (screen.getByRole('switch', { name: 'Screw / nail summary (no targets)' }) as HTMLInputElement)
        .disabled,
    ).toBe(true);
    // happy-dom has no 2D canvas: the paint table's image fails and the preview goes on without it.
    expect(screen.queryByTestId('pdf-table-paint')).toBeNull();
    expect(screen.getByTestId('pdf-pages-label').textContent).toBe('Pages: 3 pages');
    expect(warn).toHaveBeenCalledWith(
      '[CutListPdfPreviewDialog] renderPaintSummaryImage failed:',
      expect.any(Error),
    );
  });

  it('says when rendering failed or there is nothing to export, and keeps saving off', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    let fail = true;
    open({
      renderPages: async () => {
        if (fail) throw new Error('RenderTarget 構築に失敗しました');
        return null;
      },
    });
    await waitFor(() => expect(screen.getByText('Failed to generate preview')).toBeTruthy());
    expect(screen.getByText('Preview generation failed: RenderTarget 構築に失敗しました')).toBeTruthy();
    expect(saveButton().disabled).toBe(true);
    fail = false;
    fireEvent.click(screen.getByRole('radio', { name: 'Portrait' }));
    await waitFor(() => expect(screen.getByText('No targets to export')).toBeTruthy());
    expect(saveButton().disabled).toBe(true);
    expect(screen.getByTestId('pdf-pages-label').textContent).toBe('Pages: —');
  });

  it('saves, says so and closes; a failed save stays open and says why', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const results: (SaveCutListPdfResult | Error)[] = [
      new Error('EACCES: permission denied'),
      { canceled: true },
      { canceled: false, savedPath: '/tmp/Bench-cut-list.pdf' },
    ];
    const savePdf = vi.fn(async () => {
      const next = results.shift()!;
      if (next instanceof Error) throw next;
      return next;
    });
    const composePdf = vi.fn(async () => ({}) as never);
    const onClose = open({ renderPages: async (input) => pagesFor(input), savePdf, composePdf });
    await waitFor(() => expect(saveButton().disabled).toBe(false));

    fireEvent.click(saveButton());
    await waitFor(() => expect(screen.getByText('PDF save failed: EACCES: permission denied')).toBeTruthy());
    await waitFor(() => expect(saveButton().disabled).toBe(false));
    expect(onClose).not.toHaveBeenCalled();
    expect(pageImages()).toHaveLength(3);

    fireEvent.click(saveButton());
    await waitFor(() => expect(savePdf).toHaveBeenCalledTimes(2));
    await waitFor(() => expect(saveButton().disabled).toBe(false));
    expect(onClose).not.toHaveBeenCalled();

    fireEvent.click(saveButton());
    await waitFor(() => expect(onClose).toHaveBeenCalledTimes(1));
    expect(screen.getByText('PDF saved: /tmp/Bench-cut-list.pdf')).toBeTruthy();
    expect(savePdf).toHaveBeenLastCalledWith(expect.anything(), 'Bench-cut-list');
  });

  it('zooms between 50 % and 400 % with the buttons and Ctrl with the wheel', async () => {
    open({ renderPages: async (input) => pagesFor(input) });
    await waitFor(() => expect(pageImages()).toHaveLength(3));
    const zoomOut = screen.getByRole('button', { name: 'Zoom out' }) as HTMLButtonElement;
    const zoomIn = screen.getByRole('button', { name: 'Zoom in' }) as HTMLButtonElement;
    const percent = () => screen.getByTestId('pdf-zoom').textContent;
    for (let i = 0; i < 6; i++) fireEvent.click(zoomOut);
    expect(percent()).toBe('50%');
    expect(zoomOut.disabled).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: 'Reset zoom to 100%' }));
    expect(percent()).toBe('100%');
    const area = screen.getByTestId('pdf-preview');
    // happy-dom's wheel events carry no modifier keys of their own.
    const wheel = (modifier: 'ctrlKey' | 'metaKey' | null) => {
      const event = new WheelEvent('wheel', { deltaY: -100, cancelable: true });
      for (const key of ['ctrlKey', 'metaKey'] as const)
        Object.defineProperty(event, key, { value: key === modifier });
      area.dispatchEvent(event);
      return event.defaultPrevented;
    };
    act(() => {
      expect(wheel('ctrlKey')).toBe(true);
      expect(wheel('metaKey')).toBe(true);
      expect(wheel(null)).toBe(false);
    });
    expect(percent()).toBe('120%');
    for (let i = 0; i < 40; i++) fireEvent.click(zoomIn);
    expect(percent()).toBe('400%');
    expect(zoomIn.disabled).toBe(true);
  });

  it('renders again in the new language', async () => {
    const renderPages = vi.fn(async (input: RenderCutListPagesInput) => pagesFor(input));
    open({ renderPages });
    await waitFor(() => expect(renderPages).toHaveBeenCalledTimes(1));
    await act(async () => {
      await i18n.changeLanguage('ja');
    });
    await waitFor(() => expect(renderPages).toHaveBeenCalledTimes(2));
    expect(screen.getByRole('heading', { name: '材料取り図 PDF' })).toBeTruthy();
  });
});

describe('CutListPdfPreviewDialog saving through the desktop host', () => {
  let host: FakeHost;
  beforeEach(() => {
    host = new FakeHost().install();
  });
  afterEach(() => host.uninstall());

  const png = `data:image/png;base64,${bytesToBase64(
    encode({ width: 4, height: 6, data: new Uint8Array(96).fill(200), channels: 4 }),
  )}`;
  const realPages = { renderPages: async () => ({ images: [png, png], lastPageBottomMm: 120 }) };

  it('writes the composed document where the save dialog says, notifies and closes', async () => {
    host.answer('dialog.save', () => '/out/Bench-cut-list.pdf');
    const onClose = open(realPages);
    await waitFor(() => expect(saveButton().disabled).toBe(false));
    fireEvent.click(saveButton());
    await waitFor(() => expect(onClose).toHaveBeenCalledTimes(1));
    const [call] = host.callsOf('dialog.save');
    expect(call!.args.options).toMatchObject({
      defaultPath: expect.stringMatching(/Bench-cut-list\.pdf$/),
      filters: [{ name: 'PDF file', extensions: ['pdf'] }],
    });
    const bytes = host.files.get('/out/Bench-cut-list.pdf')!;
    expect(new TextDecoder().decode(bytes.subarray(0, 5))).toBe('%PDF-');
    expect(screen.getByText('PDF saved: /out/Bench-cut-list.pdf')).toBeTruthy();
  });

  it('changes nothing when the save dialog is cancelled, and says why a write failed', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    let answer: string | null = null;
    host.answer('dialog.save', () => answer);
    host.answer('fs.writeFile', () => {
      throw new Error('read-only file system');
    });
    const onClose = open(realPages);
    await waitFor(() => expect(saveButton().disabled).toBe(false));
    fireEvent.click(saveButton());
    await waitFor(() => expect(host.callsOf('dialog.save')).toHaveLength(1));
    await waitFor(() => expect(saveButton().textContent).toBe('Save...'));
    expect(screen.queryByRole('status')).toBeNull();
    expect(screen.queryByRole('alert')).toBeNull();

    answer = '/ro/Bench-cut-list.pdf';
    fireEvent.click(saveButton());
    expect(await screen.findByText(/PDF save failed: .*read-only file system/)).toBeTruthy();
    expect(onClose).not.toHaveBeenCalled();
    expect(pageImages()).toHaveLength(2);
    expect(saveButton().disabled).toBe(false);
  });
});

describe('CutListPdfPreviewDialogHost', () => {
  it('opens from the dialog store and closes through it', () => {
    render(
      <SnackbarProvider>
        <CutListPdfPreviewDialogHost />
      </SnackbarProvider>,
    );
    expect(screen.queryByRole('dialog')).toBeNull();
    act(() => useDialogStore.getState().openCutListPdf());
    expect(screen.getByRole('dialog', { name: 'Cut list PDF' })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(useDialogStore.getState().cutListPdfOpen).toBe(false);
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});
