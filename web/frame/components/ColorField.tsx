import { useEffect, useLayoutEffect, useRef, useState, type CSSProperties } from 'react';
import { createPortal } from 'react-dom';
import { HexColorPicker } from 'react-colorful';
import { useTranslation } from 'react-i18next';
import { useEscapeLayer } from '../escapeLayers';
import { contrastTextColor, MATERIAL_SWATCHES, normalizeHexColor } from './colors';
import { joinClassNames } from './joinClassNames';
import { boxFromRect, placePopover } from './placement';

export interface ColorSwatchOption {
  hex: string;
  label: string;
}

export interface ColorFieldProps {
  value: string;
  onChange: (hex: string) => void;
  ariaLabel: string;
  disabled?: boolean;
  className?: string;
  palette?: 'material' | 'free';
  swatches?: readonly ColorSwatchOption[];
  swatchColumns?: number;
  opacity?: number;
  onOpacityChange?: (opacity: number) => void;
  opacityLabel?: string;
  /**
   * A drag of the hue picker or the opacity slider begins and ends: the changes in between are
   * live previews, so a caller can make the whole drag one undo step.
   */
  onEditStart?: () => void;
  onEditEnd?: () => void;
}

const HIDDEN: CSSProperties = { left: -10000, top: -10000, visibility: 'hidden' };

/** A drag that began on a control ends when its pointer is released anywhere, or the window blurs. */
function useDragBracket(onStart?: () => void, onEnd?: () => void) {
  const [dragging, setDragging] = useState(false);
  const endRef = useRef(onEnd);
  useEffect(() => {
    endRef.current = onEnd;
  });
  useEffect(() => {
    if (!dragging) return undefined;
    const finish = () => setDragging(false);
    window.addEventListener('pointerup', finish, true);
    window.addEventListener('pointercancel', finish, true);
    window.addEventListener('blur', finish);
    return () => {
      window.removeEventListener('pointerup', finish, true);
      window.removeEventListener('pointercancel', finish, true);
      window.removeEventListener('blur', finish);
      endRef.current?.();
    };
  }, [dragging]);
  return () => {
    if (dragging) return;
    setDragging(true);
    onStart?.();
  };
}

interface PopoverProps extends ColorFieldProps {
  anchor: HTMLElement;
  onClose: () => void;
}

function ColorPopover({
  anchor,
  onClose,
  value,
  onChange,
  ariaLabel,
  swatches,
  swatchColumns = 8,
  opacity,
  onOpacityChange,
  opacityLabel,
  onEditStart,
  onEditEnd,
}: PopoverProps) {
  const { t } = useTranslation();
  const ref = useRef<HTMLDivElement>(null);
  const [place, setPlace] = useState<{ left: number; top: number } | null>(null);
  const [text, setText] = useState(value);
  const [seenValue, setSeenValue] = useState(value);
  const startDrag = useDragBracket(onEditStart, onEditEnd);
  const current = normalizeHexColor(value);

  // The typed copy follows changes made elsewhere.
  if (seenValue !== value) {
    setSeenValue(value);
    setText(value);
  }
  useEscapeLayer(true, onClose);

  useLayoutEffect(() => {
    const el = ref.current;
    if (!el) return;
    const view = { width: window.innerWidth, height: window.innerHeight };
    setPlace(placePopover(boxFromRect(anchor.getBoundingClientRect()), { width: el.offsetWidth, height: el.offsetHeight }, view));
  }, [anchor]);

  // Focus only once placed: a hidden element takes no focus.
  const placed = place !== null;
  useEffect(() => {
    const el = ref.current;
    if (!placed || !el) return;
    const chosen = el.querySelector<HTMLElement>('[aria-pressed="true"]') ?? el.querySelector<HTMLElement>('button');
    chosen?.focus({ preventScroll: true });
  }, [placed]);

  const options: readonly ColorSwatchOption[] =
    swatches ?? MATERIAL_SWATCHES.map((s) => ({ hex: s.hex, label: t(`swatch.${s.nameKey}`) }));

  const commitText = () => {
    const next = normalizeHexColor(text);
    if (next) {
      setText(next);
      if (next !== current) onChange(next);
    } else setText(value);
  };

  const showOpacity = opacity !== undefined && onOpacityChange !== undefined;
  const percent = showOpacity ? Math.round(opacity * 100) : 0;

  return createPortal(
    <>
      <div className="fixed inset-0" style={{ zIndex: 1999 }} onMouseDown={onClose} aria-hidden data-testid="color-popover-backdrop" />
      <div
        ref={ref}
        role="dialog"
        aria-label={ariaLabel}
        className="fixed w-[15rem] p-2 flex flex-col gap-2 rounded border border-border bg-bg-panel text-fg-primary shadow-lg"
        style={{ zIndex: 2000, ...(place ?? HIDDEN) }}
        data-testid="color-popover"
      >
        <div className="grid gap-1" style={{ gridTemplateColumns: `repeat(${swatchColumns}, minmax(0, 1fr))` }}>
          {options.map((option) => {
            const hex = normalizeHexColor(option.hex);
            const selected = hex !== null && hex === current;
            const title = normalizeHexColor(option.label) === hex ? option.hex : `${option.label} ${option.hex}`;
            return (
              <button
                key={`${option.hex}-${option.label}`}
                type="button"
                title={title}
                aria-label={option.label}
                aria-pressed={selected}
                className={joinClassNames(
                  'aspect-square rounded-sm border border-border cursor-pointer outline-none focus-visible:ring-2 focus-visible:ring-accent',
                  selected && 'ring-2 ring-accent',
                )}
                style={{ background: option.hex }}
                onClick={() => {
                  if (hex && hex !== current) onChange(hex);
                  onClose();
                }}
              />
            );
          })}
        </div>
        <div
          className="h-[120px] w-full"
          onPointerDownCapture={startDrag}
          data-testid="color-popover-picker"
        >
          {/* Inline size: the library's own style sheet is unlayered and beats utility classes. */}
          <HexColorPicker
            color={current ?? '#000000'}
            onChange={(hex) => onChange(hex.toLowerCase())}
            style={{ width: '100%', height: '100%' }}
          />
        </div>
        <div className="flex items-center gap-2">
          <span aria-hidden className="w-5 h-5 shrink-0 rounded-sm border border-border" style={{ background: current ?? value }} />
          <input
            type="text"
            aria-label={ariaLabel}
            spellCheck={false}
            autoComplete="off"
            value={text}
            onChange={(event) => setText(event.target.value)}
            onBlur={commitText}
            onKeyDown={(event) => {
              if (event.key === 'Enter' && !event.nativeEvent.isComposing) {
                event.preventDefault();
                commitText();
              }
            }}
            className="min-w-0 flex-1 h-6 px-1.5 rounded-sm border border-border-input bg-bg-input font-mono text-[12px] outline-none focus-visible:ring-2 focus-visible:ring-accent"
            data-testid="color-popover-hex"
          />
        </div>
        {showOpacity && (
          <label className="flex flex-col gap-1 text-[12px]">
            <span className="flex justify-between">
              <span>{opacityLabel ?? ariaLabel}</span>
              <span className="tabular-nums">{`${percent}%`}</span>
            </span>
            <input
              type="range"
              min={0}
              max={100}
              step={1}
              value={percent}
              onPointerDown={startDrag}
              onChange={(event) => onOpacityChange(Number(event.target.value) / 100)}
              className="w-full accent-[var(--color-accent)]"
              data-testid="color-popover-opacity"
            />
          </label>
        )}
      </div>
    </>,
    document.body,
  );
}

