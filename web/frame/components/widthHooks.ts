import { useEffect, useState, useSyncExternalStore } from 'react';

export const NARROW_WINDOW_QUERY = '(max-width: 1099px)';
export const NARROW_ELEMENT_PX = 920;

function subscribeNarrow(onChange: () => void): () => void {
  if (typeof window === 'undefined' || !window.matchMedia) return () => undefined;
  const query = window.matchMedia(NARROW_WINDOW_QUERY);
  query.addEventListener('change', onChange);
  return () => query.removeEventListener('change', onChange);
}

function readNarrow(): boolean {
  if (typeof window === 'undefined' || !window.matchMedia) return false;
  return window.matchMedia(NARROW_WINDOW_QUERY).matches;
}

/** True while the window is narrower than 1100 px. */
export function useIsNarrowWindow(): boolean {
  return useSyncExternalStore(subscribeNarrow, readNarrow, () => false);
}

/** True while the element's content box is narrower than 920 px (false without observation). */
export function useIsNarrowElement(element: Element | null): boolean {
  const [seen, setSeen] = useState<{ element: Element; narrow: boolean } | null>(null);
  useEffect(() => {
    if (!element || typeof ResizeObserver === 'undefined') return undefined;
    const observer = new ResizeObserver((entries) => {
      const width = entries[entries.length - 1]?.contentRect.width;
      if (width === undefined) return;
      const narrow = width < NARROW_ELEMENT_PX;
      setSeen((old) => (old?.element === element && old.narrow === narrow ? old : { element, narrow }));
    });
    observer.observe(element);
    return () => observer.disconnect();
  }, [element]);
  return seen !== null && seen.element === element && seen.narrow;
}
