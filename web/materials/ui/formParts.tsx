// Small layout pieces shared by the standard and paint forms.
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';

export const INPUT_CLASS =
  'h-7 w-full rounded-sm border border-border-input bg-bg-input px-2 text-[13px] outline-none focus-visible:ring-2 focus-visible:ring-accent disabled:opacity-60';

export function Field({
  label,
  hint,
  children,
}: {
  label: ReactNode;
  hint?: ReactNode;
  children: ReactNode;
}) {
  return (
    <div className="flex flex-col gap-1 min-w-0">
      <span className="text-[12px] text-fg-secondary" aria-hidden>
        {label}
      </span>
      {children}
      {hint && <span className="text-[11px] text-fg-muted">{hint}</span>}
    </div>
  );
}

export function Legend({ children }: { children: ReactNode }) {
  return <h3 className="m-0 mt-2 text-[12px] font-semibold text-fg-heading">{children}</h3>;
}

export function ErrorList({ errors, testId }: { errors?: readonly string[]; testId?: string }) {
  const { t } = useTranslation();
  if (!errors || errors.length === 0) return null;
  return (
    <ul role="alert" className="m-0 pl-4 text-[12px] text-severity-error-bg" data-testid={testId}>
      {errors.map((key) => (
        <li key={key}>{t(key)}</li>
      ))}
    </ul>
  );
}

export function PercentSlider({
  value,
  onChange,
  disabled,
  ariaLabel,
}: {
  value: number;
  onChange: (percent: number) => void;
  disabled?: boolean;
  ariaLabel: string;
}) {
  return (
    <span className="flex items-center gap-2">
      <input
        type="range"
        min={0}
        max={100}
        step={1}
        value={value}
        disabled={disabled}
        aria-label={ariaLabel}
        className="flex-1"
        onChange={(event) => onChange(Number(event.target.value))}
      />
      <span className="w-10 text-right tabular-nums text-[12px]">{value}%</span>
    </span>
  );
}
