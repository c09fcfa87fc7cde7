import { mdiMinus, mdiPlus } from '@mdi/js';
import { useEffect, useLayoutEffect, useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { normalizeFullWidthInput } from '../../document/arithmetic';
import { evaluateLengthExpression, formatLength, parseLength, resolveLengthUnit } from '../../document/units';
import { useSettingsStore } from '../../state/settingsStore';
import { useEscapeLayer } from '../escapeLayers';
import { Icon } from './Icon';
import { joinClassNames } from './joinClassNames';
import { fitValue, readTypedNumber, stepAmount } from './numberInput';

export interface NumberFieldProps {
  value?: number | null;
  onChange: (value: number) => void;
  /** Shown after the number. */
  unit?: string;
  /** Shown before the number. */
  prefix?: string;
  step?: number;
  min?: number;
  max?: number;
  integer?: boolean;
  disabled?: boolean;
  ariaLabel?: string;
  className?: string;
  /** The value is a length in metres, shown and typed in the user's length unit. */
  lengthMode?: boolean;
  lengthDecimals?: number;
}

export const HOLD_DELAY_MS = 400;
export const HOLD_INTERVAL_MS = 60;

const FIELD_LOOK =
  'h-6 rounded-sm border border-border-input bg-bg-input text-[12px] text-fg-primary outline-none focus-visible:ring-2 focus-visible:ring-accent focus-within:ring-2 focus-within:ring-accent';

function hasValue(value: number | null | undefined): value is number {
  return typeof value === 'number' && Number.isFinite(value);
}

export function NumberField({
  value,
  onChange,
  unit,
  prefix,
  step = 1,
  min = -Infinity,
  max = Infinity,
  integer = true,
  disabled = false,
  ariaLabel,
  className,
  lengthMode = false,
  lengthDecimals = 0,
}: NumberFieldProps) {
  const { t } = useTranslation();
  // Lengths are shown in the user's unit: follow its changes.
  useSettingsStore((s) => s.lengthUnit);
  const [editing, setEditing] = useState(false);
  const [text, setText] = useState('');
  const textRef = useRef('');
  // The text the field showed when editing began (or after the last step): retyping it changes nothing.
  const shownTextRef = useRef('');
  const editingRef = useRef(false);
  const latestRef = useRef(value);
  const inputRef = useRef<HTMLInputElement>(null);
  const displayRef = useRef<HTMLButtonElement>(null);
  const refocusDisplayRef = useRef(false);
  const holdRef = useRef<{
    timeout?: ReturnType<typeof setTimeout>;
    interval?: ReturnType<typeof setInterval>;
  }>({});
  const onChangeRef = useRef(onChange);

  useEffect(() => {
    onChangeRef.current = onChange;
  });
  useEffect(() => {
    latestRef.current = value;
  }, [value]);

  const plainText = (v: number | null | undefined): string => {
    if (!hasValue(v)) return '';
    return lengthMode
      ? formatLength(v, { withUnit: false, decimals: lengthDecimals, trimTrailingZeros: true })
      : String(v);
  };
  const fit = (v: number) => fitValue(v, { min, max, integer, step, lengthMode });

  const showText = (next: string) => {
    textRef.current = next;
    setText(next);
  };

  const stopHold = () => {
    clearTimeout(holdRef.current.timeout);
    clearInterval(holdRef.current.interval);
    holdRef.current = {};
  };
  useEffect(() => stopHold, []);

  const finishEditing = () => {
    editingRef.current = false;
    stopHold();
    setEditing(false);
  };

  const startEditing = () => {
    if (disabled || editingRef.current) return;
    editingRef.current = true;
    shownTextRef.current = plainText(value);
    showText(shownTextRef.current);
    setEditing(true);
  };

  const readText = (typed: string): number | null => {
    const current = latestRef.current;
    if (!lengthMode) return readTypedNumber(typed, hasValue(current) ? current : 0);
    const folded = normalizeFullWidthInput(typed);
    // Metric arithmetic ("+20", "1200/2") first; a plain length, fraction or suffixed text otherwise.
    return (
      evaluateLengthExpression(folded, hasValue(current) ? current : 0, resolveLengthUnit()) ??
      parseLength(folded)
    );
  };

  const commit = () => {
    if (!editingRef.current) return;
    // Untouched or retyped as shown: the value may hold more decimals than shown, or lie beyond
    // the field's limits, and must stay as it is.
    if (textRef.current.trim() === shownTextRef.current.trim()) {
      finishEditing();
      return;
    }
    const result = readText(textRef.current);
    if (result !== null && Number.isFinite(result)) {
      const fitted = fit(result);
      if (fitted !== latestRef.current) {
        latestRef.current = fitted;
        onChangeRef.current(fitted);
      }
    }
    finishEditing();
  };

  const discard = () => {
    if (!editingRef.current) return;
    finishEditing();
    inputRef.current?.blur();
  };

  useEscapeLayer(editing, discard);

  useLayoutEffect(() => {
    if (!editing) {
      if (refocusDisplayRef.current) displayRef.current?.focus({ preventScroll: true });
      refocusDisplayRef.current = false;
      return undefined;
    }
    const input = inputRef.current;
    input?.focus({ preventScroll: true });
    // Select now, so keys typed at once replace the text, and again after the opening click's
    // release, which may have collapsed the selection, unless something was typed meanwhile.
    input?.select();
    const opened = input?.value;
    const frame = requestAnimationFrame(() => {
      if (input && input.value === opened) input.select();
    });
    return () => cancelAnimationFrame(frame);
  }, [editing]);

  const stepBy = (direction: 1 | -1) => {
    const current = latestRef.current;
    const base = hasValue(current) ? current : 0;
    const next = fit(base + direction * stepAmount(step, lengthMode, resolveLengthUnit()));
    if (next !== current) {
      latestRef.current = next;
      onChangeRef.current(next);
    }
    shownTextRef.current = plainText(next);
    showText(shownTextRef.current);
  };

  const startHold = (direction: 1 | -1, event: ReactPointerEvent<HTMLButtonElement>) => {
    if (event.pointerType === 'mouse' && event.button !== 0) return;
    // The press must not take the focus from the input, or the field would commit and close.
    event.preventDefault();
    stopHold();
    stepBy(direction);
    holdRef.current.timeout = setTimeout(() => {
      holdRef.current.interval = setInterval(() => stepBy(direction), HOLD_INTERVAL_MS);
    }, HOLD_DELAY_MS);
  };

  if (!editing) {
    const empty = !hasValue(value);
    return (
      <button
        ref={displayRef}
        type="button"
        disabled={disabled}
        onClick={startEditing}
        className={joinClassNames(
          FIELD_LOOK,
          'inline-flex items-center justify-center gap-1 px-1.5 cursor-text whitespace-nowrap select-none',
          disabled && 'opacity-60 pointer-events-none',
          className,
        )}
      >
        {/* The label goes first in the accessible name, followed by the value as shown. */}
        {ariaLabel && <span className="sr-only">{`${ariaLabel}: `}</span>}
        {empty ? (
          <>
            {!lengthMode && prefix && <span className="text-fg-secondary">{prefix}</span>}
            <span>—</span>
            {unit && <span className="text-fg-secondary">{unit}</span>}
          </>
        ) : lengthMode ? (
          <span className="tabular-nums">
            {formatLength(value, { decimals: lengthDecimals, trimTrailingZeros: true })}
          </span>
        ) : (
          <>
            {prefix && <span className="text-fg-secondary">{prefix}</span>}
            <span className="tabular-nums">{String(value)}</span>
            {unit && <span className="text-fg-secondary">{unit}</span>}
          </>
        )}
      </button>
    );
  }

  const stepButton = (direction: 1 | -1) => (
    <button
      type="button"
      tabIndex={-1}
      aria-label={t(direction < 0 ? 'common.decrease' : 'common.increase')}
      className="flex items-center justify-center w-5 h-full shrink-0 text-fg-secondary hover:bg-bg-button-hover touch-none"
      onPointerDown={(event) => startHold(direction, event)}
      onMouseDown={(event) => event.preventDefault()}
      onPointerUp={stopHold}
      onPointerLeave={stopHold}
      onPointerCancel={stopHold}
      onTouchEnd={stopHold}
      onContextMenu={(event) => event.preventDefault()}
    >
      <Icon path={direction < 0 ? mdiMinus : mdiPlus} size="12px" />
    </button>
  );

  return (
    <div
      role="group"
      aria-label={ariaLabel}
      className={joinClassNames(FIELD_LOOK, 'inline-flex items-stretch overflow-hidden', className)}
    >
      {stepButton(-1)}
      <input
        ref={inputRef}
        type="text"
        inputMode="decimal"
        aria-label={ariaLabel}
        autoComplete="off"
        spellCheck={false}
        value={text}
        onChange={(event) => showText(event.target.value)}
        onBlur={commit}
        onKeyDown={(event) => {
          if (event.key === 'Enter' && !event.nativeEvent.isComposing) {
            event.preventDefault();
            refocusDisplayRef.current = true;
            commit();
          }
        }}
        className="min-w-0 flex-1 w-full bg-transparent text-center tabular-nums outline-none"
      />
      {stepButton(1)}
    </div>
  );
}
