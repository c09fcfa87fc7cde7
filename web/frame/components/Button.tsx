import type { ButtonHTMLAttributes, ReactNode, Ref } from 'react';
import { joinClassNames } from './joinClassNames';
import { Spinner } from './Spinner';

export type ButtonVariant = 'default' | 'ghost' | 'primary';

export interface ButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  variant?: ButtonVariant;
  size?: 'sm' | 'md';
  active?: boolean;
  ref?: Ref<HTMLButtonElement>;
}

// Pointer, dimming and keyboard focus ring shared by every button of the family.
const INTERACTIVE =
  'cursor-pointer disabled:cursor-default disabled:opacity-40 outline-none focus-visible:ring-2 focus-visible:ring-accent focus-visible:ring-offset-1';

const BUTTON_SIZES = {
  sm: 'h-6 px-2 text-[12px]',
  md: 'h-8 px-3 text-[13px]',
} as const;

const PRIMARY_LOOK = 'bg-accent border-accent text-accent-fg enabled:hover:opacity-90';

const BUTTON_VARIANTS: Record<ButtonVariant, string> = {
  default: 'bg-bg-button border-border-input text-fg-primary enabled:hover:bg-bg-button-hover',
  ghost: 'bg-transparent border-transparent text-fg-primary enabled:hover:bg-bg-button-hover',
  primary: PRIMARY_LOOK,
};

export function Button({
  variant = 'default',
  size = 'md',
  active = false,
  type = 'button',
  className,
  children,
  ...rest
}: ButtonProps) {
  return (
    <button
      type={type}
      className={joinClassNames(
        'inline-flex items-center justify-center gap-1.5 whitespace-nowrap select-none rounded border',
        INTERACTIVE,
        BUTTON_SIZES[size],
        active ? PRIMARY_LOOK : BUTTON_VARIANTS[variant],
        className,
      )}
      {...rest}
    >
      {children}
    </button>
  );
}

export interface LoadingButtonProps extends ButtonProps {
  loading?: boolean;
  loadingLabel?: ReactNode;
}

export function LoadingButton({
  loading = false,
  loadingLabel,
  disabled,
  children,
  ...rest
}: LoadingButtonProps) {
  return (
    <Button disabled={disabled || loading} aria-busy={loading || undefined} {...rest}>
      {loading && <Spinner />}
      {loading && loadingLabel !== undefined ? loadingLabel : children}
    </Button>
  );
}

export interface IconButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  size?: 'sm' | 'md' | 'lg';
  active?: boolean;
  ref?: Ref<HTMLButtonElement>;
}

const ICON_BUTTON_SIZES = {
  sm: 'w-5 h-5 text-[14px]',
  md: 'w-6 h-6 text-[15px]',
  lg: 'w-8 h-8 text-[16px]',
} as const;

export function IconButton({
  size = 'md',
  active = false,
  type = 'button',
  className,
  children,
  ...rest
}: IconButtonProps) {
  return (
    <button
      type={type}
      className={joinClassNames(
        'inline-flex items-center justify-center shrink-0 rounded border border-transparent select-none',
        INTERACTIVE,
        ICON_BUTTON_SIZES[size],
        active ? 'bg-accent text-accent-fg' : 'text-inherit enabled:hover:bg-bg-button-hover',
        className,
      )}
      {...rest}
    >
      {children}
    </button>
  );
}
