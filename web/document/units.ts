// Display units: the one place where lengths, weights, volumes and areas are formatted,
// typed lengths parsed and metric arithmetic in a length field evaluated.
import { evaluateArithmeticTokens, normalizeFullWidthInput, tokenizeArithmetic } from './arithmetic';
import { currentInterfaceLanguage, currentUnitSettings } from './links';

export type UnitSetting = 'auto' | 'metric' | 'imperial';
export type ResolvedUnit = 'metric' | 'imperial';
export type ImperialVolumeUnit = 'gallon' | 'quart' | 'floz';

export const MM_PER_M = 1000;
export const MM_MUTUAL_THREEJS_UNITS_COEF = MM_PER_M;
export const MM_PER_INCH = 25.4;
export const INCHES_PER_FOOT = 12;
export const LB_PER_KG = 2.20462262;
export const INCH_DENOMINATOR = 32;
export const IMPERIAL_SNAP_STEP_M = 0.0254 / 32;
export const METRIC_SNAP_STEP_M = 0.0005;
export const ML_PER_GALLON = 3785.411784;
export const ML_PER_QUART = 946.352946;
export const ML_PER_FLOZ = 29.5735295625;
export const FT2_PER_M2 = 10.7639104;

/** Shown for any value that is not a finite number. */
export const NOT_A_VALUE = '—';

const INCH_MARK = '"';
const FOOT_MARK = "'";

function resolveUnit(unit: string | undefined, language: string | undefined): ResolvedUnit {
  if (unit === 'metric' || unit === 'imperial') return unit;
  const lang = (language ?? currentInterfaceLanguage()).slice(0, 2).toLowerCase();
  return lang === 'en' ? 'imperial' : 'metric';
}

export function resolveLengthUnit(unit?: UnitSetting | string, language?: string): ResolvedUnit {
  return resolveUnit(unit ?? currentUnitSettings().lengthUnit, language);
}

export function resolveWeightUnit(unit?: UnitSetting | string, language?: string): ResolvedUnit {
  return resolveUnit(unit ?? currentUnitSettings().weightUnit, language);
}

export function resolveVolumeUnit(unit?: UnitSetting | string, language?: string): ResolvedUnit {
  return resolveUnit(unit ?? currentUnitSettings().volumeUnit, language);
}

export function lengthSnapStep(unit?: ResolvedUnit): number {
  return (unit ?? resolveLengthUnit()) === 'imperial' ? IMPERIAL_SNAP_STEP_M : METRIC_SNAP_STEP_M;
}

/** Rounds |value| × 10^decimals half up, treating values within float noise of a half as halves. */
function roundScaledMagnitude(value: number, decimals: number): number {
  const scaled = Math.abs(value) * 10 ** decimals;
  const floor = Math.floor(scaled);
  const fraction = scaled - floor;
  const noise = 1e-9 * Math.max(1, scaled);
  return fraction >= 0.5 - noise ? floor + 1 : floor;
}

/**
 * Writes a value with a fixed number of decimals, rounded half away from zero; a value that
 * rounds to zero is written without a sign.
 */
export function formatFixed(value: number, decimals: number): string {
  const d = Math.max(0, Math.floor(decimals));
  const n = roundScaledMagnitude(value, d);
  const sign = value < 0 && n > 0 ? '-' : '';
  if (d === 0) return sign + String(n);
  const digits = String(n).padStart(d + 1, '0');
  return `${sign}${digits.slice(0, -d)}.${digits.slice(-d)}`;
}

function trimZeros(text: string): string {
  if (!text.includes('.')) return text;
  return text.replace(/0+$/, '').replace(/\.$/, '');
}

export interface FormatLengthOptions {
  unitOverride?: ResolvedUnit;
  withUnit?: boolean;
  decimals?: number;
  trimTrailingZeros?: boolean;
  inchDenominator?: number;
  feetInches?: boolean;
}

function gcd(a: number, b: number): number {
  return b === 0 ? a : gcd(b, a % b);
}

export interface InchFraction {
  negative: boolean;
  whole: number;
  numerator: number;
  denominator: number;
}

/** Splits inches into whole inches and a reduced fraction of the given denominator. */
export function splitInchFraction(inches: number, denominator = INCH_DENOMINATOR): InchFraction {
  const n = roundScaledMagnitude(inches * denominator, 0);
  const whole = Math.floor(n / denominator);
  const rest = n - whole * denominator;
  // A value that rounds to 0 carries no sign: never "-0".
  const negative = inches < 0 && n > 0;
  if (rest === 0) return { negative, whole, numerator: 0, denominator: 1 };
  const g = gcd(rest, denominator);
  return { negative, whole, numerator: rest / g, denominator: denominator / g };
}

