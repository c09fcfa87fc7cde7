import { afterEach, describe, expect, it } from 'vitest';
import { i18n, setLanguage } from '../../i18n/index';
import { cutListPageGeometry, cutListPdfFileName, defaultCutListOrientation } from './pageGeometry';

describe('cutListPageGeometry', () => {
  it('lays out an A4 portrait page', () => {
    expect(cutListPageGeometry()).toEqual({
      widthMm: 210,
      heightMm: 297,
      edgeWidthMm: 194,
      edgeHeightMm: 281,
      frameLeftMm: 8,
      frameTopMm: 8,
      drawLeftMm: 10,
      drawTopMm: 16,
      drawWidthMm: 190,
      drawHeightMm: 265,
      footerBaselineY: 287,
      rtWidth: 2094,
      rtHeight: 2920,
    });
  });

  it.each([
    ['landscape', 'a4', 297, 210, 2920, 1876],
    ['portrait', 'letter', 215.9, 279.4, 2312, 2920],
    ['landscape', 'letter', 279.4, 215.9, 2920, 2070],
  ] as const)('%s %s is %f x %f mm, rendered %i x %i', (orientation, paper, w, h, rtW, rtH) => {
    const g = cutListPageGeometry(orientation, paper);
    expect([g.widthMm, g.heightMm]).toEqual([w, h]);
    expect([g.rtWidth, g.rtHeight]).toEqual([rtW, rtH]);
    expect(g.footerBaselineY).toBeCloseTo(h - 10, 9);
  });
});

describe('defaultCutListOrientation', () => {
  const bar = (BaseLength: number) => ({ Type: 'CutDiagram', BaseLength });
  it.each([
    [[bar(1.82)], 'portrait'],
    [[bar(2)], 'portrait'],
    [[{ Type: 'TitleLine' }, bar(1.82), bar(3.6)], 'landscape'],
    [[], 'portrait'],
  ])('%o gives %s', (items, orientation) => expect(defaultCutListOrientation(items)).toBe(orientation));
});

describe('cutListPdfFileName', () => {
  afterEach(() => setLanguage('ja'));
  it.each([
    ['ja', '  本棚 ', '本棚-材料取り図'],
    ['ja', '   ', '新しいプロジェクト-材料取り図'],
    ['en', '', 'Untitled project-cut-list'],
    ['en', 'Shelf', 'Shelf-cut-list'],
    // A title cannot aim the save dialog at another folder.
    ['en', '../../etc/passwd', '_.._etc_passwd-cut-list'],
    ['en', ' .. ', 'Untitled project-cut-list'],
    ['ja', 'C:\\棚<1>?', 'C__棚_1__-材料取り図'],
  ])('in %s, %j names %s', async (language, title, name) => {
    await setLanguage(language as 'ja' | 'en');
    expect(i18n.language).toBe(language);
    expect(cutListPdfFileName(title)).toBe(name);
  });
});
