import { createContext, useContext, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { joinClassNames } from './joinClassNames';

export type ToolbarDensity = 'normal' | 'compact';

export const ToolbarDensityContext = createContext<ToolbarDensity>('normal');

export function useToolbarDensity(): ToolbarDensity {
  return useContext(ToolbarDensityContext);
}

/** `compact` below the breakpoint; a width of 0 (not laid out) changes nothing. */
export function densityForWidth(width: number, breakpoint: number, current: ToolbarDensity): ToolbarDensity {
  if (width <= 0) return current;
  return width < breakpoint ? 'compact' : 'normal';
}

/** Calls `onWidth` with the element's width now, on every size change and on window resizes. */
export function useElementWidth(
  ref: { current: HTMLElement | null },
  onWidth: (width: number) => void,
): void {
  const callback = useRef(onWidth);
  useLayoutEffect(() => {
    callback.current = onWidth;
  });
  useLayoutEffect(() => {
    const el = ref.current;
    if (!el) return undefined;
    const measure = () => callback.current(el.getBoundingClientRect().width);
    measure();
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(measure);
    observer?.observe(el);
    window.addEventListener('resize', measure);
    return () => {
      observer?.disconnect();
      window.removeEventListener('resize', measure);
    };
  }, [ref]);
}

export function ToolbarDensityProvider({
  breakpoint,
  children,
  className,
}: {
  breakpoint: number;
  children?: ReactNode;
  className?: string;
}) {
  const ref = useRef<HTMLDivElement>(null);
  const [density, setDensity] = useState<ToolbarDensity>('normal');
  useElementWidth(ref, (width) => setDensity((d) => densityForWidth(width, breakpoint, d)));
  return (
    <ToolbarDensityContext.Provider value={density}>
      <div ref={ref} className={className} data-density={density}>
        {children}
      </div>
    </ToolbarDensityContext.Provider>
  );
}

export function ToolbarSection({
  label,
  children,
  className,
  contentClassName,
}: {
  label?: ReactNode;
  children?: ReactNode;
  className?: string;
  contentClassName?: string;
}) {
  const density = useToolbarDensity();
  return (
    <div className={joinClassNames('flex items-center gap-2 shrink-0', className)}>
      {density === 'normal' && label !== undefined && label !== null && (
        <span className="text-[11px] leading-tight text-fg-secondary text-center whitespace-pre-line">{label}</span>
      )}
      <div className={joinClassNames('flex items-center gap-0.5', contentClassName)}>{children}</div>
    </div>
  );
}
