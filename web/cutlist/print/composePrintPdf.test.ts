import { encode } from 'fast-png';
import { afterEach, describe, expect, it } from 'vitest';
import { bytesToBase64 } from '../../files/base64';
import { setLanguage } from '../../i18n/index';
import { composePrintPdf } from './composePrintPdf';
import '../../viewport/EditorViewport'; // the engine the store actions reach

const png = `data:image/png;base64,${bytesToBase64(encode({ width: 2, height: 2, data: new Uint8Array(16).fill(255), channels: 4 }))}`;

afterEach(() => setLanguage('ja'));

describe('composePrintPdf', () => {
  it.each([
    ['a4', 297, 210, ' Bench ', 'Bench'],
    ['letter', 279.4, 215.9, '   ', '新しいプロジェクト'],
  ] as const)('lays each image over a whole landscape %s page', (paper, width, height, title, shownTitle) => {
    const doc = composePrintPdf([png, png], title, paper);
    expect(doc.getNumberOfPages()).toBe(2);
    for (const page of [1, 2]) {
      doc.setPage(page);
      expect(doc.internal.pageSize.getWidth()).toBeCloseTo(width, 1);
      expect(doc.internal.pageSize.getHeight()).toBeCloseTo(height, 1);
    }
    const properties = (doc as unknown as { __private__: { getDocumentProperty(key: string): string } }).__private__;
    expect(properties.getDocumentProperty('title')).toBe(shownTitle);
  });

  it('refuses an empty page list', () => {
    expect(() => composePrintPdf([], 'Bench', 'a4')).toThrow('composePrintPdf: 空のページ画像配列が渡されました');
  });
});
