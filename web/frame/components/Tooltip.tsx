import {
  cloneElement,
  isValidElement,
  useCallback,
  useEffect,
  useId,
  useLayoutEffect,
  useRef,
  useState,
  type CSSProperties,
  type ReactElement,
  type ReactNode,
  type Ref,
} from 'react';
import { createPortal } from 'react-dom';
import { clippingBounds, boxFromRect, placeTooltip, type ClippingAncestor, type TooltipPlacement, type TooltipPosition } from './placement';
import { avoidedWindowZone } from './windowButtonsZone';

export interface TooltipProps {
  content: ReactNode;
  placement?: TooltipPlacement;
  enterDelay?: number;
  leaveDelay?: number;
  offset?: number;
  disabled?: boolean;
  children: ReactElement;
}

const ARROW = 6;
// The tip stands out this far; one pixel of its base overlaps the bubble so no seam shows.
const ARROW_OUTSIDE = 5;
const HIDDEN: CSSProperties = { left: -10000, top: -10000, visibility: 'hidden' };

type ChildProps = {
  ref?: Ref<HTMLElement>;
  'aria-describedby'?: string;
  onPointerEnter?: (event: React.PointerEvent<HTMLElement>) => void;
  onPointerLeave?: (event: React.PointerEvent<HTMLElement>) => void;
  onFocus?: (event: React.FocusEvent<HTMLElement>) => void;
  onBlur?: (event: React.FocusEvent<HTMLElement>) => void;
};

/** The scrolling and clipping ancestors of an element, as the placement reads them. */
export function readClippingAncestors(element: Element): ClippingAncestor[] {
  const found: ClippingAncestor[] = [];
  for (let node = element.parentElement; node && node !== document.documentElement; node = node.parentElement) {
    const style = getComputedStyle(node);
    found.push({
      rect: boxFromRect(node.getBoundingClientRect()),
      overflowX: style.overflowX,
      overflowY: style.overflowY,
      scrollWidth: node.scrollWidth,
      clientWidth: node.clientWidth,
      scrollHeight: node.scrollHeight,
      clientHeight: node.clientHeight,
    });
  }
  return found;
}

/** The pending show and hide: each cancels the other; a delay of 0 or less runs at once. */
class DelayTimers {
  private showTimer: ReturnType<typeof setTimeout> | undefined;
  private hideTimer: ReturnType<typeof setTimeout> | undefined;

  show(delay: number, run: () => void): void {
    clearTimeout(this.hideTimer);
    this.hideTimer = undefined;
    if (delay <= 0) {
      this.cancel();
      run();
    } else if (this.showTimer === undefined) {
      this.showTimer = setTimeout(() => {
        this.showTimer = undefined;
        run();
      }, delay);
    }
  }

  hide(delay: number, run: () => void): void {
    clearTimeout(this.showTimer);
    this.showTimer = undefined;
    if (delay <= 0) {
      this.cancel();
      run();
      return;
    }
    clearTimeout(this.hideTimer);
    this.hideTimer = setTimeout(() => {
      this.hideTimer = undefined;
      run();
    }, delay);
  }

  cancel(): void {
    clearTimeout(this.showTimer);
    clearTimeout(this.hideTimer);
    this.showTimer = undefined;
    this.hideTimer = undefined;
  }
}

function assignRef<T>(ref: Ref<T> | undefined, value: T | null): void {
  if (typeof ref === 'function') ref(value);
  else if (ref) (ref as { current: T | null }).current = value;
}

function arrowStyle(position: TooltipPosition): CSSProperties {
  const base: CSSProperties = { position: 'absolute', width: 0, height: 0, borderStyle: 'solid' };
  const side = `${ARROW}px solid transparent`;
  const fill = `${ARROW}px solid var(--color-tooltip-bg)`;
  const along = position.arrowOffset - ARROW;
  switch (position.placement) {
    case 'top':
      return { ...base, left: along, bottom: -ARROW_OUTSIDE, borderLeft: side, borderRight: side, borderTop: fill, borderBottom: 'none' };
    case 'bottom':
      return { ...base, left: along, top: -ARROW_OUTSIDE, borderLeft: side, borderRight: side, borderBottom: fill, borderTop: 'none' };
    case 'left':
      return { ...base, top: along, right: -ARROW_OUTSIDE, borderTop: side, borderBottom: side, borderLeft: fill, borderRight: 'none' };
    case 'right':
      return { ...base, top: along, left: -ARROW_OUTSIDE, borderTop: side, borderBottom: side, borderRight: fill, borderLeft: 'none' };
  }
}

