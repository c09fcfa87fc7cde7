import { afterEach, describe, expect, it } from 'vitest';
import { i18n } from '../i18n/index';
import { useSettingsStore } from '../state/settingsStore';
import {
  IMPERIAL_SNAP_STEP_M,
  areaInputField,
  displayAreaToM2,
  displayVolumeToMl,
  displayWeightToKg,
  evaluateLengthExpression,
  formatArea,
  formatLength,
  formatLengthMm,
  formatVolume,
  formatWeight,
  kgToDisplayWeight,
  lengthSnapStep,
  parseLength,
  resolveLengthUnit,
  resolveVolumeUnit,
  resolveWeightUnit,
  splitInchFraction,
  volumeInputField,
  weightInputField,
  weightInputToGrams,
  weightUnitLabel,
  type FormatLengthOptions,
  type ResolvedUnit,
} from './units';

const initialLanguage = i18n.language;
afterEach(async () => {
  await i18n.changeLanguage(initialLanguage);
  useSettingsStore.setState({ lengthUnit: 'auto', weightUnit: 'auto', volumeUnit: 'auto' });
});

describe('unit resolution', () => {
  it.each([
    ['metric', 'en', 'metric'],
    ['imperial', 'ja', 'imperial'],
    ['auto', 'en', 'imperial'],
    ['auto', 'en-GB', 'imperial'],
    ['auto', 'EN', 'imperial'],
    ['auto', 'ja', 'metric'],
    ['auto', '', 'metric'],
    ['bogus', 'en', 'imperial'],
  ])('%s in %j resolves to %s', (setting, language, expected) => {
    expect(resolveLengthUnit(setting, language)).toBe(expected);
    expect(resolveWeightUnit(setting, language)).toBe(expected);
    expect(resolveVolumeUnit(setting, language)).toBe(expected);
  });

  it('follows the settings and the interface language when none is given', async () => {
    await i18n.changeLanguage('en');
    expect(resolveLengthUnit()).toBe('imperial');
    useSettingsStore.setState({ lengthUnit: 'metric' });
    expect(resolveLengthUnit()).toBe('metric');
    expect(resolveWeightUnit()).toBe('imperial');
    await i18n.changeLanguage('ja');
    useSettingsStore.setState({ volumeUnit: 'imperial' });
    expect(resolveWeightUnit()).toBe('metric');
    expect(resolveVolumeUnit()).toBe('imperial');
    expect(formatLength(0.1)).toBe('100 mm');
  });

  it('snaps by 1/32 inch or half a millimetre', () => {
    expect(lengthSnapStep('imperial')).toBe(IMPERIAL_SNAP_STEP_M);
    expect(IMPERIAL_SNAP_STEP_M).toBeCloseTo(0.00079375, 12);
    expect(lengthSnapStep('metric')).toBe(0.0005);
  });
});

const metric = (o: FormatLengthOptions = {}): FormatLengthOptions => ({ unitOverride: 'metric', ...o });
const imperial = (o: FormatLengthOptions = {}): FormatLengthOptions => ({ unitOverride: 'imperial', ...o });

describe('formatLength', () => {
  it.each<[number, FormatLengthOptions, string]>([
    [1.82, metric(), '1820 mm'],
    [0.0025, metric(), '3 mm'],
    [-0.0025, metric(), '-3 mm'],
    [0.0015, metric(), '2 mm'],
    [-0.0015, metric(), '-2 mm'],
    [0.00125, metric({ decimals: 1 }), '1.3 mm'],
    [-0.00125, metric({ decimals: 1 }), '-1.3 mm'],
    [1.2346, metric({ decimals: 1, trimTrailingZeros: true }), '1234.6 mm'],
    [1.2, metric({ decimals: 2, trimTrailingZeros: true }), '1200 mm'],
    [1.2, metric({ decimals: 2 }), '1200.00 mm'],
    [0.1, metric({ trimTrailingZeros: true }), '100 mm'],
    [0.1005, metric({ decimals: 1, trimTrailingZeros: true }), '100.5 mm'],
    [0.089, metric({ withUnit: false }), '89'],
    [-0.0004, metric(), '0 mm'],
    [-0.00004, metric({ decimals: 1 }), '0.0 mm'],
    [-0, metric(), '0 mm'],
    [0.0254, imperial(), '1"'],
    [0.0381, imperial(), '1 1/2"'],
    [0.00635, imperial(), '1/4"'],
    [0.0762, imperial(), '3"'],
    [0.0762, imperial({ withUnit: false }), '3'],
    [-0.0381, imperial(), '-1 1/2"'],
    [0.0254 / 64, imperial(), '1/32"'],
    [0.000254, imperial(), '0"'],
    [-0.000254, imperial(), '0"'],
    [0.0254 * 0.3, imperial({ inchDenominator: 8 }), '1/4"'],
    [0.3429, imperial({ feetInches: true }), `1' 1 1/2"`],
    [0.6096, imperial({ feetInches: true }), `2'`],
    [0.6096, imperial({ feetInches: true, withUnit: false }), `2'`],
    [0.3429, imperial({ feetInches: true, withUnit: false }), `1' 1 1/2`],
    [-0.3429, imperial({ feetInches: true }), `-1' 1 1/2"`],
    [0.254, imperial({ feetInches: true }), '10"'],
    [0.3175, imperial({ feetInches: true }), `1' 1/2"`],
    [-0.000254, imperial({ feetInches: true }), '0"'],
  ])('%d with %j is %s', (metres, options, text) => {
    expect(formatLength(metres, options)).toBe(text);
  });

  it.each([NaN, Infinity, -Infinity])('shows %d as a dash in either unit', (value) => {
    expect(formatLength(value, metric())).toBe('—');
    expect(formatLength(value, imperial())).toBe('—');
  });

  it('formats millimetres through metres', () => {
    expect(formatLengthMm(89, metric())).toBe('89 mm');
    expect(formatLengthMm(25.4, imperial())).toBe('1"');
  });

  it('splits inches into whole and reduced fraction', () => {
    expect(splitInchFraction(2.75)).toEqual({ negative: false, whole: 2, numerator: 3, denominator: 4 });
    expect(splitInchFraction(-0.001)).toEqual({ negative: false, whole: 0, numerator: 0, denominator: 1 });
  });
});