/** A button in the colour it holds; it opens the swatch popover, or the system chooser for `free`. */
export function ColorField(props: ColorFieldProps) {
  const { value, onChange, ariaLabel, disabled = false, className, palette = 'material' } = props;
  const [openAt, setAnchor] = useState<HTMLElement | null>(null);
  const anchor = disabled ? null : openAt;
  const buttonRef = useRef<HTMLButtonElement>(null);
  const inputRef = useRef<HTMLInputElement>(null);
  const onChangeRef = useRef(onChange);
  useEffect(() => {
    onChangeRef.current = onChange;
  });
  const shown = normalizeHexColor(value) ?? value;

  // The system chooser reports every move as `input`; only its `change` is a choice.
  useEffect(() => {
    const input = inputRef.current;
    if (!input) return undefined;
    const onPick = () => {
      const hex = normalizeHexColor(input.value);
      if (hex) onChangeRef.current(hex);
    };
    input.addEventListener('change', onPick);
    return () => input.removeEventListener('change', onPick);
  }, [palette]);

  const look = joinClassNames(
    'relative w-full h-[1.5rem] rounded-sm border border-border font-mono text-[12px] outline-none',
    'enabled:hover:ring-2 enabled:hover:ring-accent focus-visible:ring-2 focus-visible:ring-accent',
    disabled ? 'opacity-60 cursor-default' : 'cursor-pointer',
    className,
  );
  const style: CSSProperties = { background: shown, color: contrastTextColor(shown) };

  if (palette === 'free') {
    return (
      <span className="relative block">
        <span aria-hidden className={joinClassNames(look, 'flex items-center justify-center')} style={style}>
          {shown}
        </span>
        <input
          ref={inputRef}
          type="color"
          aria-label={ariaLabel}
          disabled={disabled}
          value={normalizeHexColor(value) ?? '#000000'}
          onChange={() => undefined}
          className="absolute inset-0 w-full h-full opacity-0 cursor-pointer disabled:cursor-default"
        />
      </span>
    );
  }

  const close = () => {
    setAnchor(null);
    buttonRef.current?.focus({ preventScroll: true });
  };

  return (
    <>
      <button
        ref={buttonRef}
        type="button"
        aria-haspopup="dialog"
        aria-expanded={anchor !== null}
        disabled={disabled}
        className={look}
        style={style}
        // The text colour follows the value by a fixed rule; contrast checks skip user colours.
        data-user-color={shown}
        onClick={(event) => {
          const button = event.currentTarget;
          setAnchor((a) => (a ? null : button));
        }}
      >
        <span className="sr-only">{`${ariaLabel}: `}</span>
        {shown}
      </button>
      {anchor && <ColorPopover {...props} anchor={anchor} onClose={close} />}
    </>
  );
}
