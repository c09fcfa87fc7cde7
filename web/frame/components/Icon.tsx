import type { CSSProperties } from 'react';

export interface IconProps {
  /** One path of a 24 × 24 drawing (for example an `@mdi/js` constant). */
  path: string;
  /** A number counts 1.5 rem per unit; a text ("20px") is used as given. */
  size?: number | string;
  color?: string;
  /** Degrees about the centre. */
  rotate?: number;
  className?: string;
  style?: CSSProperties;
  'aria-label'?: string;
}

export function iconSize(size: number | string): string {
  return typeof size === 'number' ? `${size * 1.5}rem` : size;
}

export function Icon({
  path,
  size = 1,
  color = 'currentColor',
  rotate,
  className,
  style,
  'aria-label': ariaLabel,
}: IconProps) {
  const dimension = iconSize(size);
  const a11y = ariaLabel
    ? { role: 'img', 'aria-label': ariaLabel }
    : { role: 'presentation', 'aria-hidden': true };
  return (
    <svg
      viewBox="0 0 24 24"
      className={className}
      // The size goes in the style: SVG's width and height attributes take no rem lengths,
      // and WebKit reports every such icon as an error.
      style={{
        width: dimension,
        height: dimension,
        flexShrink: 0,
        ...(rotate ? { transform: `rotate(${rotate}deg)`, transformOrigin: 'center' } : null),
        ...style,
      }}
      {...a11y}
    >
      <path d={path} fill={color} />
    </svg>
  );
}
