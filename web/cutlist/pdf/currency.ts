// Money as it is shown wherever prices appear: the region decides the currency, its symbol and
// how many fraction digits an amount carries.
import { NOT_A_VALUE } from '../../document/units';
import type { Region } from '../../materials/standardTypes';

export const DEFAULT_REGION: Region = 'ja-JP';

const CURRENCY_BY_REGION: Record<Region, { code: 'JPY' | 'USD'; symbol: string; decimals: number }> = {
  'ja-JP': { code: 'JPY', symbol: '¥', decimals: 0 },
  'en-US': { code: 'USD', symbol: '$', decimals: 2 },
};

let activeRegionSource: () => Region | undefined = () => undefined;

/** The standard-set store tells which region is active; until it does, amounts are in yen. */
export function setActiveRegionSource(source: () => Region | undefined): void {
  activeRegionSource = source;
}

function resolveRegion(region?: Region | string): Region {
  const candidate = region ?? activeRegionSource();
  return candidate === 'en-US' || candidate === 'ja-JP' ? candidate : DEFAULT_REGION;
}

export function currencySymbol(region?: Region | string): string {
  return CURRENCY_BY_REGION[resolveRegion(region)].symbol;
}

export function currencyDecimals(region?: Region | string): number {
  return CURRENCY_BY_REGION[resolveRegion(region)].decimals;
}

export interface FormatCurrencyOptions {
  region?: Region | string;
  decimals?: number;
  withSymbol?: boolean;
}

// Making a formatter costs far more than using one, and lists format an amount per row.
const formatters = new Map<string, Intl.NumberFormat>();

function currencyFormatter(region: Region, decimals: number, withSymbol: boolean): Intl.NumberFormat {
  const key = `${region}|${decimals}|${withSymbol}`;
  let format = formatters.get(key);
  if (!format) {
    const digits = { minimumFractionDigits: decimals, maximumFractionDigits: decimals };
    format = withSymbol
      ? new Intl.NumberFormat(region, {
          style: 'currency',
          currency: CURRENCY_BY_REGION[region].code,
          ...digits,
        })
      : new Intl.NumberFormat(region, digits);
    formatters.set(key, format);
  }
  return format;
}

export function formatCurrency(amount: unknown, options: FormatCurrencyOptions = {}): string {
  if (typeof amount !== 'number' || !Number.isFinite(amount)) return NOT_A_VALUE;
  const region = resolveRegion(options.region);
  const decimals = options.decimals ?? currencyDecimals(region);
  return currencyFormatter(region, decimals, options.withSymbol ?? true).format(amount);
}
