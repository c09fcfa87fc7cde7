// Test page: the picture coding of the file layer, reachable from the browser tests.
import { bytesToBase64, base64ToBytes } from '../../web/files/base64';
import { encodePictureBytes, loadPictureFromFile, pictureImageDataUrl } from '../../web/files/picture';

// A small PNG drawn here, so the test needs no picture file of its own.
async function drawPng(width: number, height: number): Promise<Uint8Array> {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d')!;
  context.fillStyle = '#c84';
  context.fillRect(0, 0, width, height);
  context.fillStyle = '#246';
  context.fillRect(0, 0, width / 2, height / 2);
  const blob = await new Promise<Blob>((done) => canvas.toBlob((b) => done(b!), 'image/png'));
  return new Uint8Array(await blob.arrayBuffer());
}

function pattern(length: number): Uint8Array {
  const bytes = new Uint8Array(length);
  let state = 12345;
  for (let i = 0; i < length; i += 1) {
    state = (state * 1103515245 + 12345) >>> 0;
    bytes[i] = state >>> 24;
  }
  return bytes;
}

// The whole input at once, as the reference the sliced encoder must equal.
function oneShotBase64(bytes: Uint8Array): string {
  let binary = '';
  for (const b of bytes) binary += String.fromCharCode(b);
  return btoa(binary);
}

const failure = (run: () => Promise<unknown>) =>
  run().then(
    () => null,
    (error: unknown) => (error instanceof Error ? error.message : String(error)),
  );

const lab = {
  async roundTrip(width: number, height: number) {
    const png = await drawPng(width, height);
    const file = new File([new Uint8Array(png)], 'Photo.PNG', { type: '' });
    const picture = await loadPictureFromFile(file);
    const url = pictureImageDataUrl(picture.imageBase64, picture.imageMimeType);
    const back = base64ToBytes(url.slice(url.indexOf(',') + 1));
    const shown = document.getElementById('shown') as HTMLImageElement;
    shown.src = url;
    await shown.decode();
    return {
      ...picture,
      imageBase64: undefined,
      sameBytes: back.length === png.length && back.every((b, i) => b === png[i]),
      firstByte: base64ToBytes(picture.imageBase64)[0],
      shownSize: [shown.naturalWidth, shown.naturalHeight],
      prefix: url.slice(0, 22),
    };
  },
  failures: async () => ({
    empty: await failure(() => encodePictureBytes(new Uint8Array(0), 'image/png')),
    corrupt: await failure(() => encodePictureBytes(new Uint8Array([1, 2, 3, 4, 5, 6, 7, 8]), 'image/png')),
    emptyUrl: pictureImageDataUrl('', 'image/png'),
  }),
  base64Matches(lengths: number[]) {
    return lengths.map((length) => {
      const bytes = pattern(length);
      const sliced = bytesToBase64(bytes);
      const back = base64ToBytes(sliced);
      return {
        length,
        equal: sliced === oneShotBase64(bytes),
        roundTrip: back.length === length && back.every((b, i) => b === bytes[i]),
      };
    });
  },
};

(window as unknown as { pictureLab: typeof lab }).pictureLab = lab;
document.title = 'picture ready';
