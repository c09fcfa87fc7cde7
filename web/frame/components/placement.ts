// Where tooltips and popovers go: pure functions over rectangles in window coordinates.

export interface Box {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

export interface Size {
  width: number;
  height: number;
}

export type TooltipPlacement = 'top' | 'bottom' | 'left' | 'right';

/** Space kept between a bubble or popup and the edge it must stay inside. */
export const EDGE_MARGIN = 4;
const ARROW_INSET = 12;
/** The system's window buttons at the top left of a Mac window. */
export const MAC_WINDOW_BUTTONS_ZONE: Box = Object.freeze({ left: 0, top: 0, right: 72, bottom: 48 });

export function windowBox(view: Size): Box {
  return { left: 0, top: 0, right: view.width, bottom: view.height };
}

export function boxFromRect(rect: { left: number; top: number; width: number; height: number }): Box {
  return { left: rect.left, top: rect.top, right: rect.left + rect.width, bottom: rect.top + rect.height };
}

function overlaps(a: Box, b: Box): boolean {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

/** What a scrolling or clipping ancestor tells about itself. */
export interface ClippingAncestor {
  rect: Box;
  overflowX: string;
  overflowY: string;
  scrollWidth: number;
  clientWidth: number;
  scrollHeight: number;
  clientHeight: number;
}

const CLIPPING = new Set(['auto', 'scroll', 'hidden', 'clip']);
const OVERFLOW_SLACK = 2;

/** The visible part of the anchor's scrolling ancestors, limited to the window. */
export function clippingBounds(ancestors: readonly ClippingAncestor[], view: Size): Box {
  const bounds = windowBox(view);
  for (const a of ancestors) {
    if (CLIPPING.has(a.overflowY) && a.scrollHeight - a.clientHeight > OVERFLOW_SLACK) {
      bounds.top = Math.max(bounds.top, a.rect.top);
      bounds.bottom = Math.min(bounds.bottom, a.rect.bottom);
    }
    if (CLIPPING.has(a.overflowX) && a.scrollWidth - a.clientWidth > OVERFLOW_SLACK) {
      bounds.left = Math.max(bounds.left, a.rect.left);
      bounds.right = Math.min(bounds.right, a.rect.right);
    }
  }
  return bounds;
}

export interface TooltipPlacementInput {
  anchor: Box;
  bubble: Size;
  placement: TooltipPlacement;
  offset: number;
  bounds: Box;
  /** A zone the bubble must keep out of (the Mac window buttons), or null. */
  avoid: Box | null;
}

export interface TooltipPosition {
  left: number;
  top: number;
  placement: TooltipPlacement;
  /** Where the arrow sits along the bubble's edge facing the anchor. */
  arrowOffset: number;
}

function clamp(value: number, low: number, high: number): number {
  return Math.max(low, Math.min(value, high));
}

function flipped(input: TooltipPlacementInput): TooltipPlacement {
  const { anchor, bubble, offset, bounds, placement } = input;
  switch (placement) {
    case 'top':
      return anchor.top - offset - bubble.height < bounds.top + EDGE_MARGIN ? 'bottom' : 'top';
    case 'bottom':
      return anchor.bottom + offset + bubble.height > bounds.bottom - EDGE_MARGIN ? 'top' : 'bottom';
    case 'left':
      return anchor.left - offset - bubble.width < bounds.left + EDGE_MARGIN ? 'right' : 'left';
    case 'right':
      return anchor.right + offset + bubble.width > bounds.right - EDGE_MARGIN ? 'left' : 'right';
  }
}

function coordinates(input: TooltipPlacementInput, placement: TooltipPlacement): Box {
  const { anchor, bubble, offset, bounds } = input;
  const centreX = (anchor.left + anchor.right) / 2;
  const centreY = (anchor.top + anchor.bottom) / 2;
  let left: number;
  let top: number;
  switch (placement) {
    case 'top':
      left = centreX - bubble.width / 2;
      top = anchor.top - offset - bubble.height;
      break;
    case 'bottom':
      left = centreX - bubble.width / 2;
      top = anchor.bottom + offset;
      break;
    case 'left':
      left = anchor.left - offset - bubble.width;
      top = centreY - bubble.height / 2;
      break;
    case 'right':
      left = anchor.right + offset;
      top = centreY - bubble.height / 2;
      break;
  }
  left = clamp(left, bounds.left + EDGE_MARGIN, bounds.right - bubble.width - EDGE_MARGIN);
  top = clamp(top, bounds.top + EDGE_MARGIN, bounds.bottom - bubble.height - EDGE_MARGIN);
  return { left, top, right: left + bubble.width, bottom: top + bubble.height };
}

function arrowOffset(anchor: Box, bubble: Size, box: Box, placement: TooltipPlacement): number {
  const vertical = placement === 'top' || placement === 'bottom';
  const along = vertical ? (anchor.left + anchor.right) / 2 - box.left : (anchor.top + anchor.bottom) / 2 - box.top;
  const length = vertical ? bubble.width : bubble.height;
  return clamp(along, ARROW_INSET, Math.max(ARROW_INSET, length - ARROW_INSET));
}

/** The bubble's place: flipped to fit, clamped inside the bounds, kept out of the avoided zone. */
export function placeTooltip(input: TooltipPlacementInput): TooltipPosition {
  const { anchor, bubble, bounds, avoid } = input;
  let placement = flipped(input);
  let box = coordinates(input, placement);
  if (avoid && overlaps(box, avoid)) {
    const alternative: TooltipPlacement | null =
      placement === 'top' ? 'bottom' : placement === 'left' ? 'right' : null;
    const tried = alternative ? coordinates(input, alternative) : null;
    if (alternative && tried && !overlaps(tried, avoid)) {
      placement = alternative;
      box = tried;
    } else {
      const down = avoid.bottom + EDGE_MARGIN - box.top;
      const right = avoid.right + EDGE_MARGIN - box.left;
      if (down <= right) {
        const top = Math.min(avoid.bottom + EDGE_MARGIN, bounds.bottom - bubble.height - EDGE_MARGIN);
        box = { ...box, top, bottom: top + bubble.height };
      } else {
        const left = Math.min(avoid.right + EDGE_MARGIN, bounds.right - bubble.width - EDGE_MARGIN);
        box = { ...box, left, right: left + bubble.width };
      }
    }
  }
  return { left: box.left, top: box.top, placement, arrowOffset: arrowOffset(anchor, bubble, box, placement) };
}

const POPOVER_GAP = 2;

/** A popover under its button, left-aligned; above it near the bottom, shifted left near the right. */
export function placePopover(anchor: Box, popover: Size, view: Size): { left: number; top: number } {
  let top = anchor.bottom + POPOVER_GAP;
  const above = anchor.top - POPOVER_GAP - popover.height;
  if (top + popover.height > view.height - EDGE_MARGIN && above >= EDGE_MARGIN) top = above;
  let left = anchor.left;
  if (left + popover.width > view.width - EDGE_MARGIN) left = Math.max(EDGE_MARGIN, anchor.right - popover.width);
  return { left, top };
}