describe('parseLength', () => {
  it.each<[string, ResolvedUnit, number | null]>([
    ['12mm', 'imperial', 0.012],
    ['12 MM', 'imperial', 0.012],
    ['12CM', 'metric', 0.12],
    ['1.5m', 'imperial', 1.5],
    ['2inch', 'metric', 0.0508],
    ['2in', 'metric', 0.0508],
    ['2"', 'metric', 0.0508],
    [`2'`, 'metric', 0.6096],
    [`1.5'`, 'metric', 0.4572],
    [`1 1/2'`, 'metric', null],
    ['1 1/2', 'metric', 0.0381],
    ['1-1/2', 'metric', 0.0381],
    ['3/8', 'imperial', 0.009525],
    ['-1/2"', 'metric', -0.0127],
    ['1/2mm', 'imperial', 0.0005],
    ['3/0', 'metric', null],
    ['1,200', 'metric', 1.2],
    ['1,200', 'imperial', 30.48],
    ['100', 'metric', 0.1],
    ['4', 'imperial', 0.1016],
    ['-5', 'metric', -0.005],
    ['.5mm', 'metric', 0.0005],
    ['１２ｍｍ', 'imperial', 0.012],
    ['１２', 'metric', 0.012],
    ['', 'metric', null],
    ['   ', 'metric', null],
    ['mm', 'metric', null],
    ['abc', 'metric', null],
    ['1e3', 'metric', null],
    ['0x10', 'metric', null],
    ['12 mm mm', 'metric', null],
    ['1.2.3', 'metric', null],
  ])('%j with a bare number in %s gives %d', (text, assumeUnit, metres) => {
    const result = parseLength(text, { assumeUnit });
    if (metres === null) expect(result).toBeNull();
    else expect(result).toBeCloseTo(metres, 12);
  });
});

describe('evaluateLengthExpression', () => {
  it.each<[string, number, number]>([
    ['100*2', 0, 0.2],
    ['+50', 0.3, 0.35],
    ['-50', 0.3, 0.25],
    ['*2', 0.3, 0.6],
    ['/4', 1, 0.25],
    ['100+20', 0, 0.12],
    ['100-20*2', 0, 0.06],
    ['10*-2', 0, -0.02],
    ['10+-2', 0, 0.008],
    ['.5*2', 0, 0.001],
    ['5.*2', 0, 0.01],
    ['１００＊２', 0, 0.2],
  ])('%s with %d m gives %d m', (text, current, metres) => {
    expect(evaluateLengthExpression(text, current, 'metric')).toBeCloseTo(metres, 12);
  });

  it.each([
    '100',
    '12.5',
    '',
    '100/0',
    '100*',
    '2**3',
    '2*/3',
    '2+*3',
    '1++2',
    '1--2',
    '1.2.3*2',
    '(1+2)*3',
    '1 + 2',
    '12mm*2',
    '+',
  ])('%j gives nothing', (text) => {
    expect(evaluateLengthExpression(text, 0.3, 'metric')).toBeNull();
  });

  it('gives nothing in imperial or from a current value that is no number', () => {
    expect(evaluateLengthExpression('100*2', 0, 'imperial')).toBeNull();
    expect(evaluateLengthExpression('+5', NaN, 'metric')).toBeNull();
  });
});