function inchText(whole: number, numerator: number, denominator: number, withUnit: boolean): string {
  let text: string;
  if (numerator === 0) text = String(whole);
  else if (whole === 0) text = `${numerator}/${denominator}`;
  else text = `${whole} ${numerator}/${denominator}`;
  return withUnit ? text + INCH_MARK : text;
}

export function formatLength(metres: number, options: FormatLengthOptions = {}): string {
  if (!Number.isFinite(metres)) return NOT_A_VALUE;
  const unit = options.unitOverride ?? resolveLengthUnit();
  const withUnit = options.withUnit ?? true;
  if (unit === 'metric') {
    const decimals = options.decimals ?? 0;
    let text = formatFixed(metres * MM_PER_M, decimals);
    if (options.trimTrailingZeros && decimals > 0) text = trimZeros(text);
    return withUnit ? `${text} mm` : text;
  }
  const inches = (metres * MM_PER_M) / MM_PER_INCH;
  const f = splitInchFraction(inches, options.inchDenominator ?? INCH_DENOMINATOR);
  const sign = f.negative ? '-' : '';
  if (options.feetInches) {
    const feet = Math.floor(f.whole / INCHES_PER_FOOT);
    if (feet > 0) {
      const restWhole = f.whole - feet * INCHES_PER_FOOT;
      const feetText = `${sign}${feet}${FOOT_MARK}`;
      if (restWhole === 0 && f.numerator === 0) return feetText;
      return `${feetText} ${inchText(restWhole, f.numerator, f.denominator, withUnit)}`;
    }
  }
  return sign + inchText(f.whole, f.numerator, f.denominator, withUnit);
}

export function formatLengthMm(millimetres: number, options: FormatLengthOptions = {}): string {
  return formatLength(millimetres / MM_PER_M, options);
}

type LengthSuffix = 'mm' | 'cm' | 'in' | 'ft' | 'm';

// Longer suffixes first so that "mm" is not read as "m" and "inch" not as "in".
const LENGTH_SUFFIXES: ReadonlyArray<[string, LengthSuffix]> = [
  ['mm', 'mm'],
  ['cm', 'cm'],
  ['inch', 'in'],
  ['in', 'in'],
  [INCH_MARK, 'in'],
  [FOOT_MARK, 'ft'],
  ['m', 'm'],
];

function isPlainDecimal(text: string): boolean {
  return /^[+-]?(\d+\.?\d*|\.\d+)$/.test(text);
}

/** Reads 1 1/2, 1-1/2, 3/8 and -1/2 as a number; null when the text is no such fraction. */
export function parseFractionText(text: string): number | null {
  const m = /^(-)?(?:(\d+)(?:\s+|-)(\d+)\/(\d+)|(\d+)\/(\d+))$/.exec(text);
  if (!m) return null;
  const whole = m[2] !== undefined ? Number(m[2]) : 0;
  const numerator = Number(m[3] ?? m[5]);
  const denominator = Number(m[4] ?? m[6]);
  if (denominator === 0) return null;
  const value = whole + numerator / denominator;
  return m[1] ? -value : value;
}

export interface ParseLengthOptions {
  assumeUnit?: ResolvedUnit;
}

function toMetres(value: number, unit: LengthSuffix): number {
  switch (unit) {
    case 'mm':
      return value / MM_PER_M;
    case 'cm':
      return (value * 10) / MM_PER_M;
    case 'm':
      return value;
    case 'in':
      return (value * MM_PER_INCH) / MM_PER_M;
    case 'ft':
      return (value * INCHES_PER_FOOT * MM_PER_INCH) / MM_PER_M;
  }
}

