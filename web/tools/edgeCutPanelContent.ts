// What the edge cut and round edge panels show: the mode buttons and the A, B and angle values.
import type { EdgeCutMode } from '../document/recordTypes';
import { readLeadingNumber } from '../document/arithmetic';
import { formatLength, parseLength, resolveLengthUnit } from '../document/units';
import { i18n } from '../i18n';
import { EDGE_MODES, shownAngle, type EdgeCutValues } from './edgeCutMath';
import type { PanelContent, PanelValue } from './toolPanel';

const MODE_KEY_SUFFIX: Record<EdgeCutMode, string> = {
  cut: 'Cut',
  chamfer45: 'Chamfer45',
  round: 'Round',
  roundEllipse: 'RoundEllipse',
};

export const A_STYLE = { color: '#dd4444', border: '#ff4444' } as const;
export const B_STYLE = { color: '#3366cc', border: '#4488ff' } as const;

/** A distance as the panel writes it: one decimal in millimetres, the unit's own form in inches. */
export function panelLengthText(metres: number): string {
  return resolveLengthUnit() === 'metric' ? formatLength(metres, { decimals: 1 }) : formatLength(metres);
}

/** The field's starting text: the number without its unit (inch fractions kept whole). */
export function panelLengthEditText(metres: number): string {
  return resolveLengthUnit() === 'metric'
    ? formatLength(metres, { decimals: 1, withUnit: false })
    : formatLength(metres, { withUnit: false });
}

export function firstNumberText(text: string): string {
  return /[-+]?\d+(?:\.\d+)?/.exec(text)?.[0] ?? '';
}

export function edgePanelContent(
  values: EdgeCutValues,
  keyPrefix: 'panel.property.edgeMode' | 'panel.property.roundEdgeMode',
  disabled: (mode: EdgeCutMode) => boolean,
): PanelContent {
  const buttons = EDGE_MODES.map((mode) => ({
    key: mode,
    label: i18n.t(keyPrefix + MODE_KEY_SUFFIX[mode]),
    active: values.mode === mode,
    disabled: disabled(mode),
  }));
  const angle = shownAngle(values);
  const angleText = angle === null ? '—' : `${angle.toFixed(1)}°`;
  const list: PanelValue[] = [
    { key: 'A', label: 'A: ', text: panelLengthText(values.a), editText: panelLengthEditText(values.a), editable: true, ...A_STYLE },
    { key: 'B', label: 'B: ', text: panelLengthText(values.b), editText: panelLengthEditText(values.b), editable: true, ...B_STYLE },
    { key: 'angle', label: '', text: angleText, editText: firstNumberText(angleText), editable: values.mode === 'chamfer45' },
  ];
  return { buttons, values: list };
}

/** Tab goes from one distance to the other. */
export const distanceTabTarget = (key: string): string | null => (key === 'A' ? 'B' : key === 'B' ? 'A' : null);

/** A typed distance in metres (a bare number in the current unit), or null. */
export const readTypedLength = (text: string): number | null => parseLength(text);

/** A typed angle in degrees, or null. */
export const readTypedAngle = (text: string): number | null => {
  const value = readLeadingNumber(text);
  return value !== null && Number.isFinite(value) ? value : null;
};
