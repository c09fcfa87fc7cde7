import type { ReactNode } from 'react';
import { joinClassNames } from './joinClassNames';
import { useRadioKeys } from './SegmentedControl';

export interface FieldRowProps {
  label?: ReactNode;
  description?: ReactNode;
  children?: ReactNode;
  align?: 'indent' | 'center' | 'right';
  valueWidthClass?: string;
}

const ALIGN = { indent: 'pl-[4rem]', center: 'flex justify-center', right: 'flex justify-end' } as const;

export function FieldRow({ label, description, children, align = 'indent', valueWidthClass = 'w-64' }: FieldRowProps) {
  return (
    <div className="flex flex-col gap-1">
      {label !== undefined && label !== null && <div className="text-[13px] font-medium">{label}</div>}
      {label !== undefined && label !== null && description !== undefined && description !== null && (
        <div className="text-[11px] text-fg-secondary">{description}</div>
      )}
      <div className={ALIGN[align]}>
        <div className={valueWidthClass}>{children}</div>
      </div>
    </div>
  );
}

export interface RadioGroupProps<V extends string> {
  value: V;
  onChange: (value: V) => void;
  options: readonly { value: V; label: ReactNode }[];
  ariaLabel?: string;
  disabled?: boolean;
}

export function RadioGroup<V extends string>({ value, onChange, options, ariaLabel, disabled = false }: RadioGroupProps<V>) {
  const values = options.map((o) => o.value);
  const { group, onKeyDown } = useRadioKeys(
    values,
    options.map(() => disabled),
    value,
    onChange,
  );
  const hasCurrent = values.includes(value);
  return (
    <div
      ref={group}
      role="radiogroup"
      aria-label={ariaLabel}
      aria-disabled={disabled || undefined}
      className={joinClassNames(
        'flex w-full rounded border border-border overflow-hidden',
        disabled && 'opacity-50 cursor-not-allowed',
      )}
      onKeyDown={onKeyDown}
    >
      {options.map((option, index) => {
        const checked = option.value === value;
        return (
          <button
            key={option.value}
            type="button"
            role="radio"
            aria-checked={checked}
            disabled={disabled}
            tabIndex={checked || (!hasCurrent && index === 0) ? 0 : -1}
            className={joinClassNames(
              'flex-1 basis-0 h-7 px-2 text-[12px] whitespace-nowrap outline-none focus-visible:ring-2 focus-visible:ring-inset focus-visible:ring-accent',
              checked ? 'bg-accent text-white' : 'text-fg-primary',
              disabled ? 'cursor-not-allowed' : !checked && 'cursor-pointer hover:bg-bg-button-hover',
            )}
            onClick={() => onChange(option.value)}
          >
            {option.label}
          </button>
        );
      })}
    </div>
  );
}
