import { describe, expect, it } from 'vitest';
import { saveScreenshot, useBrowser } from '../browser';

type Lab = {
  roundTrip: (w: number, h: number) => Promise<Record<string, unknown>>;
  failures: () => Promise<{ empty: string | null; corrupt: string | null; emptyUrl: string }>;
  base64Matches: (lengths: number[]) => { length: number; equal: boolean; roundTrip: boolean }[];
};

describe('picture coding', () => {
  const browser = useBrowser();

  async function openLab() {
    const session = await browser.open('/e2e/pages/picture.html');
    await session.page.waitForFunction(() => document.title === 'picture ready');
    return session;
  }

  it('stores an image file compressed and gives back its own bytes', async () => {
    const { page } = await openLab();
    const picture = await page.evaluate(() =>
      (window as unknown as { pictureLab: Lab }).pictureLab.roundTrip(160, 90),
    );
    expect(picture).toMatchObject({
      imageMimeType: 'image/png',
      naturalWidth: 160,
      naturalHeight: 90,
      originalFileName: 'Photo.PNG',
      sameBytes: true,
      shownSize: [160, 90],
      prefix: 'data:image/png;base64,',
      // zlib's header byte for deflate with the default window
      firstByte: 0x78,
    });
    expect(picture.aspectRatio).toBeCloseTo(160 / 90, 10);
    await saveScreenshot(page, 'picture-round-trip');
  });

  it('names empty and undecodable input', async () => {
    const { page } = await openLab();
    const failures = await page.evaluate(() =>
      (window as unknown as { pictureLab: Lab }).pictureLab.failures(),
    );
    expect(failures).toEqual({
      empty: '画像ファイルが空です',
      corrupt: '画像のデコードに失敗しました',
      emptyUrl: '',
    });
  });

  it('encodes Base64 in slices exactly as in one go', async () => {
    const { page } = await openLab();
    const lengths = [
      0,
      1,
      2,
      3,
      32767,
      32768,
      32769,
      65535,
      65536,
      65537,
      98304,
      1024 * 1024,
      1024 * 1024 + 1,
    ];
    const results = await page.evaluate(
      (l) => (window as unknown as { pictureLab: Lab }).pictureLab.base64Matches(l),
      lengths,
    );
    expect(results).toEqual(lengths.map((length) => ({ length, equal: true, roundTrip: true })));
  });
});