/** Reads a typed length into metres; null when it is no length. */
export function parseLength(text: string, options: ParseLengthOptions = {}): number | null {
  let rest = normalizeFullWidthInput(text).trim();
  if (rest === '') return null;
  let unit: LengthSuffix | null = null;
  const lower = rest.toLowerCase();
  for (const [suffix, u] of LENGTH_SUFFIXES) {
    if (lower.endsWith(suffix)) {
      unit = u;
      rest = rest.slice(0, rest.length - suffix.length).trim();
      break;
    }
  }
  if (unit === 'ft') return isPlainDecimal(rest) ? toMetres(Number(rest), 'ft') : null;
  const fraction = parseFractionText(rest);
  if (fraction !== null) return toMetres(fraction, unit ?? 'in');
  const plain = rest.replaceAll(',', '');
  if (!isPlainDecimal(plain)) return null;
  const assumed = options.assumeUnit ?? resolveLengthUnit();
  return toMetres(Number(plain), unit ?? (assumed === 'imperial' ? 'in' : 'mm'));
}

const LENGTH_EXPRESSION_CHARS = '0123456789.+-*/';

function isOperator(ch: string | undefined): boolean {
  return ch === '+' || ch === '-' || ch === '*' || ch === '/';
}

/**
 * Metric arithmetic typed into a length field, in millimetres: "100*2", "+20" (added to the
 * current value), "*2" (doubles it). Null in imperial, for texts without arithmetic (left to
 * parseLength) and for anything malformed.
 */
export function evaluateLengthExpression(
  text: string,
  currentMetres: number,
  unit: ResolvedUnit,
): number | null {
  if (unit !== 'metric') return null;
  const s = normalizeFullWidthInput(text).trim();
  if (s === '') return null;
  for (const ch of s) if (!LENGTH_EXPRESSION_CHARS.includes(ch)) return null;
  const leadingOperator = isOperator(s[0]);
  let hasArithmetic = leadingOperator || s.includes('*') || s.includes('/');
  for (let i = 0; !hasArithmetic && i + 1 < s.length; i += 1) {
    if (s[i] >= '0' && s[i] <= '9' && (s[i + 1] === '+' || s[i + 1] === '-')) hasArithmetic = true;
  }
  if (!hasArithmetic) return null;
  if (isOperator(s[s.length - 1])) return null;
  for (let i = 0; i + 1 < s.length; i += 1) {
    const a = s[i];
    const b = s[i + 1];
    const bMul = b === '*' || b === '/';
    if ((a === '*' || a === '/') && bMul) return null;
    if ((a === '+' || a === '-') && bMul) return null;
    if ((a === '+' && b === '+') || (a === '-' && b === '-')) return null;
  }
  const tokens = tokenizeArithmetic(s);
  if (!tokens) return null;
  if (leadingOperator) {
    if (!Number.isFinite(currentMetres)) return null;
    tokens.unshift({ kind: 'number', value: currentMetres * MM_PER_M });
  }
  const mm = evaluateArithmeticTokens(tokens);
  return mm === null ? null : mm / MM_PER_M;
}

export interface FormatWeightOptions {
  unitOverride?: ResolvedUnit;
  withUnit?: boolean;
  decimals?: number;
}

export function weightUnitLabel(unit?: ResolvedUnit): string {
  return (unit ?? resolveWeightUnit()) === 'imperial' ? 'lb' : 'kg';
}

export function formatWeight(kilograms: number, options: FormatWeightOptions = {}): string {
  if (!Number.isFinite(kilograms)) return NOT_A_VALUE;
  const unit = options.unitOverride ?? resolveWeightUnit();
  const value = unit === 'imperial' ? kilograms * LB_PER_KG : kilograms;
  const text = formatFixed(value, options.decimals ?? 2);
  return (options.withUnit ?? true) ? `${text} ${weightUnitLabel(unit)}` : text;
}

export function kgToDisplayWeight(kg: number, unit?: ResolvedUnit): number {
  return (unit ?? resolveWeightUnit()) === 'imperial' ? kg * LB_PER_KG : kg;
}

export function displayWeightToKg(value: number, unit?: ResolvedUnit): number {
  return (unit ?? resolveWeightUnit()) === 'imperial' ? value / LB_PER_KG : value;
}

/** A typed weight in grams: pounds are converted, a metric value is grams already. */
export function weightInputToGrams(value: number, unit?: ResolvedUnit): number {
  return (unit ?? resolveWeightUnit()) === 'imperial' ? (value / LB_PER_KG) * 1000 : value;
}

export interface InputField {
  display?: number;
  suffix: string;
  step: number;
}

