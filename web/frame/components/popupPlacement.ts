// Where popups go: pure functions over rectangles, so the rules can be checked without a layout.

import { EDGE_MARGIN, type Box, type Size } from './placement';

export type { Box, Size };

export interface Point {
  left: number;
  top: number;
}


/**
 * Below the anchor, left-aligned with it, `gap` px away; passing within the margin of the right
 * edge puts the popup's right edge at the anchor's right (never left of the margin). Menus never
 * turn upwards (a dropdown does: `placePopover`).
 */
export function placeBelow(anchor: Box, popup: Size, view: Size, gap = 0): Point {
  let left = anchor.left;
  if (left + popup.width > view.width - EDGE_MARGIN)
    left = Math.max(EDGE_MARGIN, anchor.right - popup.width);
  return { left, top: anchor.bottom + gap };
}

/**
 * A submenu beside its row: 2 px in from the row's right edge and 4 px above its top; to the left
 * when it would pass the margin of the right edge.
 */
export function placeSubmenu(row: Box, popup: Size, view: Size): Point {
  let left = row.right - 2;
  if (left + popup.width > view.width - EDGE_MARGIN)
    left = Math.max(EDGE_MARGIN, row.left - popup.width + 2);
  return { left, top: row.top - 4 };
}

/** A context menu at the pointer, moved back inside the window when it would pass an edge. */
export function placeAtPoint(x: number, y: number, popup: Size, view: Size): Point {
  let left = x;
  let top = y;
  if (left + popup.width > view.width - EDGE_MARGIN)
    left = Math.max(EDGE_MARGIN, view.width - popup.width - EDGE_MARGIN);
  if (top + popup.height > view.height - EDGE_MARGIN)
    top = Math.max(EDGE_MARGIN, view.height - popup.height - EDGE_MARGIN);
  return { left, top };
}

export function rectOf(element: Element): Box {
  const r = element.getBoundingClientRect();
  return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
}

export function windowSize(): Size {
  return { width: window.innerWidth, height: window.innerHeight };
}
