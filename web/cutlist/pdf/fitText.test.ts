import { describe, expect, it } from 'vitest';
import { fitTextWithEllipsis } from './fitText';

// Every code point is 10 px wide.
const ctx = { measureText: (text: string) => ({ width: Array.from(text).length * 10 }) };

describe('fitTextWithEllipsis', () => {
  it.each([
    ['ABCDE', 50, 'ABCDE'],
    ['ABCDEF', 50, 'ABCD…'],
    ['ABCDEF', 59, 'ABCD…'],
    ['ABCDEF', 10, '…'],
    ['ABCDEF', 9, ''],
    ['', 0, ''],
    ['合板𠮷野家', 30, '合板…'],
    ['𠮷𠮷𠮷', 25, '𠮷…'],
  ])('%s in %i px reads %s', (text, width, expected) => {
    expect(fitTextWithEllipsis(ctx, text, width)).toBe(expected);
  });
});
