import {
  useLayoutEffect,
  useRef,
  useState,
  type CSSProperties,
  type HTMLAttributes,
  type ReactNode,
  type Ref,
} from 'react';
import { createPortal } from 'react-dom';
import { useEscapeLayer } from '../escapeLayers';
import { windowSize, type Point, type Size } from './popupPlacement';
import { joinClassNames } from './joinClassNames';

export const POPUP_Z = 2000;
export const BACKDROP_Z = 1999;

export interface PopupProps extends Omit<HTMLAttributes<HTMLDivElement>, 'style'> {
  /** Where the popup goes once its size is known; called again on window resizes. */
  place: (size: Size, view: Size) => Point;
  onClose: () => void;
  /** A transparent backdrop that closes the popup on a press (popups nested in another have none). */
  backdrop?: boolean;
  /** Escape closes the popup; false when an owner takes Escape itself. */
  closeOnEscape?: boolean;
  /** A value that changes when the anchor moved, so the popup is placed again. */
  anchorKey?: unknown;
  style?: CSSProperties;
  popupRef?: Ref<HTMLDivElement>;
  children?: ReactNode;
}

function assignRef<T>(ref: Ref<T> | undefined, value: T | null): void {
  if (!ref) return;
  if (typeof ref === 'function') ref(value);
  else (ref as { current: T | null }).current = value;
}

/**
 * A popup in the document body at a fixed position, measured after its first layout and moved
 * then, over an optional transparent backdrop; Escape goes to the topmost open layer only.
 */
export function Popup({
  place,
  onClose,
  backdrop = true,
  closeOnEscape = true,
  anchorKey,
  className,
  style,
  popupRef,
  children,
  ...rest
}: PopupProps) {
  const element = useRef<HTMLDivElement | null>(null);
  const [position, setPosition] = useState<Point | null>(null);
  const placeRef = useRef(place);
  useLayoutEffect(() => {
    placeRef.current = place;
  });

  useEscapeLayer(closeOnEscape, () => onClose());

  useLayoutEffect(() => {
    const measure = () => {
      const el = element.current;
      if (!el) return;
      const size = { width: el.offsetWidth, height: el.offsetHeight };
      const next = placeRef.current(size, windowSize());
      setPosition((old) => (old && old.left === next.left && old.top === next.top ? old : next));
    };
    measure();
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(measure);
    if (element.current) observer?.observe(element.current);
    window.addEventListener('resize', measure);
    return () => {
      observer?.disconnect();
      window.removeEventListener('resize', measure);
    };
  }, [anchorKey]);

  return createPortal(
    <>
      {backdrop && (
        <div
          className="fixed inset-0"
          style={{ zIndex: BACKDROP_Z }}
          data-testid="popup-backdrop"
          onMouseDown={(event) => {
            event.preventDefault();
            onClose();
          }}
          onContextMenu={(event) => event.preventDefault()}
        />
      )}
      <div
        ref={(el) => {
          element.current = el;
          assignRef(popupRef, el);
        }}
        className={joinClassNames(
          'fixed rounded-[3px] border border-border bg-bg-panel text-fg-primary shadow-lg py-1',
          className,
        )}
        style={{
          zIndex: POPUP_Z,
          // Until measured it waits outside the window (still focusable, unlike a hidden one).
          left: position?.left ?? -10000,
          top: position?.top ?? -10000,
          ...style,
        }}
        onContextMenu={(event) => event.preventDefault()}
        {...rest}
      >
        {children}
      </div>
    </>,
    document.body,
  );
}
