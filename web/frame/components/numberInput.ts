// Reading, fitting and stepping the numbers of a number field; pure functions.
import {
  evaluateArithmetic,
  isArithmeticText,
  normalizeFullWidthInput,
  readLeadingNumber,
} from '../../document/arithmetic';

/** Digits after the decimal point of the step's plain decimal text; 0 for a step that is no positive finite number. */
export function stepDecimals(step: number): number {
  if (!Number.isFinite(step) || step <= 0) return 0;
  const text = String(step);
  const exponentAt = text.indexOf('e');
  if (exponentAt < 0) {
    const point = text.indexOf('.');
    return point < 0 ? 0 : text.length - point - 1;
  }
  // 1e-7 and 1.5e-7: the mantissa's decimals plus the negative exponent.
  const mantissa = text.slice(0, exponentAt);
  const exponent = Number(text.slice(exponentAt + 1));
  const point = mantissa.indexOf('.');
  const mantissaDecimals = point < 0 ? 0 : mantissa.length - point - 1;
  return Math.max(0, mantissaDecimals - exponent);
}

function isDigit(ch: string | undefined): boolean {
  return ch !== undefined && ch >= '0' && ch <= '9';
}

function skipBlanks(text: string, from: number): number {
  let i = from;
  while (text[i] === ' ' || text[i] === '\t') i += 1;
  return i;
}

/**
 * A single signed number such as +25 or -10, meant as a change of the current value: a sign, then
 * a digit, no * or /, and no digit followed by + or - anywhere (so -10+5 and -(10) are not relative).
 */
export function isRelativeEntry(folded: string): boolean {
  if (folded[0] !== '+' && folded[0] !== '-') return false;
  if (!isDigit(folded[skipBlanks(folded, 1)])) return false;
  if (folded.includes('*') || folded.includes('/')) return false;
  for (let i = 0; i < folded.length; i += 1) {
    if (!isDigit(folded[i])) continue;
    const next = folded[skipBlanks(folded, i + 1)];
    if (next === '+' || next === '-') return false;
  }
  return true;
}

/**
 * Reads a typed number: full-width digits and signs, arithmetic with parentheses, relative
 * entries (+25 adds 25 to the current value), else the decimal number the text begins with
 * (12abc is 12). Null when the text gives no finite number.
 */
export function readTypedNumber(text: string, current: number): number | null {
  const folded = normalizeFullWidthInput(text).trim();
  if (folded === '') return null;
  const result = isArithmeticText(folded) ? evaluateArithmetic(folded) : readLeadingNumber(folded);
  if (result === null || !Number.isFinite(result)) return null;
  if (!isRelativeEntry(folded)) return result;
  const relative = current + result;
  return Number.isFinite(relative) ? relative : null;
}

export interface FitOptions {
  min?: number;
  max?: number;
  integer?: boolean;
  step?: number;
  /** Lengths are only limited, never rounded. */
  lengthMode?: boolean;
}

function roundToDecimals(value: number, decimals: number): number {
  const text = String(value);
  // Shifting through the exponent keeps 1.005 at two decimals 1.01, where value × 100 gives 100.4999….
  if (!text.includes('e')) return Number(`${Math.round(Number(`${text}e${decimals}`))}e-${decimals}`);
  const factor = 10 ** decimals;
  return Math.round(value * factor) / factor;
}

/** Rounds (to an integer, or to the step's decimals) and limits a value to min..max. */
export function fitValue(
  value: number,
  { min = -Infinity, max = Infinity, integer = true, step = 1, lengthMode = false }: FitOptions,
): number {
  let fitted = value;
  if (!lengthMode) {
    if (integer) fitted = Math.round(fitted);
    else {
      const decimals = stepDecimals(step);
      if (decimals > 0) fitted = roundToDecimals(fitted, decimals);
    }
  }
  if (fitted < min) fitted = min;
  if (fitted > max) fitted = max;
  return fitted;
}

/** 1/32 inch in metres. */
export const IMPERIAL_LENGTH_STEP_M = 0.0254 / 32;

/** The amount one press of a step button adds or takes away. */
export function stepAmount(step: number, lengthMode: boolean, lengthUnit: 'metric' | 'imperial'): number {
  if (!lengthMode) return step;
  return lengthUnit === 'imperial' ? IMPERIAL_LENGTH_STEP_M : step / 1000;
}
