import { describe, expect, it } from 'vitest';
import {
  IMPERIAL_LENGTH_STEP_M,
  fitValue,
  isRelativeEntry,
  readTypedNumber,
  stepAmount,
  stepDecimals,
} from './numberInput';

describe('readTypedNumber', () => {
  it.each([
    ['１２＋３', 0, 15],
    ['（２＋３）＊４', 0, 20],
    ['(2+3)*4', 0, 20],
    ['2+3*4', 0, 14],
    ['10-4-3', 0, 3],
    ['12/4/3', 0, 1],
    ['10/0', 100, null],
    ['12abc', 100, 12],
    ['  7.5 mm', 0, 7.5],
    ['abc', 100, null],
    ['', 100, null],
    ['   ', 100, null],
    ['(2+3', 100, null],
    ['2**3', 100, null],
    ['1..2', 100, null],
    ['+25', 100, 125],
    ['-10', 100, 90],
    ['－１０', 100, 90],
    ['- 10', 100, 90],
    ['-10+5', 100, -5],
    ['-(10)', 100, -10],
    ['+2.5', 0.5, 3],
    ['--10', 100, 10],
    ['3', 100, 3],
    ['.5', 0, 0.5],
    ['1e3', 0, 1000],
  ])('%j with the value %d gives %j', (text, current, expected) => {
    expect(readTypedNumber(text, current)).toBe(expected);
  });

  it('never runs the text as code', () => {
    (globalThis as { pwned?: boolean }).pwned = false;
    expect(readTypedNumber('globalThis.pwned=true', 0)).toBeNull();
    expect(readTypedNumber('(()=>1)()', 0)).toBeNull();
    expect((globalThis as { pwned?: boolean }).pwned).toBe(false);
  });
});

describe('isRelativeEntry', () => {
  it.each([
    ['+25', true],
    ['-10', true],
    ['- 10', true],
    ['-10+5', false],
    ['-(10)', false],
    ['-10*2', false],
    ['25', false],
    ['+', false],
    ['-.5', false],
  ])('%j is %s', (text, expected) => expect(isRelativeEntry(text)).toBe(expected));
});

describe('fitValue', () => {
  it.each([
    [2.6, {}, 3],
    [2.5, {}, 3],
    [-2.5, {}, -2],
    [0.123, { integer: false, step: 0.05 }, 0.12],
    [1.005, { integer: false, step: 0.01 }, 1.01],
    [0.123, { integer: false, step: 1 }, 0.123],
    [0, { min: 1, max: 60 }, 1],
    [99, { min: 1, max: 60 }, 60],
    [0.12345, { lengthMode: true, integer: true }, 0.12345],
    [5, { lengthMode: true, max: 2 }, 2],
  ])('%d with %j gives %d', (value, options, expected) => {
    expect(fitValue(value, options)).toBe(expected);
  });
});

describe('stepDecimals', () => {
  it.each([
    [1, 0],
    [0.5, 1],
    [0.05, 2],
    [0.001, 3],
    [1e-7, 7],
    [1.5e-7, 8],
    [0, 0],
    [-0.1, 0],
    [Number.NaN, 0],
    [Infinity, 0],
  ])('%d has %d decimals', (step, expected) => expect(stepDecimals(step)).toBe(expected));
});

describe('stepAmount', () => {
  it.each([
    [1, false, 'metric', 1],
    [0.5, false, 'imperial', 0.5],
    [1, true, 'metric', 0.001],
    [10, true, 'metric', 0.01],
    [1, true, 'imperial', 0.00079375],
    [10, true, 'imperial', IMPERIAL_LENGTH_STEP_M],
  ] as const)('step %d, length mode %s, %s: %d', (step, lengthMode, unit, expected) => {
    expect(stepAmount(step, lengthMode, unit)).toBeCloseTo(expected, 12);
  });
});