/** A short text next to its one child, shown on hover and focus after a delay. */
export function Tooltip({
  content,
  placement = 'top',
  enterDelay = 200,
  leaveDelay = 0,
  offset = 10,
  disabled = false,
  children,
}: TooltipProps) {
  const id = useId();
  const [wanted, setShown] = useState(false);
  const [position, setPosition] = useState<TooltipPosition | null>(null);
  const [anchor, setAnchor] = useState<HTMLElement | null>(null);
  const bubbleRef = useRef<HTMLDivElement>(null);
  const [timers] = useState(() => new DelayTimers());
  const blocked = disabled || content === null || content === undefined || content === '';
  const shown = wanted && !blocked;

  useEffect(() => () => timers.cancel(), [timers]);

  const hideNow = useCallback(() => {
    timers.cancel();
    setShown(false);
    setPosition(null);
  }, [timers]);

  const askShow = () => {
    if (!blocked) timers.show(enterDelay, () => setShown(true));
  };
  const askHide = () => timers.hide(leaveDelay, hideNow);

  const place = useCallback(() => {
    const bubble = bubbleRef.current;
    if (!anchor || !bubble) return;
    const view = { width: window.innerWidth, height: window.innerHeight };
    setPosition(
      placeTooltip({
        anchor: boxFromRect(anchor.getBoundingClientRect()),
        bubble: { width: bubble.offsetWidth, height: bubble.offsetHeight },
        placement,
        offset,
        bounds: clippingBounds(readClippingAncestors(anchor), view),
        avoid: avoidedWindowZone(),
      }),
    );
  }, [anchor, placement, offset]);

  useLayoutEffect(() => {
    if (shown) place();
  }, [shown, place, content]);

  useEffect(() => {
    if (!shown) return undefined;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') hideNow();
    };
    window.addEventListener('keydown', onKey, true);
    window.addEventListener('scroll', hideNow, true);
    window.addEventListener('resize', place);
    return () => {
      window.removeEventListener('keydown', onKey, true);
      window.removeEventListener('scroll', hideNow, true);
      window.removeEventListener('resize', place);
    };
  }, [shown, hideNow, place]);

  const ownRef = isValidElement<ChildProps>(children) ? children.props.ref : undefined;
  const mergedRef = useCallback(
    (node: HTMLElement | null) => {
      setAnchor(node);
      assignRef(ownRef, node);
    },
    [ownRef],
  );

  if (!isValidElement<ChildProps>(children)) return children;
  const own = children.props;
  const describedBy = shown ? [own['aria-describedby'], id].filter(Boolean).join(' ') : own['aria-describedby'];
  const child = cloneElement(children, {
    ref: mergedRef,
    'aria-describedby': describedBy,
    onPointerEnter: (event) => {
      own.onPointerEnter?.(event);
      askShow();
    },
    onPointerLeave: (event) => {
      own.onPointerLeave?.(event);
      askHide();
    },
    onFocus: (event) => {
      own.onFocus?.(event);
      askShow();
    },
    onBlur: (event) => {
      own.onBlur?.(event);
      askHide();
    },
  });

  return (
    <>
      {child}
      {shown &&
        createPortal(
          <div
            ref={bubbleRef}
            id={id}
            role="tooltip"
            data-placement={position?.placement}
            className="fixed pointer-events-none px-2 py-1 rounded-[3px] shadow-md bg-tooltip-bg text-tooltip-fg text-[12px] whitespace-pre-line max-w-[20rem] break-words"
            style={{
              zIndex: 9999,
              animation: 'appFadeIn 100ms ease-out',
              ...(position ? { left: position.left, top: position.top } : HIDDEN),
            }}
          >
            {content}
            {position && <span aria-hidden style={arrowStyle(position)} />}
          </div>,
          document.body,
        )}
    </>
  );
}
