// @vitest-environment happy-dom
// The page drawing renders each view when it comes to the view's slot, draws it, makes the page draw
// it at once and lets it go, one view at a time; a view that does not render fails the pages.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { layoutPrintPages } from './printLayout';
import type { PrintViewImage } from './printRenderer';
import { printSources } from './printSources';
import { PRINT_DEFAULTS } from './printStore';
import { renderPrintPages } from './renderPrintPages';

vi.mock('../pdf/summaryTables', () => ({
  loadTableFonts: async () => undefined,
  TABLE_FONT_LIST: 'sans-serif',
}));

let log: string[] = [];

/** A 2D context that writes down what is drawn. */
function recordingContext(): Partial<CanvasRenderingContext2D> {
  return {
    fillRect: () => undefined,
    strokeRect: () => undefined,
    fillText: () => undefined,
    drawImage: ((image: { name: string }) => void log.push(`draw ${image.name}`)) as never,
    getImageData: (() => void log.push('settle')) as never,
  };
}

beforeEach(() => {
  log = [];
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockImplementation((() => recordingContext()) as never);
  vi.spyOn(HTMLCanvasElement.prototype, 'toDataURL').mockImplementation(() => {
    log.push('page');
    return 'data:image/png;base64,page';
  });
});
afterEach(() => vi.restoreAllMocks());

const pages = () => {
  const sources = printSources({ ...PRINT_DEFAULTS, mode: 'projection' }, [], []);
  return layoutPrintPages(sources, 'projection', '4up', 'Bench', 'a4');
};

function render(name: string, fails = false) {
  return async () => {
    log.push(`render ${name}`);
    if (fails) return null;
    return { name, close: () => void log.push(`close ${name}`) } as unknown as PrintViewImage;
  };
}

describe('renderPrintPages with views rendered as the page comes to them', () => {
  it('renders, draws, settles and lets go of each view before the next, slot after slot', async () => {
    const keys = ['projection:top', 'projection:front', 'projection:side', 'projection:third'];
    const out = await renderPrintPages(pages(), Object.fromEntries(keys.map((k) => [k, render(k)])));
    expect(out).toEqual(['data:image/png;base64,page']);
    const order = pages()[0]!.slots.map((slot) => slot.source.viewKey);
    expect(order).toEqual(keys);
    expect(log).toEqual([
      ...order.flatMap((k) => [`render ${k}`, `draw ${k}`, 'settle', `close ${k}`]),
      'page',
    ]);
  });

  it('fails the pages on a view that does not render, the views before it let go', async () => {
    const images = {
      'projection:top': render('projection:top'),
      'projection:third': render('projection:third'),
      'projection:front': render('projection:front', true),
      'projection:side': render('projection:side'),
    };
    await expect(renderPrintPages(pages(), images)).rejects.toThrow(
      'no off-screen image of projection:front',
    );
    expect(log).toEqual([
      'render projection:top',
      'draw projection:top',
      'settle',
      'close projection:top',
      'render projection:front',
    ]);
  });
});
