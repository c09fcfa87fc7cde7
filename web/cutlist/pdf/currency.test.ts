import { afterEach, describe, expect, it } from 'vitest';
import { currencyDecimals, currencySymbol, formatCurrency, setActiveRegionSource } from './currency';

afterEach(() => setActiveRegionSource(() => undefined));

describe('formatCurrency', () => {
  it.each([
    [1234.5, { region: 'ja-JP' }, '￥1,235'],
    [1234.5, { region: 'en-US' }, '$1,234.50'],
    [1234.5, { region: 'en-US', withSymbol: false }, '1,234.50'],
    [1234.5, { region: 'ja-JP', decimals: 1 }, '￥1,234.5'],
    [1234.5, { region: 'fr-FR' }, '￥1,235'],
    [Number.NaN, { region: 'en-US' }, '—'],
    [Number.POSITIVE_INFINITY, {}, '—'],
    ['12', {}, '—'],
  ])('%s with %o gives %s', (amount, options, text) => {
    expect(formatCurrency(amount, options)).toBe(text);
  });

  it('follows the active region when none is given', () => {
    expect(formatCurrency(5)).toBe('￥5');
    setActiveRegionSource(() => 'en-US');
    expect(formatCurrency(5)).toBe('$5.00');
    expect(currencySymbol()).toBe('$');
    expect(currencyDecimals()).toBe(2);
  });
});

describe.each([
  ['ja-JP', '¥', 0],
  ['en-US', '$', 2],
  [undefined, '¥', 0],
])('region %s', (region, symbol, decimals) => {
  it(`uses ${symbol} with ${decimals} decimals`, () => {
    expect(currencySymbol(region)).toBe(symbol);
    expect(currencyDecimals(region)).toBe(decimals);
  });
});
