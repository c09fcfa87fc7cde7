import { describe, expect, it } from 'vitest';
import {
  evaluateArithmetic,
  isArithmeticText,
  normalizeFullWidthInput,
  readLeadingNumber,
} from './arithmetic';

describe('evaluateArithmetic', () => {
  it.each([
    ['12+3', 15],
    ['１２＋３', 15],
    ['１２．５', 12.5],
    ['（２＋３）＊４', 20],
    ['(2+3)*4', 20],
    ['2+3*4', 14],
    ['10-4-3', 3],
    ['100/4/5', 5],
    ['-(10)', -10],
    ['10*-2', -20],
    ['10+-2', 8],
    ['-10+5', -5],
    ['+25', 25],
    ['.5', 0.5],
    ['5.', 5],
    [' 1 + 2 ', 3],
    ['２−１', 1],
    ['((1))', 1],
    ['0.1+0.2', 0.1 + 0.2],
  ])('%s gives %d', (text, value) => {
    expect(evaluateArithmetic(text)).toBe(value);
  });

  it.each([
    [''],
    ['   '],
    ['10/0'],
    ['0/0'],
    ['1..2'],
    ['1.2.3'],
    ['.'],
    ['2*'],
    ['*2'],
    ['2**3'],
    ['(1+2'],
    ['1+2)'],
    ['()'],
    ['1 2'],
    ['2(3)'],
    ['1e3'],
    ['12abc'],
    ['alert(1)'],
    ['constructor'],
    ['0x10'],
    ['Infinity'],
    ['1;2'],
    ['1,5'],
  ])('%j is refused', (text) => {
    expect(evaluateArithmetic(text)).toBeNull();
  });
});

describe('readLeadingNumber', () => {
  it.each([
    ['12abc', 12],
    ['  -3.5x', -3.5],
    ['+.5', 0.5],
    ['1e3mm', 1000],
    ['2e', 2],
    ['１２ａ', 12],
  ])('%s gives %d', (text, value) => {
    expect(readLeadingNumber(text)).toBe(value);
  });

  it.each([['abc'], [''], ['-'], ['.'], ['e5']])('%j gives nothing', (text) => {
    expect(readLeadingNumber(text)).toBeNull();
  });
});

describe('full-width input', () => {
  it('folds digits, signs, letters and blanks and leaves the rest', () => {
    expect(normalizeFullWidthInput('０１２３４５６７８９＋－＊／．（）')).toBe('0123456789+-*/.()');
    expect(normalizeFullWidthInput('１２ｍｍ　角材')).toBe('12mm 角材');
  });

  it('tells arithmetic texts from others', () => {
    expect(isArithmeticText('(1 + 2) * ３')).toBe(true);
    expect(isArithmeticText('12mm')).toBe(false);
  });
});