describe('weights', () => {
  it.each<[number, ResolvedUnit, number | undefined, string]>([
    [1.5, 'metric', undefined, '1.50 kg'],
    [1, 'imperial', undefined, '2.20 lb'],
    [1, 'imperial', 3, '2.205 lb'],
    [0.005, 'metric', 2, '0.01 kg'],
    [-0.001, 'metric', 2, '0.00 kg'],
    [NaN, 'metric', 2, '—'],
  ])('%d kg in %s with %j decimals is %s', (kg, unitOverride, decimals, text) => {
    expect(formatWeight(kg, { unitOverride, decimals })).toBe(text);
  });

  it('converts and labels', () => {
    expect(formatWeight(1.5, { unitOverride: 'metric', withUnit: false })).toBe('1.50');
    expect(weightUnitLabel('imperial')).toBe('lb');
    expect(weightUnitLabel('metric')).toBe('kg');
    expect(kgToDisplayWeight(2, 'imperial')).toBeCloseTo(4.40924524, 8);
    expect(displayWeightToKg(kgToDisplayWeight(3, 'imperial'), 'imperial')).toBeCloseTo(3, 12);
    expect(kgToDisplayWeight(2, 'metric')).toBe(2);
    expect(weightInputToGrams(2.20462262, 'imperial')).toBeCloseTo(1000, 9);
    expect(weightInputToGrams(1234, 'metric')).toBe(1234);
  });

  it.each<[number, ResolvedUnit, ReturnType<typeof weightInputField>]>([
    [1234, 'metric', { display: 1240, suffix: 'g', step: 10 }],
    [1240, 'metric', { display: 1240, suffix: 'g', step: 10 }],
    [0, 'metric', { suffix: 'g', step: 10 }],
    [-5, 'imperial', { suffix: 'lb', step: 0.01 }],
    [1000, 'imperial', { display: 2.21, suffix: 'lb', step: 0.01 }],
  ])('input field of %d g in %s', (grams, unit, field) => {
    expect(weightInputField(grams, unit)).toEqual(field);
  });
});

describe('volumes', () => {
  it.each<[number, ResolvedUnit, string]>([
    [1000, 'imperial', '1.06 qt'],
    [4000, 'imperial', '1.06 gal'],
    [100, 'imperial', '3.38 fl oz'],
    [-4000, 'imperial', '-1.06 gal'],
    [1500, 'metric', '1500 ml'],
    [Infinity, 'metric', '—'],
  ])('%d ml in %s is %s', (ml, unitOverride, text) => {
    expect(formatVolume(ml, { unitOverride })).toBe(text);
  });

  it('honours the imperial unit override and decimals', () => {
    expect(formatVolume(1000, { unitOverride: 'imperial', imperialUnitOverride: 'floz', decimals: 1 })).toBe(
      '33.8 fl oz',
    );
    expect(formatVolume(12.5, { unitOverride: 'metric', decimals: 1, withUnit: false })).toBe('12.5');
  });

  it('reads a typed value in the unit the field shows', () => {
    expect(displayVolumeToMl(2, 'imperial', 4000)).toBeCloseTo(2 * 3785.411784, 9);
    expect(displayVolumeToMl(2, 'imperial', 1000)).toBeCloseTo(2 * 946.352946, 9);
    expect(displayVolumeToMl(2, 'imperial')).toBeCloseTo(2 * 29.5735295625, 9);
    expect(displayVolumeToMl(2, 'metric', 4000)).toBe(2);
  });

  it.each<[number, ResolvedUnit, ReturnType<typeof volumeInputField>]>([
    [0, 'imperial', { suffix: 'fl oz', step: 0.01 }],
    [4000, 'imperial', { display: 1.06, suffix: 'gal', step: 0.01 }],
    [0, 'metric', { suffix: 'ml', step: 1 }],
    [250, 'metric', { display: 250, suffix: 'ml', step: 1 }],
  ])('input field of %d ml in %s', (ml, unit, field) => {
    expect(volumeInputField(ml, unit)).toEqual(field);
  });
});

describe('areas', () => {
  it('formats, labels and converts in both units', () => {
    expect(formatArea(1, { unitOverride: 'imperial' })).toBe('10.76 ft²');
    expect(formatArea(1.234, { unitOverride: 'metric', decimals: 1 })).toBe('1.2 m²');
    expect(formatArea(NaN, { unitOverride: 'metric' })).toBe('—');
    expect(displayAreaToM2(10.7639104, 'imperial')).toBeCloseTo(1, 12);
    expect(displayAreaToM2(3, 'metric')).toBe(3);
    expect(areaInputField(1, 'imperial')).toEqual({ display: 10.76, suffix: 'ft²', step: 1 });
    expect(areaInputField(2.5, 'metric')).toEqual({ display: 2.5, suffix: 'm²', step: 0.1 });
  });
});
