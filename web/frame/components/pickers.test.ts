import { describe, expect, it } from 'vitest';
import { contrastTextColor, MATERIAL_SWATCHES, normalizeHexColor } from './colors';
import {
  clippingBounds,
  MAC_WINDOW_BUTTONS_ZONE,
  placePopover,
  placeTooltip,
  windowBox,
  type Box,
  type ClippingAncestor,
  type TooltipPlacementInput,
} from './placement';

describe('colour helpers', () => {
  it('has forty distinct swatches in rows of eight, white first and violet last', () => {
    expect(MATERIAL_SWATCHES).toHaveLength(40);
    expect(new Set(MATERIAL_SWATCHES.map((s) => s.hex)).size).toBe(40);
    expect(MATERIAL_SWATCHES[0]).toEqual({ hex: '#ffffff', nameKey: 'white' });
    expect(MATERIAL_SWATCHES[17]).toEqual({ hex: '#c9a36a', nameKey: 'wood' });
    expect(MATERIAL_SWATCHES[39]).toEqual({ hex: '#581c87', nameKey: 'violet' });
  });

  it.each([
    ['#ffffff', '#000'],
    ['#808080', '#000'],
    ['#7f7f7f', '#fff'],
    ['#1f1f1f', '#fff'],
    ['#FFFF00', '#000'],
    ['#fff', '#000'],
    ['red', '#000'],
    ['', '#000'],
  ])('contrastTextColor(%j) is %s', (hex, expected) => expect(contrastTextColor(hex)).toBe(expected));

  it.each([
    ['  #ABC ', '#aabbcc'],
    ['f00', '#ff0000'],
    ['#FF8800', '#ff8800'],
    ['ff8800', '#ff8800'],
    ['#abcd', null],
    ['12345', null],
    ['#12345g', null],
    ['##abc', null],
    ['', null],
  ])('normalizeHexColor(%j) is %j', (text, expected) => expect(normalizeHexColor(text)).toBe(expected));
});

const view = { width: 1000, height: 800 };
const box = (left: number, top: number, width: number, height: number): Box => ({
  left,
  top,
  right: left + width,
  bottom: top + height,
});
const input = (over: Partial<TooltipPlacementInput>): TooltipPlacementInput => ({
  anchor: box(400, 400, 40, 20),
  bubble: { width: 100, height: 24 },
  placement: 'top',
  offset: 10,
  bounds: windowBox(view),
  avoid: null,
  ...over,
});

