import { joinClassNames } from './joinClassNames';

export interface SpinnerProps {
  /** Pixels. */
  size?: number;
  label?: string;
  className?: string;
}

export function Spinner({ size = 14, label, className }: SpinnerProps) {
  const a11y = label ? { role: 'img', 'aria-label': label } : { 'aria-hidden': true };
  return (
    <svg
      viewBox="0 0 24 24"
      width={size}
      height={size}
      fill="none"
      className={joinClassNames('animate-spin shrink-0', className)}
      {...a11y}
    >
      <circle cx="12" cy="12" r="10" stroke="currentColor" strokeWidth="4" opacity="0.25" />
      <path
        d="M12 2a10 10 0 0 1 10 10"
        stroke="currentColor"
        strokeWidth="4"
        strokeLinecap="round"
        opacity="0.75"
      />
    </svg>
  );
}
