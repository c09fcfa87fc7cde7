import { describe, expect, it } from 'vitest';
import { base64ToBytes, bytesToBase64, readBase64, writeBase64 } from './base64';

const seeded = (length: number, seed: number) =>
  Uint8Array.from({ length }, (_, i) => (Math.imul(i + seed, 2654435761) >>> 24) & 255);

describe('Base64', () => {
  it.each([0, 1, 2, 3, 4, 5, 6, 7, 47, 48, 49, 100_003])(
    'writes and reads %i bytes as node’s Buffer does',
    (length) => {
      const bytes = seeded(length, length);
      const text = bytesToBase64(bytes);
      expect(text).toBe(Buffer.from(bytes).toString('base64'));
      expect(base64ToBytes(text)).toEqual(bytes);
      expect(readBase64(`"${text}"`, 1, text.length + 1)).toEqual(bytes);
      const out = new Uint8Array(text.length + 12).fill(0x2e);
      expect(writeBase64(bytes, out.subarray(4), 4)).toBe(text.length + 4);
      expect(new TextDecoder().decode(out)).toBe(`........${text}....`);
    },
  );

  it('covers every byte value and every character of the alphabet', () => {
    const bytes = Uint8Array.from({ length: 768 }, (_, i) => (i * 7) & 255);
    const text = bytesToBase64(bytes);
    expect(text).toBe(Buffer.from(bytes).toString('base64'));
    expect(new Set(text).size).toBe(64);
    expect(base64ToBytes(text)).toEqual(bytes);
  });

  it.each([
    ['without padding', 'QUJDRA', 'ABCD'],
    ['with spaces and a line break', 'QUJD\nRA ==', 'ABCD'],
  ])('reads text %s as atob does', (_, text, expected) => {
    expect(readBase64(text)).toBeNull();
    expect(new TextDecoder().decode(base64ToBytes(text))).toBe(expected);
  });

  it('drops unused low bits of the last character, as atob does', () => {
    expect(Array.from(readBase64('QR==')!)).toEqual([0x41]);
    expect(Array.from(base64ToBytes('QR=='))).toEqual(Array.from(atob('QR=='), (c) => c.charCodeAt(0)));
    expect(Array.from(readBase64('QUJ=')!)).toEqual([0x41, 0x42]);
  });

  it.each(['QU*D', 'QU=D', '====', 'A===', 'QUJDé===', 'QUJD\u0100AAA'])(
    'refuses %j as atob does',
    (text) => {
      expect(readBase64(text)).toBeNull();
      expect(() => base64ToBytes(text)).toThrow();
    },
  );
});
