// Reading what is typed into the value balloon: relative or absolute, lengths through the length
// parser, other values through the safe arithmetic reader. Nothing is ever run as code.
import {
  evaluateArithmetic,
  isArithmeticText,
  normalizeFullWidthInput,
  readLeadingNumber,
} from '../document/arithmetic';
import {
  evaluateLengthExpression,
  formatFixed,
  formatLength,
  parseLength,
  type ResolvedUnit,
} from '../document/units';

export const LENGTH_UNIT = 'length';

/** The difference a typed entry asks for, or null when it gives no usable value. */
export function readBalloonEntry(
  text: string,
  unit: string,
  currentValue: number,
  lengthUnit: ResolvedUnit,
): number | null {
  const s = normalizeFullWidthInput(text).trim();
  if (s === '') return null;
  let relative = /^[+-][0-9]/.test(s) && !s.includes('*') && !s.includes('/');
  let value: number | null;
  if (unit === LENGTH_UNIT) {
    value = evaluateLengthExpression(s, currentValue, lengthUnit);
    if (value !== null) relative = false;
    else {
      value = parseLength(relative ? s.slice(1) : s, { assumeUnit: lengthUnit });
      if (value !== null && relative && s[0] === '-') value = -value;
    }
  } else if (isArithmeticText(s)) {
    value = evaluateArithmetic(s);
  } else {
    value = readLeadingNumber(s);
  }
  if (value === null || !Number.isFinite(value)) return null;
  return relative ? value : value - currentValue;
}

/** The collapsed text: lengths to one decimal with their unit, other values with one decimal and the unit text. */
export function formatBalloonValue(value: number, unit: string, lengthUnit: ResolvedUnit): string {
  if (unit === LENGTH_UNIT)
    return formatLength(value, { decimals: 1, trimTrailingZeros: true, unitOverride: lengthUnit });
  return `${formatFixed(value, 1)}${unit}`;
}

/** The field's text: the same number without its unit. */
export function formatBalloonInput(value: number, unit: string, lengthUnit: ResolvedUnit): string {
  if (unit === LENGTH_UNIT)
    return formatLength(value, {
      decimals: 1,
      trimTrailingZeros: true,
      unitOverride: lengthUnit,
      withUnit: false,
    });
  return formatFixed(value, 1);
}