export function weightInputField(grams: number, unit?: ResolvedUnit): InputField {
  if ((unit ?? resolveWeightUnit()) === 'imperial') {
    if (!(grams > 0)) return { suffix: 'lb', step: 0.01 };
    const pounds = (grams / 1000) * LB_PER_KG;
    return { display: Math.ceil(pounds * 100) / 100, suffix: 'lb', step: 0.01 };
  }
  if (!(grams > 0)) return { suffix: 'g', step: 10 };
  return { display: Math.ceil(grams / 10) * 10, suffix: 'g', step: 10 };
}

const IMPERIAL_VOLUME: Record<ImperialVolumeUnit, { ml: number; label: string }> = {
  gallon: { ml: ML_PER_GALLON, label: 'gal' },
  quart: { ml: ML_PER_QUART, label: 'qt' },
  floz: { ml: ML_PER_FLOZ, label: 'fl oz' },
};

export function chooseImperialVolumeUnit(absMl: number): ImperialVolumeUnit {
  if (absMl >= ML_PER_GALLON) return 'gallon';
  if (absMl >= ML_PER_QUART) return 'quart';
  return 'floz';
}

export function imperialVolumeLabel(unit: ImperialVolumeUnit): string {
  return IMPERIAL_VOLUME[unit].label;
}

export interface FormatVolumeOptions {
  unitOverride?: ResolvedUnit;
  withUnit?: boolean;
  imperialUnitOverride?: ImperialVolumeUnit;
  decimals?: number;
}

export function formatVolume(millilitres: number, options: FormatVolumeOptions = {}): string {
  if (!Number.isFinite(millilitres)) return NOT_A_VALUE;
  const withUnit = options.withUnit ?? true;
  if ((options.unitOverride ?? resolveVolumeUnit()) === 'imperial') {
    const volumeUnit = options.imperialUnitOverride ?? chooseImperialVolumeUnit(Math.abs(millilitres));
    const { ml, label } = IMPERIAL_VOLUME[volumeUnit];
    const text = formatFixed(millilitres / ml, options.decimals ?? 2);
    return withUnit ? `${text} ${label}` : text;
  }
  const text = formatFixed(millilitres, options.decimals ?? 0);
  return withUnit ? `${text} ml` : text;
}

/** A typed volume in millilitres, read in the imperial unit that referenceMl is shown in. */
export function displayVolumeToMl(value: number, unit?: ResolvedUnit, referenceMl = 0): number {
  if ((unit ?? resolveVolumeUnit()) !== 'imperial') return value;
  return value * IMPERIAL_VOLUME[chooseImperialVolumeUnit(Math.abs(referenceMl))].ml;
}

export function volumeInputField(millilitres: number, unit?: ResolvedUnit): InputField {
  if ((unit ?? resolveVolumeUnit()) === 'imperial') {
    if (!(millilitres > 0)) return { suffix: IMPERIAL_VOLUME.floz.label, step: 0.01 };
    const { ml, label } = IMPERIAL_VOLUME[chooseImperialVolumeUnit(millilitres)];
    return { display: Math.round((millilitres / ml) * 100) / 100, suffix: label, step: 0.01 };
  }
  if (!(millilitres > 0)) return { suffix: 'ml', step: 1 };
  return { display: millilitres, suffix: 'ml', step: 1 };
}

export interface FormatAreaOptions {
  unitOverride?: ResolvedUnit;
  decimals?: number;
  withUnit?: boolean;
}

export function areaUnitLabel(unit?: ResolvedUnit): string {
  return (unit ?? resolveLengthUnit()) === 'imperial' ? 'ft²' : 'm²';
}

export function formatArea(squareMetres: number, options: FormatAreaOptions = {}): string {
  if (!Number.isFinite(squareMetres)) return NOT_A_VALUE;
  const unit = options.unitOverride ?? resolveLengthUnit();
  const value = unit === 'imperial' ? squareMetres * FT2_PER_M2 : squareMetres;
  const text = formatFixed(value, options.decimals ?? 2);
  return (options.withUnit ?? true) ? `${text} ${areaUnitLabel(unit)}` : text;
}

export function displayAreaToM2(value: number, unit?: ResolvedUnit): number {
  return (unit ?? resolveLengthUnit()) === 'imperial' ? value / FT2_PER_M2 : value;
}

export function areaInputField(squareMetres: number, unit?: ResolvedUnit): InputField {
  if ((unit ?? resolveLengthUnit()) === 'imperial') {
    return { display: Math.round(squareMetres * FT2_PER_M2 * 100) / 100, suffix: 'ft²', step: 1 };
  }
  return { display: squareMetres, suffix: 'm²', step: 0.1 };
}
