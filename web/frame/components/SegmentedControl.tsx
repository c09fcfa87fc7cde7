import { useRef, type KeyboardEvent as ReactKeyboardEvent, type ReactNode } from 'react';
import { joinClassNames } from './joinClassNames';
import { Tooltip } from './Tooltip';
import { useToolbarDensity } from './toolbarDensity';

export interface SegmentedOption<V extends string> {
  value: V;
  label?: ReactNode;
  icon?: ReactNode;
  tooltip?: string;
  disabled?: boolean;
}

/** Arrow keys in a radio group: the next enabled option along, wrapping round. */
export function nextEnabledIndex(
  disabled: readonly boolean[],
  from: number,
  key: string,
): number | null {
  const n = disabled.length;
  if (n === 0) return null;
  let step: number;
  if (key === 'ArrowRight' || key === 'ArrowDown') step = 1;
  else if (key === 'ArrowLeft' || key === 'ArrowUp') step = -1;
  else if (key === 'Home') return disabled.findIndex((d) => !d);
  else if (key === 'End') {
    for (let i = n - 1; i >= 0; i--) if (!disabled[i]) return i;
    return null;
  } else return null;
  for (let k = 1; k <= n; k++) {
    const i = (((from + step * k) % n) + n) % n;
    if (!disabled[i]) return i;
  }
  return null;
}

/** Roving focus over radio buttons: arrows choose the next option, as a native radio group does. */
export function useRadioKeys<V>(
  values: readonly V[],
  disabled: readonly boolean[],
  current: V,
  onChange: (value: V) => void,
) {
  const group = useRef<HTMLDivElement>(null);
  const onKeyDown = (event: ReactKeyboardEvent<HTMLElement>) => {
    const from = Math.max(0, values.indexOf(current));
    const next = nextEnabledIndex(disabled, from, event.key);
    if (next === null) return;
    event.preventDefault();
    onChange(values[next]);
    group.current?.querySelectorAll<HTMLElement>('[role=radio]')[next]?.focus();
  };
  return { group, onKeyDown };
}

export interface SegmentedControlProps<V extends string> {
  label?: ReactNode;
  ariaLabel?: string;
  value: V;
  onChange: (value: V) => void;
  options: readonly SegmentedOption<V>[];
  className?: string;
  size?: 'sm' | 'md';
}

export function SegmentedControl<V extends string>({
  label,
  ariaLabel,
  value,
  onChange,
  options,
  className,
  size = 'sm',
}: SegmentedControlProps<V>) {
  const density = useToolbarDensity();
  const values = options.map((o) => o.value);
  const disabled = options.map((o) => o.disabled ?? false);
  const { group, onKeyDown } = useRadioKeys(values, disabled, value, onChange);
  const hasCurrent = values.includes(value);
  return (
    <div className={joinClassNames('flex items-center gap-2 shrink-0', className)}>
      {density === 'normal' && label !== undefined && label !== null && (
        <span className="text-[12px] text-fg-secondary whitespace-nowrap">{label}</span>
      )}
      <div
        ref={group}
        role="radiogroup"
        aria-label={ariaLabel ?? (typeof label === 'string' ? label : undefined)}
        className="inline-flex items-center gap-0.5 p-0.5 rounded-full text-[12px] bg-bg-button-hover/50"
        onKeyDown={onKeyDown}
      >
        {options.map((option, index) => {
          const checked = option.value === value;
          const focusable = checked || (!hasCurrent && index === 0);
          const button = (
            <button
              key={option.value}
              type="button"
              role="radio"
              aria-checked={checked}
              aria-disabled={option.disabled || undefined}
              tabIndex={focusable && !option.disabled ? 0 : -1}
              className={joinClassNames(
                'inline-flex items-center gap-1 rounded-full whitespace-nowrap select-none outline-none focus-visible:ring-2 focus-visible:ring-accent',
                size === 'md' ? 'h-7 px-4' : 'h-6 px-3',
                checked ? 'bg-accent text-white font-medium' : 'text-fg-primary',
                option.disabled
                  ? 'opacity-40 cursor-default pointer-events-none'
                  : !checked && 'cursor-pointer hover:bg-bg-button-hover',
              )}
              onClick={() => {
                if (!option.disabled) onChange(option.value);
              }}
            >
              {option.icon}
              {option.label}
            </button>
          );
          return option.tooltip ? (
            <Tooltip key={option.value} content={option.tooltip} placement="bottom">
              {button}
            </Tooltip>
          ) : (
            button
          );
        })}
      </div>
    </div>
  );
}