describe('placeTooltip', () => {
  it.each([
    // Centred above, arrow at the anchor's centre.
    { name: 'top', over: {}, left: 370, top: 366, placement: 'top', arrow: 50 },
    { name: 'bottom', over: { placement: 'bottom' as const }, left: 370, top: 430, placement: 'bottom', arrow: 50 },
    { name: 'left', over: { placement: 'left' as const }, left: 290, top: 398, placement: 'left', arrow: 12 },
    { name: 'right', over: { placement: 'right' as const }, left: 450, top: 398, placement: 'right', arrow: 12 },
    // A button at the very top of the window: the bubble flips below it.
    { name: 'flip at the top', over: { anchor: box(400, 2, 40, 20) }, left: 370, top: 32, placement: 'bottom', arrow: 50 },
    { name: 'flip at the bottom', over: { placement: 'bottom' as const, anchor: box(400, 770, 40, 20) }, left: 370, top: 736, placement: 'top', arrow: 50 },
    { name: 'flip at the right', over: { placement: 'right' as const, anchor: box(940, 400, 40, 20) }, left: 830, top: 398, placement: 'left', arrow: 12 },
    // Near the left edge the bubble is clamped and its arrow follows the anchor.
    { name: 'clamped left', over: { anchor: box(0, 400, 20, 20) }, left: 4, top: 366, placement: 'top', arrow: 12 },
    { name: 'clamped right', over: { anchor: box(980, 400, 20, 20) }, left: 896, top: 366, placement: 'top', arrow: 88 },
  ])('$name', ({ over, left, top, placement, arrow }) => {
    expect(placeTooltip(input(over))).toEqual({ left, top, placement, arrowOffset: arrow });
  });

  it('stays inside the visible part of a scrolled list', () => {
    // A list from y 200 to 400; the row at its top edge has its tooltip below, inside the list.
    const list: ClippingAncestor = {
      rect: box(100, 200, 300, 200),
      overflowX: 'hidden',
      overflowY: 'auto',
      scrollWidth: 300,
      clientWidth: 300,
      scrollHeight: 1000,
      clientHeight: 200,
    };
    const bounds = clippingBounds([list], view);
    expect(bounds).toEqual({ left: 0, top: 200, right: 1000, bottom: 400 });
    const placed = placeTooltip(input({ anchor: box(120, 205, 40, 20), bounds }));
    expect(placed.placement).toBe('bottom');
    expect(placed.top).toBe(235);
    // A row half scrolled out at the bottom: the bubble is held 4 px above the list's bottom.
    const low = placeTooltip(input({ anchor: box(120, 395, 40, 20), bounds, placement: 'bottom' }));
    expect(low.placement).toBe('top');
    expect(low.top + 24).toBeLessThanOrEqual(396);
  });

  it.each([
    { name: 'overflowing by 2 px or less', overflowY: 'auto', scrollHeight: 202, expected: windowBox(view) },
    { name: 'visible overflow', overflowY: 'visible', scrollHeight: 1000, expected: windowBox(view) },
    { name: 'clip', overflowY: 'clip', scrollHeight: 300, expected: { left: 0, top: 200, right: 1000, bottom: 400 } },
  ])('ignores or takes an ancestor: $name', ({ overflowY, scrollHeight, expected }) => {
    const a: ClippingAncestor = {
      rect: box(100, 200, 300, 200),
      overflowX: 'visible',
      overflowY,
      scrollWidth: 300,
      clientWidth: 300,
      scrollHeight,
      clientHeight: 200,
    };
    expect(clippingBounds([a], view)).toEqual(expected);
  });

  it('keeps out of the Mac window buttons', () => {
    const avoid = MAC_WINDOW_BUTTONS_ZONE;
    // A bottom bubble for a button at the top left: below the zone already.
    const below = placeTooltip(input({ anchor: box(10, 50, 30, 20), placement: 'bottom', avoid }));
    expect(below.top).toBe(80);
    // A left bubble that would overlap: tries the right.
    const right = placeTooltip(input({ anchor: box(80, 10, 30, 20), placement: 'left', bubble: { width: 60, height: 20 }, avoid }));
    expect(right.placement).toBe('right');
    expect(right.left).toBe(120);
    // A right bubble inside the zone: pushed down (16 px) rather than right (far).
    const pushed = placeTooltip(input({ anchor: box(4, 4, 10, 20), placement: 'right', bubble: { width: 50, height: 20 }, avoid }));
    expect(pushed.top).toBe(52);
    expect(pushed.left).toBe(24);
    // Without the zone nothing moves.
    const plain = placeTooltip(input({ anchor: box(4, 4, 10, 20), placement: 'right', bubble: { width: 50, height: 20 } }));
    expect(plain.top).toBe(4);
  });
});

describe('placePopover', () => {
  const size = { width: 210, height: 300 };
  it.each([
    { name: 'top left', anchor: box(10, 10, 100, 21), left: 10, top: 33 },
    // Bottom right: above the button and shifted left to end at its right edge.
    { name: 'bottom right', anchor: box(900, 760, 96, 21), left: 786, top: 458 },
    { name: 'top right', anchor: box(900, 10, 96, 21), left: 786, top: 33 },
    { name: 'bottom left', anchor: box(0, 760, 96, 21), left: 0, top: 458 },
    // No room above either: stays below.
    { name: 'short window', anchor: box(10, 200, 96, 21), left: 10, top: 223, view: { width: 1000, height: 400 } },
    // A button narrower than the popover at the left edge of a narrow window: at least 4.
    { name: 'narrow window', anchor: box(50, 10, 100, 21), left: 4, top: 33, view: { width: 200, height: 800 } },
  ])('$name', ({ anchor, left, top, view: v }) => {
    expect(placePopover(anchor, size, v ?? view)).toEqual({ left, top });
  });
});
