import { afterEach, describe, expect, it } from 'vitest';
import { i18n, setLanguage } from '../../i18n/index';
import { printPdfFileName } from './composePrintPdf';
import { layoutPrintPages, slotPixels } from './printLayout';
import { printSources, type PrintSource } from './printSources';
import { PRINT_DEFAULTS } from './printStore';
import type { Snap } from '../../state/snapAlbumStore';
import '../../viewport/EditorViewport'; // the engine the store actions reach

const slide = (id: number, name: string): Snap => ({
  id,
  name,
  camera: { position: { x: 1, y: 1, z: 1 }, target: { x: 0, y: 0, z: 0 }, fov: 20, isOrthographic: false },
});

const views = (n: number): PrintSource[] => Array.from({ length: n }, (_, i) => ({ kind: 'snap', snap: slide(i + 1, `View ${i + 1}`), viewKey: `snap:${i + 1}`, caption: `View ${i + 1}` }));

const rounded = (v: number) => Math.round(v * 1000) / 1000;

afterEach(() => setLanguage('ja'));

describe('layoutPrintPages', () => {
  it('puts six views 4-up on two numbered pages, the second with two cells blank', () => {
    const pages = layoutPrintPages(views(6), 'selective', '4up', 'Bench', 'a4');
    expect(pages.map((p) => [p.titleLeft, p.titleRight, p.slots.length])).toEqual([
      ['Bench', '1 / 2', 4],
      ['Bench', '2 / 2', 2],
    ]);
    // A4 landscape: drawing area 277 x 184 from (10, 16); cells 136.5 x 90 with 4 mm between.
    expect(pages[0]!.slots.map((s) => [s.source.caption, s.x, s.y, s.width, s.height].map((v) => (typeof v === 'number' ? rounded(v) : v)))).toEqual([
      ['View 1', 10, 16, 136.5, 85],
      ['View 2', 150.5, 16, 136.5, 85],
      ['View 3', 10, 110, 136.5, 85],
      ['View 4', 150.5, 110, 136.5, 85],
    ]);
    const first = pages[0]!.slots[0]!;
    expect([first.captionX, rounded(first.captionY), first.showCaption]).toEqual([78.25, 104.8, true]);
    expect(slotPixels(first)).toEqual({ width: 1638, height: 1020 });
    expect([pages[0]!.widthMm, pages[0]!.heightMm, pages[0]!.titleRightXMm, pages[0]!.titleBaselineMm]).toEqual([297, 210, 287, 13]);
  });

  it('gives each view a whole page 1-up, titled with the view, without a caption under it', () => {
    const pages = layoutPrintPages(views(2), 'selective', '1up', 'Bench', 'a4');
    expect(pages.map((p) => [p.titleLeft, p.titleRight])).toEqual([
      ['Bench — View 1', '1 / 2'],
      ['Bench — View 2', '2 / 2'],
    ]);
    expect(pages[1]!.slots).toMatchObject([{ x: 10, y: 16, width: 277, height: 184, showCaption: false }]);
  });

  it('lays the projection sheet out on one page, third view top right, and none without sources', () => {
    const sources = printSources({ ...PRINT_DEFAULTS, mode: 'projection' }, [], []);
    const [page, ...rest] = layoutPrintPages(sources, 'projection', '1up', 'Bench', 'letter');
    expect(rest).toEqual([]);
    expect([page!.widthMm, page!.heightMm, page!.titleRight]).toEqual([279.4, 215.9, '1 / 1']);
    const at = Object.fromEntries(page!.slots.map((s) => [s.source.viewKey, [rounded(s.x), rounded(s.y)]]));
    // Letter landscape: drawing 259.4 x 189.9; cells 127.7 x 92.95.
    expect(at).toEqual({
      'projection:top': [10, 16],
      'projection:third': [141.7, 16],
      'projection:front': [10, 112.95],
      'projection:side': [141.7, 112.95],
    });
    expect(page!.slots.every((s) => s.showCaption)).toBe(true);
    expect(layoutPrintPages([], 'selective', '4up', 'Bench', 'a4')).toEqual([]);
  });
});

describe('printSources', () => {
  it.each([
    ['right-isome', ['Top', 'Front', 'Right', 'Right isometric']],
    ['left-isome', ['Top', 'Front', 'Right', 'Left isometric']],
    ['perspective', ['Top', 'Front', 'Right', 'Perspective']],
    ['none', ['Top', 'Front', 'Right']],
  ] as const)('projection with the third view %s', async (thirdView, captions) => {
    await setLanguage('en');
    const sources = printSources({ ...PRINT_DEFAULTS, mode: 'projection', thirdView }, [slide(1, 'A')], [0]);
    expect(sources.map((s) => s.caption)).toEqual(captions);
  });

  it('takes the current view with the folders shown at entry, then the chosen slides in album order', async () => {
    await setLanguage('ja');
    const slides = [slide(3, '正面'), slide(1, '斜め'), slide(7, '裏')];
    const sources = printSources({ ...PRINT_DEFAULTS, selectedSnapIds: { 7: true, 3: true, 1: false } }, slides, [0, 2]);
    expect(sources.map((s) => [s.viewKey, s.caption])).toEqual([
      ['current', '現在の表示'],
      ['snap:3', '正面'],
      ['snap:7', '裏'],
    ]);
    expect(sources[0]).toMatchObject({ kind: 'current', visibleLayerIds: [0, 2] });
    expect(printSources({ ...PRINT_DEFAULTS, includeCurrent: false }, slides, [0])).toEqual([]);
  });
});

describe('printPdfFileName', () => {
  it.each([
    ['ja', ' 本棚 ', '本棚-図面'],
    ['ja', '', '新しいプロジェクト-図面'],
    ['en', '../../Desktop/x', '_.._Desktop_x-print'],
    ['en', ' . ', 'Untitled project-print'],
  ] as const)('in %s, %j names %s', async (language, title, name) => {
    await setLanguage(language);
    expect(i18n.language).toBe(language);
    expect(printPdfFileName(title)).toBe(name);
  });
});
