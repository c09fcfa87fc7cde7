// Rows and blocks the property panel is made of.
import { mdiChevronDown, mdiChevronRight } from '@mdi/js';
import { useEffect, useId, useRef, useState, type ReactNode } from 'react';
import { Icon } from '../frame/components/Icon';
import { joinClassNames } from '../frame/components/joinClassNames';
import { beginPropertyDrag, endPropertyDrag } from './applyPropertyEdit';

/** A collapsible block with a chevron; `summary` shows beside the title. */
export function Block({
  title,
  summary,
  defaultOpen = true,
  children,
  testId,
  nested = false,
}: {
  title: ReactNode;
  summary?: ReactNode;
  defaultOpen?: boolean;
  children: ReactNode;
  testId?: string;
  nested?: boolean;
}) {
  const [open, setOpen] = useState(defaultOpen);
  const bodyId = useId();
  return (
    <section className={joinClassNames(!nested && 'border-b border-border-subtle')} data-testid={testId}>
      <button
        type="button"
        aria-expanded={open}
        aria-controls={bodyId}
        onClick={() => setOpen((o) => !o)}
        className={joinClassNames(
          'flex items-center gap-1 w-full text-left cursor-pointer outline-none focus-visible:ring-2 focus-visible:ring-inset focus-visible:ring-accent',
          nested ? 'py-0.5 text-[12px]' : 'px-2 py-1.5 text-[12px] font-semibold hover:bg-bg-hover',
        )}
      >
        <Icon path={open ? mdiChevronDown : mdiChevronRight} size="14px" />
        <span className="shrink-0">{title}</span>
        {summary !== undefined && summary !== '' && (
          <span className="min-w-0 flex-1 truncate text-right font-normal text-fg-secondary tabular-nums">{summary}</span>
        )}
      </button>
      {open && (
        <div id={bodyId} className={joinClassNames('flex flex-col gap-1.5', nested ? 'pl-4 py-1' : 'px-3 pb-2 pt-0.5')}>
          {children}
        </div>
      )}
    </section>
  );
}

/** A label and its control on one line. */
export function Row({ label, children, htmlFor }: { label: ReactNode; children: ReactNode; htmlFor?: string }) {
  return (
    <div className="flex items-center gap-2 min-h-6 text-[12px]">
      {htmlFor ? (
        <label htmlFor={htmlFor} className="w-24 shrink-0 text-fg-secondary">
          {label}
        </label>
      ) : (
        <span className="w-24 shrink-0 text-fg-secondary">{label}</span>
      )}
      <div className="flex-1 min-w-0 flex items-center gap-1">{children}</div>
    </div>
  );
}

/** A checkbox that also shows "some of them" (the DOM's indeterminate state). */
export function TriStateCheckbox({
  checked,
  mixed = false,
  onChange,
  label,
  title,
  disabled,
  testId,
}: {
  checked: boolean;
  mixed?: boolean;
  onChange: (checked: boolean) => void;
  label: ReactNode;
  title?: string;
  disabled?: boolean;
  testId?: string;
}) {
  const ref = useRef<HTMLInputElement>(null);
  useEffect(() => {
    if (ref.current) ref.current.indeterminate = mixed;
  }, [mixed]);
  return (
    <label className="flex items-center gap-2 text-[12px] cursor-pointer select-none" title={title}>
      <input
        ref={ref}
        type="checkbox"
        checked={checked && !mixed}
        aria-checked={mixed ? 'mixed' : checked}
        disabled={disabled}
        onChange={(event) => onChange(mixed ? true : event.target.checked)}
        className="accent-[var(--color-accent)]"
        data-testid={testId}
      />
      <span>{label}</span>
    </label>
  );
}

export interface SelectOption<T extends string | number> {
  value: T;
  label: string;
  disabled?: boolean;
}

export function SelectField<T extends string | number>({
  value,
  options,
  onChange,
  ariaLabel,
  testId,
}: {
  value: T;
  options: readonly SelectOption<T>[];
  onChange: (value: T) => void;
  ariaLabel: string;
  testId?: string;
}) {
  return (
    <select
      aria-label={ariaLabel}
      value={String(value)}
      onChange={(event) => {
        const found = options.find((o) => String(o.value) === event.target.value);
        if (found && found.value !== value) onChange(found.value);
      }}
      className="flex-1 min-w-0 h-6 px-1 rounded-sm border border-border-input bg-bg-input text-[12px] text-fg-primary outline-none focus-visible:ring-2 focus-visible:ring-accent"
      data-testid={testId}
    >
      {options.map((o) => (
        <option key={String(o.value)} value={String(o.value)} disabled={o.disabled}>
          {o.label}
        </option>
      ))}
    </select>
  );
}

/** Starts one undo step at a slider's press; the release anywhere (or a lost window) closes it. */
export function startDragStep(): void {
  beginPropertyDrag();
  const end = () => {
    window.removeEventListener('pointerup', end, true);
    window.removeEventListener('pointercancel', end, true);
    window.removeEventListener('blur', end);
    endPropertyDrag();
  };
  window.addEventListener('pointerup', end, true);
  window.addEventListener('pointercancel', end, true);
  window.addEventListener('blur', end);
}

export const TEXT_INPUT =
  'w-full min-w-0 h-6 px-1.5 rounded-sm border border-border-input bg-bg-input text-[12px] text-fg-primary outline-none focus-visible:ring-2 focus-visible:ring-accent';
