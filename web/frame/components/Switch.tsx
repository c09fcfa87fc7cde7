import type { InputHTMLAttributes, ReactNode } from 'react';
import { joinClassNames } from './joinClassNames';

export interface SwitchProps extends Omit<
  InputHTMLAttributes<HTMLInputElement>,
  'onChange' | 'checked' | 'type'
> {
  checked: boolean;
  onChange: (checked: boolean) => void;
  label?: ReactNode;
  thumbIcon?: ReactNode;
  disabled?: boolean;
  className?: string;
}

export function Switch({
  checked,
  onChange,
  label,
  thumbIcon,
  disabled = false,
  className,
  ...inputProps
}: SwitchProps) {
  return (
    <label
      className={joinClassNames(
        'inline-flex items-center gap-2 select-none',
        disabled ? 'opacity-50 cursor-default' : 'cursor-pointer',
        className,
      )}
    >
      <input
        type="checkbox"
        role="switch"
        className="peer sr-only"
        checked={checked}
        disabled={disabled}
        onChange={(event) => onChange(event.target.checked)}
        {...inputProps}
      />
      {label !== undefined && label !== null && (
        <span className="text-[12px] text-fg-primary peer-checked:font-bold peer-checked:text-accent">
          {label}
        </span>
      )}
      <span
        aria-hidden
        className={joinClassNames(
          'relative inline-block shrink-0 w-8 h-[18px] rounded-full transition-colors',
          'peer-focus-visible:ring-2 peer-focus-visible:ring-accent peer-focus-visible:ring-offset-1',
          checked ? 'bg-accent' : 'bg-border',
        )}
      >
        <span
          className="absolute top-[2px] flex items-center justify-center w-[14px] h-[14px] rounded-full bg-white shadow-sm transition-[left]"
          style={{ left: checked ? '1rem' : '2px' }}
        >
          {thumbIcon}
        </span>
      </span>
    </label>
  );
}
